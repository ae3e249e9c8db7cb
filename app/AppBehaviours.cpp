// Every behaviour class that the app's screen files may name.
#include "app/AppBehaviours.h"

#include "app/AudioManager.h"
#include "app/MainMenuUIMngr.h"
#include "app/MusicManager.h"
#include "app/MusicOnOff.h"
#include "platform/engine/BehaviourRegistry.h"

namespace tt {

void RegisterAppBehaviours(BehaviourRegistry& registry)
{
    registry.Add<AudioManager>();
    registry.Add<MusicManager>();
    registry.Add<MusicOnOff>();
    registry.Add<MainMenuUIMngr>();
}

}  // namespace tt
