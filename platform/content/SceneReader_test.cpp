// Broken screen files are refused with one line that names the file, the object and the key.
#include "app/AppBehaviours.h"
#include "platform/audio/ClipCache.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Button.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tt {
namespace {

// Writes small content folders and loads them through ContentLibrary, which is how the tests reach
// the screen reader. The fixture supplies a registry and a folder with one picture, one clip and
// two sound lists; a test adds its screens and then either builds one and inspects the objects or
// runs CheckAll and inspects the error text. Tests of faults compare fragments of the message, so
// the wording may change around them, but the file, object or key they name must stay. Libraries
// and clip caches are created anew for each load, so an earlier case leaves nothing cached.
class SceneReaderTest : public ::testing::Test {
protected:
    // Behaviours are registered before a library exists, because screens name them by type. Probe
    // is added here for the tests, while AudioManager, which many screens below use, comes with
    // the app's own behaviours.
    SceneReaderTest()
    {
        registry.Add<Probe>();
        RegisterAppBehaviours(registry);
        content.Picture("dot");
        content.Clip("beep");
        content.File("sounds.json", R"([{"name": "a", "clip": "beep", "volume": 1, "pitch": 1, "loop": false}])");
        // The first entry is good and the second names a clip that does not exist, so a correct
        // error must point at index 1 and not simply at the list.
        content.File("badsounds.json", R"([{"name": "a", "clip": "beep", "volume": 1, "pitch": 1, "loop": false},
                                           {"name": "b", "clip": "missing", "volume": 1, "pitch": 1, "loop": false}])");
    }

    // The error line for a screen file, or "" when it loads.
    std::string ErrorFor(const std::string& json)
    {
        // Overwrites the screen of the previous call, so the cases of a table do not add up.
        content.Scene("Test", json);
        ClipCache clips;
        ContentLibrary library(content.root(), registry, clips);
        try {
            // Checks the whole folder, not just the screen written above, so the rest of the
            // fixture's content has to be free of faults for the result to mean anything. An
            // exception of another type is not caught and fails the test.
            library.CheckAll();
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }

    BehaviourRegistry registry;
    TestContent content;
};

TEST_F(SceneReaderTest, AGoodFileLoadsWithEveryKindOfField)
{
    // Root refers to "Leaf", which appears later in the text and is its own child, in a field as
    // well as in a button argument. That loads only if the objects are all created before fields
    // and bindings are read.
    content.Scene("Test", R"({"objects": [
        {"name": "Root", "position": [1, 2], "scale": 2, "rotation": 5, "size": [10, 20], "picture": "dot", "fill": 0.5,
         "text": "hi", "active": false,
         "components": [{"type": "Probe", "fields": {"other": "Leaf", "picture": "dot", "count": 3, "speed": 1.5,
                                                      "words": ["x", "y"]}}],
         "button": [{"target": "Root", "action": "Probe.Say", "arg": "x"}, {"target": "Root", "action": "Probe.Poke", "arg": "Leaf"}],
         "children": [{"name": "Leaf", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]}]}]})");
    ClipCache clips;
    ContentLibrary library(content.root(), registry, clips);
    TestApp app(content.root(), registry);
    // Building needs an engine, which TestApp provides, whereas the tests of faults get by with
    // CheckAll.
    auto roots = library.Build("Test", app.engine());
    // An ASSERT, because the lines below index roots and would read past an empty list.
    ASSERT_EQ(roots.size(), 1u);
    const GameObject& root = *roots[0];
    EXPECT_FALSE(root.activeSelf());
    // The file gives the scale as the single number 2, so this covers the short form.
    EXPECT_EQ(root.scale.x, 2);
    EXPECT_EQ(root.fill(), 0.5f);
    const Probe& probe = *root.Find<Probe>();
    // Compares addresses: the field must point at the very child in the tree, not at something
    // equal to it.
    EXPECT_EQ(probe.other, root.children()[0].get());
    EXPECT_EQ(probe.count, 3);
    EXPECT_EQ(probe.words, (std::vector<std::string>{"x", "y"}));
    // One binding carries a string and the other an object, so both kinds of argument have passed
    // the checks.
    EXPECT_EQ(root.button()->onClick.size(), 2u);
}

TEST_F(SceneReaderTest, ALabelTakesColoursForCharactersAndALineSpacing)
{
    content.Scene("Test", R"({"objects": [{"name": "T", "size": [10, 10], "text": "1_",
        "textStyle": {"color": "#102030", "lineSpacing": 1.2, "colors": {"1": "#ff0000", "\u00e9": "#00ff00", "_": "#00000000"}}}]})");
    ClipCache clips;
    ContentLibrary library(content.root(), registry, clips);
    TestApp app(content.root(), registry);
    auto roots = library.Build("Test", app.engine());
    ASSERT_EQ(roots.size(), 1u);
    const TextStyle& style = roots[0]->textStyle;
    EXPECT_EQ(style.lineSpacing, 1.2f);
    EXPECT_EQ(style.ColorOf("1"), (Color{1, 0, 0, 1}));
    // Written as bytes so that the lookup does not depend on the encoding of the source.
    EXPECT_EQ(style.ColorOf("\xC3\xA9"), (Color{0, 1, 0, 1})) << "a character of two bytes is one character";
    // "#00000000" has eight digits, the last two being alpha, so the colour must come back with
    // alpha 0 instead of being taken for opaque.
    EXPECT_EQ(style.ColorOf("_").a, 0) << "a clear colour keeps its clearness";
    EXPECT_EQ(style.ColorOf("2"), *ParseHexColor("#102030")) << "any other character in the label's colour";
    EXPECT_FALSE(style.plain());
}

TEST_F(SceneReaderTest, APolylineTakesItsPointsColoursWidthAndRoundness)
{
    // The first point has two numbers and the second three, which covers the default z and a given
    // one in a single line. Both flags are given too, with opposite values, so mixing them up
    // would show.
    content.Scene("Test", R"({"objects": [{"name": "L", "polyline": {"points": [[1, 2], [3, 4, 5]], "width": 0.5,
        "startColor": "#ff000080", "endColor": "#0000ff", "roundJoins": false, "roundCaps": true}}]})");
    ClipCache clips;
    ContentLibrary library(content.root(), registry, clips);
    TestApp app(content.root(), registry);
    const auto roots = library.Build("Test", app.engine());
    const Polyline& line = *roots.at(0)->polyline();
    EXPECT_EQ(line.points(), (std::vector<Vec3>{{1, 2, 0}, {3, 4, 5}}));
    EXPECT_EQ(line.width(), 0.5f);
    // The alpha digits 80 are 128 of 255. The expected value is spelled as the same division,
    // since the comparison is exact.
    EXPECT_EQ(line.startColor(), (Color{1, 0, 0, 128.0f / 255.0f}));
    // Six digits leave alpha out, and it then counts as 1.
    EXPECT_EQ(line.endColor(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(line.roundJoins());
    EXPECT_TRUE(line.roundCaps());
}

// A table of broken screens. A new rule in the reader gets a row here, with the fragments that let
// the author of a screen find the place.
TEST_F(SceneReaderTest, EachFaultNamesTheFileTheObjectAndTheKey)
{
    // what labels a row in test output, json is the whole screen file, and mentions lists
    // fragments that must all occur in the error, in no particular order.
    struct Case {
        std::string what;
        std::string json;
        std::vector<std::string> mentions;
    };
    // Each row should hold a single fault, since reading stops at the first. Numbers are tried at
    // three limits: 1e400 does not fit a double and is refused as malformed JSON, 1e300 fits a
    // double but not a float and is refused at its key, and 4294967296, which is 2 to the 32nd, is
    // past the largest int, 2147483647. The row "top-middle" also expects "top-left", because the
    // message lists the names that would work.
    const std::vector<Case> cases = {
        {"malformed JSON", R"({"objects": [)", {"Test.json", "malformed JSON"}},
        {"a number past a double", R"({"objects": [{"name": "A", "scale": 1e400}]})", {"Test.json", "malformed JSON"}},
        {"unknown top key", R"({"objects": [], "extra": 1})", {"Test.json", "\"extra\"", "unknown key"}},
        {"object without a name", R"({"objects": [{"active": true}]})", {"\"name\"", "needs a name"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})", {"object \"A\"", "\"colour\""}},
        {"bad position", R"({"objects": [{"name": "A", "position": [1]}]})", {"object \"A\"", "\"position\""}},
        {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         {"object \"A/B\"", "components[0].type", "Nope"}},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"nope": 1}}]}]})",
         {"object \"A\"", "\"Probe.nope\"", "unknown field"}},
        {"field set by code", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"calls": 1}}]}]})",
         {"\"Probe.calls\"", "set by the code"}},
        {"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "x"}}]}]})",
         {"\"Probe.count\"", "whole number"}},
        {"dangling object reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"other": "Ghost"}}]}]})",
         {"\"Probe.other\"", "Ghost"}},
        {"missing picture", R"({"objects": [{"name": "A", "picture": "nothing"}]})", {"object \"A\"", "\"picture\"", "nothing"}},
        {"missing picture in a field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"picture": "nothing"}}]}]})",
         {"\"Probe.picture\"", "nothing"}},
        {"unknown action", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}], "button": [{"target": "A", "action": "Probe.Fly"}]}]})",
         {"button[0].action", "Fly"}},
        {"action on a class the target lacks", R"({"objects": [{"name": "A", "button": [{"target": "A", "action": "Probe.Ping"}]}]})",
         {"button[0].action", "has no Probe"}},
        {"missing argument", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}], "button": [{"target": "A", "action": "Probe.Say"}]}]})",
         {"button[0].arg", "takes a string"}},
        {"argument where none is taken", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}], "button": [{"target": "A", "action": "Probe.Ping", "arg": 1}]}]})",
         {"button[0].arg", "takes no argument"}},
        {"dangling button target", R"({"objects": [{"name": "A", "button": [{"target": "Ghost", "action": "Probe.Ping"}]}]})",
         {"button[0].target", "Ghost"}},
        {"ambiguous reference", R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "C", "components": [{"type": "Probe", "fields": {"other": "A"}}]}]})",
         {"object \"C\"", "more than one"}},
        {"missing sound list", R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": "none.json"}}]}]})",
         {"none.json", "missing"}},
        {"missing clip in a sound list", R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": "badsounds.json"}}]}]})",
         {"badsounds.json", "[1].clip", "missing", "object \"S\""}},
        {"sound entry without loop", R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": [{"name": "a", "clip": "beep", "volume": 1, "pitch": 1}]}}]}]})",
         {"object \"S\"", "AudioManager.sounds[0].loop", "missing"}},
        {"a number past a float", R"({"objects": [{"name": "A", "scale": 1e300}]})", {"object \"A\"", "\"scale\"", "too large"}},
        {"a whole number past 32 bits", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 4294967296}}]}]})",
         {"\"Probe.count\"", "2147483647"}},
        {"unknown polyline key", R"({"objects": [{"name": "L", "polyline": {"points": [[0, 0]], "colour": "#ff0000"}}]})",
         {"object \"L\"", "polyline.colour", "unknown key"}},
        {"polyline point of one number", R"({"objects": [{"name": "L", "polyline": {"points": [[0, 0], [1]]}}]})",
         {"polyline.points[1]", "2 or 3 numbers"}},
        {"negative line width", R"({"objects": [{"name": "L", "polyline": {"width": -1}}]})", {"polyline.width", "from 0 to 100"}},
        {"line colour that is no colour", R"({"objects": [{"name": "L", "polyline": {"startColor": "red"}}]})",
         {"polyline.startColor", "#rrggbb"}},
        {"anchors of an unknown name", R"({"objects": [{"name": "A", "size": [1, 1], "anchor": "top-middle"}]})",
         {"object \"A\"", "\"anchor\"", "top-middle", "top-left"}},
        {"an anchor past the parent's edge", R"({"objects": [{"name": "A", "size": [1, 1], "anchor": [0, 1.5]}]})",
         {"object \"A\"", "\"anchor\"", "from 0 to 1"}},
        {"anchors of three numbers", R"({"objects": [{"name": "A", "size": [1, 1], "anchor": [0, 0, 1]}]})",
         {"\"anchor\"", "[x, y]"}},
        {"anchors crossed over", R"({"objects": [{"name": "A", "size": [1, 1], "anchor": [1, 0, 0, 1]}]})",
         {"\"anchor\"", "left of or above"}},
        {"anchors without a rectangle", R"({"objects": [{"name": "A", "anchor": "stretch"}]})",
         {"object \"A\"", "\"anchor\"", "needs a size"}},
        {"a character colour under a key of two characters", R"({"objects": [{"name": "T", "size": [10, 10], "text": "1", "textStyle": {"colors": {"12": "#ff0000"}}}]})",
         {"object \"T\"", "textStyle.colors.12", "one character"}},
        {"a character colour that is no colour", R"({"objects": [{"name": "T", "size": [10, 10], "text": "1", "textStyle": {"colors": {"1": "red"}}}]})",
         {"textStyle.colors.1", "#rrggbb"}},
        {"character colours as a list", R"({"objects": [{"name": "T", "size": [10, 10], "text": "1", "textStyle": {"colors": ["#ff0000"]}}]})",
         {"textStyle.colors", "characters and their colours"}},
        {"lines on top of each other", R"({"objects": [{"name": "T", "size": [10, 10], "text": "1", "textStyle": {"lineSpacing": 0}}]})",
         {"textStyle.lineSpacing", "0.5 to 4"}},
        {"clip name leaving the folder", R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": [{"name": "a", "clip": "../../etc/x", "volume": 1, "pitch": 1, "loop": false}]}}]}]})",
         {"sounds[0].clip", "not a clip name"}},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorFor(c.json);
        // ASSERT ends the test at the first file that is accepted, as there is no message to look
        // into; the EXPECTs below let the other rows run on.
        ASSERT_FALSE(error.empty()) << c.what << ": the file was accepted";
        // Errors are meant to be one line, so a line break carried in from a parser message or a
        // value would count as a fault.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(error.find(mention), std::string::npos) << c.what << ": \"" << error << "\" lacks " << mention;
        }
    }
}

// Content past sane limits, or that is not a regular file, is refused with the one-line error
// instead of exhausting the stack or memory, or blocking the start.
TEST_F(SceneReaderTest, ContentPastItsLimitsOrNotAFileIsRefused)
{
    // Each object adds two levels of nesting, its own braces and its "children" list, on top of
    // two for the document. 40 objects make 82 levels, past the limit of 64, and 20 make 42, which
    // must still load.
    const auto deepChildren = [](int levels) {
        std::string json = R"({"objects": [)";
        for (int i = 0; i < levels; ++i) json += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
        for (int i = 0; i < levels; ++i) json += "]}";
        return json + "]}";
    };
    // Builds the start of a PNG: the signature, a chunk length of 13, "IHDR", and then the two
    // sizes with the high byte first, so 8000 becomes 00 00 1f 40. No pixel data follows, so a
    // size can be refused from the header alone and the test needs no huge picture.
    const auto pngHeader = [](std::uint32_t width, std::uint32_t height) {
        // The length 16 is passed because the text contains zero bytes, at the first of which a
        // plain C string would end.
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const std::uint32_t v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xff);
        // Zeros fill the remaining header fields and the checksum, with some to spare.
        return bytes + std::string(17, '\0');
    };
    const auto fifo = [](const std::filesystem::path& path) {
        // mkfifo fails if the path exists, and for the screen case Test.json is already there.
        std::filesystem::remove(path);
        // ASSERT returns from the function it stands in, so it needs a lambda without a result,
        // and it leaves the lambda, not the test.
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    };
    // make puts the content in place when its row is reached, not while the table is built. Empty
    // mentions mean that the content must load without an error.
    struct Case {
        std::string what;
        std::function<void()> make;
        std::vector<std::string> mentions;
    };
    // The sizes are chosen to reach one limit at a time. A picture of 8000 x 8000 is within 8192 a
    // side but has 64 million pixels, over the 16 million allowed, while 100000 is already too
    // long a side. The 17 MB screen is padded with spaces, which JSON permits, so its size is the
    // sole reason to refuse it.
    const std::vector<Case> cases = {
        {"a million nested lists",
         [&] { content.Scene("Test", R"({"objects": )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}"); },
         {"Test.json", "nested deeper than 64"}},
        {"objects nested 40 deep", [&] { content.Scene("Test", deepChildren(40)); }, {"Test.json", "nested deeper"}},
        {"objects nested 20 deep load", [&] { content.Scene("Test", deepChildren(20)); }, {}},
        {"a sound list of 10001 entries",
         [&] {
             std::string list = "[";
             // Runs from 0 to 10000 inclusive, which makes 10001 entries, one more than allowed.
             for (int i = 0; i <= 10000; ++i)
                 list += std::string(i ? "," : "") + R"({"name": "a", "clip": "beep", "volume": 1, "pitch": 1, "loop": false})";
             content.File("long.json", list + "]");
             content.Scene("Test", R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": "long.json"}}]}]})");
         },
         {"long.json", "more than 10000 entries"}},
        {"a screen file that is a FIFO", [&] { fifo(content.root() / "scenes" / "Test.json"); },
         {"Test.json", "not a regular file"}},
        {"a clip that is a FIFO",
         [&] {
             // This pipe stays in the folder until the end of the test; no later row has a screen
             // that names it.
             fifo(content.root() / "audio" / "pipe.wav");
             content.Scene("Test", R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": [{"name": "a", "clip": "pipe", "volume": 1, "pitch": 1, "loop": false}]}}]}]})");
         },
         {"pipe.wav", "not a regular file"}},
        {"a screen file of 17 MB", [&] { content.Scene("Test", R"({"objects": [])" + std::string(17 << 20, ' ') + "}"); },
         {"Test.json", "larger than"}},
        {"a picture of 100000 x 100000 pixels", [&] { content.File("pictures/huge.png", pngHeader(100000, 100000)); },
         {"huge.png", "8192"}},
        {"a picture of 8000 x 8000 pixels", [&] { content.File("pictures/huge.png", pngHeader(8000, 8000)); },
         {"huge.png", "16 million"}},
        {"a picture that is not a PNG", [&] { content.File("pictures/huge.png", "GIF89a"); }, {"huge.png", "not a PNG"}},
        {"a picture that is a FIFO", [&] { fifo(content.root() / "pictures" / "huge.png"); },
         {"huge.png", "not a regular file"}},
    };
    for (const Case& c : cases) {
        // Writing to a FIFO left by the case before would wait for a reader.
        std::filesystem::remove(content.root() / "scenes" / "Test.json");
        // Gives each row a good, empty screen to start from. The picture rows rely on it: no
        // object uses huge.png, so the error has to come from checking the pictures themselves.
        content.Scene("Test", R"({"objects": []})");
        // Without this a bad picture would fail the rows after it as well. Removing a file that
        // does not exist is no error.
        std::filesystem::remove(content.root() / "pictures" / "huge.png");
        c.make();
        std::string error;
        // ErrorFor is of no use here, as it writes Test.json itself and would replace what make
        // has just put there.
        try {
            ClipCache clips;
            ContentLibrary library(content.root(), registry, clips);
            library.CheckAll();
        } catch (const ContentError& thrown) {
            error = thrown.what();
        }
        // Rows that must load are settled here, before the assertion below that demands an error.
        if (c.mentions.empty()) {
            EXPECT_EQ(error, "") << c.what;
            continue;
        }
        ASSERT_FALSE(error.empty()) << c.what << ": it was accepted";
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        for (const std::string& mention : c.mentions)
            EXPECT_NE(error.find(mention), std::string::npos) << c.what << ": \"" << error << "\" lacks " << mention;
    }
    // Takes away the leftovers of the last rows, so that no pipe remains in the folder.
    std::filesystem::remove(content.root() / "pictures" / "huge.png");
    std::filesystem::remove(content.root() / "audio" / "pipe.wav");
}

// The screens are read side by side, yet the fault reported is always the first screen's in name
// order, so the same broken folder gives the same message every time.
TEST_F(SceneReaderTest, TheFirstBrokenScreenInNameOrderIsTheOneReported)
{
    // Seven good screens share one sound list, so several reads ask for the same list and the same
    // clip while the broken screens are among them.
    const std::string shared = R"({"objects": [{"name": "S", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]}]})";
    for (const char* name : {"A1", "A2", "B1", "B2", "C1", "C2", "D1"}) content.Scene(name, shared);
    // B3 comes before C3 by name, but its fault is found later in the reading: it lies in the
    // second entry of a list file that a field refers to, while C3 fails on a key of its first
    // object. Reporting whichever fault turns up first would tend to name C3.
    content.Scene("B3", R"({"objects": [{"name": "Late", "components": [{"type": "AudioManager", "fields": {"sounds": "badsounds.json"}}]}]})");
    content.Scene("C3", R"({"objects": [{"name": "Later", "bogus": 1}]})");
    // Repeated because the timing of parallel reads differs from run to run, and a single pass
    // could come out right by chance. A new cache and library make each run read everything again.
    for (int run = 0; run < 20; ++run) {
        ClipCache clips;
        ContentLibrary library(content.root(), registry, clips);
        std::string error;
        try {
            library.CheckAll();
        } catch (const ContentError& thrown) {
            error = thrown.what();
        }
        // Only B3 uses this list, so finding its name in the error shows that B3 was the screen
        // reported.
        EXPECT_NE(error.find("badsounds.json"), std::string::npos) << "run " << run << ": " << error;
        EXPECT_NE(error.find("missing"), std::string::npos) << "run " << run << ": " << error;
    }
}

TEST_F(SceneReaderTest, ScreenNamesCannotLeaveTheScenesFolder)
{
    ClipCache clips;
    ContentLibrary library(content.root(), registry, clips);
    // A valid screen that really exists one folder above the scenes, so "../secret" must be
    // refused for its form and not merely because nothing is there.
    content.File("secret.json", R"({"objects": []})");
    // Besides the way out of the folder, the list tries an empty name, a subfolder, a name that
    // already has its extension, and the folder itself.
    for (const char* name : {"../secret", "", "a/b", "Test.json", "."}) EXPECT_FALSE(library.Has(name)) << name;
}

}  // namespace
}  // namespace tt
