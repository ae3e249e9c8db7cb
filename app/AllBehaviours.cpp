// Every behaviour class of the app, from every folder.
#include "app/AllBehaviours.h"

#include "app/AppBehaviours.h"
#include "flashcards/LetterSelect1.h"
#include "platform/engine/BehaviourRegistry.h"
#include "quizzes/Quiz1Mngr.h"
#include "tracing/DrawManager.h"
#include "tracing/FingerTracing.h"

namespace tt {

void RegisterAllBehaviours(BehaviourRegistry& registry)
{
    RegisterAppBehaviours(registry);
    registry.Add<LetterSelect1>();
    registry.Add<Quiz1Mngr>();
    registry.Add<DrawManager>();
    registry.Add<FingerTracing>();
}

}  // namespace tt
