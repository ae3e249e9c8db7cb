// The demonstration finger.
#include "tracing/FingerTracing.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/GameObject.h"

namespace tt {

namespace {

constexpr double kTraceDelay = 0.5;
constexpr double kHideDelay = 5;

}  // namespace

const ClassInfo& FingerTracing::Table()
{
    static const ClassTable<FingerTracing> table = ClassTable<FingerTracing>("FingerTracing")
                                                       .Action("TraceA", &FingerTracing::TraceA)
                                                       .Action("DestroyObject", &FingerTracing::DestroyObject);
    return table;
}

void FingerTracing::OnStart()
{
    Invoke("TraceA", kTraceDelay);
    Invoke("DestroyObject", kHideDelay);
}

void FingerTracing::TraceA() { gameObject().PlayClip("Finger_A"); }

// Only hidden: the finger and the stroke it showed leave the screen together.
void FingerTracing::DestroyObject() { gameObject().SetActive(false); }

}  // namespace tt
