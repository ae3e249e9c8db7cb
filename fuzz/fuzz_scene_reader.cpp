// Fuzz target: arbitrary bytes as a screen file, read and checked against a small fixed content folder.
#include "app/AllBehaviours.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/WavWriter.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/ContentError.h"
#include "platform/services/TempDir.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace tt {
namespace {

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        std::cerr << "cannot write " << file << "\n";
        std::abort();
    }
}

// A one-pixel opaque PNG.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
    0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

void WriteBeep(const std::filesystem::path& file)
{
    const int frames = kMixRate / 10;
    std::vector<float> samples(static_cast<std::size_t>(frames) * kMixChannels);
    for (int i = 0; i < frames; ++i) {
        const float v = 0.25f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / kMixRate));
        for (int c = 0; c < kMixChannels; ++c) samples[static_cast<std::size_t>(i) * kMixChannels + c] = v;
    }
    WavWriter writer;
    writer.Append(samples.data(), frames);
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!writer.Save(file, &error)) {
        std::cerr << error << "\n";
        std::abort();
    }
}

// The folder every input is checked against: one picture, one clip and the list files that name it.
struct Fixture {
    TempDir dir;
    BehaviourRegistry registry;
    ClipCache clips;
    std::unique_ptr<ContentLibrary> library;

    Fixture()
    {
        std::filesystem::create_directories(dir.Path() / "scenes");
        WriteFile(dir.Path() / "pictures" / "dot.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
        WriteBeep(dir.Path() / "audio" / "beep.wav");
        WriteFile(dir.Path() / "sounds.json",
                  R"([{"name": "a", "clip": "beep", "volume": 1, "pitch": 1, "loop": false}])");
        WriteFile(dir.Path() / "songs.json",
                  R"([{"name": "ThemeSong", "clip": "beep", "volume": 0.5, "pitch": 1, "loop": true}])");
        WriteFile(dir.Path() / "clips.json",
                  R"({"Pop": {"loop": false, "tracks": {"scale": [[0, 1], [0.1, 1.2], [0.2, 1]]}}})");
        WriteFile(dir.Path() / "settings.json", R"({"links": {"privacyPolicy": "https://example.org/privacy"}})");
        RegisterAllBehaviours(registry);
        library = std::make_unique<ContentLibrary>(dir.Path(), registry, clips);
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

}  // namespace
}  // namespace tt

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tt::TheFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tt::Fixture& fixture = tt::TheFixture();
    tt::WriteFile(fixture.dir.Path() / "scenes" / "Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    try {
        fixture.library->CheckAll();
    } catch (const tt::ContentError& error) {
        // A refused screen file is the expected answer to broken input; anything else escapes and is a finding.
        // TT_FUZZ_VERBOSE=1 shows why, to see whether a seed file gets past the checks.
        if (std::getenv("TT_FUZZ_VERBOSE")) std::cerr << error.what() << "\n";
    }
    return 0;
}
