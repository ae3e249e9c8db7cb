// Where the mix is heard: a sound device that asks the mixer for sound on a thread of its own.
#pragma once

namespace tt {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Sound flows from here on (the first screen's players are in place by then).
    virtual void Start() = 0;
    // The players are changed only between Lock and Unlock, never while the device mixes.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

}  // namespace tt
