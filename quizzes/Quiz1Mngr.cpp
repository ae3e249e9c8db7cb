// The number quiz on balloons.
#include "quizzes/Quiz1Mngr.h"

#include "app/AudioManager.h"
#include "app/ParentSettings.h"
#include "app/UIManager_v2.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/Random.h"
#include "quizzes/PracticeDraw.h"

namespace tt {

namespace {

// While the screen's intro still speaks, the first question waits for it.
constexpr double kFirstPromptAfter = 3;
// The rise and the praise both have to start before the next question, which puts the balloons
// back in place and makes them float again.
constexpr double kRiseAfter = 1.3;
// The praise step after a right tap on balloon 1, 2 and 3.
constexpr std::array<double, Quiz1Mngr::kBalloons> kCongratsAfter = {1.3, 1.3, 1.8};
// Also how long further presses are ignored after a right answer, since CheckOption refuses them
// while this step is pending.
constexpr double kNextQuestionAfter = 2.8;
constexpr double kFloatAgainAfter = 0.5;

// Which balloons get the distractors, first and second, for each answer balloon.
constexpr std::array<std::array<int, 2>, Quiz1Mngr::kBalloons> kDistractorBalloons = {{
    {2, 3},  // answer on balloon 1
    {1, 3},  // answer on balloon 2
    {1, 2},  // answer on balloon 3
}};

// The sounds are named RightAnswer1 to RightAnswer6 and WrongAnswer1 to WrongAnswer4, so these
// counts have to match the sound list.
constexpr int kPraiseSounds = 6;
constexpr int kRetrySounds = 4;

// A number from 1 to `count`, never `last` again.
int DrawOtherThan(Random& random, int count, int last)
{
    // Draws again until the number differs, which needs a `count` of at least 2. A `last` of 0,
    // the value before the first draw, rules nothing out.
    int drawn = random.Range(1, count);
    while (drawn == last) drawn = random.Range(1, count);
    return drawn;
}

}  // namespace

const ClassInfo& Quiz1Mngr::Table()
{
    // The strings are the names by which screen files, taps and Invoke reach the members, so
    // renaming one breaks those callers. A family stands for numbered names: CheckOption with 1 to
    // 3 answers to CheckOption1, CheckOption2 and CheckOption3.
    static const ClassTable<Quiz1Mngr> table = ClassTable<Quiz1Mngr>("Quiz1Mngr")
                                                   .Field("letters", &Quiz1Mngr::letters)
                                                   .Field("dummyHolder", &Quiz1Mngr::dummyHolder)
                                                   .Authored("letterOrderInString", &Quiz1Mngr::letterOrderInString)
                                                   .Field("letterOrderInOptions", &Quiz1Mngr::letterOrderInOptions)
                                                   .Field("selectedLetter", &Quiz1Mngr::selectedLetter)
                                                   .Field("optionLetter1", &Quiz1Mngr::optionLetter1)
                                                   .Field("optionLetter2", &Quiz1Mngr::optionLetter2)
                                                   .Field("optionLetter3", &Quiz1Mngr::optionLetter3)
                                                   .Authored("letterInQuestion", &Quiz1Mngr::letterInQuestion)
                                                   .Authored("option1Image", &Quiz1Mngr::option1Image)
                                                   .Authored("option2Image", &Quiz1Mngr::option2Image)
                                                   .Authored("option3Image", &Quiz1Mngr::option3Image)
                                                   .Authored("Frame1", &Quiz1Mngr::Frame1)
                                                   .Authored("Frame2", &Quiz1Mngr::Frame2)
                                                   .Authored("Frame3", &Quiz1Mngr::Frame3)
                                                   .Authored("letterImages", &Quiz1Mngr::letterImages)
                                                   .Field("baloon1position", &Quiz1Mngr::baloon1position)
                                                   .Field("baloon2position", &Quiz1Mngr::baloon2position)
                                                   .Field("baloon3position", &Quiz1Mngr::baloon3position)
                                                   .Field("yay", &Quiz1Mngr::yay)
                                                   .Field("i", &Quiz1Mngr::i)
                                                   .Field("nay", &Quiz1Mngr::nay)
                                                   .Action("PrepareNewQuestion", &Quiz1Mngr::PrepareNewQuestion)
                                                   .Action("ReadLetter", &Quiz1Mngr::ReadLetter)
                                                   .Family("CheckOption", 1, kBalloons, &Quiz1Mngr::CheckOption)
                                                   .Action("Congrats", &Quiz1Mngr::Congrats)
                                                   .Action("WrongAnswer", &Quiz1Mngr::WrongAnswer)
                                                   .Family("ContinueFloatingBaloon", 1, kBalloons, &Quiz1Mngr::ContinueFloatingBaloon)
                                                   .Family("UpupBaloon", 1, kBalloons, &Quiz1Mngr::UpupBaloon);
    return table;
}

// Redraws on a clash, so each free position stays equally likely. The second draw has two
// positions to avoid, which leaves eight of the ten.
std::array<int, 2> Quiz1Mngr::DrawDistractors(Random& random, int asked)
{
    int first = random.Range(0, kItems - 1);
    while (first == asked) first = random.Range(0, kItems - 1);
    int second = random.Range(0, kItems - 1);
    while (second == asked || second == first) second = random.Range(0, kItems - 1);
    return {first, second};
}

// The order matters: the start places are noted before the first question moves the frames to
// them, and the letters are filled before the question picks from them.
void Quiz1Mngr::OnStart()
{
    for (int n = 1; n <= kBalloons; ++n) {
        if (GameObject* frame = Balloon(n).frame) Balloon(n).start = frame->localPosition;
    }
    letters.clear();
    // Position 0 holds "1" and position 9 holds "10", hence the plus one wherever a position
    // becomes a number.
    for (int n = 1; n <= kItems; ++n) letters.push_back(std::to_string(n));
    PrepareNewQuestion();
    // Starting at 1 brings the first praise early: the right answers count 2, then 3, which
    // praises and resets to 0. The next praises come at the fifth and the eighth.
    i = 1;
}

void Quiz1Mngr::PrepareNewQuestion()
{
    Random& random = engine().services().random;
    // Never the same number twice in a row.
    int asked = 0;
    // Read again for each question, so a change of the setting counts from the next one.
    if (ParentSettings::PracticeFollows(engine().services().prefs)) {
        // letterOrderInString still holds the previous position here, which is what the rule
        // compares with. Before the first question it holds the value from the screen file, so
        // that number cannot come first. Nine positions stay allowed, each weighing at least 1, so
        // the draw has something to choose from.
        asked = DrawPractised(random, engine().services().progress, 0, kItems - 1,
                              [this](int position) { return position != letterOrderInString; });
    } else {
        asked = random.Range(0, kItems - 1);
        while (asked == letterOrderInString) asked = random.Range(0, kItems - 1);
    }
    dummyHolder = asked;
    letterOrderInString = asked;
    selectedLetter = letters[static_cast<std::size_t>(asked)];
    if (GameObject* label = letterInQuestion) label->SetText("Find the number " + selectedLetter);

    // The number is drawn first, then the answer's balloon, then the distractors. Changing this
    // order changes what a given seed asks.
    letterOrderInOptions = random.Range(1, kBalloons);
    Fill(letterOrderInOptions, letterOrderInString);
    const std::array<int, 2> distractors = DrawDistractors(random, asked);
    // With the answer on balloon 2 the row is {1, 3}: the first distractor goes to balloon 1, the
    // second to balloon 3.
    const std::array<int, 2>& others = kDistractorBalloons[static_cast<std::size_t>(letterOrderInOptions - 1)];
    Fill(others[0], distractors[0]);
    Fill(others[1], distractors[1]);
    dummyHolder = distractors[1];

    const UIManager_v2* shell = UIManager_v2::OnScreen(engine());
    // Without a shell on screen the prompt waits too, as it does while the intro is still running.
    Invoke("ReadLetter", shell && shell->initiationComplete ? 0 : kFirstPromptAfter);

    for (int n = 1; n <= kBalloons; ++n) {
        BalloonView balloon = Balloon(n);
        if (GameObject* frame = balloon.frame) {
            // A balloon that rose after the last answer has to return to its start before it
            // floats again.
            frame->SetLocalPosition(balloon.start);
            frame->PlayClip("FloatingBaloon" + std::to_string(n));
        }
    }
}

void Quiz1Mngr::ReadLetter() { AudioManager::Say("FindTheNumber" + selectedLetter); }

void Quiz1Mngr::CheckOption(int balloon)
{
    // A right answer is taken once: a second press in the same frame (two fingers) finds the
    // next question already on its way and does nothing, so no question is ever skipped.
    if (IsInvoking("PrepareNewQuestion")) return;
    // The view refers to the quiz's own fields, so `item` is the text this balloon shows now.
    BalloonView tapped = Balloon(balloon);
    GameObject* frame = tapped.frame;
    // Comes after the check for a pending question, so a second press on an answered question is
    // not counted. The store goes by number, the field by position.
    engine().services().progress.Answered(letterOrderInString + 1, tapped.item == selectedLetter);
    if (tapped.item == selectedLetter) {
        if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("Right_Quiz1");
        if (frame) frame->PlayClip("LetterSelectAnimation 2");
        AudioManager::Say(selectedLetter);
        // This pending step is what the check at the top looks for, so it has to be set within the
        // same call as the answer.
        Invoke("PrepareNewQuestion", kNextQuestionAfter);
        Invoke("UpupBaloon" + std::to_string(balloon), kRiseAfter);
        Invoke("Congrats", kCongratsAfter[static_cast<std::size_t>(balloon - 1)]);
        return;
    }
    if (frame) frame->PlayClip("Baloon_WrongAnswer");
    // The shake takes the place of the floating clip, which therefore has to be started again. The
    // question stays open and can still be answered.
    Invoke("ContinueFloatingBaloon" + std::to_string(balloon), kFloatAgainAfter);
    WrongAnswer();
}

void Quiz1Mngr::Congrats()
{
    // Praise after the second right answer and every third after that, never twice the same.
    if (++i != 3) return;
    i = 0;
    yay = DrawOtherThan(engine().services().random, kPraiseSounds, yay);
    AudioManager::Say("RightAnswer" + std::to_string(yay));
}

void Quiz1Mngr::WrongAnswer()
{
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer("Wrong");
    // Leaves out the previous retry sound, so a child who misses twice in a row hears two
    // different ones.
    nay = DrawOtherThan(engine().services().random, kRetrySounds, nay);
    AudioManager::Say("WrongAnswer" + std::to_string(nay));
}

void Quiz1Mngr::ContinueFloatingBaloon(int balloon)
{
    if (GameObject* frame = Balloon(balloon).frame) frame->PlayClip("FloatingBaloon" + std::to_string(balloon));
}

void Quiz1Mngr::UpupBaloon(int balloon)
{
    if (GameObject* frame = Balloon(balloon).frame) frame->PlayClip("RisingBaloon");
    AudioManager::Say("blink");
}

// Returns references to the quiz's fields, so writing through the view changes the quiz itself. A
// number other than 1 or 2 gives balloon 3.
Quiz1Mngr::BalloonView Quiz1Mngr::Balloon(int n)
{
    switch (n) {
    case 1: return {optionLetter1, option1Image, Frame1, baloon1position};
    case 2: return {optionLetter2, option2Image, Frame2, baloon2position};
    default: return {optionLetter3, option3Image, Frame3, baloon3position};
    }
}

// `position` indexes the letters directly and has to be 0 to 9. The text is set even when there is
// no picture object or the picture list is too short; CheckOption compares the text, not the
// picture.
void Quiz1Mngr::Fill(int balloon, int position)
{
    BalloonView view = Balloon(balloon);
    view.item = letters[static_cast<std::size_t>(position)];
    GameObject* image = view.picture;
    if (image && position < static_cast<int>(letterImages.size())) {
        image->SetPicture(letterImages[static_cast<std::size_t>(position)].name);
    }
}

}  // namespace tt
