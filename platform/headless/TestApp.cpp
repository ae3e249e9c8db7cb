// Test harness for driving screens headless.
#include "platform/headless/TestApp.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavWriter.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tt {

namespace {

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

TestContent::TestContent() { std::filesystem::create_directories(root() / "scenes"); }

void TestContent::Scene(const std::string& name, const std::string& json) const
{
    WriteText(root() / "scenes" / (name + ".json"), json);
}

void TestContent::File(const std::string& relativePath, const std::string& text) const
{
    WriteText(root() / relativePath, text);
}

void TestContent::Picture(const std::string& name) const
{
    // A one-pixel opaque PNG.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    WriteText(root() / "pictures" / (name + ".png"), std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
}

void TestContent::Clip(const std::string& name, double seconds) const
{
    const int frames = static_cast<int>(seconds * 48000);
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float v = 0.25f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 48000.0));
        samples[static_cast<std::size_t>(i) * 2] = v;
        samples[static_cast<std::size_t>(i) * 2 + 1] = v;
    }
    WavWriter writer;
    writer.Append(samples.data(), frames);
    const std::filesystem::path file = root() / "audio" / (name + ".wav");
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!writer.Save(file, &error)) throw std::runtime_error(error);
}

TestApp::TestApp(const std::filesystem::path& contentRoot, const BehaviourRegistry& registry, std::uint64_t seed,
                 std::filesystem::path prefsFile, std::int64_t utcStart, Display display)
    : log_(logText_, events_),
      prefs_(SqlitePreferenceStore::Open(prefsFile.empty() ? prefsDir_.Path() / "prefs.sqlite3" : prefsFile, log_,
                                         events_)),
      clock_(utcStart),
      random_(seed),
      links_(log_, events_),
      localAnalytics_(events_, false),
      content_(contentRoot, registry, clips_)
{
    linkBook_ = std::make_unique<LinkBook>(content_.links(), links_, log_);
    engine_ = std::make_unique<Engine>(
        Services{*prefs_, clock_, random_, log_, links_, *linkBook_, analytics_, mixer_, events_, display}, content_);
    driver_ = std::make_unique<HeadlessDriver>(*engine_, clock_, mixer_, *prefs_, nullptr);
}

TestApp::~TestApp() = default;

bool TestApp::Start(const std::string& scene) { return engine_->Start(scene); }

void TestApp::RunFor(double seconds) { driver_->RunFrames(std::lround(seconds * HeadlessDriver::kFramesPerSecond)); }

std::string TestApp::Do(const std::string& line)
{
    bool quit = false;
    return driver_->Execute(line, &quit);
}

}  // namespace tt
