// The drawings kept in a folder, with one worker thread that makes, writes and shrinks the pictures.
#pragma once

#include "platform/services/DrawingAlbum.h"
#include "platform/services/DrawingFolder.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tt {

class DrawingPainter;
class EventSink;
class Log;
class PictureShelf;

class FolderDrawingAlbum final : public DrawingAlbum {
public:
    // The box the small pictures are made to fit.
    static constexpr int kThumbnailWidth = 320;
    static constexpr int kThumbnailHeight = 180;
    // The prefix of the small pictures' names, which the canvas finds on the shelf.
    static constexpr const char* kPicturePrefix = "drawings/";

    // `settle`: every Deliver first waits for the work asked for before it, so that a run on the
    // app's own clock (headless, tests) reports the same things at the same frames every time.
    // `copies`: where CopyOut puts its copies (empty: the folder itself).
    // Whether the folder can be written is found at once (a few looks at the disk, nothing made);
    // the worker starts by clearing away what saves cut off by a crash left in the folder.
    FolderDrawingAlbum(std::filesystem::path folder, DrawingPainter& painter, PictureShelf& shelf, Log& log,
                       EventSink& events, bool settle, std::filesystem::path copies = {});
    // Writes the drawings still waiting (one left just before quitting is kept) and reports them;
    // small pictures not yet made are dropped.
    ~FolderDrawingAlbum() override;
    FolderDrawingAlbum(const FolderDrawingAlbum&) = delete;
    FolderDrawingAlbum& operator=(const FolderDrawingAlbum&) = delete;

    void Keep(Drawing drawing) override;
    std::vector<std::string> Newest(int count) override;
    DrawingThumbnail Thumbnail(const std::string& picture) const override;
    // The folder, and what kept the last drawing (or the folder at the start) from being written,
    // until a drawing is written there again.
    DrawingPlace Place() const override;
    void Deliver() override;
    std::string Large(const std::string& picture, int width, int height) override;
    void Remove(const std::string& picture) override;
    void CopyOut(const std::string& picture, const std::string& plainName) override;
    DrawingErrand Errand(const std::string& picture) const override;

    // Waits until the worker has done everything asked for so far.
    void Settle();
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    struct Job {
        Job() = default;
        Job(std::optional<Drawing> keep, std::string small, std::string of)
            : drawing(std::move(keep)), picture(std::move(small)), file(std::move(of))
        {
        }
        std::optional<Drawing> drawing;
        // Or the picture name and file of a small picture to make.
        std::string picture;
        std::string file;
        // The box of the picture to make; or a grown-up's errand on the file.
        int width = kThumbnailWidth;
        int height = kThumbnailHeight;
        enum class Errand { None, Remove, Copy } errand = Errand::None;
        std::string copyName;
        // Or clearing away what saves cut off by a crash left.
        bool clear = false;
    };
    // What the worker finished, reported on the frame by Deliver.
    struct Done {
        std::string saved;
        // Its name sorts before every other of the app's own in the folder.
        bool sortsFirst = true;
        std::string failure;
        std::string picture;
        DrawingThumbnail thumbnail;
        // A grown-up's errand: "deleted" or "copied", as the trace tells it.
        std::string errand;
        DrawingErrand result;
    };
    void Ask(Job job);
    void Work();
    void Ask(std::vector<Job> jobs);
    Done Run(Job& job);
    void Report(std::vector<Done>& done);

    DrawingFolder folder_;
    DrawingPainter& painter_;
    PictureShelf& shelf_;
    Log& log_;
    EventSink& events_;
    const bool settle_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<Done> done_;
    // Read and written on the frame only.
    std::map<std::string, DrawingThumbnail> thumbnails_;
    std::map<std::string, DrawingErrand> errands_;
    std::filesystem::path copies_;
    // The drawings this run saved under a name that does not sort first (no name could follow the
    // folder's newest), oldest first: whatever their names say, they are the newest.
    std::vector<std::string> outOfOrder_;
    std::string problem_;
    // Started with the first job: a run that keeps nothing has no thread.
    std::thread worker_;
};

}  // namespace tt
