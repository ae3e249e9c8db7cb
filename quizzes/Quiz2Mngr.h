// The picture quiz: how many things does the picture show? Four number cards to choose from.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <array>
#include <string>
#include <vector>

namespace tt {

class Random;

class Quiz2Mngr : public BehaviourOf<Quiz2Mngr> {
public:
    static const ClassInfo& Table();
    static constexpr int kItems = 10;
    static constexpr int kOptions = 4;

    // The positions shown on options 1 to 4: `asked` on `answerOption`, the others filled in
    // ascending order, each drawn from 0 to 9 again while it repeats the asked position or one
    // already dealt. Four different positions.
    static std::array<int, kOptions> DrawDistractors(Random& random, int asked, int answerOption);

    // Authored: set by the screen file.
    int letterOrderInString = 0;
    ObjectRef objectInQuestion;
    ObjectRef option1Image;
    ObjectRef option2Image;
    ObjectRef option3Image;
    ObjectRef option4Image;
    std::vector<PictureRef> letterImages;
    std::vector<PictureRef> objectImages;

    // Set by code.
    std::vector<std::string> letters;
    int dummyHolder = 0;
    int letterOrderInOptions = 0;
    std::string selectedLetter;
    std::string optionLetter1;
    std::string optionLetter2;
    std::string optionLetter3;
    std::string optionLetter4;
    int option1LetterOrderInString = 0;
    int option2LetterOrderInString = 0;
    int option3LetterOrderInString = 0;
    int option4LetterOrderInString = 0;
    int yay = 0;
    int yay2 = 0;
    int nay = 0;
    int i = 0;

    void OnStart() override;

    void PrepareNewQuestion();
    void ReadObject();
    void CheckOption(int option);
    void Congrats();
    void CongratsSpech1();
    void CongratsSpech2();
    void WrongAnswer();

private:
    // The fields of option N (1 to 4), so that the numbered family is one method.
    struct OptionView {
        std::string& letter;
        int& position;
        ObjectRef& image;
    };
    OptionView Option(int option);
    void Fill(int option, int position);
};

}  // namespace tt
