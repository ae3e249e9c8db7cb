// The typing board: keys add their strings to a text that ends in a cursor, and the last lines of
// it are shown, so the text scrolls up as the child types on.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>

namespace tt {

class TypeMngr : public BehaviourOf<TypeMngr> {
public:
    static const ClassInfo& Table();
    // Ends the typed text; no key removes it.
    static constexpr const char* kCursor = "_";

    // Authored: set by the screen file.
    ObjectRef typedText;
    ObjectRef shownText;
    int maxLine = 0;
    // Set by code.
    int lineCount = 0;
    std::string word;
    std::string word2;
    std::string tempString;

    void OnStart() override;

    void alphabetFunction(const std::string& alphabet);
    void backSpace();
    void Enter();
    void Reset();

private:
    void UpdateShownText();
    // Replaces the typed text from `keep` bytes on with `tail` followed by the cursor.
    void Retype(std::size_t keep, const std::string& tail);
};

}  // namespace tt
