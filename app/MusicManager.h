// The long-lived player of the screens' background songs: play, pause and stop by song name.
#pragma once

#include "app/Sound.h"
#include "platform/engine/Behaviour.h"

#include <string>
#include <vector>

namespace tt {

class MusicManager : public BehaviourOf<MusicManager> {
public:
    static const ClassInfo& Table();
    static MusicManager* Instance();

    ~MusicManager() override;

    std::vector<Sound> songs;

    void OnCreate() override;

    // A paused song resumes; a stopped one starts from the beginning; a playing one starts again.
    void Play(const std::string& name);
    void Pause(const std::string& name);
    // The next Play starts from the beginning.
    void Stop(const std::string& name);

private:
    Sound* Lookup(const std::string& op, const std::string& name);
};

}  // namespace tt
