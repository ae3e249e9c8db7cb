// The content folder is found beside the program: installed, in the build folder, or neither.
#include "platform/services/ContentFolder.h"

#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tt {
namespace {

namespace fs = std::filesystem;

TEST(ContentFolderTest, FindsTheInstalledOrTheBuiltContentBesideTheProgram)
{
    struct Case {
        const char* what;
        std::vector<std::string> folders;  // made under the prefix
        std::vector<std::string> files;    // plain files made under the prefix
        std::string expected;              // relative to the prefix
    };
    const std::vector<Case> cases = {
        {"an installed prefix", {"bin", "share/tumbletally"}, {}, "share/tumbletally"},
        {"a build folder", {"app", "content"}, {}, "content"},
        {"both: the installed one wins", {"bin", "share/tumbletally", "content"}, {}, "share/tumbletally"},
        {"neither: the installed place is named", {"bin"}, {}, "share/tumbletally"},
        {"a file is no content folder", {"bin", "content", "share"}, {"share/tumbletally"}, "content"},
    };
    for (const Case& c : cases) {
        TempDir prefix;
        for (const std::string& folder : c.folders) fs::create_directories(prefix / folder);
        for (const std::string& file : c.files) std::ofstream(prefix / file) << "not a folder";
        const fs::path program = prefix / (c.folders.front() + "/tumbletally");
        EXPECT_EQ(ContentFolderFor(program), prefix / c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tt
