// The number cards: one card of ten at a time, by hand or in automatic play, each spoken.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class LetterSelect1 : public BehaviourOf<LetterSelect1> {
public:
    static const ClassInfo& Table();
    static constexpr int kCards = 10;

    // Authored: set by the screen file.
    std::vector<PictureRef> ABC;
    ObjectRef autoButton;
    ObjectRef stopAutoButton;

    // Set by code.
    std::vector<std::string> Letters;
    int letterOrder = 0;
    std::string selectedLetter;
    // "auto" in the class table: automatic play is running.
    bool autoPlay = false;

    void OnCreate() override;
    void OnStart() override;

    void SelectLetter(int number);
    void SelectNextLetter();
    void SelectPreviousLetter();
    void ChangeLetter(const std::string& inputLetter);
    void ReadLetter();
    void AutoPlay();
    void StopAutoPlay();

private:
    void UpdateLetter();
    void ShowCard();
};

}  // namespace tt
