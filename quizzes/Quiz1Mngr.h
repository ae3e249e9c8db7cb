// The number quiz on balloons: find the asked number among three floating balloons.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Vec.h"

#include <array>
#include <string>
#include <vector>

namespace tt {

class Random;

class Quiz1Mngr : public BehaviourOf<Quiz1Mngr> {
public:
    static const ClassInfo& Table();
    static constexpr int kItems = 10;
    static constexpr int kBalloons = 3;

    // The positions of the two other numbers of a question: neither is the asked one, nor are
    // they the same. The first goes to the lower-numbered of the two other balloons.
    static std::array<int, 2> DrawDistractors(Random& random, int asked);

    // Authored: set by the screen file.
    int letterOrderInString = 0;
    ObjectRef letterInQuestion;
    ObjectRef option1Image;
    ObjectRef option2Image;
    ObjectRef option3Image;
    ObjectRef Frame1;
    ObjectRef Frame2;
    ObjectRef Frame3;
    std::vector<PictureRef> letterImages;

    // Set by code.
    std::vector<std::string> letters;
    int dummyHolder = 0;
    int letterOrderInOptions = 0;
    std::string selectedLetter;
    std::string optionLetter1;
    std::string optionLetter2;
    std::string optionLetter3;
    Vec3 baloon1position;
    Vec3 baloon2position;
    Vec3 baloon3position;
    int yay = 0;
    int i = 0;
    int nay = 0;

    void OnStart() override;

    void PrepareNewQuestion();
    void ReadLetter();
    void CheckOption(int balloon);
    void Congrats();
    void WrongAnswer();
    void ContinueFloatingBaloon(int balloon);
    void UpupBaloon(int balloon);

private:
    // The fields of balloon n (1 to 3), so that the numbered families are one method each.
    struct BalloonView {
        std::string& item;
        ObjectRef& picture;
        ObjectRef& frame;
        Vec3& start;
    };
    BalloonView Balloon(int n);
    void Fill(int balloon, int position);
};

}  // namespace tt
