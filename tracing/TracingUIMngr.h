// The tracing screen: one of ten number templates to trace over, picked directly or stepped
// through, with its own intro, cover, click and way home.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class TracingUIMngr : public BehaviourOf<TracingUIMngr> {
public:
    static const ClassInfo& Table();
    static constexpr int kTemplates = 10;

    // Authored: set by the screen file.
    ObjectRef lineRenderer;
    ObjectRef tracingTemplate;
    std::vector<PictureRef> letters;
    ObjectRef initiationCover;
    // The ten template chips in order, and the mark that sits on the current one.
    std::vector<ObjectRef> chips;
    ObjectRef chipMark;
    // Set by code.
    Color lineColor;
    float rfloat = 0;
    float gfloat = 0;
    float bfloat = 0;
    float afloat = 0;
    int letterorder = 0;
    std::vector<std::string> Letters;
    std::string selectedLetter;
    std::string pronouncedLetter;
    std::string sceneName;

    void OnCreate() override;
    void OnStart() override;
    // The back key goes home as the home button does.
    bool OnBack() override;
    // The app's end is a way out too: the template on screen is counted and kept.
    void OnQuit() override;

    void switchTo(int number);
    void SelectNextLetter();
    void SelectPreviousLetter();
    void ReadLetter();
    void WaitForLetterChange();
    void CompleteInitiation();
    void LetterSelectAnimation(GameObject* object);
    void ClickSFX();
    void GoHome();
    void Black();
    // Keeps the drawing for the grown-ups, template under the lines, when there is one: on every
    // template change, on the way home and before the bin clears the paper.
    void KeepDrawing();

private:
    void UpdateTemplate();
    void ShowTemplate();
    void CountTraced();
};

}  // namespace tt
