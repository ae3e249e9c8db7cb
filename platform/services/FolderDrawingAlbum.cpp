// The drawings kept in a folder.
#include "platform/services/FolderDrawingAlbum.h"

#include "platform/services/DrawingPainter.h"
#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/PictureShelf.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace tt {

namespace {

constexpr const char* kLostPrefix = "cannot keep the drawing: ";

}  // namespace

FolderDrawingAlbum::FolderDrawingAlbum(std::filesystem::path folder, DrawingPainter& painter, PictureShelf& shelf, Log& log,
                                       EventSink& events, bool settle)
    : folder_(std::move(folder)), painter_(painter), shelf_(shelf), log_(log), events_(events), settle_(settle),
      problem_(folder_.Problem())
{
    std::vector<Job> clear(1);
    clear[0].clear = true;
    Ask(std::move(clear));
}

FolderDrawingAlbum::~FolderDrawingAlbum()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Small pictures are no longer wanted; drawings are still written.
        std::erase_if(jobs_, [](const Job& job) { return !job.drawing; });
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    Report(done_);
}

void FolderDrawingAlbum::Ask(std::vector<Job> jobs)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Job& job : jobs) jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
}

void FolderDrawingAlbum::Keep(Drawing drawing)
{
    std::vector<Job> keep(1);
    keep[0].drawing = std::move(drawing);
    Ask(std::move(keep));
}

std::vector<std::string> FolderDrawingAlbum::Newest(int count)
{
    std::vector<std::string> files = folder_.Newest();
    // What this run saved under a name that sorts among the older ones comes first, newest first.
    for (const std::string& saved : outOfOrder_) {
        const auto found = std::find(files.begin(), files.end(), saved);
        if (found != files.end()) std::rotate(files.begin(), found, found + 1);
    }
    if (static_cast<int>(files.size()) > count) files.resize(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<std::string> pictures;
    std::vector<Job> asked;
    for (const std::string& file : files) {
        std::string picture = kPicturePrefix + file.substr(0, file.size() - 4);
        if (!thumbnails_.contains(picture)) {
            thumbnails_[picture] = {};
            asked.push_back({std::nullopt, picture, file});
        }
        pictures.push_back(std::move(picture));
    }
    // Small pictures of drawings no longer among the newest are let go.
    std::erase_if(thumbnails_, [&](const auto& entry) { return std::find(pictures.begin(), pictures.end(), entry.first) == pictures.end(); });
    shelf_.KeepOnly(pictures);
    if (!asked.empty()) Ask(std::move(asked));
    return pictures;
}

DrawingPlace FolderDrawingAlbum::Place() const { return {folder_.path().string(), problem_}; }

DrawingThumbnail FolderDrawingAlbum::Thumbnail(const std::string& picture) const
{
    const auto found = thumbnails_.find(picture);
    return found == thumbnails_.end() ? DrawingThumbnail{DrawingThumbnail::State::Failed, 0, 0} : found->second;
}

void FolderDrawingAlbum::Deliver()
{
    std::vector<Done> done;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (settle_) idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        if (done_.empty()) return;
        done.swap(done_);
    }
    Report(done);
}

void FolderDrawingAlbum::Settle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void FolderDrawingAlbum::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // What is queued is done even when stopping: the last drawing is kept.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        Done done = Run(job);
        lock.lock();
        done_.push_back(std::move(done));
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

FolderDrawingAlbum::Done FolderDrawingAlbum::Run(Job& job)
{
    Done done;
    try {
        if (job.clear) {
            folder_.ClearCutOffSaves();
            return done;
        }
        if (job.drawing) {
            std::vector<unsigned char> png;
            std::string error;
            if (!painter_.Paint(*job.drawing, &png, &error)) {
                done.failure = kLostPrefix + error;
            } else if (const auto name = folder_.Write(job.drawing->utcTicks, png, &error, &done.sortsFirst)) {
                done.saved = *name;
            } else {
                done.failure = error.empty() ? std::string(kLostPrefix) + "it could not be written" : error;
            }
            return done;
        }
        done.picture = job.picture;
        ShelfPicture small;
        std::string error;
        if (painter_.Shrink(folder_.path() / job.file, kThumbnailWidth, kThumbnailHeight, &small, &error)) {
            done.thumbnail = {DrawingThumbnail::State::Ready, small.width, small.height};
            shelf_.Put(job.picture, std::move(small));
        } else {
            done.thumbnail.state = DrawingThumbnail::State::Failed;
        }
    } catch (const std::exception& e) {
        // Out of memory, or a file system error thrown: the drawing is lost, the app goes on.
        if (job.drawing) done.failure = std::string(kLostPrefix) + e.what();
        done.thumbnail.state = DrawingThumbnail::State::Failed;
    }
    return done;
}

void FolderDrawingAlbum::Report(std::vector<Done>& done)
{
    for (const Done& d : done) {
        if (!d.saved.empty()) {
            events_.Emit("drawing", {{"op", "saved"}, {"file", d.saved}});
            if (!d.sortsFirst) outOfOrder_.push_back(d.saved);
            problem_.clear();
        }
        if (!d.failure.empty()) {
            log_.Write(d.failure);
            problem_ = d.failure.rfind(kLostPrefix, 0) == 0 ? d.failure.substr(std::strlen(kLostPrefix)) : d.failure;
        }
        if (!d.picture.empty()) {
            // A small picture of a drawing no longer asked for is not shown.
            const auto asked = thumbnails_.find(d.picture);
            if (asked != thumbnails_.end()) asked->second = d.thumbnail;
        }
    }
    done.clear();
}

}  // namespace tt
