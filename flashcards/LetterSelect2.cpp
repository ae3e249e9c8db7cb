// The number-and-picture cards.
#include "flashcards/LetterSelect2.h"

#include "app/AudioManager.h"
#include "app/UIManager_v2.h"
#include "flashcards/CardSteps.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProgressStore.h"

namespace tt {

namespace {

// The first card waits for the screen's intro to be spoken.
constexpr double kFirstWordAfter = 4;
// The description follows 1.5 s after the number, the same gap as after a later change (0.5 and
// 2).
constexpr double kFirstDescriptionAfter = 5.5;
// After each change: the number first, then what the picture shows.
constexpr double kWordAfter = 0.5;
constexpr double kDescriptionAfter = 2;
// Long enough for both sounds and a moment to count the things.
constexpr double kFirstAutoStepAfter = 0.5;
// Counted from a step, the number comes at 0.5 s and the description at 2 s, leaving 5.5 s from
// there to the next card.
constexpr double kAutoStepEvery = 7.5;

constexpr const char* kSelectClip = "LetterSelectAnimation 2";

// A missing object or a position outside the list leaves the picture as it is, so either list may
// be shorter than the deck.
void ShowPicture(GameObject* object, const std::vector<PictureRef>& pictures, int position)
{
    if (object && position >= 0 && position < static_cast<int>(pictures.size())) {
        object->SetPicture(pictures[static_cast<std::size_t>(position)].name);
    }
}

}  // namespace

// The strings "ReadLetter", "ReadDescription" and "SelectNextLetter" are also what the timers
// below use, so a rename has to be made in both places.
const ClassInfo& LetterSelect2::Table()
{
    static const ClassTable<LetterSelect2> table = ClassTable<LetterSelect2>("LetterSelect2")
                                                       .Authored("ABC", &LetterSelect2::ABC)
                                                       .Authored("describer", &LetterSelect2::describer)
                                                       .Field("Letters", &LetterSelect2::Letters)
                                                       .Field("letterOrder", &LetterSelect2::letterOrder)
                                                       .Field("selectedLetter", &LetterSelect2::selectedLetter)
                                                       .Field("selectedDescription", &LetterSelect2::selectedDescription)
                                                       .Field("auto", &LetterSelect2::autoPlay)
                                                       .Authored("autoButton", &LetterSelect2::autoButton)
                                                       .Authored("stopAutoButton", &LetterSelect2::stopAutoButton)
                                                       .Family("SelectLetter", 1, kCards, &LetterSelect2::SelectLetter)
                                                       .Action("SelectNextLetter", &LetterSelect2::SelectNextLetter)
                                                       .Action("SelectPreviousLetter", &LetterSelect2::SelectPreviousLetter)
                                                       .Action("ChangeLetter", &LetterSelect2::ChangeLetter)
                                                       .Action("ReadLetter", &LetterSelect2::ReadLetter)
                                                       .Action("ReadDescription", &LetterSelect2::ReadDescription)
                                                       .Action("AutoPlay", &LetterSelect2::AutoPlay)
                                                       .Action("StopAutoPlay", &LetterSelect2::StopAutoPlay);
    return table;
}

// Fills the deck with "1" to "10" before OnStart reads its first item; clearing first keeps a
// second run from doubling it.
void LetterSelect2::OnCreate()
{
    Letters.clear();
    for (int n = 1; n <= kCards; ++n) Letters.push_back(std::to_string(n));
}

// Sets the first card directly, since UpdateLetter would speak it after 0.5 s, over the intro.
void LetterSelect2::OnStart()
{
    letterOrder = 0;
    selectedLetter = Letters.front();
    // The sound's name is built from the number: card 3 is described by "describer3".
    selectedDescription = "describer" + selectedLetter;
    ShowCard();
    // No input block at the start: the shell's intro cover is up already.
    Invoke("ReadLetter", kFirstWordAfter);
    Invoke("ReadDescription", kFirstDescriptionAfter);
}

// Takes 1 to 10, unchecked, and keeps it as position 0 to 9.
void LetterSelect2::SelectLetter(int number)
{
    // Choosing the card already shown says it again and changes nothing else.
    if (letterOrder == number - 1) {
        // Blocks without asking about automatic play, whose timer steps through SelectNextLetter
        // and so does not come this way.
        BlockInput();
        ScheduleSounds();
        return;
    }
    letterOrder = number - 1;
    UpdateLetter();
}

// Also the step of automatic play, which therefore passes from card 10 to card 1 and keeps going.
void LetterSelect2::SelectNextLetter()
{
    letterOrder = NextCard(letterOrder, kCards);
    UpdateLetter();
}

void LetterSelect2::SelectPreviousLetter()
{
    letterOrder = PreviousCard(letterOrder, kCards);
    UpdateLetter();
}

// Stopping comes first, so that the change that follows counts as one by hand and blocks input.
// Input that names no card or step ends automatic play as well. Both queued sounds must go, or the
// old timers could speak besides those of the new choice.
void LetterSelect2::ChangeLetter(const std::string& inputLetter)
{
    // Any choice by hand ends automatic play, and drops the sounds it had queued.
    if (autoPlay) {
        StopAutoPlay();
        CancelInvoke("ReadLetter");
        CancelInvoke("ReadDescription");
    }
    ApplyCardChoice(*this, ReadCardChoice(inputLetter, Letters));
}

void LetterSelect2::ReadLetter()
{
    // The card's number stands out for as long as it is being said.
    GameObject* image = engine().Find("LetterImage");
    AudioManager::SayShowing(selectedLetter, image);
    // The progress counts from 1, the position from 0. Only the number is counted; ReadDescription
    // reports nothing.
    engine().services().progress.Heard(letterOrder + 1);
    if (image) image->PlayClip(kSelectClip);
}

// Reads selectedDescription when the timer fires, so it describes the card shown then, not the one
// shown when it was queued.
void LetterSelect2::ReadDescription()
{
    GameObject* image = engine().Find("DescriberImage1");
    AudioManager::SayShowing(selectedDescription, image);
    if (image) image->PlayClip(kSelectClip);
}

void LetterSelect2::AutoPlay()
{
    autoPlay = true;
    ShowAutoPlayButtons(autoButton, stopAutoButton, true);
    InvokeRepeating("SelectNextLetter", kFirstAutoStepAfter, kAutoStepEvery);
}

// Leaves the sounds of the card now shown in the queue, so they are still heard; ChangeLetter
// cancels them itself.
void LetterSelect2::StopAutoPlay()
{
    autoPlay = false;
    CancelInvoke("SelectNextLetter");
    ShowAutoPlayButtons(autoButton, stopAutoButton, false);
}

// Expects letterOrder already set and within 0 to 9. The number and the description's name are
// renewed together, before the sounds are queued, so that the two agree.
void LetterSelect2::UpdateLetter()
{
    // Changes by hand block input for a moment; automatic steps do not.
    if (!autoPlay) BlockInput();
    selectedLetter = Letters[static_cast<std::size_t>(letterOrder)];
    selectedDescription = "describer" + selectedLetter;
    ShowCard();
    ScheduleSounds();
}

// One position picks from both lists, so ABC and describer must be in the same order.
void LetterSelect2::ShowCard()
{
    ShowPicture(engine().Find("LetterImage"), ABC, letterOrder);
    ShowPicture(engine().Find("DescriberImage1"), describer, letterOrder);
}

// Both delays run from this call, so the description starts 1.5 s after the number, not 2 s after
// it. A new card and a repeated one share this timing.
void LetterSelect2::ScheduleSounds()
{
    Invoke("ReadLetter", kWordAfter);
    Invoke("ReadDescription", kDescriptionAfter);
}

void LetterSelect2::BlockInput()
{
    // On a screen without the shell there is nothing to block, and the card changes all the same.
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("ChangeFlashcard");
}

}  // namespace tt
