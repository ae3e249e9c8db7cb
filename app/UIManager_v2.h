// The frame every activity screen shares: its intro and cover, its song, input blocks while an
// answer shows, and the way home.
#pragma once

#include "platform/engine/Behaviour.h"

#include <string>

namespace tt {

class UIManager_v2 : public BehaviourOf<UIManager_v2> {
public:
    static const ClassInfo& Table();
    // How long input stays blocked for a wait kind; negative for a kind outside the table.
    static double WaitTime(const std::string& kind);
    struct Intro {
        const char* sound;
        double coverTime;
    };
    // The intro of a screen, or null for a screen without one.
    static const Intro* IntroFor(const std::string& sceneName);
    // The shell of the running screen: the one on the object named "UIMngr", or null.
    static UIManager_v2* OnScreen(const Engine& engine);

    // Authored: set by the screen file.
    ObjectRef initiationCover;

    // Set by code: true once the screen's intro is over.
    bool initiationComplete = false;

    void OnCreate() override;
    void OnStart() override;
    // The back key goes home as the home button does.
    bool OnBack() override;

    void GoHome();
    void ClickSFX();
    void LetterSelectAnimation(GameObject* object);
    void CompleteInitiation();
    void WaitForAnswer(const std::string& kind);
    void AnimalSounds(const std::string& soundName);

private:
    std::string sceneName;
};

}  // namespace tt
