// The 24 charm icons, 64 x 64, by charm id. Each sits in a round socket whose colour tells the
// element (warm, cold, or neutral); STONE_SKIN doubles as the empty slot, so it is an empty socket.
#include "Core.h"

#include "world/charms/CharmTable.h"

#include <cmath>
#include <tuple>

namespace gen {
namespace {

// Draws one icon per charm id in three layers: a gold-rimmed disc tinted by element, a symbol
// chosen by id, and a highlight over both. AddCharmJobs queues one job per id, and nothing is
// drawn until a job runs with its own canvas. The shape helpers use fixed coordinates in the 64 x
// 64 space, and several are centred on (32, 32), so they depend on that canvas size. Within a
// symbol the order of calls is the stacking order, with glows and trails first and cores last.
enum Element { Warm, Cold, Neutral };

// Ids not listed fall through to Neutral, such as 9 or 16. A new charm therefore gets the neutral
// socket until its id is added here. The choice affects only the socket tint, since Symbol picks
// its own colours.
Element ElementOf(int id) {
    switch (id) {
        case 0:
        case 2:
        case 4:
        case 6:
        case 7:
        case 13:
        case 19:
        case 23:
            return Warm;
        case 1:
        case 3:
        case 5:
        case 8:
        case 12:
        case 18:
        case 22:
            return Cold;
        default:
            return Neutral;
    }
}

// Paints a gold disc of radius 30 and covers it with a tinted disc of radius 25, which leaves a
// rim 5 units wide. It has to run before the symbol, because it paints over the middle of the
// canvas.
void Socket(cairo_t* cr, Element e, bool empty) {
    Color inner = e == Warm ? Rgb(0x7a2418) : e == Cold ? Rgb(0x15406e) : Rgb(0x1d4a4a);
    // The empty look overrides the element colour, whatever ElementOf returned.
    if (empty)
        inner = Rgb(0x1b2230);
    Ellipse(cr, 32, 32, 30, 30);
    Shaded(cr, pal::Gold, 1.5, 0.45, 0.35);
    Ellipse(cr, 32, 32, 25, 25);
    // The gradient's light centre sits at y = 36, 4 units below the disc's own centre, so the
    // upper part is darker and the socket looks hollow.
    cairo_pattern_t* pat = cairo_pattern_create_radial(32, 36, 2, 32, 32, 25);
    Color l = Shade(inner, 0.25), d = Shade(inner, -0.45);
    cairo_pattern_add_color_stop_rgb(pat, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, d.r, d.g, d.b);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so this only drops
    // the local one.
    cairo_pattern_destroy(pat);
    if (empty) {
        // A recessed, empty socket: inner shadow at the top, a faint rim light at the bottom.
        cairo_new_sub_path(cr);
        // Cairo angles grow clockwise here because y points down: 1.1 pi to 1.9 pi passes over the
        // top, and 0.15 pi to 0.85 pi below passes under the bottom.
        cairo_arc(cr, 32, 32, 22, kPi * 1.1, kPi * 1.9);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32, 32, 22, kPi * 0.15, kPi * 0.85);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// Here (x, y) is the anchor and s the scale, not the height. The outline's points run from y - s
// to y + 0.7 s, so s = 10 at y = 32 spans 22 to 39. The bright core is set low, from y - 0.3 s to
// y + 0.55 s.
void Flame(cairo_t* cr, double x, double y, double s) {
    SmoothClosed(cr, {{x, y - s},
                      {x + s * 0.5, y - s * 0.2},
                      {x + s * 0.55, y + s * 0.4},
                      {x, y + s * 0.7},
                      {x - s * 0.55, y + s * 0.4},
                      {x - s * 0.5, y - s * 0.2}});
    Shaded(cr, pal::Orange, 1.2, 0.4, 0.2);
    SmoothClosed(
        cr, {{x, y - s * 0.3}, {x + s * 0.28, y + s * 0.2}, {x, y + s * 0.55}, {x - s * 0.28, y + s * 0.2}});
    Flat(cr, pal::Lava);
}

// Six arms stand 60 degrees apart, each with two twigs that leave it at 0.6 r and are 0.3 r long.
// For r = 18 the twigs start 10.8 units out and measure 5.4.
void Snowflake(cairo_t* cr, double x, double y, double r, Color c) {
    for (int k = 0; k < 6; ++k) {
        double a = k * kPi / 3;
        double ex = x + std::cos(a) * r, ey = y + std::sin(a) * r;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, ex, ey);
        for (int s = -1; s <= 1; s += 2) {
            double bx = x + std::cos(a) * r * 0.6, by = y + std::sin(a) * r * 0.6;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(a + s * 0.8) * r * 0.3, by + std::sin(a + s * 0.8) * r * 0.3);
        }
    }
    // The dark pass covers the whole flake before the light pass starts, so no arm's rim cuts
    // across another arm at the centre. Widths 4 and 2 leave a dark edge of 1 unit on each side.
    // Both loops must build the same geometry or the edge goes uneven.
    Outline(cr, Shade(c, -0.5), 4);
    for (int k = 0; k < 6; ++k) {
        double a = k * kPi / 3;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
        for (int s = -1; s <= 1; s += 2) {
            double bx = x + std::cos(a) * r * 0.6, by = y + std::sin(a) * r * 0.6;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(a + s * 0.8) * r * 0.3, by + std::sin(a + s * 0.8) * r * 0.3);
        }
    }
    Outline(cr, c, 2);
}

// Star around the canvas centre with rays * 2 corners: even corners lie at r1 and odd ones at r0,
// so r1 has to be the larger for the rays to point outward from k = 0. With 8 rays the 16 corners
// are 22.5 degrees apart.
void Burst(cairo_t* cr, Color c, int rays, double r0, double r1) {
    std::vector<P> pts;
    for (int k = 0; k < rays * 2; ++k) {
        double a = k * kPi / rays, r = k % 2 ? r0 : r1;
        pts.push_back({32 + std::cos(a) * r, 32 + std::sin(a) * r});
    }
    Polygon(cr, pts);
    Shaded(cr, c, 1.5, 0.45, 0.2);
}

// The corners are given around the origin and moved to the canvas centre. The outline is drawn
// inside the scaled frame, so its width grows with s as well.
void Bolt(cairo_t* cr, double s, Color c) {
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    cairo_scale(cr, s, s);
    Polygon(cr, {{4, -20}, {-10, 2}, {-1, 2}, {-6, 20}, {10, -4}, {1, -4}});
    Shaded(cr, c, 1.5, 0.5, 0.2);
    cairo_restore(cr);
}

void Trail(cairo_t* cr, Color c) {
    cairo_move_to(cr, 12, 46);
    cairo_curve_to(cr, 18, 20, 34, 44, 40, 24);
    // Save and restore keep the dash pattern from leaking into later strokes. The path is not part
    // of the saved state, so the curve built above is still there to stroke.
    cairo_save(cr);
    double dash[] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    Outline(cr, WithAlpha(c, 0.9), 2.5);
    cairo_restore(cr);
}

// Draws on top of the socket and leaves it bare for an id that has no case.
void Symbol(cairo_t* cr, int id) {
    switch (id) {
        case 0:  // fire breath
            Glow(cr, 36, 32, 22, pal::Ember, 0.8);
            // The flames grow from left to right: x is 22, 31, 40 and the size 8, 10.5, 13, with
            // later ones overlapping earlier ones.
            for (int k = 0; k < 3; ++k)
                Flame(cr, 22 + k * 9, 32 + (k - 1) * 2, 8 + k * 2.5);
            break;
        case 1:  // ice breath
            Glow(cr, 36, 32, 22, pal::Frost, 0.8);
            // Four streams share the start (14, 32) and fan out to y = 18, 27, 36 and 45 at x =
            // 50.
            for (int k = 0; k < 4; ++k) {
                cairo_move_to(cr, 14, 32);
                cairo_curve_to(cr, 24, 22 + k * 6, 36, 20 + k * 8, 50, 18 + k * 9);
                Outline(cr, WithAlpha(pal::PaleIce, 0.9), 2.5);
            }
            Snowflake(cr, 44, 32, 8, pal::PaleIce);
            break;
        case 2:  // lava burst
            Burst(cr, pal::Orange, 8, 9, 20);
            // The disc's radius equals the burst's inner radius of 9, so it reaches the notches
            // between the rays.
            Ellipse(cr, 32, 32, 9, 9);
            Shaded(cr, pal::Lava, 1.2, 0.5, 0.2);
            break;
        case 3:  // ice wall
            // Odd rows hold two bricks instead of three and shift by 6, half the pitch of 12,
            // which staggers the joints.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3 - (r % 2); ++c) {
                    RoundRect(cr, 14 + c * 12 + (r % 2) * 6, 18 + r * 10, 11, 9, 2);
                    Shaded(cr, pal::Ice, 1.2, 0.5, 0.2);
                }
            break;
        case 4:  // fire ball
            Glow(cr, 30, 34, 20, pal::Ember, 0.8);
            // The three streaks are collected in one path and stroked once. They end at x = 26,
            // inside the ball of radius 12 around (36, 32), so the ball drawn next hides their
            // ends.
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, 8 + k * 2, 26 + k * 8);
                cairo_line_to(cr, 26, 30 + k * 4);
            }
            Outline(cr, pal::Orange, 2.5);
            Ellipse(cr, 36, 32, 12, 12);
            Shaded(cr, pal::Orange, 1.5, 0.5, 0.2);
            Ellipse(cr, 37, 31, 6, 6);
            Flat(cr, pal::Lava);
            break;
        case 5:  // ice shard
            Glow(cr, 34, 32, 20, pal::Frost, 0.7);
            Polygon(cr, {{12, 44}, {44, 16}, {52, 14}, {48, 22}, {18, 50}});
            Shaded(cr, pal::Ice, 1.5, 0.5, 0.2);
            break;
        case 6:  // heat shield
            SmoothClosed(cr, {{32, 12}, {48, 18}, {46, 36}, {32, 52}, {18, 36}, {16, 18}});
            Shaded(cr, Rgb(0xc9d2da), 1.8, 0.4, 0.3);
            Flame(cr, 32, 32, 10);
            break;
        case 7:  // nova blast
            Glow(cr, 32, 32, 26, pal::Lava, 0.9);
            Burst(cr, pal::Lava, 12, 8, 22);
            Glow(cr, 32, 32, 8, Rgb(0xffffff), 1);
            break;
        case 8:  // hibernation block
            RoundRect(cr, 14, 16, 32, 32, 5);
            Shaded(cr, Rgb(0xbfeefa, 0.95), 1.8, 0.5, 0.2);
            Label(cr, "z", 42, 16, 12, pal::Text);
            Label(cr, "z", 48, 10, 9, pal::Text);
            Ellipse(cr, 30, 34, 7, 5);
            Flat(cr, Rgb(0x2c3445, 0.7));
            break;
        case 9:  // smoky discharge
            for (int k = 0; k < 5; ++k) {
                double a = k * 2 * kPi / 5;
                Ellipse(cr, 32 + std::cos(a) * 11, 32 + std::sin(a) * 11, 9, 9);
                Shaded(cr, Rgb(0x9aa0a8, 0.9), 1.2, 0.4, 0.2);
            }
            // The puffs' inner edges stop 2 units short of the centre, and this disc closes that
            // gap.
            Ellipse(cr, 32, 32, 8, 8);
            Shaded(cr, Rgb(0xc0c6cc), 1.2);
            break;
        case 10:
            break;  // empty socket
        case 11:    // nose butt: a dolphin snout with impact marks
            SmoothClosed(cr, {{8, 24}, {30, 22}, {42, 28}, {46, 32}, {42, 36}, {30, 42}, {8, 40}});
            Shaded(cr, pal::DolphinBack, 1.8);
            Ellipse(cr, 30, 28, 2, 2);
            Flat(cr, pal::Ink);
            // The marks start 8 units apart and end 12 apart, so they spread away from the snout.
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, 50, 32 + k * 8);
                cairo_line_to(cr, 58, 32 + k * 12);
            }
            Outline(cr, pal::Gold, 2.5);
            break;
        case 12:
            Snowflake(cr, 32, 32, 18, pal::PaleIce);
            break;
        case 13:  // lava form: a molten drop
            Glow(cr, 32, 34, 20, pal::Ember, 0.8);
            SmoothClosed(cr, {{32, 10}, {44, 32}, {42, 46}, {32, 52}, {22, 46}, {20, 32}});
            Shaded(cr, pal::Orange, 1.8, 0.5, 0.3);
            Ellipse(cr, 32, 40, 6, 6);
            Flat(cr, pal::Lava);
            break;
        case 14:  // bubble breath
            // Only the first entry names std::tuple; it fixes the element type, and the plain
            // braces after it convert to that type.
            for (auto [x, y, r] :
                 {std::tuple{24.0, 38.0, 9.0}, {38.0, 26.0, 7.0}, {42.0, 42.0, 5.0}, {28.0, 20.0, 4.0}}) {
                Ellipse(cr, x, y, r, r);
                Shaded(cr, Rgb(0xbfefff, 0.5), 1.5, 0.4, 0.1);
                Highlight(cr, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.25, 0.9);
            }
            break;
        case 15:
            Glow(cr, 32, 32, 20, pal::Electric, 0.7);
            Bolt(cr, 1.0, Rgb(0xfff27a));
            break;
        case 16:  // melee: claw slashes
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, 18 + k * 9, 14);
                cairo_curve_to(cr, 24 + k * 9, 26, 24 + k * 9, 38, 18 + k * 9 + 6, 50);
                Outline(cr, Rgb(0xfff1e0), 3.5);
            }
            break;
        case 17:  // poison discharge
            Glow(cr, 32, 32, 22, Rgb(0x7fe060), 0.6);
            for (int k = 0; k < 6; ++k) {
                double a = k * kPi / 3;
                // Only the centres go round the ring. The corner offsets are not rotated, so every
                // drop keeps its point upward.
                double x = 32 + std::cos(a) * 14, y = 32 + std::sin(a) * 14;
                SmoothClosed(cr, {{x, y - 5}, {x + 3.5, y + 1}, {x, y + 4}, {x - 3.5, y + 1}});
                Shaded(cr, Rgb(0x7fd040), 1.1);
            }
            Ellipse(cr, 32, 32, 6, 6);
            Shaded(cr, Rgb(0x9fe060), 1.2);
            break;
        case 18:
            Glow(cr, 32, 32, 24, pal::Frost, 0.8);
            Burst(cr, pal::Ice, 8, 10, 20);
            break;
        case 19:
            Glow(cr, 32, 32, 24, pal::Ember, 0.8);
            Burst(cr, pal::Orange, 8, 10, 20);
            break;
        case 20:  // spine attack
            for (int k = -2; k <= 2; ++k) {
                // Saving and restoring in each pass stops the offsets adding up; the spines sit at
                // y = 18, 25, 32, 39 and 46.
                cairo_save(cr);
                cairo_translate(cr, 18, 32 + k * 7);
                Polygon(cr, {{0, -2}, {28, 0}, {0, 2}});
                Shaded(cr, Rgb(0xe0a0d8), 0.8);
                cairo_restore(cr);
            }
            break;
        case 21:  // rock attack
            for (auto [x, y, r] : {std::tuple{26.0, 36.0, 11.0}, {40.0, 26.0, 8.0}, {42.0, 42.0, 6.0}}) {
                Ellipse(cr, x, y, r, r * 0.85);
                Shaded(cr, pal::Stone, 1.5, 0.4, 0.3);
            }
            break;
        case 22:
            // The trail ends at (40, 24), which the shard here and the ball in the next case both
            // cover, so it must be drawn first.
            Trail(cr, pal::PaleIce);
            cairo_save(cr);
            // Translation comes before scaling, so the shift is in canvas units: the corner (44,
            // 22) lands at (41, 12.5).
            cairo_translate(cr, 8, -4);
            cairo_scale(cr, 0.75, 0.75);
            Polygon(cr, {{30, 44}, {44, 22}, {54, 16}, {50, 28}, {36, 50}});
            Shaded(cr, pal::Ice, 1.5, 0.5, 0.2);
            cairo_restore(cr);
            break;
        case 23:
            Trail(cr, pal::Lava);
            Ellipse(cr, 44, 22, 8, 8);
            Shaded(cr, pal::Orange, 1.5, 0.5, 0.2);
            Ellipse(cr, 44, 22, 4, 4);
            Flat(cr, pal::Lava);
            break;
        default:
            break;
    }
}

}  // namespace

// The id is captured by value because the jobs run after this loop has ended. The file name comes
// from kCharmTable, so renaming a charm there also renames its texture.
void AddCharmJobs(JobList& jobs) {
    for (int id = 0; id < kCharmCount; ++id)
        jobs.push_back([id](Output& out) {
            Canvas cv(64, 64);
            Socket(cv.cr, ElementOf(id), id == kEmptyCharm);
            Symbol(cv.cr, id);
            // Drawn last so that it lies over the symbol like a sheen, and kept much fainter on
            // the empty socket.
            Highlight(cv.cr, 24, 18, 12, 6, id == kEmptyCharm ? 0.08 : 0.25);
            out.WriteImage(std::string("Textures/Charms/") + kCharmTable[id].name + ".png", cv.Take(),
                           Fmt::Png, "charms");
        });
}

}  // namespace gen
