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

    void OnStart() override;

    // Read0 ... Read20: speaks the number at once.
    void Read(int number);
    void ReadAlphabet();
    void ReadNext();

private:
    void StopReading();
    void ShowReadButton(const PictureRef& picture);
};

}  // namespace tt
