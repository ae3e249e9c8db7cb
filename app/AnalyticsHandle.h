// The analytics service's default handle, as the start-up check keeps it: written once by the
// service's answer, which may come on another thread, and read by the app's own thread.
#pragma once

#include "platform/engine/FieldCodec.h"

#include <atomic>
#include <memory>
#include <string>

namespace tt {

class AnalyticsHandle {
public:
    // Empty until the service reports its dependencies available.
    std::string Get() const
    {
        const auto handle = shared_->load();
        return handle ? *handle : std::string();
    }
    void Set(const std::string& handle) { shared_->store(std::make_shared<const std::string>(handle)); }

    // What the answering thread holds, so that a late answer after the screen ended is harmless.
    struct Shared {
#ifdef __EMSCRIPTEN__
        // The browser build's library has no atomic shared_ptr; the page has only one thread.
        std::shared_ptr<const std::string> value;
        std::shared_ptr<const std::string> load() const { return value; }
        void store(std::shared_ptr<const std::string> next) { value = std::move(next); }
#else
        std::atomic<std::shared_ptr<const std::string>> value;
        std::shared_ptr<const std::string> load() const { return value.load(); }
        void store(std::shared_ptr<const std::string> next) { value.store(std::move(next)); }
#endif
    };
    const std::shared_ptr<Shared>& shared() const { return shared_; }

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

template <>
struct FieldCodec<AnalyticsHandle> {
    static nlohmann::json Save(const AnalyticsHandle& handle)
    {
        const std::string value = handle.Get();
        return value.empty() ? nlohmann::json(nullptr) : nlohmann::json(value);
    }
    static void Load(const nlohmann::json&, AnalyticsHandle&, LoadContext& context)
    {
        context.Fail("the analytics handle comes from the service, not from screen files");
    }
};

// A copy keeps the handle it had, in state of its own: a later answer to the original stays there.
template <>
struct FieldCopy<AnalyticsHandle> {
    static void Copy(const AnalyticsHandle& from, AnalyticsHandle& to, const CopyMap&)
    {
        if (const std::string value = from.Get(); !value.empty()) to.Set(value);
    }
};

}  // namespace tt
