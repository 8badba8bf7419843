/*
 * Provides the drawing and output layer that the asset jobs share. A shape helper adds a path,
 * then a paint helper fills or strokes it and leaves the path empty for the next shape.
 * Canvas::Take turns the finished surface into plain RGBA pixels, which WriteImage encodes, writes
 * and cuts into thumbnails. The failure count and the thumbnail list are guarded by one lock, so
 * jobs may share an Output; contact sheets are drawn last, when no more frames are being added.
 */
#include "Core.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace gen {

// Reads hex as 0xRRGGBB and ignores the top byte; alpha comes only from a. For example 0xff8000
// gives 1, 0.502, 0.
Color Rgb(uint32_t hex, double a) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, a};
}

Color Mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Positive f moves towards white, negative towards black, and alpha stays as it was. A channel of
// 0.4 becomes 0.7 at f = 0.5 and 0.2 at f = -0.5. Mix does not clamp, so f should stay within -1
// to 1.
Color Shade(Color c, double f) {
    Color t = f >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    Color m = Mix(c, t, std::fabs(f));
    m.a = c.a;
    return m;
}

Color WithAlpha(Color c, double a) {
    c.a = a;
    return c;
}

// ---- canvas ---------------------------------------------------------------------------------
Canvas::Canvas(int w, int h) : w(w), h(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    // Set once here, so strokes on this canvas get round joins and caps unless a drawer changes
    // them.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Converts cairo's premultiplied 32-bit words into straight RGBA bytes. With opaque set, alpha is
// written as 255 throughout and the bleed is skipped, as no transparent texels remain.
Image Canvas::Take(bool opaque) {
    // Cairo may still hold pending drawing; the pixels may be read only after a flush.
    cairo_surface_flush(surface);
    Image img;
    img.w = w;
    img.h = h;
    img.px.resize(size_t(w) * h * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since cairo may pad them beyond four bytes per pixel.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            int a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            uint8_t* o = &img.px[(size_t(y) * w + x) * 4];
            if (a > 0 && a < 255) {
                // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64
                // gives (64 * 255 + 64) / 128 = 128. Alpha 0 is left out to avoid dividing by
                // zero, and 255 needs no change.
                r = std::min(255, (r * 255 + a / 2) / a);
                g = std::min(255, (g * 255 + a / 2) / a);
                b = std::min(255, (b * 255 + a / 2) / a);
            }
            o[0] = uint8_t(r);
            o[1] = uint8_t(g);
            o[2] = uint8_t(b);
            o[3] = opaque ? 255 : uint8_t(a);
        }
    }
    if (opaque)
        return img;
    // Colour bleed: a few passes spread colour into fully transparent texels.
    std::vector<uint8_t> known(size_t(w) * h);
    for (size_t i = 0; i < known.size(); ++i)
        known[i] = img.px[i * 4 + 3] > 0;
    // Each pass widens the coloured area by one texel, so four passes reach four texels out. Alpha
    // stays 0 there; the colour matters when a texture filter blends across the edge, where black
    // would show as a dark fringe.
    for (int pass = 0; pass < 4; ++pass) {
        // Texels filled in this pass are marked only in next, so they do not feed their neighbours
        // until the following pass and the colour spreads evenly in all directions.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                if (known[i])
                    continue;
                int sr = 0, sg = 0, sb = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                            continue;
                        size_t j = size_t(yy) * w + xx;
                        if (!known[j])
                            continue;
                        sr += img.px[j * 4];
                        sg += img.px[j * 4 + 1];
                        sb += img.px[j * 4 + 2];
                        ++n;
                    }
                if (n) {
                    img.px[i * 4] = uint8_t(sr / n);
                    img.px[i * 4 + 1] = uint8_t(sg / n);
                    img.px[i * 4 + 2] = uint8_t(sb / n);
                    next[i] = 1;
                }
            }
        known.swap(next);
    }
    return img;
}

// The reverse of Take: overwrites pixels without blending, premultiplies them and crops to the
// smaller of both sizes. A channel of 200 at alpha 128 is stored as 100.
void Canvas::Put(const Image& img) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h && y < img.h; ++y)
        for (int x = 0; x < w && x < img.w; ++x) {
            const uint8_t* p = &img.px[(size_t(y) * img.w + x) * 4];
            uint32_t a = p[3];
            reinterpret_cast<uint32_t*>(data + size_t(y) * stride)[x] =
                (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    // Tells cairo that the pixels were changed behind its back, so it drops anything it had
    // cached.
    cairo_surface_mark_dirty(surface);
}

// Calls fn once per cell, row by row, with the cell scaled to dw by dh design units. A 256-wide
// canvas with 4 columns and dw = 128 has cells of 64 and a scale of 0.5.
void DrawGrid(Canvas& cv, int cols, int rows, double dw, double dh,
              const std::function<void(cairo_t*, int)>& fn) {
    double cw = double(cv.w) / cols, ch = double(cv.h) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            cairo_save(cv.cr);
            cairo_rectangle(cv.cr, c * cw, r * ch, cw, ch);
            // The clip keeps a drawing from spilling into the next frame; cairo_restore lifts it
            // again together with the scale.
            cairo_clip(cv.cr);
            cairo_translate(cv.cr, c * cw, r * ch);
            cairo_scale(cv.cr, cw / dw, ch / dh);
            fn(cv.cr, r * cols + c);
            cairo_restore(cv.cr);
        }
}

// ---- random ---------------------------------------------------------------------------------
Rng::Rng(const std::string& name) : s(1469598103934665603ull) {
    // Hashes the name into the seed in the manner of FNV-1a, so equal names give equal sequences.
    // The unsigned char keeps bytes above 127 from being sign-extended.
    for (unsigned char c : name)
        s = (s ^ c) * 1099511628211ull;
}

// A SplitMix64 step: the state advances by a fixed odd amount and wraps, and the mixing works on a
// copy. Results depend on the order of draws, so an added call shifts those after it.
uint64_t Rng::Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// ---- drawing --------------------------------------------------------------------------------
static void CatmullSegment(cairo_t* cr, P p0, P p1, P p2, P p3) {
    // Turns one Catmull-Rom span from p1 to p2 into a Bezier curve; the current point must already
    // be p1. Neighbouring spans share the tangent at their joint, so the line has no corner there.
    // Evenly spaced x of 0, 1, 2, 3 gives controls at 1.33 and 1.67.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
}

void SmoothClosed(cairo_t* cr, const std::vector<P>& pts) {
    size_t n = pts.size();
    if (n < 3)
        return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    // Indices wrap around: with four points the last span uses 2, 3, 0, 1 and ends where the path
    // began.
    for (size_t i = 0; i < n; ++i)
        CatmullSegment(cr, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    cairo_close_path(cr);
}

void SmoothOpen(cairo_t* cr, const std::vector<P>& pts) {
    size_t n = pts.size();
    if (n < 2)
        return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    // The end points stand in for their missing neighbours, so the curve starts at the first point
    // and stops at the last.
    for (size_t i = 0; i + 1 < n; ++i)
        CatmullSegment(cr, pts[i ? i - 1 : 0], pts[i], pts[i + 1], pts[std::min(n - 1, i + 2)]);
}

void Polygon(cairo_t* cr, const std::vector<P>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, pts[i].x, pts[i].y);
        else
            cairo_line_to(cr, pts[i].x, pts[i].y);
    }
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    // A zero scale would put the cairo context into an error state that blocks later drawing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path keeps its shape after the restore, so a later stroke has an even width instead of
    // being stretched with the ellipse.
    cairo_restore(cr);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: a box of 40 by 10 with r = 8 gets a radius of 5. Cairo
    // joins the four arcs with straight lines by itself.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

static void SetColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Paints the current path with a gradient and an optional outline, then clears it. The path must
// be complete before the call, because its extents place the light.
void Shaded(cairo_t* cr, Color c, double outline, double light, double dark, double rim) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // The light sits at 35 percent of the width and 30 percent of the height, so shapes appear lit
    // from the upper left.
    double cx = x0 + (x1 - x0) * 0.35, cy = y0 + (y1 - y0) * 0.3;
    double rad = std::hypot(x1 - x0, y1 - y0) * 0.75;
    // The lower limit keeps the gradient radius above zero when the path is empty or tiny.
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(rad, 0.5));
    Color l = Shade(c, light), d = Shade(c, -dark);
    cairo_pattern_add_color_stop_rgba(pat, 0, l.r, l.g, l.b, l.a);
    cairo_pattern_add_color_stop_rgba(pat, 0.55, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(pat, 1, d.r, d.g, d.b, d.a);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    if (outline > 0) {
        Color o = Shade(c, -rim);
        o.a = std::min(1.0, c.a + 0.2);
        SetColor(cr, o);
        cairo_set_line_width(cr, outline);
        cairo_stroke_preserve(cr);
    }
    // Both paint calls above preserve the path, so it has to be dropped here or the next shape
    // would be joined to it.
    cairo_new_path(cr);
}

void Flat(cairo_t* cr, Color c) {
    SetColor(cr, c);
    cairo_fill(cr);
}

void Outline(cairo_t* cr, Color c, double width) {
    SetColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Fades white from alpha to nothing. The gradient is made on a unit circle and stretched by the
// matrix, which makes it elliptical. The arc joins any path still pending, so none should be.
void Highlight(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
    cairo_set_source(cr, pat);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

// A round halo whose strength comes from alpha; the alpha inside c is ignored. The middle stop
// lets it fall quickly near the centre and slowly outside. Like Highlight, it expects an empty
// path.
void Glow(cairo_t* cr, double x, double y, double r, Color c, double alpha) {
    if (r <= 0)
        return;
    cairo_pattern_t* pat = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, pat);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

void Label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color c, bool bold,
           const char* face) {
    cairo_save(cr);
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box rather than the text origin. With width 10 and bearing 1 at cx = 50
    // the origin goes to 44, so the ink covers 45 to 55.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    SetColor(cr, c);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// ---- output ---------------------------------------------------------------------------------
static void AppendToString(void* ctx, void* data, int size) {
    // The stb encoders may hand over their output in several pieces, so each call appends.
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
}

static Image Thumbnail(const Image& img, double x0, double y0, double cw, double ch, double dispW,
                       double dispH, int box) {
    // Fits the longer displayed side to box: 64 by 32 with box 96 becomes 96 by 48. Very thin
    // cells still get at least one texel.
    double s = box / std::max(dispW, dispH);
    int tw = std::max(1, int(dispW * s)), th = std::max(1, int(dispH * s));
    Image t;
    t.w = tw;
    t.h = th;
    t.px.resize(size_t(tw) * th * 4);
    // Box filter over the source texels that fall into each thumbnail texel.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            double sx0 = x0 + cw * x / tw, sx1 = x0 + cw * (x + 1) / tw;
            double sy0 = y0 + ch * y / th, sy1 = y0 + ch * (y + 1) / th;
            // At least one source texel is taken even when the thumbnail is larger than the cell.
            // For a cell of 64 shown at 96, texel 1 covers 0.67 to 1.33 and so reads source
            // columns 0 and 1.
            int ix0 = int(sx0), ix1 = std::max(ix0 + 1, int(std::ceil(sx1)));
            int iy0 = int(sy0), iy1 = std::max(iy0 + 1, int(std::ceil(sy1)));
            double acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int yy = iy0; yy < iy1 && yy < img.h; ++yy)
                for (int xx = ix0; xx < ix1 && xx < img.w; ++xx) {
                    const uint8_t* p = &img.px[(size_t(yy) * img.w + xx) * 4];
                    double a = p[3] / 255.0;
                    // Colours are weighted by alpha so that transparent texels do not tint the
                    // result; alpha itself is averaged over all n texels.
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                    ++n;
                }
            uint8_t* o = &t.px[(size_t(y) * tw + x) * 4];
            if (acc[3] > 0) {
                o[0] = uint8_t(acc[0] / acc[3]);
                o[1] = uint8_t(acc[1] / acc[3]);
                o[2] = uint8_t(acc[2] / acc[3]);
            }
            o[3] = n ? uint8_t(255 * acc[3] / n) : 0;
        }
    return t;
}

// Counts the failure and lets the run go on. It takes the lock itself, so it must not be called
// while the lock is held: std::mutex is not recursive.
void Output::Fail(const std::string& what) {
    std::lock_guard<std::mutex> g(lock);
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    ++failures;
}

void Output::WriteBytes(const std::string& rel, const std::string& bytes) {
    fs::path p = fs::path(root) / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // Unchanged files keep their time stamps, so the build stays incremental downstream.
    {
        // The inner scope closes this stream before the same file is opened for writing.
        std::ifstream in(p, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes)
                return;
        }
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        Fail("cannot write " + p.string());
}

void Output::WriteImage(const std::string& rel, const Image& img, Fmt fmt, const std::string& family,
                        int cols, int rows, bool squareCells) {
    // The file is encoded in memory first, so WriteBytes can compare it with the one on disk, and
    // a failed encode leaves the old file untouched.
    std::string bytes;
    int ok = 0;
    if (fmt == Fmt::Png) {
        ok = stbi_write_png_to_func(AppendToString, &bytes, img.w, img.h, 4, img.px.data(), img.w * 4);
    } else if (fmt == Fmt::Tga) {
        ok = stbi_write_tga_to_func(AppendToString, &bytes, img.w, img.h, 4, img.px.data());
    } else {
        // JPEG has no alpha, so only the three colour channels are passed on.
        std::vector<uint8_t> rgb(size_t(img.w) * img.h * 3);
        for (size_t i = 0; i < size_t(img.w) * img.h; ++i)
            for (int k = 0; k < 3; ++k)
                rgb[i * 3 + k] = img.px[i * 4 + k];
        ok = stbi_write_jpg_to_func(AppendToString, &bytes, img.w, img.h, 3, rgb.data(), 92);
    }
    if (!ok) {
        Fail("cannot encode " + rel);
        return;
    }
    WriteBytes(rel, bytes);
    if (!family.empty())
        AddToSheet(family, rel, img, cols, rows, squareCells);
}

void Output::AddToSheet(const std::string& family, const std::string& rel, const Image& img, int cols,
                        int rows, bool squareCells) {
    double cw = double(img.w) / cols, ch = double(img.h) / rows;
    // squareCells changes only the shape of the thumbnail, for frames whose cells are not square
    // in the texture but are shown that way.
    double dispH = squareCells ? cw : ch;
    // More than 64 frames get smaller thumbnails: 8 by 8 still uses 96, 16 by 8 uses 64.
    int box = (cols * rows > 64) ? 64 : 96;
    // Thumbnails are made before the lock is taken, so other jobs wait only while the finished
    // frames are moved over.
    std::vector<std::pair<std::string, SheetFrame>> mine;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            SheetFrame f;
            f.file = rel;
            f.frame = r * cols + c;
            f.thumb = Thumbnail(img, c * cw, r * ch, cw, ch, cw, dispH, box);
            mine.emplace_back(family, std::move(f));
        }
    std::lock_guard<std::mutex> g(lock);
    for (auto& m : mine)
        frames.push_back(std::move(m));
}

// Reads frames without the lock and keeps pointers into it, so it must run after the jobs have
// finished.
void Output::WriteContactSheets() {
    std::map<std::string, std::vector<const SheetFrame*>> byFamily;
    for (auto& f : frames)
        byFamily[f.first].push_back(&f.second);
    std::error_code ec;
    fs::create_directories(sheetRoot, ec);
    for (auto& [family, list] : byFamily) {
        // Jobs may add frames in any order; sorting by file and frame gives the same sheet each
        // time.
        std::sort(list.begin(), list.end(), [](const SheetFrame* a, const SheetFrame* b) {
            return a->file != b->file ? a->file < b->file : a->frame < b->frame;
        });
        const int cell = 112, labelH = 22, cols = 16;
        // Rounds up, so 17 frames take two rows and the sheet is 2 * 134 + 40 = 308 high. The 40
        // at the top holds the family name.
        int rowsN = int((list.size() + cols - 1) / cols);
        int W = cols * cell, H = rowsN * (cell + labelH) + 40;
        Canvas cv(W, H);
        cairo_t* cr = cv.cr;
        // Checkered backdrop so alpha reads.
        for (int y = 0; y < H; y += 8)
            for (int x = 0; x < W; x += 8) {
                cairo_rectangle(cr, x, y, 8, 8);
                Flat(cr, ((x / 8 + y / 8) & 1) ? Rgb(0x3a4654) : Rgb(0x2e3844));
            }
        Label(cr, family, W / 2.0, 20, 18, pal::Text);
        for (size_t i = 0; i < list.size(); ++i) {
            const SheetFrame& f = *list[i];
            int cx = int(i % cols) * cell, cy = 40 + int(i / cols) * (cell + labelH);
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.thumb.w, f.thumb.h);
            unsigned char* d = cairo_image_surface_get_data(s);
            int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < f.thumb.h; ++y)
                for (int x = 0; x < f.thumb.w; ++x) {
                    const uint8_t* p = &f.thumb.px[(size_t(y) * f.thumb.w + x) * 4];
                    uint32_t a = p[3];
                    // Thumbnails hold straight alpha, so the colours are premultiplied again for
                    // cairo.
                    uint32_t v =
                        (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
                    reinterpret_cast<uint32_t*>(d + size_t(y) * stride)[x] = v;
                }
            cairo_surface_mark_dirty(s);
            // Leaves a margin of 4 around the longer side: a 96 by 48 thumbnail is drawn 104 by 52
            // and centred in its cell.
            double scale = double(cell - 8) / std::max(f.thumb.w, f.thumb.h);
            cairo_save(cr);
            cairo_translate(cr, cx + (cell - f.thumb.w * scale) / 2, cy + (cell - f.thumb.h * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            // Released only after painting; the context keeps its own reference for as long as it
            // needs the source.
            cairo_surface_destroy(s);
            // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole
            // name is kept.
            std::string name = f.file.substr(f.file.find_last_of('/') + 1);
            Label(cr, name + " #" + std::to_string(f.frame), cx + cell / 2.0, cy + cell + 8, 9, pal::Text,
                  false);
        }
        Image img = cv.Take(true);
        std::string bytes;
        stbi_write_png_to_func(AppendToString, &bytes, img.w, img.h, 4, img.px.data(), img.w * 4);
        std::ofstream out(fs::path(sheetRoot) / (family + ".png"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
}

}  // namespace gen
