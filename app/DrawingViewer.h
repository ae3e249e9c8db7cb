// One of the child's drawings, large, for the grown-ups: delete it (after asking) or save a copy
// where the user keeps pictures, the page saying where it went.
#pragma once

#include "platform/engine/Behaviour.h"

#include <cstdint>
#include <string>

namespace tt {

class Clock;

// "Tumbletally drawing 2024-01-04 10.00.05" for the drawing "drawings/tumbletally-20240104-100005-000",
// in local time; "Tumbletally drawing" for a name that is not one of the album's.
std::string PlainDrawingName(const std::string& picture, const Clock& clock);

class DrawingViewer : public BehaviourOf<DrawingViewer> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file.
    ObjectRef panel;
    // Where the large picture shows, fitted into pictureWidth x pictureHeight keeping its shape.
    ObjectRef picture;
    float pictureWidth = 1280;
    float pictureHeight = 720;
    // What the viewer did, in words.
    ObjectRef statusLabel;
    ObjectRef deleteQuestion;

    // Set by code: the drawing shown, its large picture while it is made, and the errand asked.
    std::string drawing;
    std::string large;
    std::string errand;

    void OnFrame() override;

    void Open(const std::string& drawingPicture);
    void Close();
    void AskDelete();
    void Delete();
    void KeepDrawing();
    void SaveCopy();

private:
    void Say(const std::string& text);
    void FitLarge();
};

}  // namespace tt
