// The sequence quiz: three numbers in a row, one hidden behind a "?", and four balloons to pick from.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Vec.h"

#include <array>
#include <string>
#include <vector>

namespace tt {

class Random;

class SequenceMngr : public BehaviourOf<SequenceMngr> {
public:
    static const ClassInfo& Table();
    static constexpr int kItems = 10;
    static constexpr int kSlots = 3;
    static constexpr int kBalloons = 4;
    // Entry of letterImages shown in the missing slot.
    static constexpr int kQuestionMark = 10;

    // The positions that the missing number may take with the "?" in a slot (1 to 3), so that
    // the whole run of three stays within positions 0 to 9.
    struct MissingRange {
        int first;
        int last;
    };
    static MissingRange MissingRangeFor(int slot);
    // The missing position for a "?" in `slot`: drawn from the slot's range, again while it lies
    // within one position of `previous`, so that the missing number moves by at least two.
    static int DrawMissingPosition(Random& random, int slot, int previous);
    // The positions the three slots stand for, the missing one included.
    static std::array<int, kSlots> RunPositions(int slot, int missing);
    // The positions carried by balloons 1 to 4: `missing` on `answerBalloon`, the others filled in
    // ascending order, each drawn from 0 to 9 again while it is in the run or already dealt.
    static std::array<int, kBalloons> DrawBalloons(Random& random, const std::array<int, kSlots>& run, int missing,
                                                   int answerBalloon);

    // Authored: set by the screen file.
    ObjectRef Frame1;
    ObjectRef Frame2;
    ObjectRef Frame3;
    ObjectRef Frame4;
    ObjectRef showDisplayLetter1;
    ObjectRef showDisplayLetter2;
    ObjectRef showDisplayLetter3;
    ObjectRef showOptionLetter1;
    ObjectRef showOptionLetter2;
    ObjectRef showOptionLetter3;
    ObjectRef showOptionLetter4;
    std::vector<PictureRef> letterImages;

    // Set by code.
    std::vector<std::string> letters;
    std::string selectedLetter;
    std::string displayLetter1;
    std::string displayLetter2;
    std::string displayLetter3;
    int letterOrderInString = 0;
    int letterOrderInQuestion = 0;
    int letterOrderInOptions = 0;
    std::string optionLetter1;
    std::string optionLetter2;
    std::string optionLetter3;
    std::string optionLetter4;
    Vec3 baloon1position;
    Vec3 baloon2position;
    Vec3 baloon3position;
    Vec3 baloon4position;
    Vec2 displaySize;
    int dummyHolder = 0;
    int yay = 0;
    int nay = 0;
    int i = 0;

    void OnStart() override;

    void PrepareNewQuestion();
    void CheckOption(int balloon);
    void Congrats();
    void CongratsSpeech();
    void WrongAnswer();
    void ContinueFloatingBaloon(int balloon);
    void UpupBaloon(int balloon);

private:
    // The fields of balloon N (1 to 4) and of slot N (1 to 3), so that each family is one method.
    struct BalloonView {
        std::string& letter;
        ObjectRef& frame;
        ObjectRef& picture;
        Vec3& start;
    };
    struct SlotView {
        std::string& letter;
        ObjectRef& object;
    };
    BalloonView Balloon(int balloon);
    SlotView Slot(int slot);
    void ShowPicture(GameObject* object, int entry) const;
};

}  // namespace tt
