/*
 * Checks the save reader against files kept on disk: the golden seed must equal the fixture's
 * bytes, and kept inputs must reach a stable form after one decode and encode.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SaveFixture.h"
#include "world/PlayerState.h"

namespace {

namespace fs = std::filesystem;

fs::path FuzzFolder() {
    const char* source = std::getenv("BRINE_SOURCE_DIR");
    return fs::path(source ? source : ".") / "fuzz" / "save_reader";
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened yields an empty string, not an error.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SaveReaderInputs, TheFuzzSeedIsTheGoldenSave) {
    EXPECT_TRUE(ReadBytes(FuzzFolder() / "seeds" / "golden") == savefixture::GoldenBytes());
}

// Every input the fuzzer was seeded with or ever found: read, write, read again, same bytes.
TEST(SaveReaderInputs, KeptInputsReadAndWriteBackStably) {
    int seen = 0;
    for (const char* folder : {"seeds", "regressions"}) {
        for (const fs::directory_entry& e : fs::directory_iterator(FuzzFolder() / folder)) {
            SCOPED_TRACE(e.path().string());
            std::vector<std::string> notes;
            PlayerState first;
            // The result is not checked, since a kept input may be one the reader refuses; what it
            // leaves must still encode to a readable save.
            first.DecodeSave(ReadBytes(e.path()), notes);
            std::string once = first.EncodeSave();
            PlayerState second;
            EXPECT_TRUE(second.DecodeSave(once, notes));
            EXPECT_TRUE(second.EncodeSave() == once);
            ++seen;
        }
    }
    EXPECT_GE(seen, 3);
}

}  // namespace
