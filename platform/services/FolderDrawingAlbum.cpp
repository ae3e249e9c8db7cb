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

// Keeps drawings as PNG files, makes smaller pictures of them and deletes or copies them, with the
// slow work on one worker thread. Calls from the frame queue a Job under mutex_ and return without
// waiting for it; the worker takes jobs in order and leaves a Done for each in done_. Deliver
// passes these to Report, which updates the frame's maps and tells the log and the event sink.
// Those maps have no lock, so the worker must not touch them, and a result stays unseen until
// Deliver is called.
constexpr const char* kLostPrefix = "cannot keep the drawing: ";

}  // namespace

FolderDrawingAlbum::FolderDrawingAlbum(std::filesystem::path folder, DrawingPainter& painter, PictureShelf& shelf, Log& log,
                                       EventSink& events, bool settle, std::filesystem::path copies)
    : folder_(std::move(folder)), painter_(painter), shelf_(shelf), log_(log), events_(events), settle_(settle),
      copies_(std::move(copies)), problem_(folder_.Problem())
{
    if (copies_.empty()) copies_ = folder_.path();
    // This first job starts the worker, so it is queued in the body, when the members are all set
    // up.
    std::vector<Job> clear(1);
    clear[0].clear = true;
    Ask(std::move(clear));
}

FolderDrawingAlbum::~FolderDrawingAlbum()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep. A clearing job still queued is dropped too, having neither drawing nor
        // errand.
        stopping_ = true;
        // Small pictures are no longer wanted; drawings are still written.
        std::erase_if(jobs_, [](const Job& job) { return !job.drawing && job.errand == Job::Errand::None; });
    }
    wake_.notify_all();
    // Joined without the mutex, which the worker needs to finish. After that done_ has no other
    // user and is read without a lock; the log and the event sink must still be alive here.
    if (worker_.joinable()) worker_.join();
    Report(done_);
}

void FolderDrawingAlbum::Ask(std::vector<Job> jobs)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Job& job : jobs) jobs_.push_back(std::move(job));
        // The thread is made while the mutex is held, so it first waits for the lock and then
        // finds the whole batch queued.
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
    // A negative count gives an empty list.
    if (static_cast<int>(files.size()) > count) files.resize(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<std::string> pictures;
    std::vector<Job> asked;
    for (const std::string& file : files) {
        std::string picture = kPicturePrefix + file.substr(0, file.size() - 4);
        if (!thumbnails_.contains(picture)) {
            // The entry is made before the job is queued, so the next call does not ask again, and
            // Report has a place to put the result. A failed picture keeps its entry and is not
            // retried here.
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

namespace {

constexpr const char* kLargePrefix = "drawings-large/";

// The file of a drawing's picture name ("drawings/NAME" or the large one's), or empty.
std::string FileOf(const std::string& picture)
{
    // The order of the two does not matter: "drawings-large/" does not begin with "drawings/",
    // because the slash differs from the hyphen.
    for (const std::string& prefix : {std::string(FolderDrawingAlbum::kPicturePrefix), std::string(kLargePrefix)}) {
        if (picture.rfind(prefix, 0) == 0) return picture.substr(prefix.size()) + ".png";
    }
    return "";
}

// The first name of "NAME.png", "NAME (2).png", ... not yet in the folder.
std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::path path = folder / (name + ".png");
    // With "Sun.png" and "Sun (2).png" taken, the result is "Sun (3).png". The numbers end at 999,
    // so the search cannot run for ever.
    for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n) path = folder / (name + " (" + std::to_string(n) + ").png");
    return path;
}

}  // namespace

void FolderDrawingAlbum::Ask(Job job)
{
    std::vector<Job> one;
    one.push_back(std::move(job));
    Ask(std::move(one));
}

std::string FolderDrawingAlbum::Large(const std::string& picture, int width, int height)
{
    const std::string file = FileOf(picture);
    if (file.empty() || !DrawingFolder::IsOwnName(file)) return picture;
    const std::string large = kLargePrefix + file.substr(0, file.size() - 4);
    // The first call settles the size: until the entry is dropped or fails, later calls get the
    // same picture whatever box they give. A failed one is queued again at the next call.
    if (!thumbnails_.contains(large) || thumbnails_[large].state == DrawingThumbnail::State::Failed) {
        thumbnails_[large] = {};
        Job job{std::nullopt, large, file};
        job.width = width;
        job.height = height;
        Ask(std::move(job));
    }
    return large;
}

void FolderDrawingAlbum::Remove(const std::string& picture)
{
    const std::string file = FileOf(picture);
    if (file.empty() || !DrawingFolder::IsOwnName(file)) {
        errands_[picture] = {DrawingErrand::State::Failed, "no such drawing"};
        return;
    }
    // Marked as coming before the job is queued, so Errand has an answer from this frame on. The
    // entry is keyed by the name as given, and a new errand on that name replaces the old outcome.
    errands_[picture] = {DrawingErrand::State::Coming, ""};
    Job job{std::nullopt, picture, file};
    job.errand = Job::Errand::Remove;
    Ask(std::move(job));
}

void FolderDrawingAlbum::CopyOut(const std::string& picture, const std::string& plainName)
{
    const std::string file = FileOf(picture);
    if (file.empty() || !DrawingFolder::IsOwnName(file) || plainName.empty()) {
        errands_[picture] = {DrawingErrand::State::Failed, "no such drawing"};
        return;
    }
    errands_[picture] = {DrawingErrand::State::Coming, ""};
    Job job{std::nullopt, picture, file};
    job.errand = Job::Errand::Copy;
    job.copyName = plainName;
    Ask(std::move(job));
}

DrawingErrand FolderDrawingAlbum::Errand(const std::string& picture) const
{
    const auto found = errands_.find(picture);
    return found == errands_.end() ? DrawingErrand{} : found->second;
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
        // An empty queue is not enough: the job being run has already left it, and busy_ stands
        // for that one.
        if (settle_) idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        if (done_.empty()) return;
        // Swapped out so that Report runs without the mutex and the worker is not held up by
        // logging.
        done.swap(done_);
    }
    Report(done);
}

void FolderDrawingAlbum::Settle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Nothing is reported here; the results wait in done_ for the next Deliver.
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
        // Run works unlocked, so the frame can queue more meanwhile. Its result is stored and
        // busy_ cleared under one lock, so whoever waits for idle finds the result already there.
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
            // The Done stays empty, and Report passes over it.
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
        // The picture and the errand are filled in before the work, so that an exception is still
        // reported against the right one.
        done.picture = job.picture;
        if (job.errand != Job::Errand::None) {
            done.errand = job.errand == Job::Errand::Remove ? "deleted" : "copied";
            const std::filesystem::path from = folder_.path() / job.file;
            std::error_code failed;
            if (job.errand == Job::Errand::Remove) {
                // remove returns false without an error when there was no file, which tells a
                // drawing already gone from one that could not be deleted.
                if (std::filesystem::remove(from, failed)) done.result = {DrawingErrand::State::Done, job.file};
                else done.result = {DrawingErrand::State::Failed, failed ? failed.message() : "the drawing was already gone"};
                return done;
            }
            // Copied under a name of its own first, then renamed: the copy is whole or not there.
            std::filesystem::create_directories(copies_, failed);
            const std::filesystem::path to = FreeName(copies_, job.copyName);
            const std::filesystem::path part = to.string() + ".part";
            // Each step runs only if the ones before it succeeded. The part file lies beside its
            // target, so the rename stays within one folder, and one left from an earlier try is
            // overwritten.
            if (!failed) std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, failed);
            if (!failed) std::filesystem::rename(part, to, failed);
            if (failed) {
                // A separate error code, so that the clean-up does not wipe out the reason
                // reported below.
                std::error_code ignored;
                std::filesystem::remove(part, ignored);
                done.result = {DrawingErrand::State::Failed, failed.message()};
            } else {
                // Said with the folder it went into, as the user finds it.
                done.result = {DrawingErrand::State::Done, (copies_.filename() / to.filename()).string()};
            }
            return done;
        }
        ShelfPicture small;
        std::string error;
        if (painter_.Shrink(folder_.path() / job.file, job.width, job.height, &small, &error)) {
            // The size is read before the picture is moved away. It is on the shelf before the
            // frame can learn that it is ready.
            done.thumbnail = {DrawingThumbnail::State::Ready, small.width, small.height};
            shelf_.Put(job.picture, std::move(small));
        } else {
            done.thumbnail.state = DrawingThumbnail::State::Failed;
        }
    } catch (const std::exception& e) {
        // Out of memory, or a file system error thrown: the drawing is lost, the app goes on.
        if (job.drawing) done.failure = std::string(kLostPrefix) + e.what();
        // Both outcomes are set to failed; Report uses the one that fits the job. An exception
        // leaving the thread would end the whole program.
        done.thumbnail.state = DrawingThumbnail::State::Failed;
        done.result = {DrawingErrand::State::Failed, e.what()};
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
            // The log gets the full sentence, Place only the reason: "cannot keep the drawing:
            // disk full" becomes "disk full".
            problem_ = d.failure.rfind(kLostPrefix, 0) == 0 ? d.failure.substr(std::strlen(kLostPrefix)) : d.failure;
        }
        // Errands are tested first because they carry a picture name too, and would otherwise
        // overwrite its thumbnail with an empty one.
        if (!d.errand.empty()) {
            errands_[d.picture] = d.result;
            if (d.result.state == DrawingErrand::State::Done) {
                events_.Emit("drawing", {{"op", d.errand}, {"file", std::filesystem::path(d.result.said).filename().string()}});
            } else {
                log_.Write("cannot do that with the drawing " + d.picture + ": " + d.result.said);
            }
        } else if (!d.picture.empty()) {
            // A small picture of a drawing no longer asked for is not shown.
            const auto asked = thumbnails_.find(d.picture);
            if (asked != thumbnails_.end()) asked->second = d.thumbnail;
        }
    }
    done.clear();
}

}  // namespace tt
