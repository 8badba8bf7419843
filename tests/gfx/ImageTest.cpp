/*
 * Writes small picture files into a temporary folder, loads them through the img functions and
 * compares texels, sizes and formats. BMP and TGA files are put together byte by byte by the
 * helpers, while PNG and JPEG files come from the library's own savers. Decode gives the plain
 * picture, and LoadTexture goes on to a texture on a recording device, with padding, alpha
 * reduction and the colour key on the way. The fixture collects debug output, and it restores the
 * padding switch that one test turns off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/Debug.h"
#include "platform/formats/Image.h"
#include "platform/record/RecordingDevice.h"
#include "support/TempFolder.h"

using namespace plat;

namespace {

// Low byte first, as BMP and TGA store their numbers; Le32 puts the low half first, so 0x01020304
// becomes 04 03 02 01.
std::string Le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A 24-bit bottom-up BMP of w x h pixels of one colour.
std::string Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // BMP rows are filled up to a multiple of four bytes: 3 pixels are 9 bytes, stored as 12.
    int row = (w * 3 + 3) & ~3;
    std::string px;
    for (int y = 0; y < h; ++y) {
        std::string line;
        for (int x = 0; x < w; ++x) {
            line += static_cast<char>(b);
            line += static_cast<char>(g);
            line += static_cast<char>(r);
        }
        line.resize(static_cast<size_t>(row), '\0');
        px += line;
    }
    // The 40-byte info header: its own size, width, height, one plane, 24 bits a pixel, no
    // compression. A positive height means the rows run bottom-up.
    std::string h40 = Le32(40) + Le32(static_cast<uint32_t>(w)) + Le32(static_cast<uint32_t>(h)) + Le16(1) +
                      Le16(24) + Le32(0) + Le32(static_cast<uint32_t>(px.size())) + Le32(2835) + Le32(2835) +
                      Le32(0) + Le32(0);
    // The pixels start at 54, after the 14-byte file header and the 40-byte info header. A 3 x 2
    // picture has 24 bytes of pixels and 78 in all.
    return "BM" + Le32(static_cast<uint32_t>(14 + 40 + px.size())) + Le32(0) + Le32(54) + h40 + px;
}

// A 32-bit top-left TGA whose pixel (x, y) is argb(x, y).
std::string Tga(int w, int h, uint32_t (*argb)(int, int)) {
    // The length 12 is given because the literal starts with a zero byte and would otherwise be
    // cut to nothing. The braces at the end make two bytes, 32 bits a pixel and the descriptor for
    // 8 alpha bits and a top-left origin; round brackets would make 32 copies of one character.
    std::string out = std::string("\0\0\2\0\0\0\0\0\0\0\0\0", 12) + Le16(static_cast<unsigned>(w)) +
                      Le16(static_cast<unsigned>(h)) + std::string{32, 0x28};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out += Le32(argb(x, y));
        }
    }
    return out;
}

}  // namespace

class ImageLoading : public InTempFolder {
  protected:
    void SetUp() override { CaptureDebugOutput(&lines); }
    void TearDown() override {
        // Capturing stops here because lines is destroyed with the fixture. The padding switch
        // outlives a test, so it is put back for the next one.
        CaptureDebugOutput(nullptr);
        img::SetPadToPowerOfTwo(true);
    }
    std::vector<std::string> lines;
    gfx::RecordingDevice device;
};

TEST_F(ImageLoading, PngKeepsAlphaAndPadsToAPowerOfTwo) {
    std::vector<uint32_t> px(3 * 5, 0x80102030u);
    px[2] = 0xFFFF0000u;  // (2, 0)
    ASSERT_TRUE(img::SavePng("a.png", px.data(), 3, 5));
    img::ImageInfo info;
    // info receives the size before padding, 3 x 5, while the texture's own description gives 4 x
    // 8.
    auto t = img::LoadTexture(device, "A.PNG", gfx::Format::A8R8G8B8, gfx::Pool::Managed, 0, &info);
    ASSERT_TRUE(t) << "letter case is resolved when the file is opened";
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 5u);
    EXPECT_EQ(t->GetLevelDesc().width, 4u);
    EXPECT_EQ(t->GetLevelDesc().height, 8u);
    gfx::LockedRect r;
    ASSERT_TRUE(t->LockRect(r, true));
    auto* texels = static_cast<const uint32_t*>(r.bits);
    EXPECT_EQ(texels[0], 0x80102030u);
    // Rows are four texels wide after padding, so index 3 is the added column and 4 * 7 starts the
    // last added row.
    EXPECT_EQ(texels[2], 0xFFFF0000u);
    EXPECT_EQ(texels[3], 0u) << "padding is transparent black";
    EXPECT_EQ(texels[4 * 7], 0u);
    t->UnlockRect();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Padded A.PNG from 3x5 to 4x8");

    img::SetPadToPowerOfTwo(false);
    auto flat = img::LoadTexture(device, "a.png", gfx::Format::A8R8G8B8, gfx::Pool::Managed, 0, nullptr);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetLevelDesc().width, 3u);
}

TEST_F(ImageLoading, Dxt3CutsAlphaToFourBitsAndKeepsColour) {
    // Alpha is rounded to the nearest of 16 steps of 17. 8 / 17 is 0.47 and goes to 0, 9 / 17 is
    // 0.53 and goes to 17; likewise 246 falls to 14 * 17 = 238 and 247 rises to 255.
    EXPECT_EQ(img::QuantiseAlpha4(0), 0);
    EXPECT_EQ(img::QuantiseAlpha4(8), 0);
    EXPECT_EQ(img::QuantiseAlpha4(9), 17);
    EXPECT_EQ(img::QuantiseAlpha4(128), 136);
    EXPECT_EQ(img::QuantiseAlpha4(246), 238);
    EXPECT_EQ(img::QuantiseAlpha4(247), 255);
    EXPECT_EQ(img::QuantiseAlpha4(255), 255);
    // x + 2 * y is the texel's index, so only texel 1 gets alpha 7. The others have 240, which
    // rounds to 14 * 17 = 238, or 0xEE.
    folder.Write("q.tga", Tga(2, 2, [](int x, int y) -> uint32_t {
                     return (x + 2 * y == 1 ? 0x07u : 0xF0u) << 24 | 0x123456u;
                 }));
    auto t = img::LoadTexture(device, "q.tga", gfx::Format::DXT3, gfx::Pool::Managed, 0, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetLevelDesc().format, gfx::Format::DXT3);
    // Even for DXT3 the recorded texels are read as 32-bit values, so the colour can be compared
    // exactly.
    auto* texels = reinterpret_cast<const uint32_t*>(t->Texels().data());
    EXPECT_EQ(texels[0], 0xEE123456u);
    EXPECT_EQ(texels[1], 0x00123456u) << "alpha 7 drops below the alpha test at 2";
}

TEST_F(ImageLoading, TgaRowsAreTopDownAndBmpIsOpaque) {
    folder.Write("o.tga",
                 Tga(1, 2, [](int, int y) -> uint32_t { return y == 0 ? 0xFFFF0000u : 0xFF0000FFu; }));
    img::Image image;
    ASSERT_TRUE(img::Decode("o.tga", image));
    EXPECT_EQ(image.argb[0], 0xFFFF0000u);
    EXPECT_EQ(image.argb[1], 0xFF0000FFu);
    folder.Write("s.bmp", Bmp(3, 2, 10, 20, 30));
    ASSERT_TRUE(img::Decode("s.bmp", image));
    EXPECT_EQ(image.width, 3u);
    // Pixel 5 is the last of the second row, so it is right only if the three filler bytes of the
    // first row were skipped. The file has no alpha; 0xFF is filled in.
    EXPECT_EQ(image.argb[5], 0xFF0A141Eu);
}

TEST_F(ImageLoading, JpegDecodes) {
    std::vector<uint32_t> px(16 * 8, 0xFF8040C0u);
    ASSERT_TRUE(img::SaveJpeg("w.jpg", px.data(), 16, 8, 95));
    img::Image image;
    ASSERT_TRUE(img::Decode("w.jpg", image));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_EQ(image.argb[0] >> 24, 0xFFu);
    // JPEG loses detail, so the red value may be off by 6; alpha must be exact.
    EXPECT_NEAR(static_cast<int>((image.argb[0] >> 16) & 0xFF), 0x80, 6);
}

TEST_F(ImageLoading, BadFilesFailWithoutDecoding) {
    // The PNG signature, then the length 13 and the name of the header chunk; the size follows,
    // high byte first, which is why be is used and not Le32.
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    folder.Write("huge.png", png + be(9000) + be(10) + std::string(40, '\0'));
    folder.Write("garbage.png", png + be(4) + be(4) + std::string(40, '\x55'));
    std::vector<uint32_t> px(4 * 4, 0xFF102030u);
    ASSERT_TRUE(img::SavePng("small.png", px.data(), 4, 4));
    // The first 33 bytes are the 8-byte signature and the 25-byte header chunk (length 4, name 4,
    // data 13, checksum 4). The false chunk goes in right behind them, where the next length is
    // expected.
    std::string good = folder.Read("small.png");
    // A chunk claiming two gigabytes after the header.
    folder.Write("longchunk.png", good.substr(0, 33) + be(0x7FFFFFF0u) + "zzZz" + good.substr(33));
    folder.Write("empty.tga", "");
    // 18 bytes claiming 7681 x 8192 run-length pixels: the decoder would make the whole picture.
    folder.Write("tinyhuge.tga", std::string("\0 \n<sxg\0\0\0\0\1\1\x1e\0  \b", 18));
    folder.Write("notes.txt", "hello");
    // Width and height stand at offsets 18 and 22, hence the 16 bytes after BM. The height
    // 0xFFFFFFFF is -1 when read as signed.
    folder.Write("huge.bmp",
                 "BM" + std::string(16, '\0') + Le32(100) + Le32(0xFFFFFFFFu) + std::string(40, '\0'));
    // A damaged JPEG whose bytes hold "<svg": taken for a drawing, it leaked in that decoder.
    folder.Write("drawing.jpg", "\xff\xd8" + std::string(133, '\xff') + "\xce" + std::string(46, '\x02') +
                                    "<svg" + std::string(19, '\x02') + "\xc8\xff\xd9");
    img::Image image;
    // missing.png is never written, so a file that isn't there is covered as well.
    for (const char* name : {"huge.png", "garbage.png", "longchunk.png", "empty.tga", "tinyhuge.tga",
                             "notes.txt", "missing.png", "huge.bmp", "drawing.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(img::Decode(name, image));
        // Both ways in are tried on each file: Decode reports false and LoadTexture gives back
        // null.
        EXPECT_EQ(img::LoadTexture(device, name, gfx::Format::DXT3, gfx::Pool::Managed, 0, nullptr), nullptr);
    }
}

TEST_F(ImageLoading, ColourKeyAndDefaultPool) {
    folder.Write("k.tga",
                 Tga(2, 1, [](int x, int) -> uint32_t { return x == 0 ? 0xFF00FF00u : 0xFF112233u; }));
    auto t =
        img::LoadTexture(device, "k.tga", gfx::Format::A8R8G8B8, gfx::Pool::Default, 0xFF00FF00u, nullptr);
    ASSERT_TRUE(t);
    gfx::LockedRect r;
    // A default-pool texture can't be locked and keeps no texels here, so the colour key's effect
    // is checked on a managed copy.
    EXPECT_FALSE(t->LockRect(r, true));
    EXPECT_TRUE(t->Texels().empty());
    auto m =
        img::LoadTexture(device, "k.tga", gfx::Format::A8R8G8B8, gfx::Pool::Managed, 0xFF00FF00u, nullptr);
    auto* texels = reinterpret_cast<const uint32_t*>(m->Texels().data());
    // The texel equal to the key becomes 0, losing its colour as well as its alpha; the other is
    // unchanged.
    EXPECT_EQ(texels[0], 0u);
    EXPECT_EQ(texels[1], 0xFF112233u);
}
