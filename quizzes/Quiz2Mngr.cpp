// The picture quiz: how many things does the picture show?
#include "quizzes/Quiz2Mngr.h"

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
// This is the longest of the three delays that Congrats starts together, so both spoken phrases
// begin before the next picture appears. Raising either of the others past 4.5 would let a phrase
// play over the new question.
constexpr double kNextQuestionAfter = 4.5;
// The praise waits for the description to finish; the closing phrase follows the praise.
constexpr double kPraiseAfter = 2.5;
constexpr double kClosingPhraseAfter = 3.8;
// The closing phrase comes when the counter reaches this: after the 2nd right answer, then every 3rd.
constexpr int kClosingPhraseAt = 3;
// These counts are the highest number appended to a sound name, so praise runs from RightAnswer1
// to RightAnswer6.
constexpr int kPraises = 6;
constexpr int kClosingPhrases = 5;
constexpr int kRetryPrompts = 4;
}  // namespace

const ClassInfo& Quiz2Mngr::Table()
{
    // Built once, on the first call. The names given to Invoke and IsInvoking below are spelled as
    // they are here, so a rename has to change both.
    static const ClassTable<Quiz2Mngr> table =
        ClassTable<Quiz2Mngr>("Quiz2Mngr")
            .Field("letters", &Quiz2Mngr::letters)
            .Field("dummyHolder", &Quiz2Mngr::dummyHolder)
            .Authored("letterOrderInString", &Quiz2Mngr::letterOrderInString)
            .Field("letterOrderInOptions", &Quiz2Mngr::letterOrderInOptions)
            .Field("selectedLetter", &Quiz2Mngr::selectedLetter)
            .Field("optionLetter1", &Quiz2Mngr::optionLetter1)
            .Field("optionLetter2", &Quiz2Mngr::optionLetter2)
            .Field("optionLetter3", &Quiz2Mngr::optionLetter3)
            .Field("optionLetter4", &Quiz2Mngr::optionLetter4)
            .Field("option1LetterOrderInString", &Quiz2Mngr::option1LetterOrderInString)
            .Field("option2LetterOrderInString", &Quiz2Mngr::option2LetterOrderInString)
            .Field("option3LetterOrderInString", &Quiz2Mngr::option3LetterOrderInString)
            .Field("option4LetterOrderInString", &Quiz2Mngr::option4LetterOrderInString)
            .Authored("objectInQuestion", &Quiz2Mngr::objectInQuestion)
            .Authored("option1Image", &Quiz2Mngr::option1Image)
            .Authored("option2Image", &Quiz2Mngr::option2Image)
            .Authored("option3Image", &Quiz2Mngr::option3Image)
            .Authored("option4Image", &Quiz2Mngr::option4Image)
            .Authored("letterImages", &Quiz2Mngr::letterImages)
            .Authored("objectImages", &Quiz2Mngr::objectImages)
            .Field("yay", &Quiz2Mngr::yay)
            .Field("yay2", &Quiz2Mngr::yay2)
            .Field("nay", &Quiz2Mngr::nay)
            .Field("i", &Quiz2Mngr::i)
            .Action("PrepareNewQuestion", &Quiz2Mngr::PrepareNewQuestion)
            .Action("ReadObject", &Quiz2Mngr::ReadObject)
            .Family("CheckOption", 1, kOptions, &Quiz2Mngr::CheckOption)
            .Action("Congrats", &Quiz2Mngr::Congrats)
            .Action("CongratsSpech1", &Quiz2Mngr::CongratsSpech1)
            .Action("CongratsSpech2", &Quiz2Mngr::CongratsSpech2)
            .Action("WrongAnswer", &Quiz2Mngr::WrongAnswer);
    return table;
}

void Quiz2Mngr::OnStart()
{
    // Cleared first so that a repeated start does not append a second set. The text is one above
    // its position: position 0 holds "1" and position 9 holds "10".
    letters.clear();
    for (int n = 1; n <= kItems; ++n) letters.push_back(std::to_string(n));
    PrepareNewQuestion();
    // Starting at 1 instead of 0 is what brings the first closing phrase after two right answers,
    // while later rounds, which restart from 0, need three.
    i = 1;
}

// Runs at start and again from the timer set in Congrats. A wrong answer never leads here, so the
// same picture and cards stay up for another try.
void Quiz2Mngr::PrepareNewQuestion()
{
    Random& random = engine().services().random;
    // Never the same picture twice in a row.
    if (ParentSettings::PracticeFollows(engine().services().prefs)) {
        // On the first question this is the authored value, so that position is the one left out
        // of the opening draw.
        const int previous = letterOrderInString;
        letterOrderInString = DrawPractised(random, engine().services().progress, 0, kItems - 1,
                                            [previous](int position) { return position != previous; });
    } else {
        letterOrderInString = DrawOtherThan(random, 0, kItems - 1, letterOrderInString);
    }
    dummyHolder = letterOrderInString;
    selectedLetter = letters[static_cast<std::size_t>(letterOrderInString)];
    // With fewer pictures than positions, the old picture stays while the question still moves on.
    if (objectInQuestion && letterOrderInString < static_cast<int>(objectImages.size())) {
        objectInQuestion->SetPicture(objectImages[static_cast<std::size_t>(letterOrderInString)].name);
    }

    // The answer's card is drawn before the other three are filled. A scripted random source
    // depends on this order of draws.
    letterOrderInOptions = random.Range(1, kOptions);
    const std::array<int, kOptions> dealt = DrawDistractors(random, letterOrderInString, letterOrderInOptions);
    for (int option = 1; option <= kOptions; ++option) Fill(option, dealt[static_cast<std::size_t>(option - 1)]);
}

void Quiz2Mngr::ReadObject() { AudioManager::Say("describer" + selectedLetter); }

void Quiz2Mngr::CheckOption(int option)
{
    // A right answer is taken once: a second press in the same frame (two fingers), or any tap
    // while the answer shows, finds the next question already on its way and does nothing.
    if (IsInvoking("PrepareNewQuestion")) return;
    // Each accepted tap is recorded, wrong ones included. The store gets the number, not the
    // position: position 6 is recorded as 7.
    engine().services().progress.Answered(letterOrderInString + 1, Option(option).letter == selectedLetter);
    if (Option(option).letter == selectedLetter) {
        Congrats();
    } else {
        WrongAnswer();
    }
}

void Quiz2Mngr::Congrats()
{
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("Right_Quiz2");
    // Besides scheduling the next question, this pending call is what makes CheckOption ignore
    // taps until it fires.
    Invoke("PrepareNewQuestion", kNextQuestionAfter);
    ReadObject();
    // Counted before the timers run, so CongratsSpech2 already sees this answer included.
    ++i;
    Invoke("CongratsSpech1", kPraiseAfter);
    Invoke("CongratsSpech2", kClosingPhraseAfter);
}

void Quiz2Mngr::CongratsSpech1()
{
    // Praise after every right answer, never the same twice in a row.
    yay = DrawOtherThan(engine().services().random, 1, kPraises, yay);
    AudioManager::Say("RightAnswer" + std::to_string(yay));
}

// Called after every right answer but usually silent. From the start value 1, the first answer
// makes i 2 and returns; the second makes it 3, speaks and resets to 0, so the next phrase comes
// with the fifth.
void Quiz2Mngr::CongratsSpech2()
{
    if (i != kClosingPhraseAt) return;
    yay2 = DrawOtherThan(engine().services().random, 1, kClosingPhrases, yay2);
    AudioManager::Say("RightAnswer_NextQuestion" + std::to_string(yay2));
    i = 0;
}

void Quiz2Mngr::WrongAnswer()
{
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("Wrong");
    nay = DrawOtherThan(engine().services().random, 1, kRetryPrompts, nay);
    AudioManager::Say("WrongAnswer" + std::to_string(nay));
}

// The view holds references, so writing through it changes the numbered fields themselves. Any
// number other than 1 to 3 gives option 4.
Quiz2Mngr::OptionView Quiz2Mngr::Option(int option)
{
    switch (option) {
    case 1: return {optionLetter1, option1LetterOrderInString, option1Image};
    case 2: return {optionLetter2, option2LetterOrderInString, option2Image};
    case 3: return {optionLetter3, option3LetterOrderInString, option3Image};
    default: return {optionLetter4, option4LetterOrderInString, option4Image};
    }
}

void Quiz2Mngr::Fill(int option, int position)
{
    OptionView view = Option(option);
    view.position = position;
    view.letter = letters[static_cast<std::size_t>(position)];
    // Letter and position are set even when the image is absent or the picture list is too short,
    // so the answer check still works.
    if (view.image && position < static_cast<int>(letterImages.size())) {
        view.image->SetPicture(letterImages[static_cast<std::size_t>(position)].name);
    }
}

std::array<int, Quiz2Mngr::kOptions> Quiz2Mngr::DrawDistractors(Random& random, int asked, int answerOption)
{
    // Free places are marked -1 because 0 is a real position. With asked 3 on option 2 the start
    // is {-1, 3, -1, -1}; draws 5, 3, 0, 5, 8 give {5, 3, 0, 8}, the repeated 3 and 5 being drawn
    // again. Ten positions for four cards leave enough for the loop to end.
    std::array<int, kOptions> dealt{};
    dealt.fill(-1);
    dealt[static_cast<std::size_t>(answerOption - 1)] = asked;
    for (int& position : dealt) {
        if (position != -1) continue;
        const auto taken = [&](int drawn) { return std::find(dealt.begin(), dealt.end(), drawn) != dealt.end(); };
        int drawn = random.Range(0, kItems - 1);
        while (taken(drawn)) drawn = random.Range(0, kItems - 1);
        position = drawn;
    }
    return dealt;
}

}  // namespace tt
