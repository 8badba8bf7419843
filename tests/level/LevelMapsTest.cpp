/*
 * Checks the decoding of level bitmaps and the heat and colour maps filled from them, using BMP
 * bytes built in memory. One small picture is stored in several ways and must decode to the same
 * codes, while patched headers must be refused. Header offsets in the patches count from the start
 * of the file: 14 bytes of file header, then 40 of picture header, so pixels or palette begin at
 * 54.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelFixture.h"
#include "world/level/LevelMaps.h"

using namespace leveltest;

namespace {

// Four wide and three high, with rows that differ, so a flipped or transposed decode does not
// match.
const Picture kPicture = Draw({
    "KWB.",
    "CYRW",
    "WWWx",
});

// The BMP with the 32-bit little-endian word at offset at replaced.
std::string Patched(std::string bytes, size_t at, uint32_t value) {
    // Four bytes replace four, so the length and all later offsets stay the same.
    bytes.replace(at, 4, Le32(value));
    return bytes;
}
std::string Patched16(std::string bytes, size_t at, unsigned value) {
    bytes.replace(at, 2, Le16(value));
    return bytes;
}

}  // namespace

// The 32-bit form stores 0 in each fourth byte, yet the decoded pixels must have alpha 0xFF like
// the source picture.
TEST(LevelBitmaps, EveryStorageDecodesToTheSameOpaqueCodes) {
    const struct {
        const char* name;
        int depth;
        bool topDown;
    } cases[] = {
        {"24-bit bottom-up", 24, false},     {"24-bit top-down", 24, true},
        {"32-bit without alpha", 32, false}, {"8-bit with a palette", 8, false},
        {"8-bit top-down", 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelBitmap bitmap;
        ASSERT_TRUE(DecodeLevelBitmap(Bmp(kPicture, c.depth, c.topDown), bitmap));
        ASSERT_EQ(bitmap.width, 4u);
        ASSERT_EQ(bitmap.height, 3u);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_EQ(bitmap.At(col, r), kPicture.At(col, r)) << col << "," << r;
            }
        }
        EXPECT_EQ(bitmap.At(0, 0), kTerrainBoulders);
        EXPECT_EQ(bitmap.At(2, 0), kTerrainStartBackscreen);
    }
}

TEST(LevelBitmaps, ReadersOutsideThePictureGetNothing) {
    LevelBitmap bitmap;
    ASSERT_TRUE(DecodeLevelBitmap(Bmp(kPicture), bitmap));
    // The last column is 2 to the 40th, whose low 32 bits are all zero. Cut to 32 bits it would
    // pass for column 0, so the range test has to use the full width.
    for (auto [c, r] : {std::pair<int64_t, int64_t>{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {1LL << 40, 1}}) {
        SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
        EXPECT_FALSE(bitmap.Contains(c, r));
        EXPECT_EQ(bitmap.At(c, r), 0u);
    }
}

TEST(LevelBitmaps, DamagedOrOversizedFilesAreRefused) {
    const std::string good = Bmp(kPicture);
    // A 12-byte header with 16-bit sizes ends at 14 + 12 = 26, so the pixel offset is set to 26
    // and the pixels are copied from 54. The offset fits the data, which leaves the header form as
    // the thing under test.
    std::string core12 = good.substr(0, 14) + Le32(12) + Le16(4) + Le16(3) + Le16(1) + Le16(24);
    core12.replace(10, 4, Le32(26));
    core12 += good.substr(54);
    // The patched fields are pixel start at 10, header size at 14, width at 18, height at 22,
    // planes at 26, depth at 28 and compression at 30. A negative height means top-down rows, but
    // the lowest int has no positive counterpart, so it cannot simply be negated.
    const struct {
        const char* name;
        std::string bytes;
        bool usable;
    } cases[] = {
        {"a good file", good, true},
        {"the old short core header", core12, false},
        {"empty", "", false},
        {"not a BMP", "PK" + good.substr(2), false},
        {"a PNG by another name", "\x89PNG\r\n\x1a\n" + good.substr(8), false},
        {"cut inside its header", good.substr(0, 30), false},
        {"cut inside its pixels", good.substr(0, good.size() - 1), false},
        {"width 0", Patched(good, 18, 0), false},
        {"negative width", Patched(good, 18, static_cast<uint32_t>(-4)), false},
        {"4,097 wide", Patched(good, 18, 4097), false},
        {"70,000 x 1", Patched(Patched(good, 18, 70000), 22, 1), false},
        {"height of the lowest int", Patched(good, 22, 0x80000000u), false},
        {"a depth of 7", Patched16(good, 28, 7), false},
        {"two planes", Patched16(good, 26, 2), false},
        {"run-length compressed", Patched(good, 30, 1), false},
        {"pixels said to start past the end", Patched(good, 10, 1u << 30), false},
        {"an unknown header size", Patched(good, 14, 64000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // The header check and the decoder must agree on each case, and a refused file leaves the
        // bitmap empty.
        EXPECT_EQ(CheckBitmapHeader(c.bytes, &why), c.usable) << why;
        LevelBitmap bitmap;
        EXPECT_EQ(DecodeLevelBitmap(c.bytes, bitmap), c.usable);
        if (!c.usable) {
            EXPECT_EQ(bitmap.width, 0u);
            EXPECT_TRUE(bitmap.argb.empty());
        }
    }
}

// The word at 46 is the number of colours used. Eight bits can index only 256 entries, so 300 is
// refused.
TEST(LevelBitmaps, APaletteLargerThanItsDepthIsRefused) {
    Picture two = Draw({"KW"});
    std::string bytes = Bmp(two, 8);
    // 300 colours claimed for an 8-bit picture.
    bytes.replace(46, 4, Le32(300));
    EXPECT_FALSE(CheckBitmapHeader(bytes));
}

TEST(LevelBitmaps, HeatIsTheBlueByteAndColoursKeepTheirWholeValue) {
    Picture p;
    p.width = 2;
    p.height = 2;
    p.argb = {0xFF0000FFu, 0xFFFF0000u, 0xFF123456u, 0xFFFFFFFFu};
    LevelBitmap bitmap;
    // Two 24-bit pixels take 6 bytes and are padded to 8, so this also covers skipping the row
    // padding.
    ASSERT_TRUE(DecodeLevelBitmap(Bmp(p), bitmap));
    std::vector<std::vector<uint8_t>> heat;
    FillHeatMap(bitmap, heat);
    ASSERT_EQ(heat.size(), 2u);
    ASSERT_EQ(heat[0].size(), 2u);
    EXPECT_EQ(heat[0][0], 255);
    EXPECT_EQ(heat[1][0], 0);
    // Column 0, row 1 is the third pixel, 0xFF123456, whose blue byte is 0x56.
    EXPECT_EQ(heat[0][1], 0x56);
    std::vector<std::vector<uint32_t>> colours;
    FillColourMap(bitmap, colours);
    EXPECT_EQ(colours[0][1], 0xFF123456u) << "[column][row]";
    EXPECT_EQ(colours[1][1], 0xFFFFFFFFu);

    HeatMap = heat;
    EXPECT_EQ(HeatAt(0, 0), 255);
    EXPECT_EQ(HeatAt(2, 0), 0);
    EXPECT_EQ(HeatAt(0, -1), 0);
    EXPECT_EQ(HeatAt(-1, 0), 0);
    // HeatMap is a global, so it is emptied for later tests; an empty map reads as 0 everywhere.
    HeatMap.clear();
    EXPECT_EQ(HeatAt(0, 0), 0);
}
