// The typing board.
#include "typing/TypeMngr.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace tt {

const ClassInfo& TypeMngr::Table()
{
    static const ClassTable<TypeMngr> table = ClassTable<TypeMngr>("TypeMngr")
                                                  .Authored("typedText", &TypeMngr::typedText)
                                                  .Authored("shownText", &TypeMngr::shownText)
                                                  .Authored("maxLine", &TypeMngr::maxLine)
                                                  .Field("lineCount", &TypeMngr::lineCount)
                                                  .Field("word", &TypeMngr::word)
                                                  .Field("word2", &TypeMngr::word2)
                                                  .Field("tempString", &TypeMngr::tempString)
                                                  .Action("alphabetFunction", &TypeMngr::alphabetFunction)
                                                  .Action("backSpace", &TypeMngr::backSpace)
                                                  .Action("Enter", &TypeMngr::Enter)
                                                  .Action("Reset", &TypeMngr::Reset);
    return table;
}

void TypeMngr::OnStart()
{
    word = kCursor;
    word2 = kCursor;
    if (typedText) typedText->SetText(kCursor);
    if (shownText) shownText->SetText(kCursor);
}

void TypeMngr::alphabetFunction(const std::string& alphabet)
{
    if (!typedText) return;
    // The key's string goes where the cursor was, and the cursor after it.
    Retype(LastCharacterStart(typedText->text(), typedText->text().size()), alphabet);
}

void TypeMngr::backSpace()
{
    if (!typedText) return;
    const std::string& text = typedText->text();
    const std::size_t cursor = LastCharacterStart(text, text.size());
    // Only the cursor: nothing to remove.
    if (cursor == 0) return;
    // One character goes, whole: a character beyond the basic plane is two 16-bit units, and half
    // of it would be no character at all.
    Retype(LastCharacterStart(text, cursor), "");
}

void TypeMngr::Enter()
{
    if (!typedText) return;
    Retype(LastCharacterStart(typedText->text(), typedText->text().size()), "\n");
}

void TypeMngr::Reset()
{
    word = kCursor;
    if (typedText) typedText->SetText(kCursor);
    word2 = kCursor;
    if (shownText) shownText->SetText(kCursor);
}

void TypeMngr::Retype(std::size_t keep, const std::string& tail)
{
    // `word` holds the typed text already: it is edited where it changes rather than copied whole,
    // so a key costs the same after a hundred thousand characters as after ten.
    if (word.size() != typedText->text().size()) word = typedText->text();
    word.resize(keep);
    word += tail;
    word += kCursor;
    typedText->EditText(keep, std::string_view(word).substr(keep));
    UpdateShownText();
}

void TypeMngr::UpdateShownText()
{
    engine().UpdateTextLayouts();
    const TextLines& lines = typedText->textLines();
    const int n = lines.count();
    lineCount = n;
    if (n <= maxLine) {
        word2 = word;
    } else {
        // The typed text from the first character of line n - maxLine to its end, line by line.
        tempString.clear();
        for (std::int64_t i = std::max<std::int64_t>(0, std::int64_t{n} - maxLine); i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const std::size_t from = lines.ByteAt(word, lines.starts[k]);
            const std::size_t to = k + 1 < lines.starts.size() ? lines.ByteAt(word, lines.starts[k + 1]) : word.size();
            tempString.append(word, from, to - from);
        }
        word2 = tempString;
    }
    if (shownText) shownText->SetText(word2);
}

}  // namespace tt
