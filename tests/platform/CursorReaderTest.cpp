#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/Cursor.h"
#include "platform/formats/Image.h"
#include "platform/pure/Crt.h"
#include "support/TempFolder.h"

namespace {

void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A .cur (type 2) or .ico (type 1) file with one w x h image: 32 bpp with alpha, or 1 bpp
// with a two-colour palette and an AND mask.
std::string IconFile(int type, int w, int h, int bpp, uint32_t colour, int hotX, int hotY) {
    std::string dib;
    Put32(dib, 40);
    Put32(dib, static_cast<uint32_t>(w));
    Put32(dib, static_cast<uint32_t>(h * 2));
    Put16(dib, 1);
    Put16(dib, static_cast<uint32_t>(bpp));
    for (int i = 0; i < 6; ++i) {
        Put32(dib, 0);
    }
    if (bpp == 1) {
        Put32(dib, 0x00000000);  // black
        Put32(dib, colour);
    }
    int xorStride = (w * bpp + 31) / 32 * 4;
    int andStride = (w + 31) / 32 * 4;
    for (int y = 0; y < h; ++y) {  // bottom-up rows
        std::string row(static_cast<size_t>(xorStride), '\0');
        for (int x = 0; x < w; ++x) {
            if (bpp == 32) {
                for (int b = 0; b < 4; ++b) {
                    row[static_cast<size_t>(x * 4 + b)] = static_cast<char>((colour >> (8 * b)) & 0xFF);
                }
            } else {
                row[static_cast<size_t>(x / 8)] =
                    static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        dib += row;
    }
    for (int y = 0; y < h; ++y) {
        // Left half transparent in the mask.
        std::string row(static_cast<size_t>(andStride), '\0');
        for (int x = 0; x < w / 2; ++x) {
            row[static_cast<size_t>(x / 8)] =
                static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
        }
        dib += row;
    }
    std::string f;
    Put16(f, 0);
    Put16(f, static_cast<uint32_t>(type));
    Put16(f, 1);
    f += static_cast<char>(w);
    f += static_cast<char>(h);
    f += '\0';
    f += '\0';
    Put16(f, static_cast<uint32_t>(hotX));
    Put16(f, static_cast<uint32_t>(hotY));
    Put32(f, static_cast<uint32_t>(dib.size()));
    Put32(f, 22);
    return f + dib;
}

std::string Chunk(const char* id, const std::string& body) {
    std::string c(id, 4);
    Put32(c, static_cast<uint32_t>(body.size()));
    c += body;
    if (body.size() & 1) {
        c += '\0';
    }
    return c;
}

std::string Words(std::initializer_list<uint32_t> v) {
    std::string s;
    for (uint32_t w : v) {
        Put32(s, w);
    }
    return s;
}

std::string AniFile(const std::vector<std::string>& icons, uint32_t steps, uint32_t rate, uint32_t flags,
                    const std::string& extra) {
    std::string anih = Words({36, static_cast<uint32_t>(icons.size()), steps, 0, 0, 0, 0, rate, flags});
    std::string fram = "fram";
    for (const std::string& i : icons) {
        fram += Chunk("icon", i);
    }
    std::string body = "ACON" + Chunk("anih", anih) + extra + Chunk("LIST", fram);
    std::string f = "RIFF";
    Put32(f, static_cast<uint32_t>(body.size()));
    return f + body;
}

std::string GoodAni() {
    return AniFile({IconFile(2, 32, 32, 32, 0xFF112233, 5, 7), IconFile(2, 32, 32, 32, 0x80445566, 5, 7)}, 3,
                   6, 3, Chunk("rate", Words({10, 20, 30})) + Chunk("seq ", Words({0, 1, 0})));
}

TEST(CursorReader, ReadsFramesRatesAndSequence) {
    plat::AnimatedCursorData d;
    ASSERT_TRUE(plat::ParseAnimatedCursor(GoodAni(), d));
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.sequence, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(d.rates, (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(d.frames[0].hotX, 5);
    EXPECT_EQ(d.frames[0].hotY, 7);
    EXPECT_EQ(d.frames[0].argb.size(), 32u * 32u);
    EXPECT_EQ(d.frames[0].argb[0], 0xFF112233u);
    EXPECT_EQ(d.frames[1].argb[32 * 32 - 1], 0x80445566u);  // its own alpha, mask ignored
}

TEST(CursorReader, WithoutRateOrSequenceStepsThroughTheFramesAtTheHeaderRate) {
    plat::AnimatedCursorData d;
    ASSERT_TRUE(plat::ParseAnimatedCursor(
        AniFile({IconFile(2, 32, 32, 32, 0xFF000001, 0, 0), IconFile(2, 32, 32, 32, 0xFF000002, 0, 0)}, 0, 8,
                1, ""),
        d));
    EXPECT_EQ(d.sequence, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(d.rates, (std::vector<uint32_t>{8, 8}));
}

TEST(CursorReader, SmallMaskedImagesAreScaledWithTheirHotSpot) {
    plat::CursorImage img;
    ASSERT_TRUE(plat::ParseIconImage(IconFile(2, 16, 16, 1, 0x00FF0000, 3, 4), img));
    EXPECT_EQ(img.hotX, 6);
    EXPECT_EQ(img.hotY, 8);
    EXPECT_EQ(img.argb[0], 0u);            // left half: transparent by the mask
    EXPECT_EQ(img.argb[31], 0xFFFF0000u);  // right half: the palette colour, opaque
    EXPECT_EQ(img.argb[31 * 32 + 16], 0xFFFF0000u);
    // An icon (type 1) has its hot spot in the middle.
    ASSERT_TRUE(plat::ParseIconImage(IconFile(1, 32, 32, 32, 0xFF010203, 0, 0), img));
    EXPECT_EQ(img.hotX, 16);
    EXPECT_EQ(img.hotY, 16);
}

TEST(CursorReader, EveryTruncationIsRejected) {
    std::string good = GoodAni();
    plat::AnimatedCursorData d;
    for (size_t n = 0; n < good.size(); ++n) {
        // The RIFF size still claims the whole file, so any cut runs a chunk past the end.
        ASSERT_FALSE(plat::ParseAnimatedCursor(good.substr(0, n), d)) << n;
    }
}

TEST(CursorReader, HostileFieldsAreRejected) {
    std::string icon = IconFile(2, 32, 32, 32, 0xFF000000, 0, 0);
    std::vector<std::string> bad;
    // A sequence pointing past the frames.
    bad.push_back(AniFile({icon}, 2, 1, 3, Chunk("seq ", Words({0, 7}))));
    // More steps than frames with no sequence.
    bad.push_back(AniFile({icon}, 5, 1, 1, ""));
    // The header counts more frames than there are.
    {
        std::string f = AniFile({icon}, 1, 1, 1, "");
        f[12 + 8 + 4] = static_cast<char>(0xFF);
        f[12 + 8 + 5] = static_cast<char>(0xFF);
        bad.push_back(f);
    }
    // Raw bitmap frames (icon flag clear).
    bad.push_back(AniFile({icon}, 1, 1, 0, ""));
    // A chunk claiming four gigabytes.
    {
        std::string f = AniFile({icon}, 1, 1, 1, "");
        for (int i = 0; i < 4; ++i) {
            f[16 + static_cast<size_t>(i)] = static_cast<char>(0xFF);
        }
        bad.push_back(f);
    }
    // Icon images that lie about their place, size or shape.
    auto iconWith = [&](size_t at, uint32_t v) {
        std::string i = icon;
        for (int b = 0; b < 4; ++b) {
            i[at + static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
        }
        return AniFile({i}, 1, 1, 1, "");
    };
    bad.push_back(iconWith(18, 0xFFFFFFF0));      // image offset
    bad.push_back(iconWith(14, 0x7FFFFFFF));      // image size
    bad.push_back(iconWith(22 + 4, 0x40000000));  // width
    bad.push_back(iconWith(22 + 8, 0x80000000));  // negative height
    bad.push_back(iconWith(22 + 0, 0xFFFFFFFF));  // header size
    bad.push_back("RIFF\x04\0\0\0ACON");
    bad.push_back(std::string());
    plat::AnimatedCursorData d;
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(plat::ParseAnimatedCursor(bad[i], d)) << i;
    }
}

TEST(CursorReader, RandomDamageNeverReadsOutOfBounds) {
    std::string good = GoodAni();
    plat::Srand(99);
    plat::AnimatedCursorData d;
    for (int round = 0; round < 3000; ++round) {
        std::string f = good;
        int hits = 1 + plat::Rand() % 4;
        for (int h = 0; h < hits; ++h) {
            f[static_cast<size_t>(plat::Rand()) % f.size()] = static_cast<char>(plat::Rand() & 0xFF);
        }
        plat::ParseAnimatedCursor(f, d);  // under the sanitizers: no bad read, whatever the answer
    }
}

uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) {
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}

// A cursor file (type 2) whose one image is stored as a PNG.
std::string PngCursorFile(const std::string& png, int w, int h) {
    std::string f;
    Put16(f, 0);
    Put16(f, 2);
    Put16(f, 1);
    f += static_cast<char>(w & 0xFF);
    f += static_cast<char>(h & 0xFF);
    f += '\0';
    f += '\0';
    Put16(f, 1);
    Put16(f, 2);
    Put32(f, static_cast<uint32_t>(png.size()));
    Put32(f, 22);
    return f + png;
}

TEST(CursorReader, PngImagesAreReadAndOversizedOnesRefusedBeforeDecoding) {
    TempFolder folder;
    std::vector<uint32_t> px(48 * 48, 0xFF00FF00u);
    ASSERT_TRUE(plat::img::SavePng("frame.png", px.data(), 48, 48));
    std::string png = folder.Read("frame.png");
    ASSERT_GE(png.size(), 33u);
    plat::CursorImage img;
    ASSERT_TRUE(plat::ParseIconImage(PngCursorFile(png, 48, 48), img));
    EXPECT_EQ(img.argb[0], 0xFF00FF00u);

    // The header claims a picture far beyond any cursor; the data stays that of 48 x 48.
    auto claim = [&](uint32_t w, uint32_t h) {
        std::string p = png;
        for (int b = 0; b < 4; ++b) {
            p[16 + static_cast<size_t>(b)] = static_cast<char>((w >> (24 - 8 * b)) & 0xFF);
            p[20 + static_cast<size_t>(b)] = static_cast<char>((h >> (24 - 8 * b)) & 0xFF);
        }
        uint32_t crc = Crc32(std::string_view(p).substr(12, 17));
        for (int b = 0; b < 4; ++b) {
            p[29 + static_cast<size_t>(b)] = static_cast<char>((crc >> (24 - 8 * b)) & 0xFF);
        }
        return PngCursorFile(p, 0, 0);
    };
    EXPECT_FALSE(plat::ParseIconImage(claim(1000000, 1000000), img));
    EXPECT_FALSE(plat::ParseIconImage(claim(300, 48), img));
    EXPECT_FALSE(plat::ParseIconImage(claim(0, 48), img));

    // A chunk after the header claims two gigabytes. The decoder would spend seconds reading
    // nothing for it (and say so); the frame is refused before the decoder sees it.
    std::string longChunk = png.substr(0, 33) + std::string("\x7f\xff\xff\xf0zzZz", 8) + png.substr(33);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::ParseIconImage(PngCursorFile(longChunk, 48, 48), img));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Cut inside a chunk: refused; cut just before the end chunk: read as before.
    EXPECT_FALSE(plat::ParseIconImage(PngCursorFile(png.substr(0, 40), 48, 48), img));
    EXPECT_TRUE(plat::ParseIconImage(PngCursorFile(png.substr(0, png.size() - 12), 48, 48), img));
}

TEST(CursorReader, FilesLoadByGamePathAndMissingOnesGiveNoCursor) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "textures/gui");
    folder.Write("textures/gui/normalcursor.ani", GoodAni());
    folder.Write("textures/gui/broken.ani", GoodAni().substr(0, 100));
    plat::Cursor* c = plat::LoadAnimatedCursor("Textures/GUI/NormalCursor.ani");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(plat::CursorData(c)->frames.size(), 2u);
    EXPECT_EQ(plat::LoadAnimatedCursor("Textures/GUI/AttackCursor.ani"), nullptr);
    EXPECT_EQ(plat::LoadAnimatedCursor("Textures/GUI/broken.ani"), nullptr);
    plat::FreeAnimatedCursor(c);
}

}  // namespace
