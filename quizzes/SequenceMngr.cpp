// The sequence quiz: find the missing number of a run of three among four balloons.
#include "quizzes/SequenceMngr.h"

#include "app/AudioManager.h"
#include "app/ParentSettings.h"
#include "app/UIManager_v2.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProgressStore.h"
#include "quizzes/DrawOtherThan.h"
#include "quizzes/PracticeDraw.h"

#include <algorithm>

namespace tt {

namespace {
// After a right answer the balloon rises at 1.3, praise may follow at 1.8 and the next run comes
// at 3, all counted from the same tap. The rise has to start before the next run, which puts the
// balloons back.
constexpr double kRiseAfter = 1.3;
// Used only after a wrong tap, to let the wrong-answer clip show before the balloon floats again.
constexpr double kFloatAgainAfter = 0.5;
constexpr double kPraiseAfter = 1.8;
constexpr double kNextQuestionAfter = 3;
// Praise comes when the counter reaches this: after the 2nd right answer, then every 3rd.
constexpr int kPraiseAt = 3;
// Sound names end in a number from 1 up to these counts, so each count must match the recorded
// set.
constexpr int kPraises = 6;
constexpr int kRetryPrompts = 4;

// Per slot of the "?": the positions the missing number may take. The run is the missing
// position and its neighbours, so slot 1 leaves room for two after it, slot 3 for two before.
constexpr std::array<SequenceMngr::MissingRange, SequenceMngr::kSlots> kMissingRanges = {{
    {0, 7},
    {1, 8},
    {2, 9},
}};
}  // namespace

const ClassInfo& SequenceMngr::Table()
{
    // The two balloon families are called by names built at run time, such as "UpupBaloon3", so
    // their prefixes must stay equal to the strings in CheckOption.
    static const ClassTable<SequenceMngr> table =
        ClassTable<SequenceMngr>("SequenceMngr")
            .Field("letters", &SequenceMngr::letters)
            .Field("selectedLetter", &SequenceMngr::selectedLetter)
            .Field("displayLetter1", &SequenceMngr::displayLetter1)
            .Field("displayLetter2", &SequenceMngr::displayLetter2)
            .Field("displayLetter3", &SequenceMngr::displayLetter3)
            .Field("letterOrderInString", &SequenceMngr::letterOrderInString)
            .Field("letterOrderInQuestion", &SequenceMngr::letterOrderInQuestion)
            .Field("letterOrderInOptions", &SequenceMngr::letterOrderInOptions)
            .Field("optionLetter1", &SequenceMngr::optionLetter1)
            .Field("optionLetter2", &SequenceMngr::optionLetter2)
            .Field("optionLetter3", &SequenceMngr::optionLetter3)
            .Field("optionLetter4", &SequenceMngr::optionLetter4)
            .Authored("Frame1", &SequenceMngr::Frame1)
            .Authored("Frame2", &SequenceMngr::Frame2)
            .Authored("Frame3", &SequenceMngr::Frame3)
            .Authored("Frame4", &SequenceMngr::Frame4)
            .Field("baloon1position", &SequenceMngr::baloon1position)
            .Field("baloon2position", &SequenceMngr::baloon2position)
            .Field("baloon3position", &SequenceMngr::baloon3position)
            .Field("baloon4position", &SequenceMngr::baloon4position)
            .Field("displaySize", &SequenceMngr::displaySize)
            .Field("dummyHolder", &SequenceMngr::dummyHolder)
            .Authored("showDisplayLetter1", &SequenceMngr::showDisplayLetter1)
            .Authored("showDisplayLetter2", &SequenceMngr::showDisplayLetter2)
            .Authored("showDisplayLetter3", &SequenceMngr::showDisplayLetter3)
            .Authored("showOptionLetter1", &SequenceMngr::showOptionLetter1)
            .Authored("showOptionLetter2", &SequenceMngr::showOptionLetter2)
            .Authored("showOptionLetter3", &SequenceMngr::showOptionLetter3)
            .Authored("showOptionLetter4", &SequenceMngr::showOptionLetter4)
            .Authored("letterImages", &SequenceMngr::letterImages)
            .Field("yay", &SequenceMngr::yay)
            .Field("nay", &SequenceMngr::nay)
            .Field("i", &SequenceMngr::i)
            .Action("PrepareNewQuestion", &SequenceMngr::PrepareNewQuestion)
            .Family("CheckOption", 1, kBalloons, &SequenceMngr::CheckOption)
            .Action("Congrats", &SequenceMngr::Congrats)
            .Action("CongratsSpeech", &SequenceMngr::CongratsSpeech)
            .Action("WrongAnswer", &SequenceMngr::WrongAnswer)
            .Family("ContinueFloatingBaloon", 1, kBalloons, &SequenceMngr::ContinueFloatingBaloon)
            .Family("UpupBaloon", 1, kBalloons, &SequenceMngr::UpupBaloon);
    return table;
}

void SequenceMngr::OnStart()
{
    // The frames' places are saved before the first question is prepared, because
    // PrepareNewQuestion moves every frame to its saved start.
    for (int balloon = 1; balloon <= kBalloons; ++balloon) {
        BalloonView view = Balloon(balloon);
        if (view.frame) view.start = view.frame->localPosition;
    }
    // The reveal gives the missing slot back this size, whatever its "?" clip did meanwhile.
    if (showDisplayLetter1) displaySize = showDisplayLetter1->size;
    letters.clear();
    for (int n = 1; n <= kItems; ++n) letters.push_back(std::to_string(n));
    PrepareNewQuestion();
    // Starting at 1 brings the first praise one right answer earlier than the later rounds, which
    // count up from 0.
    i = 1;
}

// The slot of the "?" has to be chosen first, since it limits which positions the missing number
// may take. The run follows from both, and the balloons are dealt last because they must avoid the
// run.
void SequenceMngr::PrepareNewQuestion()
{
    Random& random = engine().services().random;
    // The "?" changes slot every question, and the missing number jumps by at least two.
    letterOrderInQuestion = DrawOtherThan(random, 1, kSlots, letterOrderInQuestion);
    if (ParentSettings::PracticeFollows(engine().services().prefs)) {
        const MissingRange range = MissingRangeFor(letterOrderInQuestion);
        const int previous = letterOrderInString;
        // The predicate refuses the previous position and its two neighbours. With previous 4 and
        // the "?" in slot 1, the range 0 to 7 leaves 0, 1, 2, 6 and 7.
        letterOrderInString = DrawPractised(random, engine().services().progress, range.first, range.last,
                                            [previous](int position) { return position < previous - 1 || position > previous + 1; });
    } else {
        letterOrderInString = DrawMissingPosition(random, letterOrderInQuestion, letterOrderInString);
    }
    dummyHolder = letterOrderInString;
    // This text is both what the tapped balloon is compared with and the name of the sound spoken
    // on a right answer.
    selectedLetter = letters[static_cast<std::size_t>(letterOrderInString)];

    const std::array<int, kSlots> run = RunPositions(letterOrderInQuestion, letterOrderInString);
    for (int slot = 1; slot <= kSlots; ++slot) {
        SlotView view = Slot(slot);
        const bool missing = slot == letterOrderInQuestion;
        const int position = run[static_cast<std::size_t>(slot - 1)];
        // The missing slot gets "?" as its text and the question mark entry as its picture; its
        // real number stays in selectedLetter until the reveal.
        view.letter = missing ? "?" : letters[static_cast<std::size_t>(position)];
        ShowPicture(view.object, missing ? kQuestionMark : position);
    }
    if (GameObject* question = Slot(letterOrderInQuestion).object) question->PlayClip("QuestionMarkAnimation");

    // Drawn before the wrong numbers, so the answer's balloon is fixed and the others fill in
    // around it.
    letterOrderInOptions = random.Range(1, kBalloons);
    const std::array<int, kBalloons> dealt = DrawBalloons(random, run, letterOrderInString, letterOrderInOptions);
    for (int balloon = 1; balloon <= kBalloons; ++balloon) {
        const int position = dealt[static_cast<std::size_t>(balloon - 1)];
        BalloonView view = Balloon(balloon);
        view.letter = letters[static_cast<std::size_t>(position)];
        ShowPicture(view.picture, position);
    }

    for (int balloon = 1; balloon <= kBalloons; ++balloon) {
        BalloonView view = Balloon(balloon);
        if (!view.frame) continue;
        // The balloon answered last was sent up by the rising clip, so every frame returns to its
        // start before floating again. A balloon without a frame is skipped but keeps its letter.
        view.frame->SetLocalPosition(view.start);
        view.frame->PlayClip("FloatingBaloon" + std::to_string(balloon));
    }
}

void SequenceMngr::CheckOption(int balloon)
{
    // A right answer is taken once: a second press in the same frame (two fingers), or any tap
    // while the revealed run shows, finds the next run already on its way and does nothing.
    if (IsInvoking("PrepareNewQuestion")) return;
    BalloonView view = Balloon(balloon);
    // Recorded for right and wrong taps alike, as the number instead of the position: position 4
    // is stored as 5.
    engine().services().progress.Answered(letterOrderInString + 1, view.letter == selectedLetter);
    if (view.letter == selectedLetter) {
        Congrats();
        if (view.frame) view.frame->PlayClip("LetterSelectAnimation 2");
        // The balloon's number is part of the called name, so the timer later raises the one that
        // was tapped.
        Invoke("UpupBaloon" + std::to_string(balloon), kRiseAfter);
        return;
    }
    if (view.frame) view.frame->PlayClip("Baloon_WrongAnswer");
    // No new question is scheduled here, so the run stays and the other balloons keep floating.
    // Only the tapped balloon's clip is restarted.
    Invoke("ContinueFloatingBaloon" + std::to_string(balloon), kFloatAgainAfter);
    WrongAnswer();
}

void SequenceMngr::Congrats()
{
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("Right");
    AudioManager::Say(selectedLetter);
    // While this call is pending, CheckOption turns further taps away, which also keeps
    // letterOrderInString and the slot unchanged for the reveal and the praise.
    Invoke("PrepareNewQuestion", kNextQuestionAfter);
    Invoke("CongratsSpeech", kPraiseAfter);

    // The reveal: the number upright and at its first size, however the "?" clip left the slot.
    GameObject* slot = Slot(letterOrderInQuestion).object;
    // Leaving here skips only the reveal; the spoken number and both timers are already set, which
    // is why they come first.
    if (!slot) return;
    // The clip is stopped before rotation and size are restored, so that it cannot change them
    // again afterwards.
    slot->StopClip("QuestionMarkAnimation");
    slot->rotation = 0;
    // The size was read from slot 1 at start and serves whichever slot held the "?".
    slot->size = displaySize;
    ShowPicture(slot, letterOrderInString);
}

void SequenceMngr::CongratsSpeech()
{
    // Counts once per right answer, when the timer fires. From 1, the first answer gives 2 and
    // stays silent, the second gives 3 and is praised; after the reset to 0 the fifth is next.
    if (++i != kPraiseAt) return;
    i = 0;
    yay = DrawOtherThan(engine().services().random, 1, kPraises, yay);
    AudioManager::Say("RightAnswer" + std::to_string(yay));
}

void SequenceMngr::WrongAnswer()
{
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("Wrong");
    // The last prompt is kept in nay, so that the draw can avoid repeating it at the next wrong
    // answer.
    nay = DrawOtherThan(engine().services().random, 1, kRetryPrompts, nay);
    AudioManager::Say("WrongAnswer" + std::to_string(nay));
}

// Restarts the balloon's own numbered clip without moving the frame back to its start; that
// happens only with a new question.
void SequenceMngr::ContinueFloatingBaloon(int balloon)
{
    if (GameObject* frame = Balloon(balloon).frame) frame->PlayClip("FloatingBaloon" + std::to_string(balloon));
}

// All four balloons share one rising clip, unlike the floating clips, which are numbered. The
// sound plays even when the frame is absent.
void SequenceMngr::UpupBaloon(int balloon)
{
    if (GameObject* frame = Balloon(balloon).frame) frame->PlayClip("RisingBaloon");
    AudioManager::Say("blink");
}

// Gathers one balloon's letter, frame, picture and start place, so callers can loop over numbers.
// Numbers outside 1 to 3 fall to balloon 4.
SequenceMngr::BalloonView SequenceMngr::Balloon(int balloon)
{
    switch (balloon) {
    case 1: return {optionLetter1, Frame1, showOptionLetter1, baloon1position};
    case 2: return {optionLetter2, Frame2, showOptionLetter2, baloon2position};
    case 3: return {optionLetter3, Frame3, showOptionLetter3, baloon3position};
    default: return {optionLetter4, Frame4, showOptionLetter4, baloon4position};
    }
}

// As with the balloons, the last case takes every other number, so a slot outside 1 and 2 means
// slot 3.
SequenceMngr::SlotView SequenceMngr::Slot(int slot)
{
    switch (slot) {
    case 1: return {displayLetter1, showDisplayLetter1};
    case 2: return {displayLetter2, showDisplayLetter2};
    default: return {displayLetter3, showDisplayLetter3};
    }
}

void SequenceMngr::ShowPicture(GameObject* object, int entry) const
{
    // An absent object or an entry past the end of the list leaves the picture as it was. Entries
    // must not be negative, as only the upper end is checked.
    if (object && entry < static_cast<int>(letterImages.size())) {
        object->SetPicture(letterImages[static_cast<std::size_t>(entry)].name);
    }
}

SequenceMngr::MissingRange SequenceMngr::MissingRangeFor(int slot)
{
    // The slot is clamped before indexing: 0 is treated as slot 1 and 5 as slot 3, so the table is
    // never read outside its ends.
    return kMissingRanges[static_cast<std::size_t>(std::clamp(slot, 1, kSlots) - 1)];
}

int SequenceMngr::DrawMissingPosition(Random& random, int slot, int previous)
{
    const MissingRange range = MissingRangeFor(slot);
    // For slot 2 and previous 5 the range is 1 to 8, and 4, 5 or 6 is drawn again while 8 is kept.
    // Each range has eight positions and at most three are refused, so a fitting one always
    // exists.
    int drawn = random.Range(range.first, range.last);
    while (drawn >= previous - 1 && drawn <= previous + 1) drawn = random.Range(range.first, range.last);
    return drawn;
}

std::array<int, SequenceMngr::kSlots> SequenceMngr::RunPositions(int slot, int missing)
{
    // Steps back from the missing position to the start of the run. Slot 3 with missing 9 gives
    // first 7 and the run {7, 8, 9}, shown as 8, 9 and 10. The ranges per slot keep all three
    // within 0 to 9.
    const int first = missing - (slot - 1);
    return {first, first + 1, first + 2};
}

std::array<int, SequenceMngr::kBalloons> SequenceMngr::DrawBalloons(Random& random, const std::array<int, kSlots>& run,
                                                                    int missing, int answerBalloon)
{
    std::array<int, kBalloons> dealt{};
    // -1 marks a balloon not yet dealt, since 0 is a valid position. For run {3, 4, 5}, missing 4
    // and answer balloon 1, draws 5, 0, 9, 0, 2 give {4, 0, 9, 2}.
    dealt.fill(-1);
    dealt[static_cast<std::size_t>(answerBalloon - 1)] = missing;
    const auto taken = [&](int drawn) {
        // The whole run is refused, not just the answer, so no balloon repeats a number already
        // shown in the slots. Seven positions remain for three balloons, enough for the drawing to
        // end.
        return std::find(run.begin(), run.end(), drawn) != run.end() ||
               std::find(dealt.begin(), dealt.end(), drawn) != dealt.end();
    };
    for (int& position : dealt) {
        if (position != -1) continue;
        int drawn = random.Range(0, kItems - 1);
        while (taken(drawn)) drawn = random.Range(0, kItems - 1);
        position = drawn;
    }
    return dealt;
}

}  // namespace tt
