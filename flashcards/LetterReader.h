// The number reader: every item from 0 to 20 speaks at a touch, and the read button reads the
// board's items 1 to 20 aloud one after another.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class LetterReader : public BehaviourOf<LetterReader> {
public:
    static const ClassInfo& Table();
    // The board's items, read through in order: "1" to "20".
    static constexpr int kBoardItems = 20;

    // Authored: set by the screen file.
    PictureRef readOn;
    PictureRef readOff;
    ObjectRef readNumbersButton;
    std::vector<ObjectRef> numbers;
    bool isReadingNumbers = false;
    // Set by code.
    ObjectRef readButtonImage;
    int counter = 1;
    std::string sceneName;
    // The praise of a read-through that ended by itself, waiting for "20" to be heard out;
    // empty when none waits.
    std::string praise;
    // The praise chosen last on this screen, 1 or 2; 0 before the first.
    int lastPraise = 0;

    void OnStart() override;
    void OnFrame() override;

    // Read0 ... Read20: speaks the number at once.
    void Read(int number);
    void ReadAlphabet();
    void ReadNext();

private:
    void StopReading();
    void ShowReadButton(const PictureRef& picture);
};

}  // namespace tt
