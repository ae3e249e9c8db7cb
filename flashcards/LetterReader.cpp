// The number reader.
#include "flashcards/LetterReader.h"

#include "app/AudioManager.h"
#include "quizzes/DrawOtherThan.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProgressStore.h"

namespace tt {

namespace {

// The read-through's first item comes almost at once, then one every two seconds.
constexpr double kFirstItemDelay = 0.1;
constexpr double kItemPeriod = 2;
// On the typing board the number keys speak through this reader, and there is no read button.
constexpr const char* kTypingScene = "Type";
// A whole read-through is praised with one of "AllDone1" and "AllDone2".
constexpr int kPraiseSounds = 2;

}  // namespace

const ClassInfo& LetterReader::Table()
{
    static const ClassTable<LetterReader> table = ClassTable<LetterReader>("LetterReader")
                                                      .Authored("readOn", &LetterReader::readOn)
                                                      .Authored("readOff", &LetterReader::readOff)
                                                      .Authored("readNumbersButton", &LetterReader::readNumbersButton)
                                                      .Authored("numbers", &LetterReader::numbers)
                                                      .Authored("isReadingNumbers", &LetterReader::isReadingNumbers)
                                                      .Field("readButtonImage", &LetterReader::readButtonImage)
                                                      .Field("counter", &LetterReader::counter)
                                                      .Field("sceneName", &LetterReader::sceneName)
                                                      .Field("praise", &LetterReader::praise)
                                                      .Field("lastPraise", &LetterReader::lastPraise)
                                                      .Family("Read", 0, kBoardItems, &LetterReader::Read)
                                                      .Action("ReadAlphabet", &LetterReader::ReadAlphabet)
                                                      .Action("ReadNext", &LetterReader::ReadNext);
    return table;
}

void LetterReader::OnStart()
{
    sceneName = engine().sceneName();
    if (sceneName != kTypingScene) {
        // The button's own picture; a button drawn without one has nothing to swap.
        if (readNumbersButton && readNumbersButton->hasPicture()) readButtonImage = readNumbersButton;
        ShowReadButton(readOff);
        isReadingNumbers = false;
    }
    counter = 1;
}

void LetterReader::OnFrame()
{
    // Said only into quiet: after "20" has ended, and never over another line.
    AudioManager::SayWhenQuiet(praise);
}

void LetterReader::Read(int number)
{
    // The child has moved on: a praise still waiting would answer the wrong touch.
    praise.clear();
    // "0" and "1" speak over a read-through; any other item ends it first.
    if (number >= 2 && isReadingNumbers) ReadAlphabet();
    AudioManager::Say(std::to_string(number));
    // The reader's board and the typing board's keys both speak here.
    engine().services().progress.Heard(number);
}

void LetterReader::ReadAlphabet()
{
    praise.clear();
    if (isReadingNumbers) {
        StopReading();
        return;
    }
    InvokeRepeating("ReadNext", kFirstItemDelay, kItemPeriod);
    isReadingNumbers = true;
    ShowReadButton(readOn);
}

void LetterReader::ReadNext()
{
    const auto item = static_cast<std::size_t>(counter - 1);
    GameObject* number = counter >= 1 && item < numbers.size() ? numbers[item].get() : nullptr;
    if (number) number->PlayClip("LetterSelectAnimation 2");
    // Taken by position: positions 1 to 20 of the sound list speak the items 1 to 20. The number
    // stands out on the board for as long as its word sounds.
    AudioManager* sounds = AudioManager::Instance();
    if (sounds && sounds->At(counter)) {
        sounds->PlayAtShowing(counter, number);
        engine().services().progress.Heard(counter);
    }
    ++counter;
    if (counter == kBoardItems + 1) {
        StopReading();
        // The typing board has no read-through of its own to praise.
        if (sceneName != kTypingScene) {
            lastPraise = DrawOtherThan(engine().services().random, 1, kPraiseSounds, lastPraise);
            praise = "AllDone" + std::to_string(lastPraise);
        }
    }
}

void LetterReader::StopReading()
{
    CancelInvoke("ReadNext");
    counter = 1;
    isReadingNumbers = false;
    ShowReadButton(readOff);
}

void LetterReader::ShowReadButton(const PictureRef& picture)
{
    // Empty on the typing board: the picture steps are skipped there.
    if (readButtonImage) readButtonImage->SetPicture(picture.name);
}

}  // namespace tt
