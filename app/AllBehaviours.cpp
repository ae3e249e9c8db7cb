// Every behaviour class of the app, from every folder.
#include "app/AllBehaviours.h"

#include "app/AppBehaviours.h"
#include "flashcards/LetterSelect1.h"
#include "platform/engine/BehaviourRegistry.h"
#include "quizzes/Quiz1Mngr.h"
#include "quizzes/Quiz2Mngr.h"
#include "quizzes/SequenceMngr.h"
#include "review/RateManager.h"
#include "review/RateUsMngr.h"

namespace tt {

void RegisterAllBehaviours(BehaviourRegistry& registry)
{
    RegisterAppBehaviours(registry);
    registry.Add<LetterSelect1>();
    registry.Add<Quiz1Mngr>();
    registry.Add<Quiz2Mngr>();
    registry.Add<SequenceMngr>();
    registry.Add<RateManager>();
    registry.Add<RateUsMngr>();
}

}  // namespace tt
