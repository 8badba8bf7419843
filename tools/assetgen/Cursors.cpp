// The three animated cursors: RIFF "ACON" files whose frames are complete 32 x 32 .cur images
// (32-bit colour with alpha plus the 1-bit mask), hotspot in the directory entry.
#include "Core.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// Draws three animated cursors with cairo and packs their frames into nested RIFF chunks.
// AddCursorJobs queues one job per cursor; each runs MakeCursor, which draws every frame on its
// own canvas, turns the images into cursor files and wraps them as one animation, then draws the
// same frames again for a contact sheet. Numbers are appended byte by byte, lowest first, so the
// output does not depend on the machine's byte order. The drawing functions work in a 32 x 32
// space with y pointing down.
void Put16(std::string& s, uint32_t v) {
    s += char(v & 255);
    s += char((v >> 8) & 255);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

// Expects a 32 x 32 image with four bytes per pixel: n doubles as the row stride, and nothing
// checks the size. The result is 22 + 40 + 4096 + 128 = 4286 bytes.
std::string CurFile(const Image& img, int hotX, int hotY) {
    const int n = 32;
    std::string bmp;
    Put32(bmp, 40);
    Put32(bmp, n);
    Put32(bmp, n * 2);  // colour and mask stacked
    Put16(bmp, 1);
    Put16(bmp, 32);
    Put32(bmp, 0);
    Put32(bmp, n * n * 4 + n * 4);
    for (int i = 0; i < 4; ++i)
        Put32(bmp, 0);
    // Rows go bottom up and channels blue first, as a bitmap with positive height requires.
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const uint8_t* p = &img.px[(size_t(y) * n + x) * 4];
            bmp += char(p[2]);
            bmp += char(p[1]);
            bmp += char(p[0]);
            bmp += char(p[3]);
        }
    for (int y = n - 1; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t bits = 0;
            // A set mask bit means transparent, leftmost pixel in the top bit: x = 10 is byte 1, b
            // = 2, bit 0x20. Four bytes per row need no padding.
            for (int b = 0; b < 8; ++b)
                if (img.px[(size_t(y) * n + byte * 8 + b) * 4 + 3] < 128)
                    bits |= uint8_t(0x80 >> b);
            bmp += char(bits);
        }
    std::string cur;
    Put16(cur, 0);
    Put16(cur, 2);
    Put16(cur, 1);
    cur += char(n);
    cur += char(n);
    cur += char(0);
    cur += char(0);
    // In a cursor these two fields hold the hotspot; an icon keeps planes and bit depth here.
    Put16(cur, uint32_t(hotX));
    Put16(cur, uint32_t(hotY));
    Put32(cur, uint32_t(bmp.size()));
    // The bitmap starts after the 6-byte header and one 16-byte entry.
    Put32(cur, 22);
    return cur + bmp;
}

std::string Chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    Put32(s, uint32_t(body.size()));
    s += body;
    // The pad byte keeps chunks on even offsets but is not counted in the size: a 5-byte body
    // stores 5 and takes 14 bytes.
    if (body.size() % 2)
        s += char(0);
    return s;
}

std::string AniFile(const std::vector<Image>& frames, int hotX, int hotY, int jiffies) {
    std::string anih;
    Put32(anih, 36);
    Put32(anih, uint32_t(frames.size()));
    // Steps equal frames, so they play in stored order without a sequence chunk.
    Put32(anih, uint32_t(frames.size()));
    for (int i = 0; i < 4; ++i)
        Put32(anih, 0);
    Put32(anih, uint32_t(jiffies));
    Put32(anih, 1);  // frames are icon resources
    std::string list = "fram";
    for (auto& f : frames)
        list += Chunk("icon", CurFile(f, hotX, hotY));
    std::string body = "ACON" + Chunk("anih", anih) + Chunk("LIST", list);
    return Chunk("RIFF", body);
}

void Arrow(cairo_t* cr, double shimmer) {
    std::vector<P> pts = {{1, 1}, {1, 23}, {7, 18}, {11, 28}, {15, 26}, {11, 17}, {19, 17}};
    Polygon(cr, pts);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 20, 28);
    cairo_pattern_add_color_stop_rgb(pat, 0, 1, 0.96, 0.8);
    // The clamp keeps the white band strictly between the two end colours, even at 0 and 1.
    cairo_pattern_add_color_stop_rgb(pat, std::clamp(shimmer, 0.05, 0.95), 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.95, 0.76, 0.3);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    cairo_set_source_rgb(cr, 0.08, 0.16, 0.26);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void Portal(cairo_t* cr, double phase) {
    Glow(cr, 16, 16, 15, pal::Sea, 0.7);
    for (int arm = 0; arm < 3; ++arm) {
        std::vector<P> pts;
        for (int k = 0; k <= 10; ++k) {
            double t = k / 10.0, a = phase + arm * 2 * kPi / 3 + t * 3.6, r = 2 + t * 12;
            pts.push_back({16 + std::cos(a) * r, 16 + std::sin(a) * r});
        }
        SmoothOpen(cr, pts);
        Outline(cr, Rgb(0x0b2545), 3.5);
        SmoothOpen(cr, pts);
        Outline(cr, Rgb(0xd8f7fb), 1.8);
    }
}

void Target(cairo_t* cr, double phase) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 16, 16, 10, 0, 2 * kPi);
    Outline(cr, Rgb(0x3a0a08), 4);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 16, 16, 10, 0, 2 * kPi);
    Outline(cr, pal::Coral, 2);
    for (int k = 0; k < 4; ++k) {
        double a = phase + k * kPi / 2;
        cairo_move_to(cr, 16 + std::cos(a) * 6, 16 + std::sin(a) * 6);
        cairo_line_to(cr, 16 + std::cos(a) * 15, 16 + std::sin(a) * 15);
        Outline(cr, Rgb(0x3a0a08), 3.5);
        cairo_move_to(cr, 16 + std::cos(a) * 6, 16 + std::sin(a) * 6);
        cairo_line_to(cr, 16 + std::cos(a) * 15, 16 + std::sin(a) * 15);
        Outline(cr, Rgb(0xfff1e0), 1.5);
    }
}

void MakeCursor(Output& out, const char* path, int hx, int hy, int nFrames, int jiffies,
                const std::function<void(cairo_t*, int)>& draw) {
    std::vector<Image> frames;
    for (int f = 0; f < nFrames; ++f) {
        Canvas cv(32, 32);
        draw(cv.cr, f);
        frames.push_back(cv.Take());
    }
    out.WriteBytes(path, AniFile(frames, hx, hy, jiffies));
    // Contact sheet: the frames side by side.
    Canvas strip(32 * nFrames, 32);
    for (int f = 0; f < nFrames; ++f) {
        // Without the save and restore the shifts would add up, putting frame 2 at 96 instead of
        // 64.
        cairo_save(strip.cr);
        cairo_translate(strip.cr, 32 * f, 0);
        draw(strip.cr, f);
        cairo_restore(strip.cr);
    }
    out.AddToSheet("interface", path, strip.Take(), nFrames, 1);
}

}  // namespace

void AddCursorJobs(JobList& jobs) {
    jobs.push_back([](Output& out) {
        MakeCursor(out, "Textures/GUI/NormalCursor.ani", 1, 1, 6, 8,
                   [](cairo_t* cr, int f) { Arrow(cr, f / 5.0); });
    });
    jobs.push_back([](Output& out) {
        // Eight steps of 15 degrees make 120, the spacing of the arms, so the loop closes without
        // a jump.
        MakeCursor(out, "Textures/GUI/EnterCursor.ani", 16, 16, 8, 5,
                   [](cairo_t* cr, int f) { Portal(cr, -f * kPi / 12); });
    });
    jobs.push_back([](Output& out) {
        // Four steps of 22.5 degrees make a quarter turn, which maps the four ticks onto
        // themselves.
        MakeCursor(out, "Textures/GUI/AttackCursor.ani", 16, 16, 4, 6,
                   [](cairo_t* cr, int f) { Target(cr, f * kPi / 8); });
    });
}

}  // namespace gen
