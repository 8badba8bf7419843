// The item icon atlas: 16 x 16 cells of 64 px, cell = base item type. Icons are shown upright in
// the inventory and mirrored on chests in the world, so they are kept roughly symmetric.
#include "Core.h"

#include <cmath>

namespace gen {
namespace {

// Shared by the shapes below, so that one metal or stone looks the same on a crown, a key and a
// charm.
const Color kGold = Rgb(0xf2c14e), kSilver = Rgb(0xc9d2da), kCopper = Rgb(0xc87941), kRuby = Rgb(0xd8283c),
            kAmethyst = Rgb(0x9b59d0), kEmerald = Rgb(0x3cbf6a), kSapphire = Rgb(0x3a6fe0),
            kBone = Rgb(0xeee4cc), kDarkWood = Rgb(0x5e3a1c), kCrystal = Rgb(0xa8f0ff),
            kBlackPearl = Rgb(0x3a3f4a), kBloodstone = Rgb(0x7a1e2a), kAtlantean = Rgb(0x3fd6c8);

// Used both for single stones and for beads. The outline is 18 percent of the radius but at least
// 1, so small beads keep a visible edge: a radius of 3.2 would give 0.58 and gets 1, a radius of 7
// gets 1.26.
void Gem(cairo_t* cr, double x, double y, double r, Color c) {
    Ellipse(cr, x, y, r, r);
    Shaded(cr, c, std::max(1.0, r * 0.18), 0.5, 0.3);
    Highlight(cr, x - r * 0.35, y - r * 0.35, r * 0.35, r * 0.28, 0.85);
}

// The glow colour's alpha doubles as the switch: a colour with alpha 0 means no glow. locked adds
// a keyhole to the clasp and changes nothing else.
void Chest(cairo_t* cr, Color wood, Color metal, bool locked, Color glow) {
    if (glow.a > 0)
        Glow(cr, 32, 34, 30, glow, 0.6);
    RoundRect(cr, 10, 26, 44, 28, 3);
    Shaded(cr, wood, 2);
    cairo_new_sub_path(cr);
    // The lid is the upper half of a circle of radius 22 around (32, 27). It spans x 10 to 54, the
    // same width as the box, and closing the path gives it a flat lower edge.
    cairo_arc(cr, 32, 27, 22, kPi, 2 * kPi);
    cairo_close_path(cr);
    Shaded(cr, Shade(wood, 0.1), 2);
    // Both straps start at y 13, just under the curve of the lid, which is at about 11.9 for these
    // two x values. The darker line of width 5 below the metal one of width 3 leaves an edge of 1
    // on each side.
    for (double x : {16.0, 48.0}) {
        cairo_move_to(cr, x, 9 + (x < 32 ? 4 : 4));
        cairo_line_to(cr, x, 53);
        Outline(cr, Shade(metal, -0.3), 5);
        cairo_move_to(cr, x, 13);
        cairo_line_to(cr, x, 53);
        Outline(cr, metal, 3);
    }
    cairo_move_to(cr, 10, 27);
    cairo_line_to(cr, 54, 27);
    Outline(cr, metal, 2.5);
    RoundRect(cr, 27, 23, 10, 12, 2);
    Shaded(cr, metal, 1.2);
    if (locked) {
        Ellipse(cr, 32, 28, 2, 2);
        Flat(cr, pal::Ink);
        Polygon(cr, {{31, 29}, {33, 29}, {33.5, 33}, {30.5, 33}});
        Flat(cr, pal::Ink);
    }
}

void Fin(cairo_t* cr, Color c, bool ancient) {
    SmoothClosed(cr, {{12, 52}, {24, 30}, {40, 10}, {44, 24}, {46, 40}, {52, 52}});
    Shaded(cr, c, 2.2);
    // The ancient variant keeps the same silhouette and adds two cracks and a gold base line. The
    // second cairo_move_to lifts the pen, so one stroke draws both cracks without joining them.
    if (ancient) {
        cairo_move_to(cr, 22, 48);
        cairo_line_to(cr, 30, 38);
        cairo_line_to(cr, 28, 30);
        cairo_move_to(cr, 38, 44);
        cairo_line_to(cr, 42, 30);
        Outline(cr, Rgb(0x2a2a2a, 0.7), 1.5);
        cairo_move_to(cr, 12, 52);
        cairo_line_to(cr, 52, 52);
        Outline(cr, kGold, 3);
    }
    Highlight(cr, 34, 24, 4, 8, 0.4);
}

// The frame is stroked twice along the same curve, dark at width 6 and then gold at 3.5, which
// leaves a dark rim of 1.25 on each side. Stroking consumes the path, so it is built again; change
// both copies together.
void Harp(cairo_t* cr) {
    cairo_move_to(cr, 16, 54);
    cairo_curve_to(cr, 10, 30, 20, 10, 36, 10);
    cairo_curve_to(cr, 50, 12, 52, 26, 46, 32);
    cairo_curve_to(cr, 40, 40, 44, 50, 48, 54);
    Outline(cr, Shade(kGold, -0.5), 6);
    cairo_move_to(cr, 16, 54);
    cairo_curve_to(cr, 10, 30, 20, 10, 36, 10);
    cairo_curve_to(cr, 50, 12, 52, 26, 46, 32);
    cairo_curve_to(cr, 40, 40, 44, 50, 48, 54);
    Outline(cr, kGold, 3.5);
    cairo_move_to(cr, 14, 54);
    cairo_line_to(cr, 50, 54);
    Outline(cr, Shade(kGold, -0.3), 4);
    // The strings get shorter to the right: the first runs up to y 14 at x 20, the last to y 24 at
    // x 42. They end at y 53, within the base bar.
    for (int k = 0; k < 5; ++k) {
        double x = 20 + k * 5.5;
        cairo_move_to(cr, x, 53);
        cairo_line_to(cr, x, 14 + k * 2.5);
        Outline(cr, Rgb(0xf6f3ea, 0.9), 1);
    }
}

void TurtleShell(cairo_t* cr, Color shell, Color rim, bool ancient, bool spikes) {
    // The spikes go first so that the shell hides their bases. The bases lie at radii 22 and 24,
    // inside the rim of 24 and 26, and the tips at radius 30 stick out 6 at the sides and 4 at top
    // and bottom.
    if (spikes)
        for (int k = 0; k < 8; ++k) {
            double a = k * kPi / 4;
            Polygon(cr, {{32 + std::cos(a - 0.15) * 22, 32 + std::sin(a - 0.15) * 24},
                         {32 + std::cos(a) * 30, 32 + std::sin(a) * 30},
                         {32 + std::cos(a + 0.15) * 22, 32 + std::sin(a + 0.15) * 24}});
            Shaded(cr, kBone, 1.2);
        }
    Ellipse(cr, 32, 32, 24, 26);
    Shaded(cr, rim, 2);
    Ellipse(cr, 32, 32, 19, 21);
    Shaded(cr, shell, 1.5);
    // Six seams run from the centre ring of radius 7 to the edge of the inner shell. The end
    // points use 19 and 21 because that shell is an ellipse, not a circle.
    for (int k = 0; k < 6; ++k) {
        double a = k * kPi / 3;
        cairo_move_to(cr, 32 + std::cos(a) * 7, 32 + std::sin(a) * 7);
        cairo_line_to(cr, 32 + std::cos(a) * 19, 32 + std::sin(a) * 21);
    }
    Outline(cr, Shade(shell, -0.4), 1.5);
    Ellipse(cr, 32, 32, 7, 7);
    Outline(cr, Shade(shell, -0.4), 1.5);
    if (ancient)
        Gem(cr, 32, 32, 4, kGold);
    Highlight(cr, 25, 24, 6, 5, 0.35);
}

void Claw(cairo_t* cr) {
    SmoothClosed(cr, {{20, 54}, {18, 36}, {24, 20}, {38, 10}, {34, 22}, {32, 36}, {36, 54}});
    Shaded(cr, kBone, 2);
    // The socket is drawn last to cover the cut end of the claw.
    Ellipse(cr, 28, 54, 10, 5);
    Shaded(cr, Rgb(0xb07050), 1.5);
}

void Egg(cairo_t* cr, Color c) {
    SmoothClosed(cr, {{32, 10}, {46, 28}, {46, 44}, {32, 54}, {18, 44}, {18, 28}});
    Shaded(cr, c, 2, 0.45, 0.3);
    // The spots step 4 to the right and switch between y 30 and 40, which makes a zigzag band.
    for (int k = 0; k < 4; ++k) {
        Ellipse(cr, 26 + k * 4, 30 + (k % 2) * 10, 2, 2);
        Flat(cr, WithAlpha(Shade(c, -0.35), 0.7));
    }
    Highlight(cr, 27, 22, 5, 7, 0.55);
}

void Medallion(cairo_t* cr, Color metal, Color gem) {
    // The ribbon is drawn before the disc. Its point is at y 20 and the disc starts at 18, so the
    // disc covers the fold and seems to hang from it.
    cairo_move_to(cr, 20, 4);
    cairo_line_to(cr, 32, 20);
    cairo_line_to(cr, 44, 4);
    Outline(cr, Rgb(0x8a3030), 3);
    Ellipse(cr, 32, 38, 20, 20);
    Shaded(cr, metal, 2.2, 0.45, 0.3);
    Ellipse(cr, 32, 38, 14, 14);
    Outline(cr, Shade(metal, -0.3), 1.5);
    // Eight rays from radius 8 to 13 fill the space between the gem, which has radius 5, and the
    // ring at 14.
    for (int k = 0; k < 8; ++k) {
        double a = k * kPi / 4;
        cairo_move_to(cr, 32 + std::cos(a) * 8, 38 + std::sin(a) * 8);
        cairo_line_to(cr, 32 + std::cos(a) * 13, 38 + std::sin(a) * 13);
    }
    Outline(cr, Shade(metal, -0.3), 1.4);
    Gem(cr, 32, 38, 5, gem);
}

void Fragment(cairo_t* cr, Color c) {
    Glow(cr, 32, 32, 28, c, 0.4);
    Polygon(cr, {{28, 8}, {42, 20}, {48, 40}, {36, 56}, {22, 50}, {16, 30}});
    Shaded(cr, c, 2, 0.5, 0.3);
    // The facet lines run from an inner point at (32, 34) to four corners of the outline. If the
    // polygon changes, move these ends with it.
    cairo_move_to(cr, 28, 8);
    cairo_line_to(cr, 32, 34);
    cairo_line_to(cr, 36, 56);
    cairo_move_to(cr, 32, 34);
    cairo_line_to(cr, 48, 40);
    cairo_move_to(cr, 32, 34);
    cairo_line_to(cr, 16, 30);
    Outline(cr, Rgb(0xffffff, 0.45), 1.2);
}

// Hangs 15 beads on the lower half of an ellipse. drop chooses between a pointed pendant and a
// round one, and both start at about y 40, below the lowest bead.
void Necklace(cairo_t* cr, Color bead, Color pendant, bool drop) {
    for (int k = 0; k <= 14; ++k) {
        // The angle runs from 0.05 pi to 0.95 pi, so the string stays open at the top. The first
        // bead is at about (10.3, 16.1) and the middle one, k = 7, at (32, 38).
        double a = kPi * (0.05 + 0.9 * k / 14.0);
        double x = 32 - std::cos(a) * 22, y = 12 + std::sin(a) * 26;
        Gem(cr, x, y, 3.2, bead);
    }
    if (drop) {
        Polygon(cr, {{32, 40}, {38, 50}, {32, 60}, {26, 50}});
        Shaded(cr, pendant, 1.6, 0.5, 0.3);
    } else {
        Gem(cr, 32, 46, 6, pendant);
    }
}

// v must not be negative, since it picks the gem as well as the number of points. DrawItem passes
// 0 to 3, which gives stars of 5 to 8 points with a different stone in each.
void Amulet(cairo_t* cr, int v) {
    const Color gems[4] = {kEmerald, kSapphire, kRuby, kAmethyst};
    cairo_move_to(cr, 18, 4);
    cairo_curve_to(cr, 20, 16, 28, 22, 32, 24);
    cairo_curve_to(cr, 36, 22, 44, 16, 46, 4);
    Outline(cr, Shade(kGold, -0.3), 2);
    std::vector<P> pts;
    int n = 5 + v;
    for (int k = 0; k < n * 2; ++k) {
        // Outer and inner corners alternate, so n points need 2n steps of pi / n. For v = 1 that
        // is 12 corners 30 degrees apart, the first straight up at (32, 22).
        double a = k * kPi / n - kPi / 2, r = k % 2 ? 12 : 18;
        pts.push_back({32 + std::cos(a) * r, 40 + std::sin(a) * r});
    }
    Polygon(cr, pts);
    Shaded(cr, kGold, 2);
    Gem(cr, 32, 40, 7, gems[v % 4]);
}

// With pearls set, the stones and the tips turn into pearls and v has no effect. Otherwise v picks
// the centre stone: ruby for 0, sapphire for other values.
void Crown(cairo_t* cr, Color metal, bool pearls, int v) {
    Polygon(cr, {{10, 48}, {10, 22}, {20, 34}, {26, 14}, {32, 30}, {38, 14}, {44, 34}, {54, 22}, {54, 48}});
    Shaded(cr, metal, 2.2);
    RoundRect(cr, 10, 42, 44, 10, 3);
    Shaded(cr, Shade(metal, -0.1), 1.8);
    Color g = pearls ? pal::Pearl : (v ? kSapphire : kRuby);
    Gem(cr, 32, 47, 3.5, g);
    Gem(cr, 20, 47, 2.5, pearls ? pal::Pearl : kEmerald);
    Gem(cr, 44, 47, 2.5, pearls ? pal::Pearl : kEmerald);
    for (P p : {P{10, 22}, P{26, 14}, P{38, 14}, P{54, 22}})
        Gem(cr, p.x, p.y, pearls ? 3.5 : 2.5, pearls ? pal::Pearl : kGold);
}

// shape is reduced modulo 5, so DrawItem can pass a plain item number: 33 gives 3, the triangle,
// and 39 gives 4, the hexagon. Neighbouring items therefore differ in outline.
void Charm(cairo_t* cr, int shape, Color gem, Color metal) {
    cairo_move_to(cr, 32, 2);
    cairo_line_to(cr, 32, 14);
    Outline(cr, Shade(metal, -0.3), 2);
    Ellipse(cr, 32, 14, 4, 4);
    Outline(cr, metal, 2);
    std::vector<P> pts;
    double cx = 32, cy = 38;
    switch (shape % 5) {
        case 0:
            // Sixteen corners on a circle of radius 18 pass for a round disc, which lets this
            // shape go through the same Polygon call as the others.
            for (int k = 0; k < 16; ++k)
                pts.push_back({cx + std::cos(k * kPi / 8) * 18, cy + std::sin(k * kPi / 8) * 18});
            break;
        case 1:
            pts = {
                {cx, cy - 22}, {cx + 16, cy + 2}, {cx + 10, cy + 18}, {cx - 10, cy + 18}, {cx - 16, cy + 2}};
            break;
        case 2:
            for (int k = 0; k < 10; ++k) {
                double a = k * kPi / 5 - kPi / 2, r = k % 2 ? 9 : 20;
                pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
            }
            break;
        case 3:
            pts = {{cx, cy - 20}, {cx + 19, cy + 14}, {cx - 19, cy + 14}};
            break;
        default:
            for (int k = 0; k < 6; ++k)
                pts.push_back({cx + std::cos(k * kPi / 3) * 19, cy + std::sin(k * kPi / 3) * 19});
    }
    Polygon(cr, pts);
    Shaded(cr, metal, 2.2);
    // The triangle is narrow at the top, so its gem sits 4 lower, where there is metal around it.
    Gem(cr, cx, cy + (shape % 5 == 3 ? 4 : 0), 8, gem);
}

void Wand(cairo_t* cr) {
    cairo_move_to(cr, 14, 52);
    cairo_line_to(cr, 44, 20);
    Outline(cr, Shade(kDarkWood, -0.4), 6);
    cairo_move_to(cr, 14, 52);
    cairo_line_to(cr, 44, 20);
    Outline(cr, kDarkWood, 3.5);
    // The glow comes before the crystal so that it surrounds the stone instead of veiling it.
    Glow(cr, 47, 16, 14, pal::Electric, 0.7);
    Gem(cr, 47, 16, 6, kCrystal);
}

void Bottle(cairo_t* cr) {
    SmoothClosed(cr, {{28, 10}, {36, 10}, {36, 22}, {44, 32}, {44, 54}, {20, 54}, {20, 32}, {28, 22}});
    Shaded(cr, Rgb(0x6a8a3a, 0.9), 2, 0.35, 0.3);
    RoundRect(cr, 22, 34, 20, 12, 2);
    Flat(cr, Rgb(0xf0e0b0));
    RoundRect(cr, 27, 6, 10, 6, 2);
    Shaded(cr, Rgb(0xb08a50), 1.2);
    Highlight(cr, 26, 36, 2.5, 9, 0.5);
}

// v selects the colour modulo 3 and must not be negative; DrawItem passes 0 to 2. Only v = 1 gets
// handles.
void Vase(cairo_t* cr, int v) {
    const Color cs[3] = {Rgb(0xc8734a), Rgb(0x4a8ab8), Rgb(0xd0b070)};
    Color c = cs[v % 3];
    SmoothClosed(
        cr,
        {{24, 8}, {40, 8}, {38, 16}, {48, 30}, {44, 50}, {36, 56}, {28, 56}, {20, 50}, {16, 30}, {26, 16}});
    Shaded(cr, c, 2);
    cairo_move_to(cr, 18, 32);
    cairo_line_to(cr, 46, 32);
    cairo_move_to(cr, 18, 38);
    cairo_line_to(cr, 46, 38);
    Outline(cr, Shade(c, -0.4), 1.6);
    if (v == 1) {
        cairo_move_to(cr, 16, 24);
        cairo_curve_to(cr, 8, 24, 10, 36, 18, 36);
        cairo_move_to(cr, 48, 24);
        cairo_curve_to(cr, 56, 24, 54, 36, 46, 36);
        Outline(cr, Shade(c, -0.3), 3);
    }
    Highlight(cr, 26, 28, 3, 8, 0.45);
}

// Shaft, bend and barb are one open path, stroked dark at width 6 and again in silver at 3. The
// path is written twice because the first stroke consumes it, and both copies have to match.
void Hook(cairo_t* cr) {
    cairo_move_to(cr, 36, 8);
    cairo_line_to(cr, 36, 40);
    cairo_curve_to(cr, 36, 56, 14, 56, 16, 40);
    cairo_line_to(cr, 20, 44);
    Outline(cr, Shade(kSilver, -0.5), 6);
    cairo_move_to(cr, 36, 8);
    cairo_line_to(cr, 36, 40);
    cairo_curve_to(cr, 36, 56, 14, 56, 16, 40);
    cairo_line_to(cr, 20, 44);
    Outline(cr, kSilver, 3);
    Ellipse(cr, 36, 8, 4, 4);
    Outline(cr, kSilver, 2.5);
}

void Fiddle(cairo_t* cr) {
    SmoothClosed(cr, {{32, 20}, {42, 22}, {40, 32}, {44, 44}, {32, 56}, {20, 44}, {24, 32}, {22, 22}});
    Shaded(cr, Rgb(0xb8682a), 2);
    RoundRect(cr, 29, 4, 6, 22, 2);
    Shaded(cr, kDarkWood, 1.2);
    // k takes the values -1 and 1, which mirrors the sound hole about the middle line at x 32.
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, 32 + k * 4, 34);
        cairo_curve_to(cr, 32 + k * 7, 38, 32 + k * 3, 42, 32 + k * 6, 44);
        Outline(cr, pal::Ink, 1.4);
    }
    cairo_move_to(cr, 8, 50);
    cairo_line_to(cr, 56, 14);
    Outline(cr, Rgb(0xe8d9b0), 1.6);
}

// whole picks the outline and map picks the content, a route or lines of writing. torn matters
// only for writing, where it replaces the outline. A map fragment therefore takes its ragged edge
// from whole being false, not from torn.
void Paper(cairo_t* cr, bool map, bool torn, bool whole) {
    std::vector<P> pts = whole ? std::vector<P>{{8, 12}, {56, 10}, {56, 52}, {8, 54}}
                               : std::vector<P>{{12, 14}, {50, 10}, {46, 26}, {52, 34}, {44, 54}, {14, 50}};
    if (torn && !map)
        pts = {{12, 10}, {48, 12}, {50, 52}, {30, 46}, {14, 54}};
    Polygon(cr, pts);
    Shaded(cr, Rgb(0xe8d6a8), 1.8, 0.25, 0.2);
    if (map) {
        cairo_move_to(cr, 16, 40);
        cairo_curve_to(cr, 24, 20, 34, 44, 44, 22);
        // The dash pattern lives inside save and restore. Otherwise it would stay set and break up
        // the cross that marks the end of the route.
        cairo_save(cr);
        double dash[] = {3, 2};
        cairo_set_dash(cr, dash, 2, 0);
        Outline(cr, Rgb(0xa03020), 1.8);
        cairo_restore(cr);
        cairo_move_to(cr, 40, 18);
        cairo_line_to(cr, 48, 26);
        cairo_move_to(cr, 48, 18);
        cairo_line_to(cr, 40, 26);
        Outline(cr, Rgb(0xc02020), 2.2);
        // The islands and the gem are kept for the complete map; on a fragment they could fall
        // outside the smaller outline.
        if (whole) {
            Ellipse(cr, 22, 22, 6, 4);
            Flat(cr, Rgb(0x6aa860, 0.8));
            Ellipse(cr, 34, 44, 8, 5);
            Flat(cr, Rgb(0x6aa860, 0.8));
            Gem(cr, 30, 32, 3, kAtlantean);
        }
    } else {
        // Five lines from y 20 to 44. They stay between x 18 and 42, clear of the ragged sides.
        for (int k = 0; k < 5; ++k) {
            cairo_move_to(cr, 18, 20 + k * 6);
            cairo_line_to(cr, 42, 20 + k * 6);
        }
        Outline(cr, Rgb(0x6a5a40, 0.6), 1.2);
    }
}

void Book(cairo_t* cr) {
    RoundRect(cr, 12, 10, 40, 46, 3);
    Shaded(cr, Rgb(0x3a5a9a), 2);
    RoundRect(cr, 16, 14, 32, 38, 2);
    Outline(cr, kGold, 1.5);
    Gem(cr, 32, 32, 5, kAtlantean);
    // The strip of pages is drawn last and reaches y 57, one below the cover, so it shows along
    // the bottom edge.
    RoundRect(cr, 12, 52, 40, 5, 1);
    Flat(cr, Rgb(0xf0e8d0));
}

// part 0 is the statuette and 1 the horn; other values give the wing.
void SeaUnicorn(cairo_t* cr, int part) {
    Color c = Rgb(0xb8e0f0);
    if (part == 0) {  // statuette: a seahorse with a horn on a plinth
        RoundRect(cr, 18, 50, 28, 8, 2);
        Shaded(cr, kGold, 1.5);
        SmoothClosed(
            cr, {{30, 12}, {40, 16}, {38, 26}, {42, 36}, {36, 48}, {28, 46}, {32, 36}, {26, 24}, {22, 18}});
        Shaded(cr, c, 2);
        Polygon(cr, {{31, 13}, {36, 2}, {35, 14}});
        Shaded(cr, kGold, 1);
        Ellipse(cr, 32, 17, 1.5, 1.5);
        Flat(cr, pal::Ink);
    } else if (part == 1) {  // horn
        Polygon(cr, {{24, 56}, {40, 56}, {33, 6}});
        Shaded(cr, Rgb(0xf6efe0), 2, 0.4, 0.25);
        for (int k = 0; k < 5; ++k) {
            // The ends move inward as the rings climb 9 per step, following the taper of the horn:
            // the lowest ring spans x 25 to 39, the top one 30.6 to 33.8.
            cairo_move_to(cr, 25 + k * 1.4, 50 - k * 9);
            cairo_line_to(cr, 39 - k * 1.3, 46 - k * 9);
        }
        Outline(cr, Rgb(0xb8a880), 1.2);
    } else {  // wing
        SmoothClosed(
            cr, {{12, 48}, {20, 24}, {36, 10}, {54, 8}, {48, 20}, {52, 26}, {44, 34}, {46, 42}, {30, 48}});
        Shaded(cr, c, 2);
        // The feather lines fan out from one point at (16, 46) and end between (30, 14) and (48,
        // 38).
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, 16, 46);
            cairo_line_to(cr, 30 + k * 6, 14 + k * 8);
        }
        Outline(cr, WithAlpha(Shade(c, -0.35), 0.8), 1.2);
    }
}

void Tooth(cairo_t* cr, bool big) {
    double s = big ? 1.15 : 1.0;
    cairo_save(cr);
    // The tooth is drawn around the origin and moved to the cell centre, so the larger size grows
    // evenly in each direction. At 1.15 the tip moves from y 56 to 59.6 and still fits the cell of
    // 64.
    cairo_translate(cr, 32, 32);
    cairo_scale(cr, s, s);
    Polygon(cr, {{-14, -18}, {14, -18}, {10, -10}, {0, 24}, {-10, -10}});
    Shaded(cr, kBone, 2);
    cairo_move_to(cr, -12, -14);
    cairo_line_to(cr, 12, -14);
    Outline(cr, Rgb(0xc0b090), 1.2);
    cairo_restore(cr);
}

void Stinger(cairo_t* cr) {
    SmoothClosed(cr, {{30, 8}, {38, 14}, {36, 40}, {32, 58}, {28, 40}, {26, 14}});
    Shaded(cr, Rgb(0x6a4a8a), 2);
    for (int k = 0; k < 4; ++k) {
        // The decimal points matter: 18 + k * 6 would be an int, and converting a non-constant int
        // to double inside braces is a narrowing error.
        Polygon(cr, {{36.0, 18.0 + k * 6}, {42.0, 16.0 + k * 6}, {35.0, 22.0 + k * 6}});
        Flat(cr, Rgb(0x4a2a6a));
    }
}

void Scales(cairo_t* cr) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4 - (r % 2); ++c) {
            double x = 16 + c * 11 + (r % 2) * 5.5, y = 18 + r * 9;
            cairo_new_sub_path(cr);
            // With y pointing down, the arc from 0 to pi is the lower half of the circle, so the
            // flat side of the scale is on top.
            cairo_arc(cr, x, y, 7, 0, kPi);
            cairo_close_path(cr);
            // r + c goes up to 5, so the colour drifts diagonally across the patch, from the first
            // tone to five sixths of the way to the second.
            Shaded(cr, Mix(Rgb(0x3fb8a0), Rgb(0x7f9ae0), (r + c) / 6.0), 1.4, 0.5, 0.2);
        }
}

void HairLock(cairo_t* cr) {
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, 28 + k * 2, 8);
        cairo_curve_to(cr, 16 + k * 3, 24, 44 - k * 2, 36, 26 + k * 3, 56);
        // Dividing by 3.0 rather than 3 avoids integer division, which would give the first three
        // strands the same colour.
        Outline(cr, Mix(Rgb(0x3fb8a0), Rgb(0x2a8a90), k / 3.0), 3.5);
    }
    // The clasp is drawn after the strands and covers them where they run close together.
    RoundRect(cr, 24, 12, 16, 6, 2);
    Shaded(cr, kGold, 1.2);
}

void Locket(cairo_t* cr, bool locked) {
    cairo_move_to(cr, 20, 4);
    cairo_line_to(cr, 32, 18);
    cairo_line_to(cr, 44, 4);
    Outline(cr, kGold, 2);
    SmoothClosed(cr, {{32, 22}, {44, 18}, {50, 30}, {32, 56}, {14, 30}, {20, 18}});
    Shaded(cr, kGold, 2.2);
    Gem(cr, 32, 34, 5, Rgb(0x3fb8a0));
    // The locked variant differs by a small silver lock below the gem.
    if (locked) {
        RoundRect(cr, 28, 42, 8, 8, 1.5);
        Shaded(cr, kSilver, 1);
    }
}

// v is 0 for a plain key, 1 for a glow around the bow and 2 for a crystal on top of it.
void Key(cairo_t* cr, Color metal, int v) {
    Ellipse(cr, 20, 20, 11, 11);
    Shaded(cr, metal, 2);
    Ellipse(cr, 20, 20, 5, 5);
    Flat(cr, Color{0, 0, 0, 0});
    cairo_save(cr);
    // CLEAR erases to full transparency instead of painting, which makes the ring a real hole.
    // This relies on AddItemJobs drawing into a separate group: the hole is cut in the icon alone,
    // and the dark rim follows it. The restore brings normal painting back for the shaft.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    Ellipse(cr, 20, 20, 4.5, 4.5);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 27, 27);
    cairo_line_to(cr, 52, 52);
    Outline(cr, Shade(metal, -0.45), 6);
    cairo_move_to(cr, 27, 27);
    cairo_line_to(cr, 52, 52);
    Outline(cr, metal, 3.5);
    cairo_move_to(cr, 44, 44);
    cairo_line_to(cr, 38, 50);
    cairo_move_to(cr, 50, 50);
    cairo_line_to(cr, 44, 56);
    Outline(cr, metal, 3.5);
    // This has to come after the hole is cut, or CLEAR would wipe the glow out of the ring.
    if (v == 1)
        Glow(cr, 20, 20, 18, pal::Electric, 0.5);
    if (v == 2)
        Gem(cr, 20, 9, 3, kCrystal);
}

void Ore(cairo_t* cr, Color vein, Color rock) {
    SmoothClosed(cr, {{14, 36}, {20, 18}, {36, 12}, {50, 22}, {52, 40}, {40, 52}, {22, 52}});
    Shaded(cr, rock, 2, 0.3, 0.35);
    // Each point is the middle of a small diamond that reaches 4 in each direction. All five lie
    // well inside the rock outline.
    for (P p : {P{26, 28}, P{38, 24}, P{34, 40}, P{44, 34}, P{24, 42}}) {
        Polygon(cr, {{p.x - 4, p.y}, {p.x, p.y - 4}, {p.x + 4, p.y}, {p.x, p.y + 4}});
        Shaded(cr, vein, 0.8, 0.5, 0.2);
    }
}

void Mold(cairo_t* cr, int shape) {
    RoundRect(cr, 8, 12, 48, 40, 6);
    Shaded(cr, Rgb(0x8a8078), 2);
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    // Together with the two translations this shrinks the imprint to 0.6 about the cell centre, so
    // it can be designed at full icon size. A point at (20, 26) lands on (24.8, 28.4), inside the
    // block.
    cairo_scale(cr, 0.6, 0.6);
    cairo_translate(cr, -32, -32);
    if (shape == 0) {
        Ellipse(cr, 20, 26, 9, 9);
        cairo_move_to(cr, 26, 32);
        cairo_line_to(cr, 50, 52);
        Outline(cr, Rgb(0x3a3430), 7);
        Ellipse(cr, 20, 26, 9, 9);
        Flat(cr, Rgb(0x3a3430));
    } else if (shape == 1) {
        std::vector<P> pts;
        // Twelve corners alternating between radius 22 and 14 give a six-pointed star.
        for (int k = 0; k < 12; ++k) {
            double a = k * kPi / 6 - kPi / 2, r = k % 2 ? 14 : 22;
            pts.push_back({32 + std::cos(a) * r, 34 + std::sin(a) * r});
        }
        Polygon(cr, pts);
        Flat(cr, Rgb(0x3a3430));
    } else {
        cairo_new_sub_path(cr);
        // The angles leave out 0.3 at each end, so this is an open curve sagging to y 40. The disc
        // below it starts at 39 and joins on.
        cairo_arc(cr, 32, 14, 26, 0.3, kPi - 0.3);
        Outline(cr, Rgb(0x3a3430), 6);
        Ellipse(cr, 32, 46, 7, 7);
        Flat(cr, Rgb(0x3a3430));
    }
    cairo_restore(cr);
}

void Seaweed(cairo_t* cr) {
    for (int k = 0; k < 3; ++k) {
        // Three fronds, 10 apart, each a copy of one outline shifted by x. The colour moves from
        // leaf towards mint by a third per frond.
        double x = 22 + k * 10;
        SmoothClosed(
            cr, {{x - 3, 58}, {x - 8, 40}, {x + 2, 24}, {x - 2, 6}, {x + 4, 20}, {x + 6, 40}, {x + 3, 58}});
        Shaded(cr, Mix(pal::Leaf, pal::Mint, k / 3.0), 1.6);
    }
}

void SmoothStone(cairo_t* cr) {
    Ellipse(cr, 32, 34, 20, 15);
    Shaded(cr, Rgb(0x8f9aa0), 2, 0.45, 0.3);
    Highlight(cr, 26, 27, 8, 4, 0.5);
}

// Draws the icon of item type i in a 64 x 64 space. Types with a look of their own return from the
// switch. Runs of related types are handled after it, and what remains falls through to a charm
// chosen by number. A new case in the switch therefore overrides the generic look without other
// changes.
void DrawItem(cairo_t* cr, int i) {
    const Color charmGems[8] = {kRuby,    kAmethyst,   kEmerald,   kSapphire,
                                kCrystal, pal::Orange, pal::Pearl, kAtlantean};
    // The atlas has 256 cells but the icons end at type 100. Later cells get the plain chest of
    // type 0, so no cell is blank.
    if (i >= 101)
        i = 0;
    switch (i) {
        case 0:
            Chest(cr, pal::Wood, kSilver, false, Color{0, 0, 0, 0});
            return;
        case 1:
            Fin(cr, Rgb(0x7f93a8), false);
            return;
        case 2:
            Harp(cr);
            return;
        case 3:
            Fin(cr, Rgb(0x5d6a78), true);
            return;
        case 4:
            TurtleShell(cr, Rgb(0x6f8f3a), Rgb(0x8aa653), false, false);
            return;
        case 5:
            TurtleShell(cr, Rgb(0x5a6a3a), Rgb(0x8a7a4a), true, false);
            return;
        case 6:
            TurtleShell(cr, Rgb(0x5f7f3a), Rgb(0xb8612f), false, true);
            return;
        case 7:
            TurtleShell(cr, Rgb(0x4a5a3a), Rgb(0x8a3a2a), true, true);
            return;
        case 8:
            Claw(cr);
            return;
        case 9:
            Egg(cr, kEmerald);
            return;
        case 10:
            Egg(cr, kRuby);
            return;
        case 11:
            Egg(cr, kSapphire);
            return;
        case 12:
            Medallion(cr, kSilver, kSapphire);
            return;
        case 13:
            Medallion(cr, kGold, kRuby);
            return;
        case 14:
            Medallion(cr, kCrystal, pal::Pearl);
            return;
        case 15:
            Fragment(cr, kCrystal);
            return;
        case 16:
            Fragment(cr, pal::Orange);
            return;
        case 17:
            Fragment(cr, pal::Ice);
            return;
        case 18:
            Necklace(cr, pal::Pearl, pal::Pearl, false);
            return;
        case 19:
            Necklace(cr, kBlackPearl, kBlackPearl, false);
            return;
        case 20:
            Necklace(cr, kGold, kBloodstone, true);
            return;
        case 21:
            Necklace(cr, kGold, pal::Orange, true);
            return;
        case 22:
            Necklace(cr, kSilver, pal::Ice, true);
            return;
        case 27:
            Crown(cr, kGold, false, 0);
            return;
        case 28:
            Crown(cr, kSilver, false, 1);
            return;
        case 29:
            Crown(cr, kGold, true, 0);
            return;
        case 30:
            Crown(cr, kSilver, true, 1);
            return;
        case 31:
            Charm(cr, 0, kRuby, kGold);
            return;
        case 32:
            Charm(cr, 0, kAmethyst, kSilver);
            return;
        case 34:
            Charm(cr, 4, kCrystal, kSilver);
            return;
        case 35:
            Charm(cr, 2, kCrystal, kGold);
            return;
        case 36:
            Charm(cr, 1, pal::Orange, kCopper);
            return;
        case 37:
            Charm(cr, 1, pal::Ice, kSilver);
            return;
        case 38:
            Charm(cr, 0, pal::Pearl, kGold);
            return;
        case 46:
            Charm(cr, 2, kGold, kGold);
            return;
        case 47:
            Charm(cr, 2, kSilver, kSilver);
            return;
        case 48:
            Charm(cr, 2, kCopper, kCopper);
            return;
        case 51:
            Wand(cr);
            return;
        case 52:
            Bottle(cr);
            return;
        case 53:
        case 54:
        case 55:
            // The three types share one call; the subtraction turns 53 to 55 into variants 0 to 2.
            Vase(cr, i - 53);
            return;
        case 56:
            Hook(cr);
            return;
        case 57:
            Fiddle(cr);
            return;
        case 58:
            cairo_save(cr);
            // Half of a broken charm: the clip lets through what lies left of x 34. It has to be
            // lifted again before the jagged edge is drawn, because that line reaches x 36 and
            // would be cut off.
            cairo_rectangle(cr, 0, 0, 34, 64);
            cairo_clip(cr);
            Charm(cr, 0, kEmerald, kGold);
            cairo_restore(cr);
            cairo_move_to(cr, 34, 18);
            cairo_line_to(cr, 30, 30);
            cairo_line_to(cr, 36, 40);
            cairo_line_to(cr, 32, 58);
            Outline(cr, Shade(kGold, -0.5), 1.5);
            return;
        case 59:
            Paper(cr, true, true, false);
            return;
        case 64:
            Paper(cr, true, false, true);
            return;
        case 71:
            Chest(cr, kDarkWood, Rgb(0x7a8088), true, Color{0, 0, 0, 0});
            return;
        case 72:
            Key(cr, Rgb(0x9aa4ac), 0);
            return;
        case 73:
            Chest(cr, Rgb(0x8a6a2a), kGold, true, Color{0, 0, 0, 0});
            return;
        case 74:
            Key(cr, kGold, 0);
            return;
        case 75:
            Chest(cr, Rgb(0x5a8aa0), kCrystal, true, Color{0, 0, 0, 0});
            return;
        case 76:
            Key(cr, kCrystal, 2);
            return;
        case 77:
            // The only chest that passes a glow colour with alpha above 0, so the only one with
            // light around it.
            Chest(cr, Rgb(0x4a3a6a), Rgb(0x9fe8ff), true, WithAlpha(pal::Electric, 1));
            return;
        case 78:
            Key(cr, Rgb(0x9fe8ff), 1);
            return;
        case 79:
            Ore(cr, kGold, Rgb(0x6a5e52));
            return;
        case 80:
            Ore(cr, kSilver, Rgb(0x5e5a58));
            return;
        case 81:
            Ore(cr, kAtlantean, Rgb(0x3a4a5a));
            return;
        case 82:
            Ore(cr, Rgb(0xeaf4ff), Rgb(0x4a5060));
            return;
        case 83:
            Paper(cr, false, true, false);
            return;
        case 84:
            Book(cr);
            return;
        case 85:
            SeaUnicorn(cr, 0);
            return;
        case 86:
            SeaUnicorn(cr, 1);
            return;
        case 87:
            SeaUnicorn(cr, 2);
            return;
        case 88:
            Tooth(cr, false);
            return;
        case 89:
            Tooth(cr, true);
            return;
        case 90:
            Stinger(cr);
            return;
        case 91:
            Scales(cr);
            return;
        case 92:
            HairLock(cr);
            return;
        case 93:
            Locket(cr, true);
            return;
        case 94:
            cairo_save(cr);
            cairo_translate(cr, 12, 12);
            // A smaller version of the gold key: the 64 unit space shrinks to 41.6 and starts at
            // 12, so it ends at 53.6, roughly centred in the cell.
            cairo_scale(cr, 0.65, 0.65);
            Key(cr, kGold, 0);
            cairo_restore(cr);
            return;
        case 95:
            Mold(cr, 0);
            return;
        case 96:
            Mold(cr, 1);
            return;
        case 97:
            Mold(cr, 2);
            return;
        case 98:
            Seaweed(cr);
            return;
        case 99:
            SmoothStone(cr);
            return;
        case 100:
            Locket(cr, false);
            return;
        default:
            break;
    }
    // Returning the result of a void function is legal here and ends DrawItem in the same
    // statement. Without the return the generic charm at the end would be painted over the amulet.
    if (i >= 23 && i <= 26)
        return Amulet(cr, i - 23);
    if (i >= 60 && i <= 63)
        return Charm(cr, i - 60, kAtlantean, i % 2 ? kSilver : kGold);
    if (i >= 65 && i <= 70) {
        // Pendants: a drop on a fine chain, gem by variant.
        cairo_move_to(cr, 22, 4);
        cairo_line_to(cr, 32, 24);
        cairo_line_to(cr, 42, 4);
        Outline(cr, kSilver, 1.5);
        SmoothClosed(cr, {{32, 22}, {42, 38}, {32, 56}, {22, 38}});
        Shaded(cr, i % 2 ? kSilver : kGold, 2);
        // i - 65 runs from 0 to 5, so these six pendants take the first six gems. Type 67, for
        // instance, is silver with an emerald.
        Gem(cr, 32, 39, 6, charmGems[(i - 65) % 8]);
        return;
    }
    // The plain charms (33, 39..45, 49, 50) differ by shape and gem.
    Charm(cr, i, charmGems[i % 8], (i % 3 == 0) ? kGold : (i % 3 == 1 ? kSilver : kCopper));
}

}  // namespace

// Queues a single job, since the icons share one image. For each cell it draws the icon into a
// separate layer, stamps a dark rim from that layer's shape, and then paints the icon over it.
void AddItemJobs(JobList& jobs) {
    jobs.push_back([](Output& out) {
        Canvas cv(1024, 1024);
        DrawGrid(cv, 16, 16, 64, 64, [](cairo_t* cr, int i) {
            cairo_translate(cr, 32, 32);
            // Shrinks the icon to 0.9 about the cell centre. This frees a margin of 3.2 pixels on
            // each side, and the rim, about 1.6 pixels wide after the scale, fits into it.
            cairo_scale(cr, 0.9, 0.9);
            cairo_translate(cr, -32, -32);
            // A chest on the sea floor shows its item's icon at about 48 pixels: a dark rim round
            // the whole icon keeps its shape on sand, lava and deep water alike.
            cairo_push_group(cr);
            DrawItem(cr, i);
            cairo_pattern_t* icon = cairo_pop_group(cr);
            // Stamps the silhouette twelve times, shifted by 1.8 in directions 30 degrees apart,
            // which is close enough to look like an even outline. cairo_mask uses the icon's alpha
            // and ignores its colours.
            for (int k = 0; k < 12; ++k) {
                double a = k * kPi / 6;
                // Undoes the shift after each stamp. Without it the offsets would add up, and the
                // icon below would also be painted out of place.
                cairo_save(cr);
                cairo_translate(cr, 1.8 * std::cos(a), 1.8 * std::sin(a));
                cairo_set_source_rgba(cr, 0.09, 0.08, 0.12, 0.85);
                cairo_mask(cr, icon);
                cairo_restore(cr);
            }
            // Painted last and without a shift, so the icon covers the stamps and leaves only the
            // rim showing around it.
            cairo_set_source(cr, icon);
            cairo_paint(cr);
            // cairo_pop_group gave this code its own reference to the pattern, so it has to be
            // released here, once per cell.
            cairo_pattern_destroy(icon);
        });
        // The 16 x 16 count must agree with the DrawGrid call above: 1024 / 16 gives the 64 pixel
        // cells, and the cell number is the item type.
        out.WriteImage("Textures/creatures/treasure.png", cv.Take(), Fmt::Png, "items", 16, 16);
    });
}

}  // namespace gen
