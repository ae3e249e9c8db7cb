// The music switch: one button whose picture shows whether music is on, pausing and playing the screen's song.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>

namespace tt {

class MusicOnOff : public BehaviourOf<MusicOnOff> {
public:
    static const ClassInfo& Table();
    // The song the switch drives on a screen, or "" on screens without one.
    static std::string SongForScene(const std::string& sceneName);

    // Authored: set by the screen file.
    PictureRef musicOn;
    PictureRef musicOff;

    void OnStart() override;
    void MusicSwitch();

private:
    // Set by code.
    ObjectRef image;
    std::string sceneName;
    std::string songName;
    void Show(const PictureRef& picture);
};

}  // namespace tt
