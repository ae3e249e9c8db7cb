// Every behaviour class that the app's screen files may name.
#include "app/AppBehaviours.h"

#include "app/AnalyticsStartup.h"
#include "app/AudioManager.h"
#include "app/DrawingViewer.h"
#include "app/DrawingsPage.h"
#include "app/GateTask.h"
#include "app/GatedLink.h"
#include "app/LongClickButton.h"
#include "app/LongClickOnce.h"
#include "app/MainMenuUIMngr.h"
#include "app/MusicManager.h"
#include "app/MouseUIClickThrough.h"
#include "app/MusicOnOff.h"
#include "app/PlayTimeGuard.h"
#include "app/ProgressPage.h"
#include "app/RestScreen.h"
#include "app/SafeAreaPanel.h"
#include "app/SettingsPage.h"
#include "app/UIManager_v2.h"
#include "platform/engine/BehaviourRegistry.h"

namespace tt {

// Adds classes of the app folder, such as the sound registry and the music switch, to a registry
// that the caller owns. RegisterAllBehaviours calls it before adding the rest, while the sound
// registry's tests call it alone, since their screens use no class but AudioManager. MenuGreeting
// and PanelQueue live in this folder too but are added by RegisterAllBehaviours, so this list
// alone lacks them.
void RegisterAppBehaviours(BehaviourRegistry& registry)
{
    registry.Add<AudioManager>();
    registry.Add<MusicManager>();
    registry.Add<MusicOnOff>();
    registry.Add<MainMenuUIMngr>();
    registry.Add<AnalyticsStartup>();
    registry.Add<UIManager_v2>();
    registry.Add<LongClickButton>();
    registry.Add<LongClickOnce>();
    registry.Add<SafeAreaPanel>();
    registry.Add<ProgressPage>();
    registry.Add<DrawingsPage>();
    registry.Add<DrawingViewer>();
    registry.Add<GateTask>();
    registry.Add<GatedLink>();
    registry.Add<PlayTimeGuard>();
    registry.Add<RestScreen>();
    registry.Add<SettingsPage>();
    registry.Add<MouseUIClickThrough>();
}

}  // namespace tt
