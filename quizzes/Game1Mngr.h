// The balloon game: ten floating balloons carrying 1 to 10, popped in counting order.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Vec.h"

#include <vector>

namespace tt {

class Game1Mngr : public BehaviourOf<Game1Mngr> {
public:
    static const ClassInfo& Table();
    static constexpr int kBalloons = 10;

    // Set by code: the numbers 1 to 10, at positions 0 to 9.
    std::vector<int> numbers;
    // Authored: set by the screen file.
    ObjectRef Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame8, Frame9, Frame10;
    // Set by code.
    int dummyHolder = 0;
    int baloon1NumberInt = 0, baloon2NumberInt = 0, baloon3NumberInt = 0, baloon4NumberInt = 0, baloon5NumberInt = 0,
        baloon6NumberInt = 0, baloon7NumberInt = 0, baloon8NumberInt = 0, baloon9NumberInt = 0, baloon10NumberInt = 0;
    // Authored: set by the screen file.
    ObjectRef baloon1NumberObject, baloon2NumberObject, baloon3NumberObject, baloon4NumberObject, baloon5NumberObject,
        baloon6NumberObject, baloon7NumberObject, baloon8NumberObject, baloon9NumberObject, baloon10NumberObject;
    ObjectRef rightBird;
    ObjectRef leftBird;
    std::vector<PictureRef> numberImages;
    // Set by code.
    Vec3 baloon1position, baloon2position, baloon3position, baloon4position, baloon5position, baloon6position,
        baloon7position, baloon8position, baloon9position, baloon10position;
    int killOrder = 1;
    int nay = 0;
    int yay = 0;
    int birdSelector = 1;

    void OnStart() override;

    void PrepareNewGame();
    void CheckOption(int balloon);
    void Congrats();
    void WrongAnswer();
    void CongratsSpech();
    void ContinueFloatingBaloon(int balloon);
    void UpupAway(int balloon);

private:
    // The fields of balloon N (1 to 10), so that each numbered family is one method.
    struct BalloonFields {
        ObjectRef& frame;
        ObjectRef& numberObject;
        int& number;
        Vec3& startPosition;
    };
    BalloonFields Balloon(int balloon);
    void AskShell(const char* kind);
};

}  // namespace tt
