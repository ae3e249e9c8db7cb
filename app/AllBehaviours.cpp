// Every behaviour class of the app, from every folder.
#include "app/AllBehaviours.h"

#include "app/AppBehaviours.h"
#include "app/MenuGreeting.h"
#include "app/PanelQueue.h"
#include "flashcards/CardPages.h"
#include "flashcards/LetterReader.h"
#include "flashcards/LetterSelect1.h"
#include "flashcards/LetterSelect2.h"
#include "platform/engine/BehaviourRegistry.h"
#include "quizzes/Game1Mngr.h"
#include "quizzes/Quiz1Mngr.h"
#include "quizzes/Quiz2Mngr.h"
#include "quizzes/SequenceMngr.h"
#include "tracing/LineController.h"
#include "tracing/LineDrawer.h"
#include "tracing/TracingPraise.h"
#include "tracing/TracingUIMngr.h"
#include "review/RateManager.h"
#include "review/RateUsMngr.h"
#include "review/StarRow.h"
#include "typing/TypeMngr.h"
#include "typing/TypedTextMarks.h"
#include "tracing/ChipPages.h"
#include "tracing/ChoiceMark.h"
#include "tracing/DrawManager.h"
#include "tracing/FingerTracing.h"

namespace tt {

// Gives the caller's registry the classes that screen files can name: first the app folder's,
// through RegisterAppBehaviours, then the other menu, flashcard, quiz, tracing, review and typing
// classes, one Add for each. The caller owns the registry and hands it to the content library or a
// test app, as the content tests do, so it must be filled before a screen is read from its file.
void RegisterAllBehaviours(BehaviourRegistry& registry)
{
    // The sound registry's tests call this shorter list by itself. The two lists share no class,
    // so a class added there needs no line here.
    RegisterAppBehaviours(registry);
    registry.Add<MenuGreeting>();
    registry.Add<PanelQueue>();
    registry.Add<LetterReader>();
    registry.Add<LetterSelect1>();
    registry.Add<LetterSelect2>();
    registry.Add<CardPages>();
    registry.Add<Quiz1Mngr>();
    registry.Add<Quiz2Mngr>();
    registry.Add<SequenceMngr>();
    registry.Add<Game1Mngr>();
    registry.Add<LineDrawer>();
    registry.Add<LineController>();
    registry.Add<TracingUIMngr>();
    registry.Add<TracingPraise>();
    registry.Add<ChoiceMark>();
    registry.Add<ChipPages>();
    registry.Add<RateManager>();
    registry.Add<RateUsMngr>();
    registry.Add<StarRow>();
    registry.Add<TypeMngr>();
    registry.Add<TypedTextMarks>();
    registry.Add<DrawManager>();
    registry.Add<FingerTracing>();
}

}  // namespace tt
