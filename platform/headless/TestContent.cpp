// Test harness: content folders made on the fly.
#include "platform/headless/TestContent.h"

#include "platform/audio/WavWriter.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tt {

namespace {

// Writes the files of a temporary content folder: screens, free text, a tiny picture and a
// generated tone, each in the subfolder its kind belongs to. Text and picture bytes share one
// writer, while clips go through the WAV writer. Both ways make missing folders first and throw
// when a write is reported as failed, so a test stops there instead of running on missing content.
void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the picture's bytes as they are; writing the same name again replaces the
    // file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// The scenes folder exists even when a test adds no screen.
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
    // A one-pixel opaque red PNG, whole down to its checksums: a checked decoder reads it.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x56, 0xC7, 0x2F, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is given because the bytes include zeros, and a string made from the pointer
    // alone would end at the first one.
    WriteText(root() / "pictures" / (name + ".png"), std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
}

void TestContent::Clip(const std::string& name, double seconds) const
{
    // Part frames are dropped: 0.5 s gives 24000 frames, which is 48000 samples for two channels.
    const int frames = static_cast<int>(seconds * 48000);
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // A 440 Hz sine at a quarter of full scale, with the same value in the left and right
        // samples of each frame.
        const float v = 0.25f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 48000.0));
        samples[static_cast<std::size_t>(i) * 2] = v;
        samples[static_cast<std::size_t>(i) * 2 + 1] = v;
    }
    WavWriter writer;
    writer.Append(samples.data(), frames);
    const std::filesystem::path file = root() / "audio" / (name + ".wav");
    // The name may itself hold a subfolder, so the file's own parent is made, not just the audio
    // folder.
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!writer.Save(file, &error)) throw std::runtime_error(error);
}

}  // namespace tt
