// The number quiz on balloons: find the asked number among three floating balloons.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Vec.h"

#include <string>
#include <vector>

namespace tt {

class Quiz1Mngr : public BehaviourOf<Quiz1Mngr> {
public:
    static const ClassInfo& Table();
    static constexpr int kItems = 10;
    static constexpr int kBalloons = 3;

    std::vector<std::string> letters;
    int dummyHolder = 0;
    int letterOrderInString = 0;
    int letterOrderInOptions = 0;
    std::string selectedLetter;
    std::string optionLetter1;
    std::string optionLetter2;
    std::string optionLetter3;
    ObjectRef letterInQuestion;
    ObjectRef option1Image;
    ObjectRef option2Image;
    ObjectRef option3Image;
    ObjectRef Frame1;
    ObjectRef Frame2;
    ObjectRef Frame3;
    std::vector<PictureRef> letterImages;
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
    // The fields of balloon N (1 to 3), so that the numbered families are one method each.
    std::string& OptionLetter(int balloon);
    GameObject* OptionImage(int balloon) const;
    GameObject* Frame(int balloon) const;
    Vec3& StartPosition(int balloon);
    void Fill(int balloon, int position);
    void AskShell(const std::string& kind);
    void Say(const std::string& sound);
};

}  // namespace tt
