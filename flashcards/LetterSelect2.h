// The number-and-picture cards: twenty cards, each a number beside that many things, spoken
// and described, by hand or in automatic play.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class LetterSelect2 : public BehaviourOf<LetterSelect2> {
public:
    static const ClassInfo& Table();
    static constexpr int kCards = 20;

    // Authored: set by the screen file.
    std::vector<PictureRef> ABC;
    std::vector<PictureRef> describer;
    // Set by code.
    std::vector<std::string> Letters;
    int letterOrder = 0;
    std::string selectedLetter;
    std::string selectedDescription;
    bool autoPlay = false;
    // Authored: set by the screen file.
    ObjectRef autoButton;
    ObjectRef stopAutoButton;

    void OnCreate() override;
    void OnStart() override;

    void SelectLetter(int number);
    void SelectNextLetter();
    void SelectPreviousLetter();
    void ChangeLetter(const std::string& inputLetter);
    void ReadLetter();
    void ReadDescription();
    void AutoPlay();
    void StopAutoPlay();

private:
    void UpdateLetter();
    // Both pictures of the card at letterOrder.
    void ShowCard();
    void ScheduleSounds();
    void BlockInput();
};

}  // namespace tt
