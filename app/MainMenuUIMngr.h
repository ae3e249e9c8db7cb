// The menu screen's controller: the hub from which the child opens every activity.
#pragma once

#include "platform/engine/Behaviour.h"

#include <string>

namespace tt {

class MainMenuUIMngr : public BehaviourOf<MainMenuUIMngr> {
public:
    static const ClassInfo& Table();
    // The delay before a category's screen opens; negative for a name that is no activity.
    static double LoadDelay(const std::string& sceneName);

    // Authored: set by the screen file.
    ObjectRef swipingFinger;
    ObjectRef initiationCover;
    ObjectRef popUpBackGround;
    ObjectRef promoteOtherAppsPanel;
    ObjectRef promoteOtherAppsFinalButton;
    ObjectRef welcomeParentsPanel;
    ObjectRef ratePanel;
    // The grown-ups' panel behind the parental gate.
    ObjectRef parentsCorner;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void LoadScene(const std::string& sceneName);
    void ClickSFX();
    void ButtonAnimation(GameObject* button);
    void ReadCategoryName(const std::string& soundName);
    void ScreenShieldUp();
    void ScreenShieldDown();
    void RemovePopUps();
    void PromoteOtherApps();
    void ShowPromoteOtherAppsButton();
    void PromoteOtherAppsFinalClick();
    void WelcomeParentsStart();
    void WelcomeParentsPrivacyPolicy();
    void ShowParentsCorner();
    void HideParentsCorner();
    void checkForReview();

private:
    void StartMusic();
    void Swipe();
    // Shows a grown-ups' panel that is due, in its turn when the menu has a queue of them.
    void TakeTurn(const ObjectRef& panel);
    // The ten scene actions: each stops the menu's song and opens the screen of its name.
    void OpenScene(const std::string& sceneName);
};

}  // namespace tt
