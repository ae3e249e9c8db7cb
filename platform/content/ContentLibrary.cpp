// The authored content folder.
#include "platform/content/ContentLibrary.h"

#include "platform/audio/ClipCache.h"
#include "platform/content/ClipPrefetch.h"
#include "platform/content/SceneReader.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/services/PngSize.h"
#include "platform/services/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <cctype>
#include <fstream>
#include <vector>

namespace tt {

namespace {

// Threads that read clip files ahead while the content is checked.
constexpr int kPrefetchThreads = 3;
// Threads that read the pictures' headers and the screens side by side while the content is
// checked, the checking one among them.
[[maybe_unused]] constexpr std::size_t kScreenThreads = 3;

// Names that become paths stay inside the content folder.
bool IsSafeName(const std::string& name, bool allowFolders)
{
    if (name.empty() || name.size() > 200) return false;
    if (name.find("..") != std::string::npos || name.front() == '/') return false;
    return std::all_of(name.begin(), name.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.' ||
               (allowFolders && c == '/');
    });
}

// Limits on authored files, far above what the content needs (its deepest file nests 13
// levels, its longest list holds 124 entries, its largest file is 24 KB), so that a broken or
// hostile file is refused with a message instead of exhausting the stack or the memory.
constexpr std::size_t kMaxJsonBytes = 16u << 20;
constexpr std::size_t kMaxNesting = 64;
constexpr std::size_t kMaxListEntries = 10000;

// Checks nesting depth and list lengths in one pass over the text, before it is parsed;
// "" when the shape is within the limits. Malformed text is left for the parser to name.
std::string ShapeProblem(const std::string& text)
{
    struct Level {
        bool list;
        std::size_t entries;
        bool empty;
    };
    std::vector<Level> levels;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (!levels.empty() && levels.back().empty && c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != ']' &&
            c != '}') {
            levels.back().empty = false;
            levels.back().entries = 1;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (levels.size() == kMaxNesting) return "nested deeper than " + std::to_string(kMaxNesting) + " levels";
            levels.push_back({c == '[', 0, true});
            break;
        case ']':
        case '}':
            if (!levels.empty()) levels.pop_back();
            break;
        case ',':
            if (!levels.empty() && levels.back().list && ++levels.back().entries > kMaxListEntries)
                return "a list holds more than " + std::to_string(kMaxListEntries) + " entries";
            break;
        default: break;
        }
    }
    return "";
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const BehaviourRegistry& registry, ClipCache& clips)
    : root_(std::move(root)), registry_(registry), clips_(clips)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(root_ / "scenes", ec)) {
        throw ContentError(root_.string(), "", "", "not a content folder (it has no scenes/ folder)");
    }
    if (std::filesystem::exists(root_ / "clips.json", ec)) {
        animations_ = ClipLibrary::Read(ReadJson("clips.json"), (root_ / "clips.json").string());
    }
    if (std::filesystem::exists(root_ / "settings.json", ec)) ReadSettings();
    // The pictures' files are checked with the screens.
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "pictures", ec)) {
        if (entry.path().extension() != ".png") continue;
        pictureFiles_.push_back(entry.path());
        pictures_.insert(entry.path().stem().string());
    }
}

namespace {

// A picture file larger than this is not one of the app's (its largest is well under 1 MB).
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

}  // namespace

void ContentLibrary::CheckPictures() const
{
    std::string bytes;
    for (const std::filesystem::path& path : pictureFiles_) {
        // Each picture's declared size is checked at the start, so that one that would decode to
        // an absurd size is refused then rather than exhausting memory when first shown; and its
        // chunks, so that one cut short or damaged is found then rather than missing from a screen.
        const std::string file = path.string();
        std::string error;
        if (!ReadRegularFile(path, kMaxPictureFileBytes, &bytes, &error)) throw ContentError(file, "", "", error);
        const std::optional<PngSize> size = ReadPngSize(bytes);
        if (!size) throw ContentError(file, "", "", "not a PNG picture");
        if (const std::string_view problem = PictureSizeProblem(*size); !problem.empty())
            throw ContentError(file, "", "", std::string(problem));
        if (const std::string_view problem = PngStructureProblem(bytes); !problem.empty())
            throw ContentError(file, "", "", std::string(problem));
    }
}

void ContentLibrary::ReadSettings()
{
    const std::string file = (root_ / "settings.json").string();
    const nlohmann::json settings = ReadJson("settings.json");
    if (!settings.is_object()) throw ContentError(file, "", "", "expected a JSON object");
    for (const auto& [key, value] : settings.items()) {
        if (key != "links") throw ContentError(file, "", key, "unknown key");
        if (!value.is_object()) throw ContentError(file, "", key, "expected an object of link names and links");
        for (const auto& [name, link] : value.items()) {
            if (!link.is_string()) throw ContentError(file, "", "links." + name, "expected a link");
            const std::string text = link.get<std::string>();
            // Only secure web pages and the store's own scheme may leave the app.
            if (text.rfind("https://", 0) != 0 && text.rfind("market://", 0) != 0) {
                throw ContentError(file, "", "links." + name, "only https: and market: links are allowed");
            }
            links_[name] = text;
        }
    }
}

std::filesystem::path ContentLibrary::ScenePath(const std::string& sceneName) const
{
    return root_ / "scenes" / (sceneName + ".json");
}

bool ContentLibrary::Has(const std::string& sceneName) const
{
    std::error_code ec;
    return IsSafeName(sceneName, false) && sceneName.find('.') == std::string::npos &&
           std::filesystem::is_regular_file(ScenePath(sceneName), ec);
}

std::vector<std::unique_ptr<GameObject>> ContentLibrary::Build(const std::string& sceneName, Engine&)
{
    const std::string relative = "scenes/" + sceneName + ".json";
    std::optional<nlohmann::json> document;
    if (kept_ && keptScene_ == sceneName) document.swap(kept_);
    if (!document) document = ReadJson(relative);
    SceneReader reader((root_ / relative).string(), registry_, *this);
    return reader.Read(*document);
}

std::vector<std::string> ContentLibrary::SceneNames() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "scenes", ec)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ContentLibrary::~ContentLibrary() = default;

void ContentLibrary::CheckAll(const std::string& firstScene)
{
    keptScene_ = firstScene;
    // Every clip file is read ahead, side by side, while the screens are read; what is not asked
    // for is let go at the end.
    std::vector<std::filesystem::path> clipFiles;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_ / "audio", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if ((file.extension() == ".opus" || file.extension() == ".wav") && it->is_regular_file(ec)) clipFiles.push_back(file);
    }
    prefetch_ = std::make_unique<ClipPrefetch>(std::move(clipFiles), kPrefetchThreads);
    struct EndPrefetch {
        std::unique_ptr<ClipPrefetch>& prefetch;
        ~EndPrefetch() { prefetch.reset(); }
    } endPrefetch{prefetch_};
    // The pictures and every screen are read side by side; the fault reported is the pictures'
    // or else that of the first screen in name order that has one, as when they are read one
    // after the other.
    const std::vector<std::string> names = SceneNames();
    std::vector<std::exception_ptr> faults(names.size() + 1);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < faults.size(); i = next++) {
            try {
                if (i == 0) {
                    CheckPictures();
                } else {
                    CheckScene(names[i - 1]);
                }
            } catch (...) {
                faults[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
#ifndef __EMSCRIPTEN__
    try {
        while (helpers.size() + 1 < std::min(kScreenThreads, faults.size())) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers, or none: this thread reads what they do not.
    }
#endif
    work();
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& fault : faults) {
        if (fault) std::rethrow_exception(fault);
    }
}

void ContentLibrary::CheckScene(const std::string& name)
{
    const std::string relative = "scenes/" + name + ".json";
    if (!IsSafeName(name, false) || name.find('.') != std::string::npos)
        throw ContentError((root_ / relative).string(), "", "", "screen file names may use letters, digits, '_' and '-' only");
    nlohmann::json document = ReadJson(relative);
    SceneReader reader((root_ / relative).string(), registry_, *this);
    reader.Read(document);
    if (name == keptScene_) kept_ = std::move(document);
}

std::shared_ptr<const AudioClip> ContentLibrary::LoadClip(const std::string& name, std::string* error)
{
    if (!IsSafeName(name, true)) {
        *error = "\"" + name + "\" is not a clip name";
        return nullptr;
    }
    // A clip that loaded once is found again without asking the file system: every screen names
    // the same sounds, and the check reads every screen.
    {
        const std::lock_guard<std::mutex> lock(shared_);
        if (const auto found = loadedClips_.find(name); found != loadedClips_.end()) return found->second;
    }
    // The built content is Opus; test folders and hand-made content may hold WAV.
    const std::filesystem::path opus = root_ / "audio" / (name + ".opus");
    const std::filesystem::path file = std::filesystem::exists(opus) ? opus : root_ / "audio" / (name + ".wav");
    // While the content is checked, a clip is read ahead or else read here at once, as the
    // threads reading ahead do; neither holds up the other screens being read.
    std::shared_ptr<const AudioClip> clip;
    if (prefetch_) {
        clip = prefetch_->Take(file);
        if (!clip) clip = ClipCache().Get(file, error);
    }
    const std::lock_guard<std::mutex> lock(shared_);
    if (!clip && !prefetch_) clip = clips_.Get(file, error);
    if (clip) clip = loadedClips_.emplace(name, clip).first->second;
    return clip;
}

const nlohmann::json& ContentLibrary::ReadListFile(const std::string& relativePath)
{
    const std::lock_guard<std::mutex> lock(shared_);
    if (const auto found = listFiles_.find(relativePath); found != listFiles_.end()) return found->second;
    return listFiles_.emplace(relativePath, ReadJson(relativePath)).first->second;
}

nlohmann::json ContentLibrary::ReadJson(const std::string& relativePath) const
{
    const std::string file = (root_ / relativePath).string();
    if (!IsSafeName(relativePath, true)) throw ContentError(file, "", "", "not a file name of the content folder");
    std::string text;
    std::string reason;
    if (!ReadRegularFile(root_ / relativePath, kMaxJsonBytes, &text, &reason)) throw ContentError(file, "", "", reason);
    if (const std::string problem = ShapeProblem(text); !problem.empty()) throw ContentError(file, "", "", problem);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw ContentError(file, "", "", std::string("malformed JSON: ") + error.what());
    }
}

}  // namespace tt
