// Scenery: the sea floor, the water light, the dark overlay, corals, boulders, ice, temple
// pieces, the exit gate and the spawn hole. World scenery is seen from straight above and is
// drawn rotated and mirrored at random, so it is drawn without a preferred direction.
#include "Core.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

const char* kFamily = "scenery";

// ---- tiling textures ------------------------------------------------------------------------
// A sum of waves whose wave numbers are whole cycles per tile (and per loop in time) tiles
// seamlessly in both.
struct Wave {
    // Whole cycles per tile in u and v and per loop in t. Fractions here would leave a visible
    // seam or a jump when the loop restarts.
    int kx, ky, kt;
    double phase, amp;
};

// Draws n random waves, with strengths from 0.6 to 1.0. A maxT of 0 gives still waves and takes no
// random number for time. maxK must be at least 1, or the loop would find no wave to accept.
std::vector<Wave> Waves(Rng& rng, int n, int maxK, int maxT) {
    std::vector<Wave> w;
    while (int(w.size()) < n) {
        int kx = rng.Int(-maxK, maxK), ky = rng.Int(-maxK, maxK);
        // A wave with no cycles in space would only shift the whole tile's level, so it is drawn
        // again and does not count toward n.
        if (kx == 0 && ky == 0)
            continue;
        w.push_back({kx, ky, maxT ? rng.Int(-maxT, maxT) : 0, rng.Range(0, 2 * kPi), rng.Range(0.6, 1.0)});
    }
    return w;
}

// Evaluates the field at tile position (u, v) and loop time t, all in units where 1 is a full
// period. The result is not normalised: it can reach the sum of the strengths, up to 5 for five
// waves, so callers divide it down.
double WaveSum(const std::vector<Wave>& ws, double u, double v, double t) {
    double s = 0;
    for (auto& w : ws)
        s += w.amp * std::cos(2 * kPi * (w.kx * u + w.ky * v + w.kt * t) + w.phase);
    return s;
}

void MakeWater(Output& out, int frame) {
    // Caustics: bright thin ridges where two wave fields cross zero together.
    Rng rng(std::string("water"));
    // The fixed seed gives each frame the same three sets of waves, and only t differs between
    // frames. Changing the order or number of these draws changes the whole animation.
    auto a = Waves(rng, 5, 3, 1), b = Waves(rng, 5, 3, 1), warp = Waves(rng, 4, 2, 1);
    const int N = 256;
    Image img;
    img.w = img.h = N;
    img.px.resize(N * N * 4);
    // 32 steps make one loop, matching the 32 jobs: frame 32 would be frame 0 again, so the last
    // frame runs on into the first.
    double t = frame / 32.0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            double u = double(x) / N, v = double(y) / N;
            // One set of waves serves for both offsets by swapping u and v. With four waves the
            // shift stays within 0.12 of a tile, and as it repeats with the tile, the warped
            // fields still tile.
            double wu = 0.03 * WaveSum(warp, u, v, t), wv = 0.03 * WaveSum(warp, v, u, t);
            double s1 = WaveSum(a, u + wu, v + wv, t) / 4, s2 = WaveSum(b, u - wv, v + wu, t) / 4;
            // The high power turns zero crossings into thin lines: a field value of 0 gives 1, 0.1
            // gives about 0.48 and 0.5 less than 0.01. The two fields are added, so either one
            // alone also draws a ridge.
            double c =
                std::pow(std::max(0.0, 1 - std::fabs(s1)), 7) + std::pow(std::max(0.0, 1 - std::fabs(s2)), 7);
            // A ridge of one field peaks at 0.8; where two cross, the sum of 1.6 is cut to 1,
            // which makes the crossings the brightest spots.
            c = std::min(1.0, c * 0.8);
            uint8_t* o = &img.px[(size_t(y) * N + x) * 4];
            o[0] = uint8_t(255 * std::min(1.0, c * 0.80));
            o[1] = uint8_t(255 * std::min(1.0, c * 0.95));
            o[2] = uint8_t(255 * std::min(1.0, c * 1.0));
            o[3] = 255;
        }
    // File names count from 1, so frame 0 becomes water_1.jpg, the one the preview loads.
    out.WriteImage("Textures/water_" + std::to_string(frame + 1) + ".jpg", img, Fmt::Jpg, kFamily);
}

void MakeFloor(Output& out) {
    const int N = 512;
    Rng rng(std::string("floor"));
    // These waves have no time part, so the 0 passed for t below has no effect.
    auto ripples = Waves(rng, 3, 4, 0), grain = Waves(rng, 6, 11, 0);
    Image img;
    img.w = img.h = N;
    img.px.resize(N * N * 4);
    Color sand = Rgb(0xe6d7b0), dark = Rgb(0xb9a77f);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            double u = double(x) / N, v = double(y) / N;
            double r = WaveSum(ripples, u, v, 0) / 2.4;
            // Six cycles across and three down are whole numbers, so the slanted ridges meet at
            // the tile's edges. The ripple field, itself periodic, bends them without breaking
            // that.
            double ridge = 0.5 + 0.5 * std::sin(2 * kPi * (6 * u + 3 * v) + 2.2 * r);
            double g = WaveSum(grain, u, v, 0) / 5;
            // With both noise terms at 0 the mix runs from 0.3 in a trough to 0.75 on a ridge. The
            // noise can push it past either end, hence the clamp.
            double k = std::clamp(0.45 * ridge + 0.15 * g + 0.2 * r + 0.3, 0.0, 1.0);
            Color c = Mix(dark, sand, k);
            // Fine speckle from a hash, stable per texel.
            uint32_t hsh = uint32_t(x * 73856093u) ^ uint32_t(y * 19349663u);
            // Unsigned arithmetic wraps by definition, so the hash is the same on each run, and it
            // takes nothing from rng, which leaves the pebbles below unaffected by it.
            hsh = (hsh ^ (hsh >> 13)) * 1274126177u;
            double sp = ((hsh >> 8) & 255) / 255.0;
            // The hash byte has 256 values; 238 to 255 pass this test, about 7% of the texels, and
            // 0 to 12 pass the next, about 5%.
            if (sp > 0.93)
                c = Shade(c, -0.12);
            if (sp < 0.05)
                c = Shade(c, 0.12);
            uint8_t* o = &img.px[(size_t(y) * N + x) * 4];
            o[0] = uint8_t(255 * c.r);
            o[1] = uint8_t(255 * c.g);
            o[2] = uint8_t(255 * c.b);
            o[3] = 255;
        }
    Canvas cv(N, N);
    cv.Put(img);
    cairo_t* cr = cv.cr;
    // Pebbles and shell bits, wrapped around the edges so the tile stays seamless.
    for (int i = 0; i < 70; ++i) {
        // The first 12 pebbles may reach a radius of 9, the rest 5. The random values are drawn
        // before the copy loops so that the nine copies of a pebble are identical.
        double x = rng.Range(0, N), y = rng.Range(0, N), r = rng.Range(2.5, i < 12 ? 9 : 5);
        double sq = rng.Range(0.6, 1.0), ang = rng.Range(0, kPi);
        Color c = Mix(Rgb(0x9c8f7a), Rgb(0xd8cdb8), rng.Uniform());
        // A pebble at x = 510 with radius 5 sticks out on the right; its copy at x = -2 draws the
        // missing part at the left edge. The diagonal copies do the same for corners.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                cairo_save(cr);
                cairo_translate(cr, x + dx * N, y + dy * N);
                cairo_rotate(cr, ang);
                Ellipse(cr, 1.2, 1.5, r, r * sq);
                Flat(cr, Rgb(0x7a6a50, 0.25));
                Ellipse(cr, 0, 0, r, r * sq);
                Shaded(cr, c, 0.9, 0.3, 0.2);
                cairo_restore(cr);
            }
    }
    out.WriteImage("Textures/sandy_ocean_floor.tga", cv.Take(true), Fmt::Tga, kFamily);
}

// White throughout, with the picture held in alpha alone: weakest in the middle and solid in the
// corners.
void MakeBackscreen(Output& out) {
    const int N = 512;
    Image img;
    img.w = img.h = N;
    img.px.resize(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            double dx = (x + 0.5) / N * 2 - 1, dy = (y + 0.5) / N * 2 - 1;
            // Dividing by 1.2 puts the middle of an edge at 0.83 and the corners at about 1.18,
            // past the clamp, so full opacity is reached before the corner.
            double r = std::sqrt(dx * dx + dy * dy) / 1.2;
            double a = std::clamp((r - 0.25) / 0.75, 0.0, 1.0);
            // A smoothstep, so the fade has no visible ring where it starts or ends. The centre
            // stays at 0.35, and the middle of an edge comes to about 0.92.
            a = 0.35 + 0.65 * a * a * (3 - 2 * a);
            uint8_t* o = &img.px[(size_t(y) * N + x) * 4];
            o[0] = o[1] = o[2] = 255;
            o[3] = uint8_t(255 * a);
        }
    out.WriteImage("Textures/backscreen2.png", img, Fmt::Png, kFamily);
}

// ---- corals ---------------------------------------------------------------------------------
// A circle the branches stay inside, tips and all; a radius of 0 leaves them free.
struct Reach {
    double cx = 0, cy = 0, r = 0;
};

// How far along the direction (dx, dy) from (x, y) the point stays inside the reach.
double LengthInside(const Reach& reach, double x, double y, double dx, double dy, double len) {
    if (reach.r <= 0) {
        return len;
    }
    double ox = x - reach.cx, oy = y - reach.cy;
    // Solves for where the ray meets the circle. The quadratic has no leading factor because (dx,
    // dy) must be a unit vector; any other length would give a wrong distance.
    double b = ox * dx + oy * dy, c = ox * ox + oy * oy - reach.r * reach.r;
    double disc = b * b - c;
    // The line misses the circle or just touches it, so no part of it lies inside.
    if (disc <= 0) {
        return 0;
    }
    // The larger root is where the ray leaves the circle. From 4 right of the centre of a circle
    // of radius 10, heading right, b = 4 and disc = 100, which gives 6. The clamp turns an exit
    // behind the start into 0 and never lengthens the branch.
    return std::clamp(-b + std::sqrt(disc), 0.0, len);
}

// Draws one limb, then calls itself from the limb's end for two or three thinner, shorter ones
// until depth reaches 0. At depth 2 a single call makes at most 1 + 3 + 9 = 13 limbs.
void Branch(cairo_t* cr, Rng& rng, double x, double y, double ang, double len, double wid, int depth, Color c,
            bool tips, const Reach& reach = {}) {
    // A branch held in at the edge ends there with its tip; one left too short to show is dropped.
    // The end keeps its own width from the edge: the tip is drawn around it.
    Reach end{reach.cx, reach.cy, reach.r > 0 ? std::max(reach.r - wid, 1.0) : 0.0};
    double inside = LengthInside(end, x, y, std::cos(ang), std::sin(ang), len);
    // Has to be worked out before len is overwritten, as it later decides whether the limb may
    // fork.
    bool held = inside < len;
    len = inside;
    if (len < wid) {
        return;
    }
    double x2 = x + std::cos(ang) * len, y2 = y + std::sin(ang) * len;
    double bend = rng.Range(-0.3, 0.3);
    // The control point is pushed sideways from the middle by at most 0.3 * 0.3 = 0.09 of the
    // length, so limbs curve slightly but still end exactly at (x2, y2), where the children start.
    double mx = (x + x2) / 2 + std::cos(ang + kPi / 2) * len * bend * 0.3;
    double my = (y + y2) / 2 + std::sin(ang + kPi / 2) * len * bend * 0.3;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, mx, my, mx, my, x2, y2);
    // The dark stroke is 2.4 wider than the coloured one and goes first, which leaves a rim of 1.2
    // on both sides.
    Outline(cr, Shade(c, -0.5), wid + 2.4);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, mx, my, mx, my, x2, y2);
    Outline(cr, c, wid);
    // The thin light stroke is moved up and left on the page, not along the limb, so the light
    // comes from the same side at any branch angle.
    cairo_move_to(cr, x - 0.25 * wid, y - 0.25 * wid);
    cairo_curve_to(cr, mx - 0.25 * wid, my - 0.25 * wid, mx, my, x2, y2);
    Outline(cr, Shade(c, 0.35), wid * 0.3);
    if (depth > 0 && !held) {
        // Children get the caller's reach, not the tightened one: each allows for its own width,
        // and passing the tightened circle on would shrink it at every fork.
        int n = rng.Int(2, 3);
        for (int i = 0; i < n; ++i)
            Branch(cr, rng, x2, y2, ang + rng.Range(-0.7, 0.7), len * rng.Range(0.55, 0.8), wid * 0.72,
                   depth - 1, Shade(c, 0.06), tips, reach);
    } else if (tips) {
        Ellipse(cr, x2, y2, wid * 0.75, wid * 0.75);
        Flat(cr, Shade(c, 0.45));
    }
}

void Coral(cairo_t* cr, Rng& rng, double cx, double cy, double size, Color c, int style) {
    if (style == 0) {  // antler: thick forks from the centre
        // Arms short enough for the forks to fit the cell; the few that would still reach past
        // it are held in, their tips and outlines leaving a margin, so none looks cut off.
        Reach reach{cx, cy, size * 0.53};
        int arms = rng.Int(5, 7);
        for (int i = 0; i < arms; ++i)
            Branch(cr, rng, cx, cy, i * 2 * kPi / arms + rng.Range(-0.3, 0.3), size * 0.25, size * 0.08, 2, c,
                   true, reach);
        // Drawn after the arms to cover the spot where their roots overlap.
        Ellipse(cr, cx, cy, size * 0.1, size * 0.1);
        Shaded(cr, c, 2);
    } else if (style == 1) {  // elkhorn: broad flattened lobes
        int lobes = rng.Int(4, 6);
        for (int i = 0; i < lobes; ++i) {
            double a = i * 2 * kPi / lobes + rng.Range(-0.2, 0.2);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, a);
            // The lobe is shaped along the x axis of the turned frame, L long and about W to
            // either side; the point at 0.85 L notches its outer edge.
            double L = size * rng.Range(0.36, 0.46), W = size * 0.15;
            SmoothClosed(cr, {{0, -W * 0.5},
                              {L * 0.5, -W},
                              {L * 0.9, -W * 1.4},
                              {L, -W * 0.6},
                              {L * 0.85, 0},
                              {L, W * 0.7},
                              {L * 0.88, W * 1.3},
                              {L * 0.5, W},
                              {0, W * 0.5}});
            Shaded(cr, c, 2.2, 0.35, 0.25);
            cairo_move_to(cr, size * 0.05, 0);
            cairo_line_to(cr, L * 0.8, 0);
            Outline(cr, WithAlpha(Shade(c, 0.4), 0.6), 1.5);
            cairo_restore(cr);
        }
        Ellipse(cr, cx, cy, size * 0.12, size * 0.12);
        Shaded(cr, c, 2);
    } else if (style == 2) {  // tree coral: a fan of fine branches with polyp tips
        // Three trunks share a root below the centre, one straight up and two leaning 0.7 radians,
        // about 40 degrees. No reach is passed, so they grow unchecked.
        Branch(cr, rng, cx, cy + size * 0.3, -kPi / 2, size * 0.22, size * 0.06, 3, c, true);
        Branch(cr, rng, cx, cy + size * 0.3, -kPi / 2 - 0.7, size * 0.2, size * 0.05, 3, c, true);
        Branch(cr, rng, cx, cy + size * 0.3, -kPi / 2 + 0.7, size * 0.2, size * 0.05, 3, c, true);
    } else if (style == 3) {  // brain coral: round mound with meanders
        Ellipse(cr, cx, cy, size * 0.4, size * 0.38);
        Shaded(cr, c, 2.4, 0.3, 0.3);
        cairo_save(cr);
        // The grooves run the full width of the mound and would cross its rim; clipping to a
        // slightly smaller ellipse leaves the rim whole.
        Ellipse(cr, cx, cy, size * 0.36, size * 0.34);
        cairo_clip(cr);
        for (int i = -4; i <= 4; ++i) {
            std::vector<P> pts;
            for (int k = 0; k <= 8; ++k) {
                double x = cx - size * 0.4 + k * size * 0.1;
                // Adding i to the phase shifts each groove against the next, so they do not run
                // parallel.
                pts.push_back({x, cy + i * size * 0.085 + std::sin(k * 1.7 + i) * size * 0.03});
            }
            SmoothOpen(cr, pts);
            Outline(cr, WithAlpha(Shade(c, -0.35), 0.8), size * 0.02);
        }
        cairo_restore(cr);
        Highlight(cr, cx - size * 0.12, cy - size * 0.12, size * 0.15, size * 0.12, 0.35);
    } else {  // polyp cluster: many small round heads
        for (int i = 0; i < 9; ++i) {
            // The farthest head ends at 0.28 + 0.15 = 0.43 of the size from the centre, 48 units
            // at size 112, which stays inside the cell.
            double a = rng.Range(0, 2 * kPi), d = rng.Range(0, size * 0.28);
            double r = size * rng.Range(0.09, 0.15);
            double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
            Ellipse(cr, x, y, r, r);
            Shaded(cr, Mix(c, pal::Lava, rng.Range(0, 0.3)), 1.6);
            for (int k = 0; k < 6; ++k) {
                double b = k * kPi / 3;
                Ellipse(cr, x + std::cos(b) * r * 0.5, y + std::sin(b) * r * 0.5, r * 0.16, r * 0.16);
                Flat(cr, Shade(c, 0.5));
            }
        }
    }
}

void MakeCoralSheet(Output& out, const std::string& path, int cols, double cell, int style0, Color c0,
                    Color c1) {
    int n = int(cell * cols);
    Canvas cv(n, n);
    // Seeding with the path gives each sheet its own sequence, the same on each run and whatever
    // else is drawn. The cells share it, so they differ from one another.
    Rng rng(path);
    DrawGrid(cv, cols, cols, 128, 128, [&](cairo_t* cr, int i) {
        // A negative style0 asks for a mixed sheet: brain coral in even cells, polyps in odd ones.
        int style = style0 >= 0 ? style0 : (i % 2 ? 4 : 3);
        // Dividing by 3 spreads the colours over a four-cell sheet, from c0 in cell 0 to c1 in
        // cell 3. A one-cell sheet only ever uses c0.
        Coral(cr, rng, 64, 64, 112, Mix(c0, c1, i / 3.0), style);
    });
    out.WriteImage(path, cv.Take(), Fmt::Tga, kFamily, cols, cols);
}

// ---- rocks and ice --------------------------------------------------------------------------
// A solid piece is stopped by a sphere a third of its cell side across, scaled with it: its
// opaque body is drawn inside that circle, outline and all, and fills it, so the hero is stopped
// where the rock is drawn and swims freely where it is not.
double SphereOf(double cell) {
    return cell / 3;
}

// Points round (cx, cy) at radius r times a share drawn from [lo, 1].
std::vector<P> RoundOutline(Rng& rng, double cx, double cy, double r, int n, double lo, double jitter) {
    std::vector<P> pts;
    for (int k = 0; k < n; ++k) {
        double a = k * 2 * kPi / n + rng.Range(-jitter, jitter), rr = r * rng.Range(lo, 1.0);
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    return pts;
}

void Boulder(cairo_t* cr, Rng& rng, double cx, double cy, double r, double lift = 0,
             Color warm = Rgb(0x9a8670)) {
    std::vector<P> pts;
    int n = 9;
    for (int k = 0; k < n; ++k) {
        double a = k * 2 * kPi / n, rr = r * rng.Range(0.82, 1.0);
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr * 0.92});
    }
    Color c = Shade(Mix(pal::Stone, warm, rng.Uniform()), lift);
    SmoothClosed(cr, pts);
    cairo_save(cr);
    cairo_translate(cr, r * 0.08, r * 0.1);
    Flat(cr, Rgb(0x2a2520, 0.25));
    cairo_restore(cr);
    SmoothClosed(cr, pts);
    Shaded(cr, c, std::max(1.5, r * 0.05), 0.4, 0.4);
    // Cracks and speckles.
    for (int k = 0; k < 3; ++k) {
        double a = rng.Range(0, 2 * kPi);
        cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
        cairo_line_to(cr, cx + std::cos(a + 0.3) * r * 0.6, cy + std::sin(a + 0.3) * r * 0.6);
        Outline(cr, WithAlpha(Shade(c, -0.4), 0.5), std::max(1.0, r * 0.03));
    }
    Highlight(cr, cx - r * 0.3, cy - r * 0.3, r * 0.35, r * 0.28, 0.35);
}

// A solid boulder heap: a rounded mass that hugs its sphere, with stones heaped on it inside
// its outline, so it reads as a cluster and its edge is where the hero stops.
void BoulderHeap(cairo_t* cr, Rng& rng, double cx, double cy, double sphere) {
    double stroke = std::max(1.5, sphere * 0.045);
    std::vector<P> mass = RoundOutline(rng, cx, cy, sphere - stroke, 12, 0.95, 0.1);
    SmoothClosed(cr, mass);
    Shaded(cr, Rgb(0x9c7f66), stroke, 0.25, 0.45);
    int n = rng.Int(4, 5);
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * kPi / n + rng.Range(-0.3, 0.3), d = sphere * rng.Range(0.4, 0.48);
        double r = std::min(sphere * 0.86 - d * 1.05, sphere * rng.Range(0.34, 0.42));
        Boulder(cr, rng, cx + std::cos(a) * d, cy + std::sin(a) * d, r, 0.1, Rgb(0xa88a6c));
    }
    // Lit on top, the heap stands up out of the water.
    Boulder(cr, rng, cx, cy, sphere * 0.44, 0.25, Rgb(0xa88a6c));
}

// Loose stones strewn on the sand round a solid piece: low and soft, no dark rim, their tone
// close to the floor's, so they read as lying on the bottom and not as rock that stops.
void Pebbles(cairo_t* cr, Rng& rng, double cx, double cy, double size) {
    int n = rng.Int(4, 6);
    for (int i = 0; i < n; ++i) {
        double a = rng.Range(0, 2 * kPi), d = size * rng.Range(0.05, 0.24);
        double r = size * rng.Range(0.09, 0.17);
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        Color c = Mix(Rgb(0xa59a86), pal::Sand, rng.Range(0.2, 0.5));
        SmoothClosed(cr, RoundOutline(rng, x, y, r, 8, 0.8, 0.15));
        Shaded(cr, WithAlpha(c, 0.8), 0, 0.12, 0.12);
        Highlight(cr, x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.22, 0.15);
    }
}

// A faceted block of ice: facets lit from the top left round a point off its centre; lo is the
// least share of r its corners lie at.
void IceBlock(cairo_t* cr, Rng& rng, double cx, double cy, double r, int n, double lo) {
    std::vector<P> pts;
    for (int k = 0; k < n; ++k) {
        double a = k * 2 * kPi / n + rng.Range(-0.2, 0.2) * 6 / n, rr = r * rng.Range(lo, 1.0);
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    P top{cx - r * 0.12, cy - r * 0.12};
    for (int k = 0; k < n; ++k) {
        P a = pts[k], b = pts[(k + 1) % n];
        double ang = std::atan2((a.y + b.y) / 2 - cy, (a.x + b.x) / 2 - cx);
        double lit = 0.5 + 0.5 * std::cos(ang + 2.4);
        Polygon(cr, {top, a, b});
        Flat(cr, Mix(Rgb(0x58b6d8), Rgb(0xeafcff), lit));
    }
    Polygon(cr, pts);
    Outline(cr, Rgb(0x2b7aa0), std::max(1.5, r * 0.04));
    for (int k = 0; k < n; k += 2) {
        cairo_move_to(cr, top.x, top.y);
        cairo_line_to(cr, pts[k].x, pts[k].y);
        Outline(cr, Rgb(0xffffff, 0.45), std::max(1.0, r * 0.015));
    }
    Highlight(cr, top.x - r * 0.15, top.y - r * 0.15, r * 0.25, r * 0.2, 0.5);
}

// A solid ice piece: one many-sided block that fills its sphere, two smaller ones frozen on top.
void IceMass(cairo_t* cr, Rng& rng, double cx, double cy, double sphere) {
    IceBlock(cr, rng, cx, cy, sphere - std::max(1.5, sphere * 0.04) * 0.5 - 1, 11, 0.95);
    IceBlock(cr, rng, cx + sphere * 0.24, cy - sphere * 0.22, sphere * 0.42, 7, 0.85);
    IceBlock(cr, rng, cx - sphere * 0.26, cy + sphere * 0.22, sphere * 0.36, 6, 0.85);
}

// ---- temple ---------------------------------------------------------------------------------
// Carved stones seen from above, each with a round footprint that fills its sphere like the
// boulders' (a temple stone may stand solid), its carving inside.
void Temple(cairo_t* cr, int i) {
    Rng rng(uint64_t(1000 + i));
    Color st = pal::Sandstone;
    const double c = 128, R = SphereOf(256) - 2;
    auto slab = [&](int sides, double turn, double r, Color colour) {
        std::vector<P> pts;
        for (int k = 0; k < sides; ++k) {
            double a = turn + k * 2 * kPi / sides;
            pts.push_back({c + std::cos(a) * r, c + std::sin(a) * r});
        }
        Polygon(cr, pts);
        Shaded(cr, colour, 3);
    };
    auto groove = [&](double x0, double y0, double x1, double y1, double w) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        Outline(cr, WithAlpha(Shade(st, -0.4), 0.7), w);
    };
    switch (i % 8) {
        case 0: {  // column capital: fluted disc
            Ellipse(cr, c, c, R, R);
            Shaded(cr, st, 3);
            for (int k = 0; k < 16; ++k) {
                double a = k * kPi / 8;
                groove(c + std::cos(a) * 40, c + std::sin(a) * 40, c + std::cos(a) * (R - 6),
                       c + std::sin(a) * (R - 6), 4);
            }
            Ellipse(cr, c, c, 38, 38);
            Shaded(cr, Shade(st, 0.1), 2.5);
            Highlight(cr, c - 30, c - 30, 30, 24, 0.3);
            break;
        }
        case 1: {  // twelve-sided plinth laid in courses
            slab(12, 0.13, R, st);
            cairo_save(cr);
            Ellipse(cr, c, c, R - 4, R - 4);
            cairo_clip(cr);
            for (int row = -3; row <= 3; ++row) {
                double y = c + row * 22 + 11;
                groove(c - R, y, c + R, y, 3);
                for (int k = -3; k <= 3; ++k) {
                    double x = c + k * 36 + (row % 2 ? 18 : 0);
                    groove(x, y - 22, x, y, 3);
                }
            }
            cairo_restore(cr);
            Highlight(cr, c - 32, c - 32, 34, 26, 0.25);
            break;
        }
        case 2: {  // domed cupola: ribs meeting at a lantern with a green glass eye
            Ellipse(cr, c, c, R, R);
            Shaded(cr, st, 3, 0.4, 0.35);
            for (int k = 0; k < 8; ++k) {
                double a = k * kPi / 4 + 0.2;
                groove(c + std::cos(a) * 22, c + std::sin(a) * 22, c + std::cos(a) * (R - 4),
                       c + std::sin(a) * (R - 4), 5);
            }
            Ellipse(cr, c, c, 22, 22);
            Shaded(cr, Shade(st, 0.08), 2.5);
            Ellipse(cr, c, c, 9, 9);
            Shaded(cr, Rgb(0x5fb3a1), 2);
            Highlight(cr, c - 34, c - 34, 30, 22, 0.3);
            break;
        }
        case 3: {  // carved head in a crowned medallion
            Ellipse(cr, c, c, R, R);
            Shaded(cr, Shade(st, -0.05), 3);
            for (int k = 0; k < 10; ++k) {
                double a = k * kPi / 5;
                Polygon(cr, {{c + std::cos(a - 0.15) * (R - 8), c + std::sin(a - 0.15) * (R - 8)},
                             {c + std::cos(a) * (R - 24), c + std::sin(a) * (R - 24)},
                             {c + std::cos(a + 0.15) * (R - 8), c + std::sin(a + 0.15) * (R - 8)}});
                Flat(cr, WithAlpha(Shade(st, -0.3), 0.8));
            }
            Ellipse(cr, c, c, 48, 56);
            Shaded(cr, st, 3);
            for (int s = -1; s <= 1; s += 2) {
                Ellipse(cr, c + s * 18, c - 8, 10, 6);
                Flat(cr, Shade(st, -0.45));
            }
            Polygon(cr, {{c, c - 2}, {c - 7, c + 18}, {c + 7, c + 18}});
            Shaded(cr, Shade(st, 0.05), 2);
            cairo_move_to(cr, c - 17, c + 32);
            cairo_curve_to(cr, c - 7, c + 38, c + 7, c + 38, c + 17, c + 32);
            Outline(cr, Shade(st, -0.45), 4);
            break;
        }
        case 4: {  // round floor of tiles with a glyph
            Ellipse(cr, c, c, R, R);
            Shaded(cr, st, 3);
            cairo_save(cr);
            Ellipse(cr, c, c, R - 3, R - 3);
            cairo_clip(cr);
            for (int k = -2; k <= 2; ++k) {
                groove(c + k * 34 + 17, c - R, c + k * 34 + 17, c + R, 3);
                groove(c - R, c + k * 34 + 17, c + R, c + k * 34 + 17, 3);
            }
            cairo_restore(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, c, c, 22, 0, 2 * kPi);
            Outline(cr, Rgb(0x4f9a8c), 5);
            Polygon(cr, {{c, c - 14}, {c + 12, c + 8}, {c - 12, c + 8}});
            Outline(cr, Rgb(0x4f9a8c), 4);
            break;
        }
        case 5: {  // stepped dais: terraces rising to a round top
            for (int k = 0; k < 4; ++k) {
                slab(12, 0.26 * k, R - k * 19, Shade(st, 0.05 - k * 0.04));
            }
            Highlight(cr, c - 14, c - 14, 16, 12, 0.3);
            break;
        }
        case 6: {  // broken drum of a fallen column, the break across it
            Ellipse(cr, c, c, R, R);
            Shaded(cr, Shade(st, 0.05), 3);
            for (int k = 0; k < 24; ++k) {
                double a = k * kPi / 12;
                groove(c + std::cos(a) * (R - 14), c + std::sin(a) * (R - 14), c + std::cos(a) * (R - 3),
                       c + std::sin(a) * (R - 3), 3);
            }
            std::vector<P> crack;
            for (int k = 0; k <= 6; ++k) {
                crack.push_back({c - 60 + k * 20, c + rng.Range(-12, 12) + (k - 3) * 6});
            }
            SmoothOpen(cr, crack);
            Outline(cr, Shade(st, -0.5), 4);
            Highlight(cr, c - 30, c - 34, 32, 24, 0.3);
            break;
        }
        default: {  // rubble heaped on a low mound
            std::vector<P> mound = RoundOutline(rng, c, c, R, 12, 0.95, 0.1);
            SmoothClosed(cr, mound);
            Shaded(cr, Shade(st, -0.12), 3);
            for (int k = 0; k < 7; ++k) {
                double a = k * 2 * kPi / 7 + rng.Range(-0.3, 0.3), d = k ? rng.Range(30, 44) : 0;
                double x = c + std::cos(a) * d, y = c + std::sin(a) * d, s = rng.Range(18, 26);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, rng.Range(0, kPi));
                RoundRect(cr, -s, -s * 0.7, 2 * s, 1.4 * s, 5);
                Shaded(cr, Shade(st, rng.Range(-0.1, 0.1)), 2.5);
                cairo_restore(cr);
            }
        }
    }
}

}  // namespace

void AddSceneryJobs(JobList& jobs) {
    for (int f = 0; f < 32; ++f)
        jobs.push_back([f](Output& out) { MakeWater(out, f); });
    jobs.push_back(MakeFloor);
    jobs.push_back(MakeBackscreen);
    jobs.push_back([](Output& out) {
        MakeCoralSheet(out, "Textures/coral_variety_1.tga", 2, 128, -1, Rgb(0xf08a6a), Rgb(0xe0607a));
    });
    jobs.push_back([](Output& out) {
        MakeCoralSheet(out, "Textures/coral_variety_2.tga", 2, 128, 4, Rgb(0xf3a34f), Rgb(0xef7fa8));
    });
    jobs.push_back([](Output& out) {
        MakeCoralSheet(out, "Textures/tree_coral.tga", 2, 128, 2, Rgb(0xf2776a), Rgb(0xf7b25a));
    });
    jobs.push_back([](Output& out) {
        MakeCoralSheet(out, "Textures/antler_coral.tga", 1, 256, 0, Rgb(0xf0849a), Rgb(0xf0849a));
    });
    jobs.push_back([](Output& out) {
        MakeCoralSheet(out, "Textures/elkhorn_coral.tga", 1, 256, 1, Rgb(0xf2a25c), Rgb(0xf2a25c));
    });
    jobs.push_back([](Output& out) {
        Canvas cv(256, 256);
        Rng rng(std::string("boulder cluster"));
        DrawGrid(cv, 2, 2, 128, 128, [&](cairo_t* cr, int) { Pebbles(cr, rng, 64, 64, 150); });
        out.WriteImage("Textures/undersea_boulder_cluster.tga", cv.Take(), Fmt::Tga, kFamily, 2, 2);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(256, 256);
        Rng rng(std::string("boulder"));
        BoulderHeap(cv.cr, rng, 128, 128, SphereOf(256));
        out.WriteImage("Textures/undersea_boulder_1.tga", cv.Take(), Fmt::Tga, kFamily);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(256, 256);
        Rng rng(std::string("ice"));
        IceMass(cv.cr, rng, 128, 128, SphereOf(256));
        out.WriteImage("Textures/undersea_ice.tga", cv.Take(), Fmt::Tga, kFamily);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(1024, 1024);
        DrawGrid(cv, 4, 4, 256, 256, [](cairo_t* cr, int i) { Temple(cr, i); });
        out.WriteImage("Textures/temple/temple.tga", cv.Take(), Fmt::Tga, kFamily, 4, 4);
    });
    jobs.push_back([](Output& out) {
        // The exit gate: a ring of standing stones around a glowing pool.
        Canvas cv(256, 256);
        cairo_t* cr = cv.cr;
        Glow(cr, 128, 128, 100, pal::Sea, 0.8);
        Glow(cr, 128, 128, 50, pal::Foam, 0.7);
        for (int k = 0; k < 8; ++k) {
            double a = k * kPi / 4;
            cairo_save(cr);
            cairo_translate(cr, 128 + std::cos(a) * 92, 128 + std::sin(a) * 92);
            cairo_rotate(cr, a);
            RoundRect(cr, -14, -20, 28, 40, 6);
            Shaded(cr, pal::Sandstone, 2.5);
            Ellipse(cr, 0, 0, 5, 5);
            Flat(cr, WithAlpha(pal::Sea, 0.9));
            cairo_restore(cr);
        }
        out.WriteImage("Textures/exitgate.tga", cv.Take(), Fmt::Tga, kFamily);
    });
    jobs.push_back([](Output& out) {
        // Spawn hole: a sandy crater, symmetric so its flip does not matter. A raised lip with
        // a crisp edge round a dark pit, so it reads as a hole and not as a smudge.
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        Ellipse(cr, 64, 64, 54, 54);
        Shaded(cr, Rgb(0xe2d2a6), 2.5, 0.15, 0.15, 0.45);
        Ellipse(cr, 64, 64, 40, 40);
        Flat(cr, Rgb(0x9c8a66));
        cairo_pattern_t* pat = cairo_pattern_create_radial(64, 64, 2, 64, 64, 38);
        cairo_pattern_add_color_stop_rgba(pat, 0, 0.1, 0.08, 0.06, 1);
        cairo_pattern_add_color_stop_rgba(pat, 0.55, 0.25, 0.2, 0.15, 1);
        cairo_pattern_add_color_stop_rgba(pat, 1, 0.5, 0.43, 0.32, 1);
        cairo_set_source(cr, pat);
        cairo_arc(cr, 64, 64, 38, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
        Ellipse(cr, 64, 64, 40, 40);
        Outline(cr, Rgb(0x6e5f44), 2);
        out.WriteImage("Textures/sandyhole.tga", cv.Take(), Fmt::Tga, kFamily);
    });
}

}  // namespace gen
