// The menu screen's controller.
#include "app/MainMenuUIMngr.h"

#include "app/AudioManager.h"
#include "app/DateForm.h"
#include "app/MenuGreeting.h"
#include "app/MusicManager.h"
#include "app/PanelQueue.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/LinkBook.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Random.h"
#include "platform/services/ReviewService.h"

#include <array>

namespace tt {

namespace {

// The ten activities, each opened by the scene action of its name after this delay: long enough
// for the category's name to be spoken.
struct SceneAction {
    // Doubles as the action name given to Invoke and the scene name given to the engine, so the
    // two cannot differ.
    const char* name;
    double delay;
};
constexpr std::array<SceneAction, 10> kScenes = {{
    {"Numbers", 1.5},
    {"Counting", 1.5},
    {"CountingWithFingers", 2},
    {"Quiz1", 1.5},
    {"Quiz2", 1.5},
    {"Sequence", 1.5},
    {"Game1", 1.5},
    {"Game2", 1.5},
    {"Tracing", 1.5},
    {"Type", 1.5},
}};

// Less than one frame at 60 frames a second, so the song starts on the first frame there.
constexpr double kStartMusicAfter = 0.01;
constexpr double kFirstSwipeAfter = 3;
// Counted from the first swipe: with a start after 3 seconds the hint plays at 3, 13, 23 and so
// on.
constexpr double kSwipeEvery = 10;
// The shield outlasts either load delay, so a second tap cannot open two screens.
constexpr double kShieldFor = 4;
constexpr double kOtherAppButtonAfter = 0.1;
// The first review prompt is due this many days after the first launch.
constexpr int kFirstReviewAfterDays = 2;

// An object the screen file leaves unset is skipped, so the callers need no null checks of their
// own.
void Show(GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

}  // namespace

const ClassInfo& MainMenuUIMngr::Table()
{
    // Built once, on the first call. The action names serve both the screen file's bindings and
    // the timed calls: Invoke is given "StartMusic", "Swipe", "ScreenShieldDown" and
    // "ShowPromoteOtherAppsButton" as text, so a rename must change both places. Named adds one
    // action for each row of kScenes, and all of them lead to OpenScene.
    static const ClassTable<MainMenuUIMngr> table = ClassTable<MainMenuUIMngr>("MainMenuUIMngr")
                                                        .Authored("swipingFinger", &MainMenuUIMngr::swipingFinger)
                                                        .Authored("initiationCover", &MainMenuUIMngr::initiationCover)
                                                        .Authored("popUpBackGround", &MainMenuUIMngr::popUpBackGround)
                                                        .Authored("promoteOtherAppsPanel", &MainMenuUIMngr::promoteOtherAppsPanel)
                                                        .Authored("promoteOtherAppsFinalButton", &MainMenuUIMngr::promoteOtherAppsFinalButton)
                                                        .Authored("welcomeParentsPanel", &MainMenuUIMngr::welcomeParentsPanel)
                                                        .Authored("ratePanel", &MainMenuUIMngr::ratePanel)
                                                        .Authored("parentsCorner", &MainMenuUIMngr::parentsCorner)
                                                        .Action("LoadScene", &MainMenuUIMngr::LoadScene)
                                                        .Named(kScenes, &MainMenuUIMngr::OpenScene)
                                                        .Action("ClickSFX", &MainMenuUIMngr::ClickSFX)
                                                        .Action("ButtonAnimation", &MainMenuUIMngr::ButtonAnimation)
                                                        .Action("ReadCategoryName", &MainMenuUIMngr::ReadCategoryName)
                                                        .Action("ScreenShieldUp", &MainMenuUIMngr::ScreenShieldUp)
                                                        .Action("ScreenShieldDown", &MainMenuUIMngr::ScreenShieldDown)
                                                        .Action("RemovePopUps", &MainMenuUIMngr::RemovePopUps)
                                                        .Action("PromoteOtherApps", &MainMenuUIMngr::PromoteOtherApps)
                                                        .Action("ShowPromoteOtherAppsButton", &MainMenuUIMngr::ShowPromoteOtherAppsButton)
                                                        .Action("PromoteOtherAppsFinalClick", &MainMenuUIMngr::PromoteOtherAppsFinalClick)
                                                        .Action("WelcomeParentsStart", &MainMenuUIMngr::WelcomeParentsStart)
                                                        .Action("WelcomeParentsPrivacyPolicy", &MainMenuUIMngr::WelcomeParentsPrivacyPolicy)
                                                        .Action("ShowParentsCorner", &MainMenuUIMngr::ShowParentsCorner)
                                                        .Action("HideParentsCorner", &MainMenuUIMngr::HideParentsCorner)
                                                        .Action("checkForReview", &MainMenuUIMngr::checkForReview)
                                                        .Action("StartMusic", &MainMenuUIMngr::StartMusic)
                                                        .Action("Swipe", &MainMenuUIMngr::Swipe);
    return table;
}

double MainMenuUIMngr::LoadDelay(const std::string& sceneName)
{
    for (const SceneAction& scene : kScenes) {
        if (sceneName == scene.name) return scene.delay;
    }
    // Every delay in the table is above zero, so a negative result cannot be mistaken for a real
    // one.
    return -1;
}

void MainMenuUIMngr::OnCreate()
{
    Services& services = engine().services();
    // The due time is written only while the key is absent. Later starts leave it alone, otherwise
    // each launch would push the prompt another two days away.
    if (!services.prefs.HasKey(prefkeys::kLastReviewTime)) {
        const std::int64_t due = Clock::AddDays(services.clock.LocalNowTicks(), kFirstReviewAfterDays);
        services.prefs.SetString(prefkeys::kLastReviewTime, EncodeDateForm(due, services.clock));
    }
}

void MainMenuUIMngr::OnStart()
{
    // The panels found due at this start come up in their turns, whatever order they are found in.
    PanelQueue* panels = gameObject().Find<PanelQueue>();
    // While the queue is held, the review panel, which is checked first, does not come up ahead of
    // the welcome panel merely because it was found first. Release must follow both checks. A menu
    // without a queue skips both calls and shows its panels directly.
    if (panels) panels->Hold();
    RemovePopUps();
    checkForReview();
    // Anything but a stored 1 counts as not yet welcomed; WelcomeParentsStart writes that 1.
    if (engine().services().prefs.GetInt(prefkeys::kWelcomeParents) != 1) TakeTurn(welcomeParentsPanel);
    if (panels) panels->Release();
    Invoke("StartMusic", kStartMusicAfter);
    InvokeRepeating("Swipe", kFirstSwipeAfter, kSwipeEvery);
}

void MainMenuUIMngr::OnFrame()
{
    // The hint has done its job once the child touches the screen anywhere.
    if (engine().pointer().wentDown) Show(swipingFinger, false);
}

void MainMenuUIMngr::StartMusic()
{
    PreferenceStore& prefs = engine().services().prefs;
    // The default is stored only when no choice exists, so music turned off earlier stays off.
    if (!prefs.HasKey(prefkeys::kMusicPref)) prefs.SetInt(prefkeys::kMusicPref, 1);
    if (prefs.GetInt(prefkeys::kMusicPref) == 1) {
        if (MusicManager* music = MusicManager::Instance()) music->Play("ThemeSong");
    }
}

void MainMenuUIMngr::Swipe()
{
    // The repeating call goes on after a touch has hidden the finger; this test turns those later
    // calls into nothing.
    if (swipingFinger && swipingFinger->activeInHierarchy()) swipingFinger->PlayClip("SwipingFinger");
}

void MainMenuUIMngr::checkForReview()
{
    // Hidden before any of the early returns, so a check that finds no store, no readable date or
    // no due prompt leaves the panel down.
    Show(ratePanel, false);
    Services& services = engine().services();
    if (!services.review.HasStore()) return;
    // Text that is not a date never shows the panel.
    const auto due = DecodeDateForm(services.prefs.GetString(prefkeys::kLastReviewTime), services.clock);
    if (!due) return;
    // The ticks are subtracted as integers and only the difference becomes a double, which keeps
    // precision. A start three days after the first launch, with the prompt due after two, gives
    // 24 hours; a start after one day gives -24 and shows nothing.
    const double hours = static_cast<double>(services.clock.LocalNowTicks() - *due) / (3600.0 * kTicksPerSecond);
    // The draw is 0 or 1, so a due prompt appears on about half the checks. The due time is not
    // moved here, so a later start draws again.
    if (hours > 0 && services.random.Range(0, 1) == 0) TakeTurn(ratePanel);
}

void MainMenuUIMngr::TakeTurn(const ObjectRef& panel)
{
    // The lambda holds its own copy of the reference, because a queue may run it after this call
    // has returned. With no queue the panel is shown at once.
    PanelQueue::Take(gameObject().Find<PanelQueue>(), panel, [panel] { Show(panel, true); });
}

void MainMenuUIMngr::LoadScene(const std::string& sceneName)
{
    // A name outside the table schedules nothing.
    if (const double delay = LoadDelay(sceneName); delay >= 0) Invoke(sceneName, delay);
}

void MainMenuUIMngr::OpenScene(const std::string& sceneName)
{
    // Stopped by name before the screen changes, so the menu's song does not play on into the
    // activity. Without a music manager the screen still opens.
    if (MusicManager* music = MusicManager::Instance()) music->Stop("ThemeSong");
    engine().LoadScene(sceneName);
}

void MainMenuUIMngr::ClickSFX()
{
    AudioManager::Say("Click");
}

void MainMenuUIMngr::ButtonAnimation(GameObject* button)
{
    if (button) button->PlayClip("LetterSelectAnimation 2");
}

void MainMenuUIMngr::ReadCategoryName(const std::string& soundName)
{
    // The child has chosen, and the category's name is not talked over.
    if (MenuGreeting* greeting = gameObject().Find<MenuGreeting>()) greeting->GiveWay();
    AudioManager::Say(soundName);
}

void MainMenuUIMngr::ScreenShieldUp()
{
    Show(initiationCover, true);
    // With the longest load delay at 2 seconds, the menu is normally gone before the shield drops.
    // If no screen opens, this call gives the menu back to the child after 4 seconds.
    Invoke("ScreenShieldDown", kShieldFor);
}

void MainMenuUIMngr::ScreenShieldDown() { Show(initiationCover, false); }

void MainMenuUIMngr::RemovePopUps()
{
    // Only the other-apps pop-up and its background are cleared here. The review, welcome and
    // parents' panels are left as they are, each having its own way of closing.
    Show(promoteOtherAppsPanel, false);
    Show(promoteOtherAppsFinalButton, false);
    Show(popUpBackGround, false);
}

void MainMenuUIMngr::PromoteOtherApps()
{
    Show(popUpBackGround, true);
    Show(promoteOtherAppsPanel, true);
    // The final button comes in a moment after its panel, so the tap that opened the panel is over
    // before the button can take one.
    Invoke("ShowPromoteOtherAppsButton", kOtherAppButtonAfter);
}

void MainMenuUIMngr::ShowPromoteOtherAppsButton() { Show(promoteOtherAppsFinalButton, true); }

void MainMenuUIMngr::PromoteOtherAppsFinalClick()
{
    Show(popUpBackGround, false);
    Show(promoteOtherAppsPanel, false);
    Show(promoteOtherAppsFinalButton, false);
    // The link is asked for by its key in the settings, so the address can change without touching
    // this code. The panels are already hidden, leaving the menu clear on return.
    engine().services().linkBook.Open("otherAppStore");
}

void MainMenuUIMngr::WelcomeParentsStart()
{
    // Only this button records the welcome as done. Reading the privacy policy leaves the panel up
    // and the preference unset, so the next start shows it again.
    engine().services().prefs.SetInt(prefkeys::kWelcomeParents, 1);
    Show(welcomeParentsPanel, false);
}

void MainMenuUIMngr::WelcomeParentsPrivacyPolicy() { engine().services().linkBook.Open("privacyPolicy"); }

void MainMenuUIMngr::ShowParentsCorner() { Show(parentsCorner, true); }

void MainMenuUIMngr::HideParentsCorner() { Show(parentsCorner, false); }

}  // namespace tt
