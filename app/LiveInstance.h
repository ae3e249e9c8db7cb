// The one live copy of a service that lasts the whole run; copies that later screens bring remove themselves.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tt {

template <class T>
class LiveInstance {
public:
    static T* Get() { return instance_; }

    // Makes `self` the live copy and keeps its object across screens; or, when another copy is
    // live, removes the whole object of `self` and returns false.
    static bool Claim(T& self)
    {
        if (instance_ && instance_ != &self) {
            self.engine().Destroy(self.gameObject());
            return false;
        }
        instance_ = &self;
        self.engine().KeepAcrossScenes(self.gameObject());
        return true;
    }

    static void Release(const T& self)
    {
        if (instance_ == &self) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace tt
