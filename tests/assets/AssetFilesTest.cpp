// The generated data tree holds every file the game opens, under the names the game spells, in
// the formats, sizes and grids the game relies on.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

#include "app/SoundManager.h"
#include "platform/api/Audio.h"
#include "platform/api/Drivers.h"
#include "platform/api/Files.h"
#include "platform/formats/Cursor.h"
#include "platform/formats/Image.h"
#include "world/charms/CharmTable.h"

namespace fs = std::filesystem;

namespace {

// Runs each test inside the game folder, where the game's relative paths start.
class InGameFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The working directory belongs to the whole process, so it is remembered before the
        // change and put back in TearDown.
        previous = fs::current_path();
        fs::current_path(BRINE_ASSETS_GAME_DIR);
    }
    void TearDown() override { fs::current_path(previous); }
    fs::path previous;
};

// Pixels lie row after row from the top, four bytes each. At returns the first of the four (index
// 3 is alpha) and doesn't check its arguments; the size_t keeps the product out of int range
// trouble.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA
    const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// Reads through the game's own file layer, so backslashes and other letter cases in the path are
// resolved as in the game, but decodes with stb_image as an independent reference. Returns false
// if the file can't be read or decoded.
bool Decode(const std::string& gamePath, Decoded& img) {
    std::string bytes;
    if (!plat::ReadWholeFile(gamePath, bytes))
        return false;
    int n = 0;
    // This setting is global in stb_image, so it is set before each decode to have the top row
    // first.
    stbi_set_flip_vertically_on_load(0);
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and isn't used.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                int(bytes.size()), &img.w, &img.h, &n, 4);
    if (!data)
        return false;
    // The pixels are copied out before stb_image's buffer is freed.
    img.px.assign(data, data + size_t(img.w) * img.h * 4);
    stbi_image_free(data);
    return true;
}

// A power of two has a single bit set, which v & (v - 1) removes: 64 & 63 is 0, but 96 & 95 is 64.
// Zero and negative values are ruled out first.
bool PowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// The path is a borrowed pointer; its text must outlive the table.
struct Tex {
    const char* path;
    int w, h, cols, rows;
};

// Every texture path of the game, spelled as the game spells it, with the image size and grid
// the game expects.
const std::vector<Tex>& Textures() {
    // Built on the first call and shared by the tests after that.
    static const std::vector<Tex> list = [] {
        std::vector<Tex> t = {
            {"Textures/gui/loading.png", 256, 256, 1, 1},
            {"Textures/backscreen2.png", 512, 512, 1, 1},
            {"Textures/sandy_ocean_floor.tga", 512, 512, 1, 1},
            {"Textures/gui/bubblecloud.png", 256, 256, 1, 4},
            {"Textures/QuestionMark.png", 256, 256, 1, 1},
            {"Textures/score_composite.png", 1024, 128, 8, 2},
            {"Textures/claws.png", 64, 64, 1, 1},
            {"Textures/creatures/dolphinsprite.tga", 1024, 1024, 8, 8},
            {"Textures/LifeComposite.png", 1024, 16, 8, 1},
            {"Textures/LifeComposite2.png", 1024, 16, 8, 1},
            {"Textures/bubble.png", 64, 64, 1, 1},
            {"Textures/firebreath.png", 64, 64, 1, 1},
            {"Textures/icebreath.png", 64, 64, 1, 1},
            {"Textures/creatures/penguin.tga", 1024, 512, 8, 5},
            {"Textures/creatures/turtlesprite.png", 1024, 512, 8, 4},
            {"Textures/creatures/lobster.tga", 1024, 1024, 8, 8},
            {"Textures/creatures/polarbear.tga", 1024, 2048, 8, 14},
            {"Textures/creatures/jellyfish.tga", 1024, 1024, 16, 16},
            {"Textures/creatures/treasure.png", 1024, 1024, 16, 16},
            {"Textures\\creatures\\treasure.png", 1024, 1024, 16, 16},
            {"Textures/icelife.png", 64, 64, 1, 1},
            {"Textures/creatures/fishcomposite.tga", 1024, 1024, 16, 16},
            {"Textures/rock.png", 32, 32, 1, 1},
            {"Textures/spine.png", 32, 32, 1, 1},
            {"Textures/static.png", 32, 32, 1, 1},
            {"Textures/fireshard.png", 32, 32, 1, 1},
            {"Textures/iceshard.png", 32, 32, 1, 1},
            {"Textures/iceblock.png", 128, 128, 1, 1},
            {"Textures/crystals.png", 128, 128, 2, 2},
            {"Textures/pearl.png", 32, 32, 1, 1},
            {"Textures/ClamGate.png", 256, 128, 2, 1},
            {"Textures/whirlpool.png", 64, 64, 1, 1},
            {"Textures/temple/temple.tga", 1024, 1024, 4, 4},
            {"Textures/exitgate.tga", 256, 256, 1, 1},
            {"Textures/sandyhole.tga", 128, 128, 1, 1},
            {"Textures/coral_variety_2.tga", 256, 256, 2, 2},
            {"Textures/coral_variety_1.tga", 256, 256, 2, 2},
            {"Textures/antler_coral.tga", 256, 256, 1, 1},
            {"Textures/tree_coral.tga", 256, 256, 2, 2},
            {"Textures/elkhorn_coral.tga", 256, 256, 1, 1},
            {"Textures/undersea_boulder_cluster.tga", 256, 256, 2, 2},
            {"Textures/undersea_boulder_1.tga", 256, 256, 1, 1},
            {"Textures/undersea_ice.tga", 256, 256, 1, 1},
            {"Textures/blank.png", 8, 8, 1, 1},
            {"Textures/creatures/manta.tga", 1024, 512, 8, 5},
            {"Textures/heatvent.png", 128, 128, 1, 1},
            {"Textures/bubblelava.png", 32, 32, 1, 1},
            {"Textures/sparkle.png", 32, 32, 1, 1},
            {"Textures/creatures/spore.png", 128, 128, 1, 1},
            {"Textures/GUI/portrait_penguin.png", 128, 128, 1, 1},
            {"Textures\\GUI\\button_composite.png", 256, 64, 2, 2},
            {"Textures/GUI/inventorybutton.png", 64, 64, 2, 2},
            {"Textures/GUI/characterbutton.png", 64, 64, 2, 2},
            {"Textures/GUI/cancelbutton.png", 128, 128, 2, 2},
            {"Textures/GUI/arrowbuttonup.png", 64, 64, 2, 2},
            {"Textures/GUI/arrowbuttondown.png", 64, 64, 2, 2},
            {"Textures\\GUI\\questoptions.png", 512, 64, 2, 2},
            {"Textures/GUI/questoptions.png", 512, 64, 2, 2},
            {"Textures\\GUI\\friendmenu.png", 512, 512, 1, 1},
            {"Textures/GUI/friendmenu.png", 512, 512, 1, 1},
            {"Textures\\GUI\\Title.png", 512, 128, 1, 1},
            {"Textures\\GUI\\menu_back.png", 256, 256, 1, 1},
            {"Textures\\GUI\\energy_back.png", 128, 128, 1, 1},
            {"Textures\\GUI\\energy1.png", 128, 128, 1, 1},
            {"Textures\\GUI\\temperature.png", 128, 128, 1, 1},
            {"Textures\\GUI\\energy_red.png", 128, 128, 1, 1},
            {"Textures\\GUI\\energy_blue.png", 128, 128, 1, 1},
            {"Textures\\GUI\\firepot.png", 32, 32, 1, 1},
            {"Textures\\GUI\\icepot.png", 32, 32, 1, 1},
            {"Textures\\smallfish.png", 32, 32, 1, 1},
            {"Textures/GUI/LifeBar.tga", 256, 16, 1, 1},
            {"Textures/GUI/equipmentback.tga", 512, 1024, 1, 1},
            {"Textures/GUI/inventoryback.tga", 512, 1024, 1, 1},
            {"Textures/GUI/skillsback.png", 512, 1024, 1, 1},
            {"Textures\\GUI\\autopotion_meter.png", 128, 128, 1, 1},
            {"Textures\\GUI\\autopotion.png", 128, 128, 1, 1},
            {"Textures\\GUI\\autopotion_line.png", 128, 4, 1, 1},
            {"Textures/GUI/selectmenu.png", 256, 512, 1, 1},
        };
        // Static because the table keeps pointers into these strings.
        static std::vector<std::string> names;
        for (const CharmRow& c : kCharmTable) {
            // Each charm is listed with both kinds of separator, since both spellings must open.
            names.push_back(std::string("Textures\\Charms\\") + c.name + ".png");
            names.push_back(std::string("Textures/Charms/") + c.name + ".png");
        }
        for (int i = 1; i <= 32; ++i)
            names.push_back("Textures/water_" + std::to_string(i) + ".jpg");
        // Runs only after the last name is added: a growing vector moves its strings, which would
        // leave earlier c_str pointers dangling. The size follows from the name: 256 for the water
        // frames, 64 for the charms.
        for (auto& n : names)
            t.push_back({n.c_str(), n.find("water") != std::string::npos ? 256 : 64,
                         n.find("water") != std::string::npos ? 256 : 64, 1, 1});
        return t;
    }();
    return list;
}

TEST_F(InGameFolder, EveryTextureDecodesAtItsSizeWithPowerOfTwoSides) {
    for (const Tex& t : Textures()) {
        SCOPED_TRACE(t.path);
        Decoded img;
        // The sizes below mean something only for a decoded image, so a failure here ends the
        // test.
        ASSERT_TRUE(Decode(t.path, img));
        EXPECT_EQ(img.w, t.w);
        EXPECT_EQ(img.h, t.h);
        EXPECT_TRUE(PowerOfTwo(img.w) && PowerOfTwo(img.h));
        // DXT3 works on 4 x 4 blocks.
        EXPECT_EQ(img.w % 4, 0);
        EXPECT_EQ(img.h % 4, 0);
    }
}

// The game's own decoder reads every texture as the reference decoder does (TGA origin included).
TEST_F(InGameFolder, TheGamesDecoderReadsEveryTextureUpright) {
    for (const Tex& t : Textures()) {
        SCOPED_TRACE(t.path);
        plat::img::Image game;
        ASSERT_TRUE(plat::img::Decode(t.path, game));
        Decoded ref;
        ASSERT_TRUE(Decode(t.path, ref));
        // Both sizes must agree before the loop, which uses the reference's width to index the
        // game's pixels.
        ASSERT_EQ(int(game.width), ref.w);
        ASSERT_EQ(int(game.height), ref.h);
        std::string p = t.path;
        if (p.find(".jpg") != std::string::npos)
            continue;  // lossy decoders may differ by a step
        int mismatched = 0;
        // Every seventh pixel in both directions keeps the test quick. Seven shares no factor with
        // the power-of-two sizes, so the samples don't keep hitting the same place in each cell.
        for (int y = 0; y < ref.h; y += 7)
            for (int x = 0; x < ref.w; x += 7) {
                uint32_t g = game.argb[size_t(y) * ref.w + x];
                const uint8_t* r = ref.At(x, y);
                // The colour under a fully transparent pixel is invisible, so the two decoders may
                // differ there.
                if (r[3] == 0 && (g >> 24) == 0)
                    continue;
                // Packs the bytes as alpha, red, green, blue from the top: 18, 52, 86 with alpha
                // 255 gives 0xFF123456. An image read upside down would show up as mismatches.
                uint32_t want = uint32_t(r[3]) << 24 | uint32_t(r[0]) << 16 | uint32_t(r[1]) << 8 | r[2];
                if (g != want)
                    ++mismatched;
            }
        EXPECT_EQ(mismatched, 0);
    }
}

TEST_F(InGameFolder, FoldersAreSpelledOnceOnDisk) {
    // "gui" and "GUI" name one folder; the game's caseless lookup serves both.
    int guiFolders = 0;
    for (auto& e : fs::directory_iterator("Textures"))
        if (e.is_directory() && strcasecmp(e.path().filename().c_str(), "gui") == 0)
            ++guiFolders;
    EXPECT_EQ(guiFolders, 1);
    // The game asks for "gui"; the result carries the spelling on disk, which matters where file
    // names are case-sensitive.
    EXPECT_EQ(plat::ResolvePath("Textures/gui/loading.png"), "Textures/GUI/loading.png");
}

// Every cell of every world sheet holds a picture and keeps clear of its edges, so linear
// filtering never picks up the neighbouring frame.
TEST_F(InGameFolder, SheetCellsAreFilledAndKeepAMargin) {
    for (const Tex& t : Textures()) {
        std::string p = t.path;
        // Every world sheet of more than one frame; interface atlases and bars fill their cells.
        bool sheet = t.cols * t.rows > 1 && p.find("GUI") == std::string::npos &&
                     p.find("gui") == std::string::npos && p.find("Life") == std::string::npos;
        // Single pictures of scenery drawn whole in the sea: cut at the edge they show it.
        bool scenery = p == "Textures/antler_coral.tga" || p == "Textures/elkhorn_coral.tga" ||
                       p == "Textures/undersea_boulder_1.tga" || p == "Textures/undersea_ice.tga";
        if (!sheet && !scenery)
            continue;
        SCOPED_TRACE(p);
        Decoded img;
        ASSERT_TRUE(Decode(p, img));
        // Kept as fractions because some grids don't divide evenly: the polar bear's 2048 rows of
        // pixels over 14 frames give cells 146.29 high.
        double cw = double(img.w) / t.cols, ch = double(img.h) / t.rows;
        for (int r = 0; r < t.rows; ++r)
            for (int c = 0; c < t.cols; ++c) {
                // Takes only pixels that lie wholly inside the cell, rounding the start up and the
                // end down.
                int x0 = int(std::ceil(c * cw)), x1 = int((c + 1) * cw) - 1;
                // For the polar bear's second row, from 146.29 to 292.57, this gives 147 to 291.
                int y0 = int(std::ceil(r * ch)), y1 = int((r + 1) * ch) - 1;
                int solid = 0, edge = 0;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        uint8_t a = img.At(x, y)[3];
                        // More than half opaque counts as picture, while on the border an alpha
                        // above 24 is already too much, because filtering would carry even a faint
                        // edge into the next frame.
                        if (a > 128)
                            ++solid;
                        bool border = x == x0 || x == x1 || y == y0 || y == y1;
                        if (border && a > 24)
                            ++edge;
                    }
                // At least 4% of the cell must be picture; in a 128 x 128 cell that means more
                // than 655 pixels.
                EXPECT_GT(solid, int(cw * ch * 0.04)) << "frame " << r * t.cols + c;
                EXPECT_EQ(edge, 0) << "frame " << r * t.cols + c;
            }
    }
}

// Every creature's resting picture spans most of its cell, as the dolphin's does: the game sizes
// creatures by their cells, so one drawn small in its cell swims small on screen.
TEST_F(InGameFolder, CreaturesFillTheirCellsLikeTheHero) {
    // The rest field is the index of the resting frame, counted along the rows from the top left.
    struct Sheet {
        const char* path;
        int cols, rows, rest;
    };
    const Sheet kSheets[] = {
        {"Textures/creatures/dolphinsprite.tga", 8, 8, 0},
        {"Textures/creatures/penguin.tga", 8, 5, 0},
        {"Textures/creatures/manta.tga", 8, 5, 0},
        {"Textures/creatures/turtlesprite.png", 8, 4, 0},
        {"Textures/creatures/lobster.tga", 8, 8, 43},
        {"Textures/creatures/polarbear.tga", 8, 14, 40},
        {"Textures/creatures/jellyfish.tga", 16, 16, 44},
        {"Textures/creatures/fishcomposite.tga", 16, 16, 0},
    };
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.path);
        Decoded img;
        ASSERT_TRUE(Decode(s.path, img));
        int cw = img.w / s.cols, ch = img.h / s.rows;
        // Frame 43 of the lobster's 8 x 8 sheet is column 3, row 5, which starts at pixel (384,
        // 640).
        int x0 = (s.rest % s.cols) * cw, y0 = (s.rest / s.cols) * ch;
        // The box starts inside out, so that the first solid pixel sets all four sides. In an
        // empty cell right stays -1 and the assertion after the loops fails.
        int left = cw, right = -1, top = ch, bottom = -1;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (img.At(x0 + x, y0 + y)[3] > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left);
        // The larger of the two shares counts, so a long flat creature passes by its width alone:
        // 90 pixels of 128 are 0.703, 89 are 0.695.
        double span = std::max(double(right - left + 1) / cw, double(bottom - top + 1) / ch);
        EXPECT_GE(span, 0.7) << "the picture spans " << span << " of its cell";
    }
}

// Compares the first column with the last, or the first row with the last, which meet when the
// picture is tiled. The result is the summed difference of red, green and blue, averaged over the
// pixels of the edge.
double EdgeDiff(const Decoded& img, bool horizontal) {
    double wrap = 0;
    int n = horizontal ? img.h : img.w;
    for (int i = 0; i < n; ++i) {
        const uint8_t* a = horizontal ? img.At(0, i) : img.At(i, 0);
        const uint8_t* b = horizontal ? img.At(img.w - 1, i) : img.At(i, img.h - 1);
        for (int k = 0; k < 3; ++k)
            wrap += std::abs(int(a[k]) - int(b[k]));
    }
    return wrap / n;
}

// Gives the usual difference between a pixel and the one to its right, in the same units as
// EdgeDiff, as a measure of how rough the picture is. It samples every third pixel, and x stops
// early enough for x + 1 to stay in the row.
double NeighbourDiff(const Decoded& img) {
    double s = 0;
    int n = 0;
    for (int y = 0; y < img.h; y += 3)
        for (int x = 0; x + 1 < img.w; x += 3) {
            for (int k = 0; k < 3; ++k)
                s += std::abs(int(img.At(x, y)[k]) - int(img.At(x + 1, y)[k]));
            ++n;
        }
    return s / n;
}

TEST_F(InGameFolder, FloorAndWaterTileSeamlesslyAndTheFloorIsOpaque) {
    Decoded floor;
    ASSERT_TRUE(Decode("Textures/sandy_ocean_floor.tga", floor));
    for (int y = 0; y < floor.h; ++y)
        for (int x = 0; x < floor.w; ++x)
            ASSERT_EQ(floor.At(x, y)[3], 255);
    std::vector<Decoded> water(32);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(Decode("Textures/water_" + std::to_string(i + 1) + ".jpg", water[i]));
    // The floor and two of the water frames, the first and the eighteenth, stand for the set.
    std::vector<const Decoded*> tiles = {&floor, &water[0], &water[17]};
    for (const Decoded* d : tiles) {
        double nb = NeighbourDiff(*d);
        // The limit grows with the picture's own roughness: with a neighbour difference of 4 the
        // seam may reach 18. The fixed 6 keeps very smooth pictures from failing on tiny steps.
        EXPECT_LT(EdgeDiff(*d, true), nb * 3 + 6);
        EXPECT_LT(EdgeDiff(*d, false), nb * 3 + 6);
    }
    // The 32 frames loop in time: the jump from the last frame to the first is an ordinary step.
    auto frameDiff = [](const Decoded& a, const Decoded& b) {
        // Steps through the bytes by four and so compares the red channel only. Both images need
        // the same size, since a's length bounds the index into b.
        double s = 0;
        for (size_t i = 0; i < a.px.size(); i += 4)
            s += std::abs(int(a.px[i]) - int(b.px[i]));
        return s / (a.px.size() / 4);
    };
    double step = frameDiff(water[10], water[11]);
    // Without this, 32 identical frames would pass the loop check that follows.
    EXPECT_GT(step, 0.5);
    // With an ordinary step of 5 the jump from last to first must stay below 9.
    EXPECT_LT(frameDiff(water[31], water[0]), step * 1.6 + 1);
}

// ---- sound ------------------------------------------------------------------------------------
uint32_t U32(const std::string& s, size_t at) {
    // Puts four bytes together with the lowest first. Each goes through uint8_t because char may
    // be signed and a byte such as 0x80 would otherwise spread its sign over the higher bits. The
    // caller makes sure that the bytes exist.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t U16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

struct Pcm {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks after the 12-byte header, keeps the format fields and the samples, and
// steps over other chunks, so their order and number don't matter. Returns false for a wrong
// signature, a chunk that runs past the end of the file, a missing format or no samples.
bool ReadWav(const std::string& gamePath, Pcm& pcm) {
    std::string b;
    if (!plat::ReadWholeFile(gamePath, b) || b.size() < 12 || b.compare(0, 4, "RIFF") ||
        b.compare(8, 4, "WAVE"))
        return false;
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = U32(b, at + 4);
        // Checked before the chunk's body is read, since the size comes from the file.
        if (at + 8 + size > b.size())
            return false;
        if (id == "fmt ") {
            // The chunk's body starts 8 bytes in: format at 0, channels at 2, rate at 4 and bits
            // per sample at 14 from there.
            pcm.format = U16(b, at + 8);
            pcm.channels = U16(b, at + 10);
            pcm.rate = int(U32(b, at + 12));
            pcm.bits = U16(b, at + 22);
            fmt = true;
        } else if (id == "data") {
            pcm.samples.resize(size / 2);
            // Halving and doubling the size drops an odd last byte, so the copy matches the
            // samples made room for.
            std::memcpy(pcm.samples.data(), b.data() + at + 8, size / 2 * 2);
        }
        // Chunks start at even offsets; an odd size is followed by a padding byte that the size
        // doesn't count.
        at += 8 + size + (size & 1);
    }
    return fmt && !pcm.samples.empty();
}

TEST_F(InGameFolder, EverySoundIdIsAMono16BitWaveThatIsHeard) {
    for (const SoundFile& sound : SoundFileTable) {
        SCOPED_TRACE(std::to_string(sound.id) + " " + sound.path);
        Pcm pcm;
        ASSERT_TRUE(ReadWav(sound.path, pcm));
        // Format 1 is uncompressed PCM.
        EXPECT_EQ(pcm.format, 1);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.rate, 44100);
        EXPECT_EQ(pcm.bits, 16);
        // With one channel the number of samples divided by the rate is the length in seconds.
        double secs = double(pcm.samples.size()) / 44100;
        EXPECT_GT(secs, 0.03);
        EXPECT_LT(secs, 3.0);
        int peak = 0;
        for (int16_t s : pcm.samples)
            peak = std::max(peak, std::abs(int(s)));
        // The peak must exceed 1638.
        EXPECT_GT(peak, 32767 / 20) << "silent";  // louder than -26 dBFS
        // The samples are widened to int before abs, so -32768 counts as 32768 and fails here like
        // 32767.
        EXPECT_LT(peak, 32767) << "clipped";
        // No click at either end.
        EXPECT_LT(std::abs(pcm.samples.front()), 200);
        EXPECT_LT(std::abs(pcm.samples.back()), 200);
    }
}

// The game's audio layer loads every sample and every track (dummy audio device).
TEST_F(InGameFolder, TheGamesAudioLayerLoadsEverySoundAndTrack) {
    plat::Drivers drivers("sdl");
    // A machine without audio skips the test instead of failing it.
    if (!plat::audio::Init(-1, 44100))
        GTEST_SKIP() << "no audio device, not even the dummy one";
    // EXPECT is used in both loops, so a file that fails is reported by name, the rest are still
    // tried and Free is reached.
    for (const SoundFile& sound : SoundFileTable)
        EXPECT_NE(plat::audio::SampleLoad(sound.path, 3, true), 0u) << sound.path;
    for (const char* p : MusicTrackFiles)
        EXPECT_NE(plat::audio::StreamCreateFile(p), 0u) << p;
    plat::audio::Free();
}

TEST_F(InGameFolder, BreathSoundsLastAsLongAsTheirCooldowns) {
    struct Case {
        const char* path;
        double seconds;
    } cases[] = {{"SFX/GAME/WEAPON/SFX_FIRE_BREATH.wav", 1.4}, {"SFX/GAME/WEAPON/SFX_ICE_BREATH.wav", 2.5}};
    for (auto& c : cases) {
        Pcm pcm;
        ASSERT_TRUE(ReadWav(c.path, pcm));
        // The sample count must match the cooldown to a tenth of a second either way.
        EXPECT_NEAR(double(pcm.samples.size()) / 44100, c.seconds, 0.1) << c.path;
    }
}

TEST_F(InGameFolder, MusicTracksAreLongStereoVorbisThatEndQuietly) {
    for (const char* p : MusicTrackFiles) {
        SCOPED_TRACE(p);
        // The Vorbis library opens the file by itself, without the game's caseless lookup, so it
        // needs the path as spelled on disk.
        std::string path = plat::ResolvePath(p);
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
        vorbis_info* vi = ov_info(&vf, -1);
        EXPECT_EQ(vi->channels, 2);
        EXPECT_EQ(vi->rate, 44100);
        double total = ov_time_total(&vf, -1);
        EXPECT_GE(total, 90.0);
        EXPECT_LE(total, 240.0);
        // Loud enough in the middle, silent at the very end.
        auto peakAt = [&](double at, double len) {
            // Each call seeks for itself, so the order of the two measurements doesn't matter.
            ov_time_seek(&vf, at);
            float peak = 0;
            // Four seconds are 176400 samples per channel, read in blocks of at most 4096.
            long want = long(len * 44100);
            while (want > 0) {
                float** pcm = nullptr;
                int section = 0;
                // May return fewer samples than asked for, which is why the loop counts down by n;
                // zero means the end and a negative value an error.
                long n = ov_read_float(&vf, &pcm, int(std::min(want, 4096L)), &section);
                if (n <= 0)
                    break;
                // Takes the louder of the left and right channels.
                for (long i = 0; i < n; ++i)
                    peak = std::max({peak, std::fabs(pcm[0][i]), std::fabs(pcm[1][i])});
                want -= n;
            }
            return peak;
        };
        EXPECT_GT(peakAt(total / 2, 4), 0.1f);
        // Seeks to 0.3 seconds before the end and reads what remains.
        EXPECT_LT(peakAt(total - 0.3, 0.3), 0.02f);
        // Also closes the file that ov_fopen opened.
        ov_clear(&vf);
    }
}

// ---- cursors ----------------------------------------------------------------------------------
struct CursorCase {
    // hx and hy give the expected hotspot in pixels from the image's top left corner.
    const char* path;
    int hx, hy;
};
const CursorCase kCursorCases[] = {{"Textures/GUI/NormalCursor.ani", 1, 1},
                                   {"Textures/GUI/EnterCursor.ani", 16, 16},
                                   {"Textures/GUI/AttackCursor.ani", 16, 16}};

TEST_F(InGameFolder, CursorsAreAnimatedIconListsWithTheirHotspots) {
    for (const CursorCase& c : kCursorCases) {
        SCOPED_TRACE(c.path);
        std::string b;
        ASSERT_TRUE(plat::ReadWholeFile(c.path, b));
        ASSERT_GT(b.size(), 100u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        // The size in a RIFF header leaves out the 8 bytes of its own tag and size field.
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 4), "ACON");
        ASSERT_EQ(b.substr(12, 4), "anih");
        // The fixed offsets below hold only for a header body of 36 bytes, which runs from 20 to
        // 56, where the frame list begins.
        ASSERT_EQ(U32(b, 16), 36u);
        EXPECT_EQ(U32(b, 20), 36u);
        uint32_t frames = U32(b, 24);
        EXPECT_GE(frames, 1u);
        EXPECT_LE(frames, 8u);
        // As many steps as frames: each frame is shown once per cycle.
        EXPECT_EQ(U32(b, 28), frames);   // steps
        EXPECT_GT(U32(b, 48), 0u);       // display rate
        EXPECT_EQ(U32(b, 52) & 1u, 1u);  // frames are icons
        size_t at = 56;
        ASSERT_EQ(b.substr(at, 4), "LIST");
        // The list must be the last chunk and reach exactly to the end of the file.
        EXPECT_EQ(at + 8 + U32(b, at + 4), b.size());
        ASSERT_EQ(b.substr(at + 8, 4), "fram");
        // Skips the list's tag, its size and its "fram" type to reach the first icon.
        at += 12;
        uint32_t seen = 0;
        while (at + 8 <= b.size()) {
            ASSERT_EQ(b.substr(at, 4), "icon");
            uint32_t size = U32(b, at + 4);
            std::string cur = b.substr(at + 8, size);
            // Each icon chunk holds a whole cursor file: a zero, the type, the number of images,
            // then a directory entry with size, hotspot, byte count and offset.
            EXPECT_EQ(U16(cur, 0), 0);
            EXPECT_EQ(U16(cur, 2), 2);  // cursor
            EXPECT_EQ(U16(cur, 4), 1);
            EXPECT_EQ(uint8_t(cur[6]), 32);
            EXPECT_EQ(uint8_t(cur[7]), 32);
            EXPECT_EQ(U16(cur, 10), c.hx);
            EXPECT_EQ(U16(cur, 12), c.hy);
            uint32_t bytes = U32(cur, 14), offset = U32(cur, 18);
            // The one image must fill the cursor file from its offset to its end.
            EXPECT_EQ(offset + bytes, cur.size());
            // The size of the bitmap header that opens the image.
            EXPECT_EQ(U32(cur, offset), 40u);
            EXPECT_EQ(U32(cur, offset + 4), 32u);
            EXPECT_EQ(U32(cur, offset + 8), 64u);  // colour plus mask
            EXPECT_EQ(U16(cur, offset + 14), 32);
            // 40 bytes of header, 4096 of 32-bit colour and 128 of mask (32 rows of one bit per
            // pixel, 4 bytes each) make 4264.
            EXPECT_EQ(bytes, 40u + 32 * 32 * 4 + 32 * 4);
            ++seen;
            at += 8 + size + (size & 1);
        }
        // The header's frame count must agree with the icons found in the list.
        EXPECT_EQ(seen, frames);
    }
}

TEST_F(InGameFolder, TheGamesCursorReaderTakesEveryFrame) {
    for (const CursorCase& c : kCursorCases) {
        SCOPED_TRACE(c.path);
        std::string b;
        ASSERT_TRUE(plat::ReadWholeFile(c.path, b));
        plat::AnimatedCursorData data;
        ASSERT_TRUE(plat::ParseAnimatedCursor(b, data));
        // Fewer than two frames would not move, so the cursor would not be animated.
        ASSERT_GE(data.frames.size(), 2u);
        for (auto& f : data.frames) {
            EXPECT_EQ(f.hotX, c.hx);
            EXPECT_EQ(f.hotY, c.hy);
            int opaque = 0;
            for (uint32_t px : f.argb)
                opaque += (px >> 24) > 128;
            // Of the frame's pixels more than 40 must be mostly opaque, or the cursor would hardly
            // be seen.
            EXPECT_GT(opaque, 40);
        }
    }
}

TEST_F(InGameFolder, ConfigFilesHoldTheDefaults) {
    std::string text;
    ASSERT_TRUE(plat::ReadTextFile("Default.commands", text));
    // Compared as a whole, so an extra binding fails as well; of Renderer.ini only one line is
    // required.
    EXPECT_EQ(text, "C_EscapeMenu DIK_ESCAPE\n");
    ASSERT_TRUE(plat::ReadTextFile("Renderer.ini", text));
    EXPECT_NE(text.find("r_width 800\n"), std::string::npos);
}

TEST_F(InGameFolder, ContactSheetsExistForEveryFamily) {
    for (const char* f : {"creatures", "scenery", "effects", "items", "interface", "charms"}) {
        Decoded img;
        // The sheets lie beside the game folder and not in it, hence the step up from the working
        // directory.
        fs::path p = fs::path("..") / "contact_sheets" / (std::string(f) + ".png");
        std::string bytes;
        EXPECT_TRUE(plat::ReadWholeFile(p.string(), bytes)) << p;
    }
}

// The generator writes the same bytes on every run.
TEST(AssetGenerator, IsDeterministic) {
    const char* game = BRINE_ASSETS_GAME_DIR;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path tmp = fs::temp_directory_path() / ("brine_assetgen_" + std::to_string(::getpid()));
    // Removes what an earlier run with the same id may have left, since every file found here is
    // compared.
    fs::remove_all(tmp);
    // The paths are quoted for the shell, and only four groups are generated, not the whole tree.
    std::string cmd = std::string("\"") + BRINE_ASSETGEN + "\" \"" + tmp.string() + "\" \"" +
                      (tmp / "sheets").string() + "\" effects sounds charms cursors > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int compared = 0;
    for (auto& e : fs::recursive_directory_iterator(tmp)) {
        // The contact sheets go to a folder of their own here and have no counterpart under the
        // game folder.
        if (!e.is_regular_file() || e.path().string().find("/sheets/") != std::string::npos)
            continue;
        // The path relative to the output root finds the same file in the game folder; a file
        // missing there ends the test.
        fs::path rel = fs::relative(e.path(), tmp);
        std::string a, b;
        ASSERT_TRUE(plat::ReadWholeFile(e.path().string(), a));
        ASSERT_TRUE(plat::ReadWholeFile((fs::path(game) / rel).string(), b)) << rel;
        // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
        EXPECT_TRUE(a == b) << rel;
        ++compared;
    }
    // Guards against a generator that writes little or nothing, which the loop alone would accept.
    EXPECT_GT(compared, 100);
    fs::remove_all(tmp);
}

}  // namespace
