// The typing board's marks on its shown text.
#include "typing/TypedTextMarks.h"

#include "platform/engine/Animator.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextBlock.h"
#include "platform/engine/TextLayouter.h"
#include "platform/services/Utf8.h"

#include <algorithm>
#include <cmath>

namespace tt {

namespace {

// The clip that makes the cursor's marker pulse.
constexpr const char* kPulse = "CursorPulse";
constexpr const char* kRest = "RestCursor";
// The pop's smallest and biggest sizes, and when in it the biggest comes.
constexpr float kPopFrom = 0.55f;
constexpr float kPopPeak = 1.3f;
constexpr double kPeakAt = 0.45;

float Smooth(double t)
{
    const double c = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(c * c * (3 - 2 * c));
}

}  // namespace

const ClassInfo& TypedTextMarks::Table()
{
    static const ClassTable<TypedTextMarks> table = ClassTable<TypedTextMarks>("TypedTextMarks")
                                                        .Authored("typedText", &TypedTextMarks::typedText)
                                                        .Authored("shownText", &TypedTextMarks::shownText)
                                                        .Authored("cursorMark", &TypedTextMarks::cursorMark)
                                                        .Field("popAge", &TypedTextMarks::popAge)
                                                        .Action(kRest, &TypedTextMarks::RestCursor);
    return table;
}

float TypedTextMarks::PopScale(double t)
{
    if (t < kPeakAt) return kPopFrom + (kPopPeak - kPopFrom) * Smooth(t / kPeakAt);
    return kPopPeak + (1 - kPopPeak) * Smooth((t - kPeakAt) / (1 - kPeakAt));
}

void TypedTextMarks::OnStart() { PulseCursor(); }

void TypedTextMarks::PulseCursor()
{
    CancelInvoke(kRest);
    Invoke(kRest, kPulseSeconds);
    // A pulse under way goes on as it is; a resting marker starts again from its rest.
    Animator* pulse = cursorMark ? cursorMark->animator() : nullptr;
    if (pulse && pulse->current() == kPulse && pulse->playing()) {
        pulse->EndWithTurn(false);
        return;
    }
    if (cursorMark) cursorMark->PlayClip(kPulse);
}

void TypedTextMarks::RestCursor()
{
    if (Animator* pulse = cursorMark ? cursorMark->animator() : nullptr) pulse->EndWithTurn(true);
}

void TypedTextMarks::OnFrame()
{
    if (!shownText) return;
    // A key makes the typed text longer: its character pops in. A delete, an enter or a clear ends
    // a pop that is under way, and starts none.
    const std::size_t typedSize = typedText ? typedText->text().size() : 0;
    if (seen_ && typedSize != typedSize_) {
        popAge = typedSize > typedSize_ ? 0 : -1;
        PulseCursor();
    }
    if (seen_ && popAge >= 0 && typedSize == typedSize_) popAge += static_cast<float>(engine().frameTime());
    if (popAge >= kPopSeconds) popAge = -1;
    // The pop moves every frame, though no clip plays it.
    if (popAge >= 0) engine().RequestFrameBy(engine().time());
    typedSize_ = typedSize;
    seen_ = true;

    // The newest character is the one before the cursor, at the end of the shown text.
    const std::string& shown = shownText->text();
    const std::size_t cursor = LastCharacterStart(shown, shown.size());
    const std::size_t newest = LastCharacterStart(shown, cursor);
    GrownRun grown;
    if (popAge >= 0 && newest < cursor && shown[newest] != '\n') grown = {newest, cursor, PopScale(popAge / kPopSeconds)};
    shownText->textStyle.grown = grown;
    FollowCursor();
}

void TypedTextMarks::FollowCursor()
{
    TextLayouter* layouter = engine().textLayouter();
    if (!cursorMark || !layouter) return;
    // The shown text is laid out as it is drawn; a label whose layout is current costs nothing here.
    engine().UpdateTextLayouts();
    const std::string& shown = shownText->text();
    const TextLines& lines = shownText->textLines();
    if (shown.empty() || lines.count() == 0) return;
    const auto last = static_cast<std::size_t>(lines.count() - 1);
    const std::size_t start = lines.byteStarts[last];
    const std::size_t cursor = LastCharacterStart(shown, shown.size());
    if (cursor < start) return;

    const int size = std::max(1, static_cast<int>(std::lround(shownText->textStyle.size)));
    const Vec3 centre = shownText->WorldPosition();
    const TextStyle& style = shownText->textStyle;
    const float lineHeight = style.lineSpacing > 0 ? style.lineSpacing * static_cast<float>(size) : layouter->LineHeight(size);
    const TextBlock block{centre.x - shownText->size.x / 2, centre.y - shownText->size.y / 2, shownText->size.x, shownText->size.y,
                          lineHeight, lines.count(), style.align};
    const std::string& line = lines.lines[last];
    const float left = block.LineLeft(layouter->Width(line, size)) + layouter->Width(shown.substr(start, cursor - start), size);
    const float width = layouter->Width(shown.substr(cursor), size);
    const Vec3 at{left + width / 2, block.LineTop(lines.count() - 1) + block.lineHeight / 2, 0};
    const Vec3 now = cursorMark->WorldPosition();
    cursorMark->SetLocalPosition({cursorMark->localPosition.x + at.x - now.x, cursorMark->localPosition.y + at.y - now.y,
                                  cursorMark->localPosition.z});
}

}  // namespace tt
