// Projectiles, pickups, world objects and effects. Projectiles fly toward the right edge of the
// file and are symmetric about the horizontal midline; sprites turned by 180 degrees are stored
// mirrored left to right where they carry writing; unrotated world sprites are stored upside down.
#include "Core.h"

#include <cmath>

namespace gen {
namespace {

// Paints sprites and frame sheets with cairo and writes them out as PNG images. AddEffectJobs
// queues closures that each build a canvas, draw on it with the shape helpers here and then store
// it, through Save or LifeBars. Sheets go through DrawGrid, whose callback paints one cell in that
// cell's own coordinates, chosen by frame index. Later paint covers earlier paint, so glows
// generally come first and outlines or highlights last. Random jitter comes from local generators
// with fixed seeds, so a picture does not depend on which jobs ran before it.
const char* kFamily = "effects";

// Call it once the drawing is finished, as it takes the picture as it stands. The columns and rows
// must match the grid the frames were drawn in; the defaults suit a single sprite.
void Save(Output& out, const char* path, Canvas& cv, int cols = 1, int rows = 1) {
    out.WriteImage(path, cv.Take(), Fmt::Png, kFamily, cols, rows);
}

// Mirrors (sx = -1) or flips (sy = -1) everything drawn after it about the canvas centre.
void Reflect(cairo_t* cr, double w, double h, double sx, double sy) {
    // The shift must precede the scale, since cairo applies the later transform to points first.
    // With w = 256 and sx = -1, x = 26 becomes -26 and then 230; in the other order it would leave
    // the canvas. The transform stays changed for the caller.
    cairo_translate(cr, sx < 0 ? w : 0, sy < 0 ? h : 0);
    cairo_scale(cr, sx, sy);
}

// A flame or breath cone flying right: soft layered lobes from a tail to a bright head.
void Breath(cairo_t* cr, double s, Color outer, Color mid, Color core, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 7; ++i) {
        // The lobes grow as they move right: for s = 64 the centre goes from 12.8 to 47.4 and the
        // radius from 6.4 to 23.7. Only these outer lobes stray from the midline, by at most 3
        // percent of s.
        double x = s * (0.2 + 0.09 * i), r = s * (0.1 + 0.045 * i);
        Glow(cr, x, s / 2 + rng.Range(-1, 1) * s * 0.03, r, outer, 0.55);
    }
    // The hotter layers go on top, each smaller and further forward, which makes the head the
    // brightest part.
    Glow(cr, s * 0.62, s / 2, s * 0.3, mid, 0.85);
    Glow(cr, s * 0.7, s / 2, s * 0.16, core, 1.0);
}

// All sizes are fractions of s. The body is a kite, widest at 0.45 and mirrored about s / 2, so it
// looks the same flipped top to bottom before shading.
void Shard(cairo_t* cr, double s, Color c, Color glow) {
    Glow(cr, s * 0.55, s / 2, s * 0.45, glow, 0.6);
    Polygon(cr, {{s * 0.08, s / 2}, {s * 0.45, s * 0.32}, {s * 0.95, s / 2}, {s * 0.45, s * 0.68}});
    Shaded(cr, c, s / 24, 0.45, 0.2);
    cairo_move_to(cr, s * 0.12, s / 2);
    cairo_line_to(cr, s * 0.9, s / 2);
    Outline(cr, Rgb(0xffffff, 0.6), s / 32);
}

// Pass an even facet count. Corners alternate between the full radius and 0.62 of it, so 6 gives
// three points and 8 gives four; an odd count would put two long corners side by side where the
// ring closes.
void Crystal(cairo_t* cr, double cx, double cy, double r, Color c, int facets) {
    Glow(cr, cx, cy, r * 1.4, c, 0.55);
    std::vector<P> pts;
    for (int k = 0; k < facets; ++k) {
        double a = k * 2 * kPi / facets - kPi / 2;
        double rr = r * (k % 2 ? 0.62 : 1.0);
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    for (int k = 0; k < facets; ++k) {
        P a = pts[k], b = pts[(k + 1) % facets];
        // The direction from the centre to the middle of the facet's outer edge sets its
        // brightness. It peaks at -2.3 radians, which is the upper left with y pointing down, and
        // is lowest on the opposite side.
        double mid = std::atan2((a.y + b.y) / 2 - cy, (a.x + b.x) / 2 - cx);
        Polygon(cr, {{cx, cy}, a, b});
        Flat(cr, Shade(c, 0.45 * std::cos(mid + 2.3)));
    }
    // A pale halo round a dark edge: the gem reads on deep water and on pale alike.
    Polygon(cr, pts);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The dark line drawn next covers only the middle of this one. For r = 22 the widths are 4.4
    // and about 2, leaving some 1.2 pixels of pale halo on either side.
    Outline(cr, Rgb(0xffffff, 0.8), r * 0.2);
    Polygon(cr, pts);
    Outline(cr, Shade(c, -0.65), r * 0.09);
    // The join style belongs to the context, so it is put back to cairo's default for whatever is
    // drawn next.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    Highlight(cr, cx - r * 0.25, cy - r * 0.3, r * 0.25, r * 0.18, 0.7);
}

void SpeechBubble(cairo_t* cr, Color fill, Color rim) {
    // 256 x 64 cell; the tail sits on the left (mirrored on screen by the 180 degree turn).
    RoundRect(cr, 6, 4, 244, 46, 20);
    cairo_move_to(cr, 40, 46);
    cairo_line_to(cr, 26, 62);
    cairo_line_to(cr, 60, 46);
    cairo_close_path(cr);
    Shaded(cr, fill, 2.5, 0.2, 0.12);
    // The rim follows the rounded body alone; the tail keeps the edge it got from the shading.
    RoundRect(cr, 6, 4, 244, 46, 20);
    Outline(cr, rim, 2);
    Highlight(cr, 60, 14, 40, 5, 0.5);
}

void Digit(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill, Color edge) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box, not the text origin. With cx = 64, width 40 and bearing 3 the origin
    // is 41, so the ink runs from 44 to 84. The font and size must be set before measuring.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, edge.a);
    cairo_set_line_width(cr, size * 0.14);
    // The edge is stroked first and the fill then hides its inner half, so at size 200 a 28-pixel
    // stroke shows as 14 pixels around the glyph. Preserving the path lets the fill reuse it.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A tube lit along its middle, so that it reads the same either way up.
void TubeFill(cairo_t* cr, Color c, double y, double h) {
    // Fills and consumes the current path, so the caller lays that down first. y and h must match
    // its vertical extent, or the bright middle stop would miss the centre line.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y, 0, y + h);
    Color edge = Shade(c, -0.25), lit = Shade(c, 0.3);
    cairo_pattern_add_color_stop_rgba(pat, 0, edge.r, edge.g, edge.b, edge.a);
    cairo_pattern_add_color_stop_rgba(pat, 0.3, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(pat, 0.5, lit.r, lit.g, lit.b, lit.a);
    cairo_pattern_add_color_stop_rgba(pat, 0.7, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(pat, 1, edge.r, edge.g, edge.b, edge.a);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

void LifeBars(Output& out, const char* path, Color full, Color empty) {
    // Frame 0 the background, frames 1 (full) .. 7 (almost empty). Symmetric top to bottom. The
    // bar is drawn at a third to a whole of its size over every sea the levels use, so the fill
    // takes most of its height, in a hue no sea has.
    Canvas cv(1024, 16);
    DrawGrid(cv, 8, 1, 128, 16, [&](cairo_t* cr, int f) {
        RoundRect(cr, 3, 2, 122, 12, 6);
        if (f == 0) {
            Flat(cr, Rgb(0x141a26, 0.85));
            RoundRect(cr, 3, 2, 122, 12, 6);
            Outline(cr, Rgb(0x0b1018, 0.9), 1.2);
            // The background frame ends here, with a more opaque trough than the other frames and
            // no fill.
            return;
        }
        Flat(cr, Rgb(0x141a26, 0.6));
        // Gives 1 for frame 1, 4/7 for frame 4 and 1/7 for frame 7, so the bar never quite runs
        // out.
        double k = (8 - f) / 7.0;
        // Inset 1.5 pixels inside the trough. The width falls from 119 to 17, still more than the
        // 9 that the two rounded ends need, so the last frame keeps its pill shape.
        RoundRect(cr, 4.5, 3.5, 119 * k, 9, 4.5);
        // The same fraction drives the hue, so the colour shifts towards the empty one as the bar
        // shortens.
        TubeFill(cr, Mix(empty, full, k), 3.5, 9);
        // The rim comes last so that it lies over the edge of the trough and stays crisp.
        RoundRect(cr, 3, 2, 122, 12, 6);
        Outline(cr, Rgb(0x0b1018, 0.9), 1.2);
    });
    out.WriteImage(path, cv.Take(), Fmt::Png, kFamily, 8, 1);
}

}  // namespace

void AddEffectJobs(JobList& jobs) {
    jobs.push_back([](Output& out) {
        Canvas cv(256, 256);
        const Color fills[4] = {Rgb(0xf8fbff), Rgb(0xfff4d6), Rgb(0xe8eef2), Rgb(0xe2f7e4)};
        const Color rims[4] = {Rgb(0x5a7fa0), Rgb(0xb08a3a), Rgb(0x8a96a0), Rgb(0x4f9d55)};
        DrawGrid(cv, 1, 4, 256, 64, [&](cairo_t* cr, int f) {
            // Mirrors within the 256 x 64 cell, not the whole canvas, so each bubble stays in its
            // own row.
            Reflect(cr, 256, 64, -1, 1);
            SpeechBubble(cr, fills[f], rims[f]);
        });
        Save(out, "Textures/GUI/bubblecloud.png", cv, 1, 4);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(256, 256);
        cairo_t* cr = cv.cr;
        // The flip has to come before the glow and the digit, because a transform does not affect
        // what is already painted.
        Reflect(cr, 256, 256, 1, -1);
        Glow(cr, 128, 128, 120, pal::Gold, 0.45);
        Digit(cr, "?", 128, 128, 200, pal::Gold, Shade(pal::Gold, -0.6));
        Save(out, "Textures/QuestionMark.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(1024, 128);
        DrawGrid(cv, 8, 2, 128, 64, [](cairo_t* cr, int f) {
            Reflect(cr, 128, 64, -1, 1);
            // Both rows carry the same eight texts: frames 3 and 11 both read x4. The upper row is
            // coloured with a dark edge, the lower one white with a coloured edge and a glow.
            int k = f % 8;
            std::string t = k == 0 ? "+1" : "x" + std::to_string(k + 1);
            Color c = Mix(pal::Gold, pal::Coral, k / 7.0);
            if (f < 8) {
                // The text grows with the multiplier, from 34 for +1 to 51.5 for x8; the lower row
                // runs two units larger.
                Digit(cr, t, 64, 32, 34 + k * 2.5, c, Shade(c, -0.65));
            } else {
                Glow(cr, 64, 32, 30, c, 0.8);
                Digit(cr, t, 64, 32, 36 + k * 2.5, Rgb(0xffffff), WithAlpha(c, 0.9));
            }
        });
        Save(out, "Textures/score_composite.png", cv, 8, 2);
    });
    jobs.push_back([](Output& out) {
        // Three claw slashes; the projectile flies right.
        Canvas cv(64, 64);
        cairo_t* cr = cv.cr;
        for (int k = -1; k <= 1; ++k) {
            // The slashes start 13 pixels apart, at y = 13, 26 and 39, and end 8 apart, at 28, 36
            // and 44, so they draw together towards the right.
            cairo_move_to(cr, 10, 32 + k * 13 - 6);
            cairo_curve_to(cr, 30, 32 + k * 13 - 2, 44, 32 + k * 11, 58, 32 + k * 8 + 4);
            Outline(cr, Rgb(0xffffff, 0.5), 7);
            cairo_move_to(cr, 10, 32 + k * 13 - 6);
            cairo_curve_to(cr, 30, 32 + k * 13 - 2, 44, 32 + k * 11, 58, 32 + k * 8 + 4);
            Outline(cr, Rgb(0xfff1e0), 3);
        }
        Save(out, "Textures/claws.png", cv);
    });
    jobs.push_back(
        [](Output& out) { LifeBars(out, "Textures/LifeComposite.png", Rgb(0xb4ee34), Rgb(0xe04a3a)); });
    jobs.push_back(
        [](Output& out) { LifeBars(out, "Textures/LifeComposite2.png", Rgb(0xf06ad8), Rgb(0x7a5ad0)); });
    // Shared by three jobs. The tint's alpha climbs from 0.12 at the centre to 0.8 at the rim, so
    // a glow painted beforehand shows through the middle.
    auto bubble = [](cairo_t* cr, double s, Color tint) {
        Ellipse(cr, s / 2, s / 2, s * 0.42, s * 0.42);
        cairo_pattern_t* pat = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s * 0.42);
        cairo_pattern_add_color_stop_rgba(pat, 0, tint.r, tint.g, tint.b, 0.12);
        cairo_pattern_add_color_stop_rgba(pat, 0.8, tint.r, tint.g, tint.b, 0.35);
        cairo_pattern_add_color_stop_rgba(pat, 1, tint.r, tint.g, tint.b, 0.8);
        cairo_set_source(cr, pat);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
        Ellipse(cr, s / 2, s / 2, s * 0.42, s * 0.42);
        Outline(cr, WithAlpha(Shade(tint, 0.5), 0.9), s / 28);
        Highlight(cr, s * 0.36, s * 0.34, s * 0.12, s * 0.08, 0.95);
    };
    // The helper is captured by value because the queued job may run after this function has
    // returned, when a reference would dangle.
    jobs.push_back([bubble](Output& out) {
        Canvas cv(64, 64);
        bubble(cv.cr, 64, Rgb(0xbfefff));
        Save(out, "Textures/bubble.png", cv);
    });
    jobs.push_back([bubble](Output& out) {
        Canvas cv(32, 32);
        Glow(cv.cr, 16, 16, 16, pal::Orange, 0.6);
        bubble(cv.cr, 32, pal::Lava);
        Save(out, "Textures/bubblelava.png", cv);
    });
    jobs.push_back([bubble](Output& out) {
        // Ice-life bubble: a cold bubble with a snowflake heart.
        Canvas cv(64, 64);
        cairo_t* cr = cv.cr;
        Glow(cr, 32, 32, 32, pal::Frost, 0.5);
        bubble(cr, 64, pal::PaleIce);
        // Three full lines through the centre, 60 degrees apart, give the six arms of the flake.
        for (int k = 0; k < 3; ++k) {
            double a = k * kPi / 3;
            cairo_move_to(cr, 32 - std::cos(a) * 12, 32 - std::sin(a) * 12);
            cairo_line_to(cr, 32 + std::cos(a) * 12, 32 + std::sin(a) * 12);
            Outline(cr, Rgb(0x2b84b8), 2.2);
        }
        Save(out, "Textures/icelife.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(64, 64);
        Breath(cv.cr, 64, pal::Ember, pal::Orange, pal::Lava, 1);
        Save(out, "Textures/firebreath.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(64, 64);
        Breath(cv.cr, 64, pal::DeepIce, pal::Frost, pal::PaleIce, 2);
        Rng rng(uint64_t(7));
        for (int k = 0; k < 8; ++k) {
            // x is drawn from the generator before y. Swapping them or adding another draw changes
            // every later glint, though the picture stays repeatable.
            double x = rng.Range(20, 56), y = 32 + rng.Range(-12, 12);
            cairo_move_to(cv.cr, x - 2, y);
            cairo_line_to(cv.cr, x + 2, y);
            cairo_move_to(cv.cr, x, y - 2);
            cairo_line_to(cv.cr, x, y + 2);
            Outline(cv.cr, Rgb(0xffffff, 0.9), 1);
        }
        Save(out, "Textures/icebreath.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(32, 32);
        Shard(cv.cr, 32, pal::Orange, pal::Ember);
        Save(out, "Textures/fireshard.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(32, 32);
        Shard(cv.cr, 32, pal::Ice, pal::Frost);
        Save(out, "Textures/iceshard.png", cv);
    });
    jobs.push_back([](Output& out) {
        // Anemone spine: a thin violet needle.
        Canvas cv(32, 32);
        cairo_t* cr = cv.cr;
        Glow(cr, 20, 16, 14, pal::Pink, 0.5);
        Polygon(cr, {{3, 16}, {12, 13}, {30, 16}, {12, 19}});
        Shaded(cr, Rgb(0xc86bb8), 1, 0.4, 0.2);
        Save(out, "Textures/spine.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(32, 32);
        cairo_t* cr = cv.cr;
        SmoothClosed(cr, {{5, 16}, {10, 7}, {20, 5}, {28, 12}, {27, 22}, {18, 27}, {9, 25}});
        Shaded(cr, pal::Stone, 1.4, 0.4, 0.35);
        Highlight(cr, 13, 11, 5, 3, 0.4);
        Save(out, "Textures/rock.png", cv);
    });
    jobs.push_back([](Output& out) {
        // Static: a crackling spark ball; alpha carries the shape (drawn additive too).
        Canvas cv(32, 32);
        cairo_t* cr = cv.cr;
        Glow(cr, 16, 16, 16, pal::Electric, 0.9);
        Rng rng(uint64_t(11));
        for (int k = 0; k < 6; ++k) {
            // Six bolts 60 degrees apart, each off by up to 0.3 radians. The elbow at half length
            // is turned a further 0.4, so all of them bend the same way.
            double a = k * kPi / 3 + rng.Range(-0.3, 0.3);
            cairo_move_to(cr, 16, 16);
            cairo_line_to(cr, 16 + std::cos(a + 0.4) * 7, 16 + std::sin(a + 0.4) * 7);
            cairo_line_to(cr, 16 + std::cos(a) * 14, 16 + std::sin(a) * 14);
            Outline(cr, Rgb(0xffffff, 0.9), 1.2);
        }
        // Painted last to cover the point where the bolts meet.
        Glow(cr, 16, 16, 6, Rgb(0xffffff), 1.0);
        Save(out, "Textures/static.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(32, 32);
        cairo_t* cr = cv.cr;
        Glow(cr, 16, 16, 16, Rgb(0xffffff), 0.6);
        // Long tips lie 15 from the centre and the inner corners 2.5 along each axis, which gives
        // a thin four-pointed star.
        Polygon(
            cr,
            {{16, 1}, {18.5, 13.5}, {31, 16}, {18.5, 18.5}, {16, 31}, {13.5, 18.5}, {1, 16}, {13.5, 13.5}});
        Flat(cr, Rgb(0xffffff, 0.95));
        Save(out, "Textures/sparkle.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(32, 32);
        cairo_t* cr = cv.cr;
        Glow(cr, 16, 16, 16, pal::Pearl, 0.5);
        Ellipse(cr, 16, 16, 10, 10);
        Shaded(cr, pal::Pearl, 1.2, 0.5, 0.25);
        Highlight(cr, 12, 12, 4, 3, 0.9);
        Save(out, "Textures/pearl.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        RoundRect(cr, 14, 14, 100, 100, 14);
        Shaded(cr, Rgb(0xbfeefa, 0.9), 3, 0.45, 0.25);
        // A slanted translucent band across the upper left corner, laid over the shaded block as a
        // sheen.
        Polygon(cr, {{14, 40}, {50, 14}, {70, 14}, {14, 70}});
        Flat(cr, Rgb(0xffffff, 0.35));
        cairo_move_to(cr, 40, 100);
        cairo_line_to(cr, 64, 64);
        cairo_line_to(cr, 100, 80);
        Outline(cr, Rgb(0x5aaed0, 0.7), 2);
        Save(out, "Textures/iceblock.png", cv);
    });
    jobs.push_back([](Output& out) {
        // 0 red heat source, 1 blue cold source, 2 fire shard, 3 ice crystal.
        Canvas cv(128, 128);
        DrawGrid(cv, 2, 2, 64, 64, [](cairo_t* cr, int f) {
            if (f == 0)
                Crystal(cr, 32, 32, 22, Rgb(0xe8413a), 6);
            if (f == 1)
                Crystal(cr, 32, 32, 22, Rgb(0x3a7be8), 6);
            if (f == 2)
                Crystal(cr, 32, 32, 24, pal::Orange, 8);
            if (f == 3)
                Crystal(cr, 32, 32, 24, pal::Ice, 8);
        });
        Save(out, "Textures/crystals.png", cv, 2, 2);
    });
    jobs.push_back([](Output& out) {
        // Clam gate: frame 0 open, frame 1 closed.
        Canvas cv(256, 128);
        DrawGrid(cv, 2, 1, 128, 128, [](cairo_t* cr, int f) {
            Color shell = Rgb(0xd9a7b8);
            // Used as a factor below. Open gives two discs of radius 38 centred at 44 and 84;
            // closed gives one of radius 54 in the middle.
            double open = f == 0 ? 1 : 0;
            for (int side = -1; side <= 1; side += 2) {
                // When closed, both halves would land on the same spot, so the second is skipped.
                if (open == 0 && side > 0)
                    continue;
                cairo_save(cr);
                cairo_translate(cr, 64 + side * 20 * open, 64);
                double r = 54 - 16 * open;
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
                Shaded(cr, shell, 3);
                for (int k = 0; k < 9; ++k) {
                    // The ribs fan out from a point near the bottom of the shell. k = 4 goes
                    // straight up, and the outermost lean 1.28 radians, about 73 degrees, to
                    // either side.
                    double a = -kPi / 2 + (k - 4) * 0.32;
                    cairo_move_to(cr, 0, r * 0.75);
                    cairo_line_to(cr, std::sin(a + kPi / 2) * r * 0.95,
                                  -std::cos(a + kPi / 2) * r * 0.95 + 0);
                    Outline(cr, WithAlpha(Shade(shell, -0.35), 0.8), 2.5);
                }
                Highlight(cr, -r * 0.3, -r * 0.35, r * 0.3, r * 0.2, 0.4);
                cairo_restore(cr);
            }
            // The pearl appears only in the open frame, and after both halves, since they overlap
            // in the middle and would cover it.
            if (open > 0) {
                Ellipse(cr, 64, 64, 9, 9);
                Shaded(cr, pal::Pearl, 1.5, 0.5, 0.2);
            }
        });
        Save(out, "Textures/ClamGate.png", cv, 2, 1);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(64, 64);
        cairo_t* cr = cv.cr;
        Glow(cr, 32, 32, 32, pal::Sea, 0.7);
        for (int arm = 0; arm < 3; ++arm) {
            std::vector<P> pts;
            for (int k = 0; k <= 14; ++k) {
                // Each arm winds 4.2 radians, about two thirds of a turn, while its radius grows
                // from 3 to 29; the arms start 120 degrees apart.
                double t = k / 14.0, a = arm * 2 * kPi / 3 + t * 4.2, r = 3 + t * 26;
                pts.push_back({32 + std::cos(a) * r, 32 + std::sin(a) * r});
            }
            SmoothOpen(cr, pts);
            Outline(cr, Rgb(0x0e5563, 0.8), 4.5);
            SmoothOpen(cr, pts);
            Outline(cr, Rgb(0xd8f7fb, 0.95), 2.2);
        }
        Glow(cr, 32, 32, 8, Rgb(0xffffff), 0.9);
        Save(out, "Textures/whirlpool.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        Glow(cr, 64, 64, 64, pal::Orange, 0.6);
        SmoothClosed(cr,
                     {{64, 16}, {98, 26}, {112, 62}, {100, 100}, {64, 112}, {28, 102}, {16, 64}, {28, 28}});
        Shaded(cr, Rgb(0x4a3a36), 2.5, 0.25, 0.35);
        Rng rng(uint64_t(5));
        for (int k = 0; k < 6; ++k) {
            // Cracks reach 40 from the centre, short of the crust's nearest corner at 48, so the
            // rim stays unbroken.
            double a = k * kPi / 3 + rng.Range(-0.3, 0.3);
            cairo_move_to(cr, 64, 64);
            cairo_line_to(cr, 64 + std::cos(a + 0.3) * 20, 64 + std::sin(a + 0.3) * 20);
            cairo_line_to(cr, 64 + std::cos(a) * 40, 64 + std::sin(a) * 40);
            Outline(cr, pal::Orange, 3.5);
        }
        Glow(cr, 64, 64, 24, pal::Lava, 1.0);
        Save(out, "Textures/heatvent.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(8, 8);
        cairo_set_source_rgb(cv.cr, 1, 1, 1);
        // Paint covers the whole canvas without a path, leaving every pixel opaque white.
        cairo_paint(cv.cr);
        Save(out, "Textures/blank.png", cv);
    });
}

}  // namespace gen
