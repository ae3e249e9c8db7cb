// The balloon game.
#include "quizzes/Game1Mngr.h"

#include "app/AudioManager.h"
#include "app/UIManager_v2.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/Random.h"
#include "quizzes/DrawOtherThan.h"

#include <algorithm>
#include <string>

namespace tt {

namespace {

using M = Game1Mngr;

// Counted from a right tap. Until the rise has started CheckOption ignores further taps, so a
// longer wait here also makes the game deaf for longer.
constexpr double kRiseAfter = 1;
constexpr double kFloatAgainAfter = 0.5;
// This and kNewGameAfter both count from the tenth pop, so the new deal comes 4.5 seconds after
// the praise begins.
constexpr double kPraiseAfter = 1.5;
constexpr double kNewGameAfter = 6;
// The praise sounds are named with 1 up to this number, and the wrong sounds likewise up to
// kWrongSounds; raising either needs sounds of the added names.
constexpr int kPraiseSounds = 5;
constexpr int kWrongSounds = 4;
// killOrder once the tenth balloon is gone, until the next game.
constexpr int kGameOver = M::kBalloons + 1;
// The pulse on the number that the child pops first.
constexpr const char* kHintClip = "AlbhabetSongButtonAnimation";

// Four floating clips, shared so that neighbours never sway in step.
constexpr std::array<int, M::kBalloons> kFloatingClip = {1, 2, 3, 4, 3, 2, 1, 2, 3, 1};

// Entry 0 belongs to balloon 1. The four tables of member pointers must keep the same order,
// because Balloon reads all of them with one index.
constexpr std::array<ObjectRef M::*, M::kBalloons> kFrames = {
    &M::Frame1, &M::Frame2, &M::Frame3, &M::Frame4, &M::Frame5, &M::Frame6, &M::Frame7, &M::Frame8, &M::Frame9, &M::Frame10};
constexpr std::array<ObjectRef M::*, M::kBalloons> kNumberObjects = {
    &M::baloon1NumberObject, &M::baloon2NumberObject, &M::baloon3NumberObject, &M::baloon4NumberObject,
    &M::baloon5NumberObject, &M::baloon6NumberObject, &M::baloon7NumberObject, &M::baloon8NumberObject,
    &M::baloon9NumberObject, &M::baloon10NumberObject};
constexpr std::array<int M::*, M::kBalloons> kNumbers = {
    &M::baloon1NumberInt, &M::baloon2NumberInt, &M::baloon3NumberInt, &M::baloon4NumberInt, &M::baloon5NumberInt,
    &M::baloon6NumberInt, &M::baloon7NumberInt, &M::baloon8NumberInt, &M::baloon9NumberInt, &M::baloon10NumberInt};
constexpr std::array<Vec3 M::*, M::kBalloons> kStartPositions = {
    &M::baloon1position, &M::baloon2position, &M::baloon3position, &M::baloon4position, &M::baloon5position,
    &M::baloon6position, &M::baloon7position, &M::baloon8position, &M::baloon9position, &M::baloon10position};

// Takes a balloon from 1 to 10 and looks up its clip one place lower: balloon 5 reads entry 4,
// which is 3, and gets "FloatingBaloon3".
std::string FloatingClip(int balloon)
{
    return "FloatingBaloon" + std::to_string(kFloatingClip[static_cast<std::size_t>(balloon - 1)]);
}

}  // namespace

const ClassInfo& Game1Mngr::Table()
{
    // Built on the first call and shared from then on. The names are a contract: Invoke and
    // IsInvoking below build "UpupAway3" and the like from a family's name and a balloon's number,
    // so renaming a family means changing those strings too.
    static const ClassTable<Game1Mngr> table =
        ClassTable<Game1Mngr>("Game1Mngr")
            .Field("numbers", &M::numbers)
            .Authored("Frame1", &M::Frame1)
            .Authored("Frame2", &M::Frame2)
            .Authored("Frame3", &M::Frame3)
            .Authored("Frame4", &M::Frame4)
            .Authored("Frame5", &M::Frame5)
            .Authored("Frame6", &M::Frame6)
            .Authored("Frame7", &M::Frame7)
            .Authored("Frame8", &M::Frame8)
            .Authored("Frame9", &M::Frame9)
            .Authored("Frame10", &M::Frame10)
            .Field("dummyHolder", &M::dummyHolder)
            .Field("baloon1NumberInt", &M::baloon1NumberInt)
            .Field("baloon2NumberInt", &M::baloon2NumberInt)
            .Field("baloon3NumberInt", &M::baloon3NumberInt)
            .Field("baloon4NumberInt", &M::baloon4NumberInt)
            .Field("baloon5NumberInt", &M::baloon5NumberInt)
            .Field("baloon6NumberInt", &M::baloon6NumberInt)
            .Field("baloon7NumberInt", &M::baloon7NumberInt)
            .Field("baloon8NumberInt", &M::baloon8NumberInt)
            .Field("baloon9NumberInt", &M::baloon9NumberInt)
            .Field("baloon10NumberInt", &M::baloon10NumberInt)
            .Authored("baloon1NumberObject", &M::baloon1NumberObject)
            .Authored("baloon2NumberObject", &M::baloon2NumberObject)
            .Authored("baloon3NumberObject", &M::baloon3NumberObject)
            .Authored("baloon4NumberObject", &M::baloon4NumberObject)
            .Authored("baloon5NumberObject", &M::baloon5NumberObject)
            .Authored("baloon6NumberObject", &M::baloon6NumberObject)
            .Authored("baloon7NumberObject", &M::baloon7NumberObject)
            .Authored("baloon8NumberObject", &M::baloon8NumberObject)
            .Authored("baloon9NumberObject", &M::baloon9NumberObject)
            .Authored("baloon10NumberObject", &M::baloon10NumberObject)
            .Authored("rightBird", &M::rightBird)
            .Authored("leftBird", &M::leftBird)
            .Authored("numberImages", &M::numberImages)
            .Field("baloon1position", &M::baloon1position)
            .Field("baloon2position", &M::baloon2position)
            .Field("baloon3position", &M::baloon3position)
            .Field("baloon4position", &M::baloon4position)
            .Field("baloon5position", &M::baloon5position)
            .Field("baloon6position", &M::baloon6position)
            .Field("baloon7position", &M::baloon7position)
            .Field("baloon8position", &M::baloon8position)
            .Field("baloon9position", &M::baloon9position)
            .Field("baloon10position", &M::baloon10position)
            .Field("killOrder", &M::killOrder)
            .Field("nay", &M::nay)
            .Field("yay", &M::yay)
            .Field("birdSelector", &M::birdSelector)
            .Action("PrepareNewGame", &M::PrepareNewGame)
            .Family("CheckOption", 1, kBalloons, &M::CheckOption)
            .Action("Congrats", &M::Congrats)
            .Action("WrongAnswer", &M::WrongAnswer)
            .Action("CongratsSpech", &M::CongratsSpech)
            .Family("ContinueFloatingBaloon", 1, kBalloons, &M::ContinueFloatingBaloon)
            .Family("UpupAway", 1, kBalloons, &M::UpupAway);
    return table;
}

// Fills the array from the front, each balloon drawing until it hits a position that no earlier
// one holds. Early balloons seldom repeat a draw, while the last has one position in ten left and
// needs ten draws on average.
std::array<int, Game1Mngr::kBalloons> Game1Mngr::DealBalloonPositions(Random& random)
{
    std::array<int, kBalloons> positions{};
    for (std::size_t balloon = 0; balloon < positions.size(); ++balloon) {
        // Only the part before this point has been dealt. The rest still holds zeros, and
        // searching it too would make position 0 look taken from the start.
        const auto taken = positions.begin() + static_cast<std::ptrdiff_t>(balloon);
        int drawn = random.Range(0, kBalloons - 1);
        while (std::find(positions.begin(), taken, drawn) != taken) drawn = random.Range(0, kBalloons - 1);
        positions[balloon] = drawn;
    }
    return positions;
}

// The numbers and the starting places must be filled in before PrepareNewGame, which reads both.
void Game1Mngr::OnStart()
{
    // Emptied first so that running again cannot leave twenty entries.
    numbers.clear();
    for (int n = 1; n <= kBalloons; ++n) numbers.push_back(n);
    for (int n = 1; n <= kBalloons; ++n) {
        BalloonFields balloon = Balloon(n);
        // Remembered before the first game moves anything; each new game puts the balloon back
        // here after it has risen away.
        if (balloon.frame) balloon.startPosition = balloon.frame->localPosition;
    }
    PrepareNewGame();
    birdSelector = 1;
}

// Deals the numbers, shows them, sends every balloon back to its place and starts the count again.
// OnStart calls it for the first game, and Congrats schedules it for each one after.
void Game1Mngr::PrepareNewGame()
{
    const std::array<int, kBalloons> positions = DealBalloonPositions(engine().services().random);
    for (int n = 1; n <= kBalloons; ++n) {
        BalloonFields balloon = Balloon(n);
        const int position = positions[static_cast<std::size_t>(n - 1)];
        dummyHolder = position;
        // Position 0 stands for the number 1, so a balloon dealt position 3 carries 4.
        balloon.number = numbers[static_cast<std::size_t>(position)];
        GameObject* picture = balloon.numberObject;
        // Without a picture object the balloon still has its number and can be popped; only the
        // picture and the hint are left out.
        if (!picture) continue;
        // With fewer than ten pictures authored, the numbers past the end keep the picture they
        // had.
        if (position < static_cast<int>(numberImages.size())) {
            picture->SetPicture(numberImages[static_cast<std::size_t>(position)].name);
        }
        if (position == 0) picture->PlayClip(kHintClip);
    }
    for (int n = 1; n <= kBalloons; ++n) {
        BalloonFields balloon = Balloon(n);
        if (!balloon.frame) continue;
        // The place is restored before the floating clip starts, so a balloon that rose in the
        // last game floats from its own spot.
        balloon.frame->SetLocalPosition(balloon.startPosition);
        balloon.frame->PlayClip(FloatingClip(n));
    }
    // After a finished game this goes from 11 back to 1, which lets right taps count again.
    killOrder = 1;
}

// Answers a tap on balloon n. With killOrder at 3, the balloon carrying 3 is popped, one carrying
// 5 shakes and is scolded, and one carrying 2, already gone, brings only the scolding.
void Game1Mngr::CheckOption(int n)
{
    // A pop is taken once: a second press in the same frame (two fingers) finds the popped
    // balloon's rise still to come and does nothing, so no number is skipped or scolded.
    if (RisePending()) return;
    BalloonFields balloon = Balloon(n);
    // Reported before killOrder moves on, so the answer is booked under the number that was asked
    // for.
    engine().services().progress.Answered(killOrder, balloon.number == killOrder);
    if (balloon.number == killOrder) {
        // Only the number 1 carries the hint, so only the first pop has one to stop. The scale is
        // then set back to the number's own size, wherever in its pulse the clip was.
        if (killOrder == 1 && balloon.numberObject) {
            balloon.numberObject->StopClip(kHintClip);
            balloon.numberObject->scale = {1, 1, 1};
        }
        if (balloon.frame) balloon.frame->PlayClip("LetterSelectAnimation 2");
        AudioManager::Say(std::to_string(killOrder));
        // Raised after the number is spoken and before Congrats, which recognises the tenth pop by
        // finding 11 here.
        ++killOrder;
        Congrats();
        // This pending call doubles as the lock that RisePending looks for, so it must be
        // scheduled for every right tap, the tenth included.
        Invoke("UpupAway" + std::to_string(n), kRiseAfter);
        return;
    }
    // A balloon popped in this game has risen out of sight, but the sky where it floated still
    // takes taps: such a tap is wrong, and the balloon stays away rather than shaking back in.
    const bool popped = balloon.number < killOrder;
    if (balloon.frame && !popped) {
        balloon.frame->PlayClip("Baloon_WrongAnswer");
        Invoke("ContinueFloatingBaloon" + std::to_string(n), kFloatAgainAfter);
    }
    WrongAnswer();
}

// Runs after each right tap. The first nine ask the shell for the short block; the tenth asks for
// the long one and schedules the praise and the next game.
void Game1Mngr::Congrats()
{
    if (killOrder != kGameOver) {
        AskShell("Right_Short");
        return;
    }
    AskShell("Right");
    Invoke("CongratsSpech", kPraiseAfter);
    Invoke("PrepareNewGame", kNewGameAfter);
}

void Game1Mngr::WrongAnswer()
{
    AskShell("Wrong");
    // nay holds the last sound played and starts at 0, outside 1 to 4, so the first wrong tap may
    // bring any of the four.
    nay = DrawOtherThan(engine().services().random, 1, kWrongSounds, nay);
    AudioManager::Say("WrongAnswer" + std::to_string(nay));
}

void Game1Mngr::CongratsSpech()
{
    // The birds take turns from game to game, the right one first.
    if (birdSelector == 2) {
        if (leftBird) leftBird->PlayClip("LeftBird");
        // The turn passes even when no bird is set. The branches must stay exclusive: tested
        // separately, the 1 set here would send the right bird off as well.
        birdSelector = 1;
    } else if (birdSelector == 1) {
        if (rightBird) rightBird->PlayClip("RightBird");
        birdSelector = 2;
    }
    // yay is kept from game to game, so two games in a row never end with the same praise.
    yay = DrawOtherThan(engine().services().random, 1, kPraiseSounds, yay);
    AudioManager::Say("RightAnswer_NextQuestion" + std::to_string(yay));
}

void Game1Mngr::ContinueFloatingBaloon(int n)
{
    if (GameObject* frame = Balloon(n).frame) frame->PlayClip(FloatingClip(n));
}

// Called one second after a right tap. The sound plays even if the balloon has no frame to move.
void Game1Mngr::UpupAway(int n)
{
    if (GameObject* frame = Balloon(n).frame) frame->PlayClip("RisingBaloon");
    AudioManager::Say("blink");
}

// Hands back references, so writing to the result changes this object's own numbered fields. The
// balloon must be 1 to 10, as the index is not checked.
Game1Mngr::BalloonFields Game1Mngr::Balloon(int n)
{
    const auto k = static_cast<std::size_t>(n - 1);
    return {this->*kFrames[k], this->*kNumberObjects[k], this->*kNumbers[k], this->*kStartPositions[k]};
}

// Asks about all ten because the popped balloon is not stored anywhere; the scheduled calls
// themselves are the record.
bool Game1Mngr::RisePending() const
{
    for (int n = 1; n <= kBalloons; ++n) {
        if (IsInvoking("UpupAway" + std::to_string(n))) return true;
    }
    return false;
}

// With no shell on screen nothing is asked and the game simply plays on without a block between
// taps.
void Game1Mngr::AskShell(const char* kind)
{
    if (UIManager_v2* shell = UIManager_v2::OnScreen(engine())) shell->WaitForAnswer(kind);
}

}  // namespace tt
