// Every behaviour class of the app, from every folder.
#include "app/AllBehaviours.h"

#include "app/AppBehaviours.h"
#include "flashcards/LetterSelect1.h"
#include "platform/engine/BehaviourRegistry.h"
#include "quizzes/Quiz1Mngr.h"
#include "tracing/LineController.h"
#include "tracing/LineDrawer.h"
#include "tracing/TracingUIMngr.h"

namespace tt {

void RegisterAllBehaviours(BehaviourRegistry& registry)
{
    RegisterAppBehaviours(registry);
    registry.Add<LetterSelect1>();
    registry.Add<Quiz1Mngr>();
    registry.Add<LineDrawer>();
    registry.Add<LineController>();
    registry.Add<TracingUIMngr>();
}

}  // namespace tt
