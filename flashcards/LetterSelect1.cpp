// The number cards.
#include "flashcards/LetterSelect1.h"

#include "app/AudioManager.h"
#include "app/UIManager_v2.h"
#include "flashcards/CardSteps.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProgressStore.h"

namespace tt {

namespace {

// The first card is spoken once the screen's intro has had its time; no input block.
constexpr double kFirstWordAfter = 3.5;
constexpr double kWordAfter = 0.5;
constexpr double kFirstAutoStepAfter = 0.5;
// Each step speaks its card 0.5 s after showing it, which leaves 3.5 s before the next card comes.
constexpr double kAutoStepEvery = 4;

}  // namespace

// The timers name their steps by string, so "ReadLetter" and "SelectNextLetter" here must stay the
// same as in the Invoke and CancelInvoke calls below. The family gives the screen file
// SelectLetter1 to SelectLetter10.
const ClassInfo& LetterSelect1::Table()
{
    static const ClassTable<LetterSelect1> table = ClassTable<LetterSelect1>("LetterSelect1")
                                                       .Authored("ABC", &LetterSelect1::ABC)
                                                       .Field("Letters", &LetterSelect1::Letters)
                                                       .Field("letterOrder", &LetterSelect1::letterOrder)
                                                       .Field("selectedLetter", &LetterSelect1::selectedLetter)
                                                       .Field("auto", &LetterSelect1::autoPlay)
                                                       .Authored("autoButton", &LetterSelect1::autoButton)
                                                       .Authored("stopAutoButton", &LetterSelect1::stopAutoButton)
                                                       .Family("SelectLetter", 1, kCards, &LetterSelect1::SelectLetter)
                                                       .Action("SelectNextLetter", &LetterSelect1::SelectNextLetter)
                                                       .Action("SelectPreviousLetter", &LetterSelect1::SelectPreviousLetter)
                                                       .Action("ChangeLetter", &LetterSelect1::ChangeLetter)
                                                       .Action("ReadLetter", &LetterSelect1::ReadLetter)
                                                       .Action("AutoPlay", &LetterSelect1::AutoPlay)
                                                       .Action("StopAutoPlay", &LetterSelect1::StopAutoPlay);
    return table;
}

// Has to run before OnStart, which takes the first item without checking that there is one.
void LetterSelect1::OnCreate()
{
    Letters.clear();
    for (int n = 1; n <= kCards; ++n) Letters.push_back(std::to_string(n));
}

// Does not go through UpdateLetter, which would block input and speak after 0.5 s instead of
// waiting for the intro.
void LetterSelect1::OnStart()
{
    letterOrder = 0;
    selectedLetter = Letters.front();
    ShowCard();
    Invoke("ReadLetter", kFirstWordAfter);
}

// With no image on the screen, or fewer pictures than cards, the old picture stays and the card is
// still spoken.
void LetterSelect1::ShowCard()
{
    GameObject* image = engine().Find("LetterImage");
    if (image && letterOrder < static_cast<int>(ABC.size())) image->SetPicture(ABC[static_cast<std::size_t>(letterOrder)].name);
}

// Every change of card ends here, with letterOrder already set and within 0 to 9, since it indexes
// Letters unchecked. The delayed ReadLetter looks at selectedLetter only when it fires, so it says
// the card shown at that moment.
void LetterSelect1::UpdateLetter()
{
    // Changes by hand block input for a moment; automatic steps do not.
    if (!autoPlay) {
        if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("ChangeLetters");
    }
    selectedLetter = Letters[static_cast<std::size_t>(letterOrder)];
    ShowCard();
    Invoke("ReadLetter", kWordAfter);
}

// Takes 1 to 10 and stores 0 to 9, so 7 becomes position 6. The number is not checked. Choosing
// the card already shown runs the whole change again.
void LetterSelect1::SelectLetter(int number)
{
    letterOrder = number - 1;
    UpdateLetter();
}

// Serves both the hand and the automatic timer; from position 9 it returns to 0, so automatic play
// goes round until stopped.
void LetterSelect1::SelectNextLetter()
{
    letterOrder = NextCard(letterOrder, kCards);
    UpdateLetter();
}

void LetterSelect1::SelectPreviousLetter()
{
    letterOrder = PreviousCard(letterOrder, kCards);
    UpdateLetter();
}

// Play is stopped before the choice is carried out, so UpdateLetter sees a change by hand and
// blocks input. Input that matches nothing still ends automatic play.
void LetterSelect1::ChangeLetter(const std::string& inputLetter)
{
    // Any choice by hand ends automatic play, and drops the word it had queued.
    if (autoPlay) {
        StopAutoPlay();
        CancelInvoke("ReadLetter");
    }
    ApplyCardChoice(*this, ReadCardChoice(inputLetter, Letters));
}

void LetterSelect1::ReadLetter()
{
    // The card's number stands out for as long as it is being said.
    AudioManager::SayShowing(selectedLetter, engine().Find("LetterImage"));
    // Positions start at 0 and the progress counts by number: position 2 is heard as 3.
    engine().services().progress.Heard(letterOrder + 1);
}

// The first step already moves on: started on card 1, it shows 2 after 0.5 s and speaks it at 1 s.
void LetterSelect1::AutoPlay()
{
    autoPlay = true;
    ShowAutoPlayButtons(autoButton, stopAutoButton, true);
    InvokeRepeating("SelectNextLetter", kFirstAutoStepAfter, kAutoStepEvery);
}

// Cancels only the coming steps. A word already queued is still said, unless ChangeLetter drops
// it.
void LetterSelect1::StopAutoPlay()
{
    autoPlay = false;
    CancelInvoke("SelectNextLetter");
    ShowAutoPlayButtons(autoButton, stopAutoButton, false);
}

}  // namespace tt
