// The number reader.
#include "flashcards/LetterReader.h"

#include "app/AudioManager.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tt {

namespace {

// The read-through's first item comes almost at once, then one every two seconds.
constexpr double kFirstItemDelay = 0.1;
constexpr double kItemPeriod = 2;
// On the typing board the number keys speak through this reader, and there is no read button.
constexpr const char* kTypingScene = "Type";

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

void LetterReader::Read(int number)
{
    // "0" and "1" speak over a read-through; any other item ends it first.
    if (number >= 2 && isReadingNumbers) ReadAlphabet();
    AudioManager::Say(std::to_string(number));
}

void LetterReader::ReadAlphabet()
{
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
    if (counter >= 1 && item < numbers.size() && numbers[item]) numbers[item]->PlayClip("LetterSelectAnimation 2");
    // Taken by position: positions 1 to 20 of the sound list speak the items 1 to 20.
    AudioManager* sounds = AudioManager::Instance();
    if (Sound* entry = sounds ? sounds->At(counter) : nullptr) {
        if (entry->source) entry->source->Play();
    }
    ++counter;
    if (counter == kBoardItems + 1) StopReading();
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
