#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "FuzzTargets.h"

// Test names and failures show the target's name rather than its bytes.
void PrintTo(const FuzzTarget& t, std::ostream* os) {
    *os << t.name;
}

namespace {

namespace fs = std::filesystem;

fs::path FuzzFolder() {
    const char* source = std::getenv("BRINE_SOURCE_DIR");
    return fs::path(source ? source : ".") / "fuzz";
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class KeptInputs : public ::testing::TestWithParam<FuzzTarget> {};

// Every good file a target is seeded with and every input it ever found goes through the target
// once more; a target stops the process on any fault, as it does under the fuzzer.
TEST_P(KeptInputs, ReplayWithoutFault) {
    const FuzzTarget& target = GetParam();
    const fs::path seeds = FuzzFolder() / target.name / "seeds";
    ASSERT_TRUE(fs::is_directory(seeds)) << "every target has good files to start from";
    int seen = 0;
    for (const char* folder : {"seeds", "regressions"}) {
        const fs::path dir = FuzzFolder() / target.name / folder;
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().string());
            const std::string bytes = ReadBytes(e.path());
            EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++seen;
        }
    }
    EXPECT_GE(seen, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, KeptInputs, ::testing::ValuesIn(FuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

TEST(FuzzTargets, OneForEveryFolderOfFuzz) {
    int folders = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(FuzzFolder())) {
        if (e.is_directory() && e.path().filename() != "common") {
            ++folders;
        }
    }
    EXPECT_EQ(static_cast<size_t>(folders), FuzzTargets().size());
    EXPECT_GE(FuzzTargets().size(), 8u);
}

// scripts/fuzz builds and runs the targets from its own table: none may be missing there.
TEST(FuzzTargets, EveryOneIsInTheFuzzScriptsTable) {
    const std::string script = ReadBytes(FuzzFolder().parent_path() / "scripts" / "fuzz");
    for (const FuzzTarget& t : FuzzTargets()) {
        SCOPED_TRACE(t.name);
        EXPECT_NE(script.find("\n  \"" + std::string(t.name) + " "), std::string::npos);
    }
}

}  // namespace
