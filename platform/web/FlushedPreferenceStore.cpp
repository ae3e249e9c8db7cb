// Copies the store folder to IndexedDB after each write, and logs what the page's store reports.
#include "platform/web/FlushedPreferenceStore.h"

#include <emscripten.h>

#include <utility>

namespace {

// The log of the store in use, for the page's reports.
tt::Log* storeLog = nullptr;

EM_JS(void, AskPageToFlush, (), {
    if (Module.ttFlush) Module.ttFlush();
});

// The page's reports from before the program ran are logged now, and later ones as they come.
EM_JS(void, TakePageNotes, (), {
    Module.ttStoreNote = function(text) { Module.ccall('tt_store_note', null, ['string'], [text]); };
    var notes = Module.ttStoreNotes || [];
    Module.ttStoreNotes = [];
    notes.forEach(Module.ttStoreNote);
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tt_store_note(const char* text)
{
    if (storeLog && text) storeLog->Write(text);
}

namespace tt {

void FlushPageStore() { AskPageToFlush(); }

FlushedPreferenceStore::FlushedPreferenceStore(std::unique_ptr<PreferenceStore> inner, Log& log) : inner_(std::move(inner))
{
    storeLog = &log;
    TakePageNotes();
    // Opening may have set a damaged file aside or made a new one.
    FlushPageStore();
}

FlushedPreferenceStore::~FlushedPreferenceStore() { storeLog = nullptr; }

void FlushedPreferenceStore::SetInt(const std::string& key, std::int32_t value)
{
    inner_->SetInt(key, value);
    FlushPageStore();
}

void FlushedPreferenceStore::SetString(const std::string& key, const std::string& value)
{
    inner_->SetString(key, value);
    FlushPageStore();
}

}  // namespace tt
