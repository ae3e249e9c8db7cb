// Copies the mounted store folder to IndexedDB after each write.
#include "platform/web/FlushedPreferenceStore.h"

#include <emscripten.h>

#include <utility>

namespace tt {

namespace {

// One copy at a time; a write during a copy asks for one more, so the last value always lands.
EM_JS(void, FlushToBrowserStore, (), {
    if (Module.ttFlush) Module.ttFlush();
});

}  // namespace

FlushedPreferenceStore::FlushedPreferenceStore(std::unique_ptr<PreferenceStore> inner) : inner_(std::move(inner))
{
    // Opening may have set a damaged file aside or made a new one.
    FlushToBrowserStore();
}

void FlushedPreferenceStore::SetInt(const std::string& key, std::int32_t value)
{
    inner_->SetInt(key, value);
    FlushToBrowserStore();
}

void FlushedPreferenceStore::SetString(const std::string& key, const std::string& value)
{
    inner_->SetString(key, value);
    FlushToBrowserStore();
}

}  // namespace tt
