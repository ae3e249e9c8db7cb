// What the child has met and found, per number, and how long they played each day.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace tt {

inline constexpr int kProgressNumbers = 20;

enum class ProgressKind { Heard, Asked, FirstTry, AfterMiss, Traced };
inline constexpr int kProgressKinds = 5;

// The name a kind has in the trace, the file and --print-progress.
const char* ProgressKindName(ProgressKind kind);

struct NumberProgress {
    std::array<int, kProgressKinds> counts{};
    int operator[](ProgressKind kind) const { return counts[static_cast<std::size_t>(kind)]; }
};

class ProgressStore {
public:
    virtual ~ProgressStore() = default;

    // The number was spoken to the child (a card, the reader, the typing board).
    virtual void Heard(int number) = 0;
    // A quiz answer for the number asked. The first answer to a question counts it as asked;
    // a right one closes it, found on the first try or after a miss.
    virtual void Answered(int number, bool right) = 0;
    // A tracing template for the number was left with lines on it.
    virtual void Traced(int number) = 0;
    // The screen that asked has ended: its questions still open end unanswered, so that the next
    // question of a number, on any screen, starts afresh.
    virtual void EndQuestions() = 0;
    // One frame of `seconds`, added to the local day it falls on while the child is there: the
    // frames up to a minute after the last touch (`touching`: the pointer is down in this frame).
    virtual void AddPlayTime(double seconds, bool touching) = 0;

    // Numbers outside 1..kProgressNumbers read as nothing.
    virtual NumberProgress Number(int number) const = 0;
    // Whole seconds played per local day ("YYYY-MM-DD"), oldest first.
    virtual std::map<std::string, int> DaysPlayed() const = 0;
    // The local day `daysAgo` days before today, as DaysPlayed names it.
    virtual std::string DayName(int daysAgo) const = 0;
    // Forgets every count and every day.
    virtual void Clear() = 0;
};

}  // namespace tt
