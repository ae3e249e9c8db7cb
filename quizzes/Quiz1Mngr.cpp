// The number quiz on balloons.
#include "quizzes/Quiz1Mngr.h"

#include "app/AudioManager.h"
#include "app/UIManager_v2.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Random.h"

namespace tt {

namespace {
constexpr double kRiseAfter = 1.3;
constexpr double kNextQuestionAfter = 2.8;
constexpr double kFloatAgainAfter = 0.5;
// While the screen's intro still speaks, the first question waits for it.
constexpr double kFirstPromptAfter = 3;
}  // namespace

const ClassInfo& Quiz1Mngr::Table()
{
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

std::string& Quiz1Mngr::OptionLetter(int balloon)
{
    return balloon == 1 ? optionLetter1 : balloon == 2 ? optionLetter2 : optionLetter3;
}

GameObject* Quiz1Mngr::OptionImage(int balloon) const
{
    return balloon == 1 ? option1Image : balloon == 2 ? option2Image : option3Image;
}

GameObject* Quiz1Mngr::Frame(int balloon) const { return balloon == 1 ? Frame1 : balloon == 2 ? Frame2 : Frame3; }

Vec3& Quiz1Mngr::StartPosition(int balloon)
{
    return balloon == 1 ? baloon1position : balloon == 2 ? baloon2position : baloon3position;
}

void Quiz1Mngr::OnStart()
{
    for (int balloon = 1; balloon <= kBalloons; ++balloon) {
        if (GameObject* frame = Frame(balloon)) StartPosition(balloon) = frame->localPosition;
    }
    letters.clear();
    for (int n = 1; n <= kItems; ++n) letters.push_back(std::to_string(n));
    PrepareNewQuestion();
    i = 1;
}

void Quiz1Mngr::Fill(int balloon, int position)
{
    OptionLetter(balloon) = letters[static_cast<std::size_t>(position)];
    GameObject* image = OptionImage(balloon);
    if (image && position < static_cast<int>(letterImages.size())) {
        image->SetPicture(letterImages[static_cast<std::size_t>(position)].name);
    }
}

void Quiz1Mngr::PrepareNewQuestion()
{
    Random& random = engine().services().random;
    // Never the same number twice in a row.
    int asked = random.Range(0, kItems - 1);
    while (asked == letterOrderInString) asked = random.Range(0, kItems - 1);
    dummyHolder = asked;
    letterOrderInString = asked;
    selectedLetter = letters[static_cast<std::size_t>(asked)];
    if (letterInQuestion) letterInQuestion->SetText("Find the number " + selectedLetter);

    letterOrderInOptions = random.Range(1, kBalloons);
    Fill(letterOrderInOptions, letterOrderInString);

    // The other two balloons, in ascending order, each with a number not yet shown.
    std::string firstDistractor;
    for (int balloon = 1; balloon <= kBalloons; ++balloon) {
        if (balloon == letterOrderInOptions) continue;
        int drawn = random.Range(0, kItems - 1);
        while (letters[static_cast<std::size_t>(drawn)] == selectedLetter ||
               letters[static_cast<std::size_t>(drawn)] == firstDistractor) {
            drawn = random.Range(0, kItems - 1);
        }
        dummyHolder = drawn;
        Fill(balloon, drawn);
        if (firstDistractor.empty()) firstDistractor = letters[static_cast<std::size_t>(drawn)];
    }

    const GameObject* shellObject = engine().Find("UIMngr");
    const UIManager_v2* shell = shellObject ? shellObject->Find<UIManager_v2>() : nullptr;
    Invoke("ReadLetter", shell && shell->initiationComplete ? 0 : kFirstPromptAfter);

    for (int balloon = 1; balloon <= kBalloons; ++balloon) {
        GameObject* frame = Frame(balloon);
        if (!frame) continue;
        frame->SetLocalPosition(StartPosition(balloon));
        frame->PlayClip("FloatingBaloon" + std::to_string(balloon));
    }
}

void Quiz1Mngr::ReadLetter() { Say("FindTheNumber" + selectedLetter); }

void Quiz1Mngr::CheckOption(int balloon)
{
    GameObject* frame = Frame(balloon);
    if (OptionLetter(balloon) == selectedLetter) {
        AskShell("Right_Quiz1");
        if (frame) frame->PlayClip("LetterSelectAnimation 2");
        Say(selectedLetter);
        Invoke("PrepareNewQuestion", kNextQuestionAfter);
        Invoke("UpupBaloon" + std::to_string(balloon), kRiseAfter);
        Invoke("Congrats", balloon == 3 ? 1.8 : 1.3);
        return;
    }
    if (frame) frame->PlayClip("Baloon_WrongAnswer");
    Invoke("ContinueFloatingBaloon" + std::to_string(balloon), kFloatAgainAfter);
    WrongAnswer();
}

void Quiz1Mngr::Congrats()
{
    // Praise after the second right answer and every third after that, never twice the same.
    if (++i != 3) return;
    i = 0;
    int praise = engine().services().random.Range(1, 6);
    while (praise == yay) praise = engine().services().random.Range(1, 6);
    yay = praise;
    Say("RightAnswer" + std::to_string(yay));
}

void Quiz1Mngr::WrongAnswer()
{
    AskShell("Wrong");
    int retry = engine().services().random.Range(1, 4);
    while (retry == nay) retry = engine().services().random.Range(1, 4);
    nay = retry;
    Say("WrongAnswer" + std::to_string(nay));
}

void Quiz1Mngr::ContinueFloatingBaloon(int balloon)
{
    if (GameObject* frame = Frame(balloon)) frame->PlayClip("FloatingBaloon" + std::to_string(balloon));
}

void Quiz1Mngr::UpupBaloon(int balloon)
{
    if (GameObject* frame = Frame(balloon)) frame->PlayClip("RisingBaloon");
    Say("blink");
}

void Quiz1Mngr::AskShell(const std::string& kind)
{
    if (GameObject* shell = engine().Find("UIMngr")) {
        if (auto* ui = shell->Find<UIManager_v2>()) ui->WaitForAnswer(kind);
    }
}

void Quiz1Mngr::Say(const std::string& sound)
{
    if (AudioManager* sounds = AudioManager::Instance()) sounds->Play(sound);
}

}  // namespace tt
