// Creature sheets. Every turned creature is drawn from above with its head toward the bottom of
// the cell and its body symmetric about the cell's vertical axis; each run of frames is a
// monotonic half-cycle from the rest pose to the extreme pose.
#include "Body.h"

#include <cmath>

namespace gen {
namespace {

// A fin or flipper: a leaf shape from the root at the origin along +y.
void Leaf(cairo_t* cr, double len, double wid, double skew = 0) {
    // The outline is lopsided on purpose of its numbers: the +x edge bulges to 0.6 of wid at 35%
    // of the length, the -x edge to 0.4 at 45%, so wid is roughly the full width. Only the path is
    // built; the caller must paint it, and must first move the origin to the root and rotate +y to
    // where the tip should point.
    SmoothClosed(
        cr, {{0, 0}, {wid * 0.6 + skew, len * 0.35}, {skew * 1.5, len}, {-wid * 0.4 + skew, len * 0.45}});
}

// The glint sits 0.3 r up and to the left in the current coordinates, so under a rotated transform
// it would turn with the part. Callers that want an upright glint pass a point in cell coordinates
// instead.
void Eye(cairo_t* cr, double x, double y, double r) {
    Ellipse(cr, x, y, r, r);
    Flat(cr, pal::Ink);
    Ellipse(cr, x - r * 0.3, y - r * 0.3, r * 0.35, r * 0.35);
    Flat(cr, Rgb(0xffffff, 0.9));
}

// ---- dolphin hero ---------------------------------------------------------------------------
struct DolphinPose {
    // Negative in the first turn run of DolphinFrame and positive in the second; DrawDolphin
    // scales it to design units.
    double bend = 0;   // -1 .. 1
    double flare = 0;  // cast: fins spread and glow, 0 .. 1
    double mouth = 0;  // 0 .. 1
};

// Paints back to front, so the order of the blocks decides what covers what: cast glow, flukes,
// fins and mouth lie under the body, while jaws, dorsal fin, eyes and highlights lie on it. Moving
// a block changes which joins are hidden.
void DrawDolphin(cairo_t* cr, const DolphinPose& p) {
    Spine sp;
    // Tail and head positions are in the 128-unit design box. Since y grows downward, a head at
    // 117 puts the nose near the bottom of the cell. Positions along the spine below are fractions
    // from 0 at the tail to 1 at the head.
    sp.yTail = 26;
    sp.yHead = 117;
    sp.bend = p.bend * 13;
    // Pairs of spine fraction and half width. The body is widest, 16.5, at 0.55; the quick drop
    // from 11 at 0.84 to 6.5 at 0.88 is what sets the narrow snout off from the head.
    const Profile body = {{0, 3.5},   {0.12, 6},   {0.35, 13.5}, {0.55, 16.5}, {0.72, 15},
                          {0.84, 11}, {0.88, 6.5}, {0.93, 3.6},  {1.0, 2.4}};
    if (p.flare > 0)
        Glow(cr, sp.At(0.6).x, sp.At(0.6).y, 50, pal::Electric, 0.55 * p.flare);
    // Flukes.
    cairo_save(cr);
    AtSpine(cr, sp, 0.02);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // Scaling x by -1 mirrors the same points for the second fluke. The outline starts and
        // ends at x = 0, so the two halves meet on the body's axis.
        cairo_scale(cr, side, 1);
        SmoothClosed(cr, {{0, 6}, {8, 3}, {17, -4}, {21, -11}, {14, -9}, {6, -8}, {0, -4}});
        Shaded(cr, Shade(pal::DolphinBack, -0.1), 1.8);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // Pectoral fins, swept back, spreading with the cast.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        AtSpine(cr, sp, 0.66, side * 11);
        // Multiplied out, the flare part keeps the factor side and opens the fins as mirror
        // images, while the bend part gets side twice and so turns both fins the same way. Unbent,
        // the angle goes from 2.55 radians, well round toward the tail, to 1.65 at full flare,
        // just past a right angle.
        cairo_rotate(cr, side * (2.55 - 0.9 * p.flare + 0.25 * p.bend * side));
        Leaf(cr, 20 + 4 * p.flare, 9);
        Shaded(cr, Shade(pal::DolphinBack, -0.05), 1.8);
        cairo_restore(cr);
    }
    // Mouth interior shows between the jaws.
    if (p.mouth > 0.02) {
        cairo_save(cr);
        AtSpine(cr, sp, 0.93);
        double o = p.mouth;
        // The wedge widens with the mouth: its front half width grows from 2.4 to 4.6 and its
        // front edge moves from 5.5 to 6.5. It is painted before the body, so only what reaches
        // past the snout stays visible.
        Polygon(cr, {{-1, -2}, {-2.4 - 2.2 * o, 5.5 + o}, {2.4 + 2.2 * o, 5.5 + o}, {1, -2}});
        Shaded(cr, Rgb(0xc45a6a), 1.2);
        cairo_restore(cr);
    }
    // Body: pale flanks with the darker back on top.
    BodyPath(cr, sp, body);
    Shaded(cr, pal::DolphinBelly, 2.2);
    // The back reuses the body's fractions at 68% of the width, so it follows the same curve and
    // leaves a pale band along each flank.
    Profile back = body;
    for (auto& b : back)
        b.second *= 0.68;
    // Overrides the scaled tip, which would be 2.4 * 0.68 = 1.63, to keep pale colour showing
    // around the end of the snout.
    back.back().second = 1.2;
    BodyPath(cr, sp, back);
    // Outline width 0: the rim was already drawn round the wider belly shape, and a second one
    // here would cut a dark line along the flank.
    Shaded(cr, pal::DolphinBack, 0, 0.25, 0.25);
    if (p.mouth > 0.02) {
        // Lower jaw drops: the snout splits into two tips.
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            // The tips part from 1.6 units off the axis to 4.0 at a fully open mouth. The
            // threshold is the same as for the mouth interior, so the two parts appear in the same
            // frames.
            AtSpine(cr, sp, 0.93, side * (1.6 + 2.4 * p.mouth));
            cairo_rotate(cr, -side * 0.25 * p.mouth);
            Ellipse(cr, 0, 4, 1.8, 5.5);
            Shaded(cr, pal::DolphinBelly, 1.2);
            cairo_restore(cr);
        }
    }
    // Dorsal ridge, blowhole, eyes, highlight.
    cairo_save(cr);
    // Everything up to the matching restore is in coordinates local to this spine point, so the
    // fin and its light streak follow the bend together.
    AtSpine(cr, sp, 0.48);
    // Dorsal fin from above: a narrow swept wedge pointing to the tail.
    SmoothClosed(cr, {{0, 11}, {2.6, 4}, {1.2, -6}, {0, -13}, {-1.2, -6}, {-2.6, 4}});
    Shaded(cr, Shade(pal::DolphinBack, -0.35), 1.2);
    cairo_move_to(cr, -0.8, 8);
    cairo_line_to(cr, -0.4, -8);
    Outline(cr, Rgb(0xffffff, 0.35), 0.8);
    cairo_restore(cr);
    P bh = sp.At(0.8);
    Ellipse(cr, bh.x, bh.y, 1.8, 1.2);
    Flat(cr, Shade(pal::DolphinBack, -0.6));
    for (int side = -1; side <= 1; side += 2) {
        // Asking the spine for the point keeps the eyes on the head when the body curves. At 0.86
        // the profile lies between half widths 11 and 6.5, so an offset of 8.2 puts them near the
        // edge, as seen from above.
        P e = sp.Side(0.86, side * 8.2);
        Eye(cr, e.x, e.y, 1.9);
    }
    P hl = sp.Side(0.62, 4);
    Highlight(cr, hl.x, hl.y, 4, 14, 0.35);
    if (p.flare > 0) {
        for (int side = -1; side <= 1; side += 2) {
            // Sparkles 27 units out on each side, beyond the widest half width of 16.5, where the
            // spread fins are. They are drawn last so that nothing covers them.
            P tip = sp.Side(0.6, side * 27);
            Glow(cr, tip.x, tip.y, 8 + 5 * p.flare, pal::PaleIce, 0.8 * p.flare);
        }
    }
}

// Maps a cell of the 8 x 8 sheet to a pose. Frames that match no range (0, 8, 32, 33 and 63) keep
// the default rest pose. The ranges do not overlap, so each frame sets at most one field.
DolphinPose DolphinFrame(int f) {
    DolphinPose p;
    // Frames 1..7 show while the heading turns counter-clockwise on screen (the trailing bank
    // angle ahead of the heading), 9..15 while it turns clockwise: the body curves into the turn.
    if (f >= 1 && f <= 7)
        p.bend = -f / 7.0;
    if (f >= 9 && f <= 15)
        p.bend = (f - 8) / 7.0;
    // The flare climbs in ninths, from 1/9 at frame 16 to 8/9 at 23, peaks at 24, then falls in
    // eighths to 1/8 at 31. The rest pose itself is left out of the run.
    if (f >= 16 && f <= 23)
        p.flare = (f - 15) / 9.0;
    if (f == 24)
        p.flare = 1;
    if (f >= 25 && f <= 31)
        p.flare = 1 - (f - 24) / 8.0;
    // A half sine opens and closes the mouth within one run: about 0.10 at frame 34, 1 at frame 48
    // and 0.10 again at 62. That lowest value is still above the 0.02 threshold in DrawDolphin, so
    // the mouth parts show in the whole run.
    if (f >= 34 && f <= 62)
        p.mouth = std::sin(kPi * (f - 33) / 30.0);
    return p;
}

// ---- penguin --------------------------------------------------------------------------------
struct FlipperPose {
    double flap = 0;   // 0 swept back .. 1 stroke reaches out
    double lunge = 0;  // attack: head thrust and beak open
    double bend = 0;
};

void DrawPenguin(cairo_t* cr, const FlipperPose& p) {
    Spine sp;
    // The lunge stretches the spine at both ends, from 22..112 to 16..120, so the parts placed by
    // spine fraction move with it without offsets of their own.
    sp.yTail = 22 - 6 * p.lunge;
    sp.yHead = 112 + 8 * p.lunge;
    sp.bend = p.bend * 6;
    const Profile body = {{0, 6}, {0.15, 14}, {0.45, 21}, {0.7, 19}, {0.88, 12}, {1.0, 5}};
    // Feet trail behind.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        AtSpine(cr, sp, 0.04, side * 6);
        // A half turn points the leaf toward the tail, and the small side term splays the feet.
        // They are drawn before the body, which hides their roots.
        cairo_rotate(cr, kPi + side * 0.25);
        Leaf(cr, 11, 7);
        Shaded(cr, pal::Orange, 1.6);
        cairo_restore(cr);
    }
    // Flippers.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        AtSpine(cr, sp, 0.6, side * 17);
        // The flipper is modelled along +y, so 2.75 radians leaves it swept back and a full flap
        // brings it to 1.4, a little short of a right angle.
        cairo_rotate(cr, side * (2.75 - 1.35 * p.flap));
        SmoothClosed(cr, {{-3, 0}, {3, 0}, {4, 16}, {0, 30}, {-3, 16}});
        Shaded(cr, Rgb(0x2a3140), 2);
        cairo_restore(cr);
    }
    BodyPath(cr, sp, body);
    Shaded(cr, Rgb(0x2c3445), 2.4, 0.25, 0.3);
    // Head: a dark crown with white cheek patches and an orange beak.
    cairo_save(cr);
    // Crown, cheeks, eyes and beak share this local frame, so they thrust forward as one when the
    // lunge moves the spine.
    AtSpine(cr, sp, 0.86);
    Ellipse(cr, 0, 2, 12, 12);
    Shaded(cr, Rgb(0x262d3b), 2, 0.25, 0.3);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 6.5, 4);
        cairo_rotate(cr, side * 0.5);
        Ellipse(cr, 0, 0, 3.6, 6.5);
        Shaded(cr, pal::Snow, 0.8, 0.2, 0.1);
        cairo_restore(cr);
        // Placed after the inner restore, so the eye uses the head's frame and not the tilted one
        // of the cheek patch.
        Eye(cr, side * 5.5, 6, 1.7);
    }
    // The lunge lengthens the beak from 21 to 24 and widens its base from 3.2 to 4.7 on each side.
    // The dark line below, growing up to 1.7 wide, makes it look open.
    Polygon(cr, {{-3.2 - 1.5 * p.lunge, 11}, {0, 21 + 3 * p.lunge}, {3.2 + 1.5 * p.lunge, 11}});
    Shaded(cr, pal::Orange, 1.4);
    if (p.lunge > 0.1) {
        cairo_move_to(cr, 0, 12);
        cairo_line_to(cr, 0, 19 + 3 * p.lunge);
        Outline(cr, Rgb(0x7a3a10), 0.5 + 1.2 * p.lunge);
    }
    cairo_restore(cr);
    P hl = sp.Side(0.45, 7);
    Highlight(cr, hl.x, hl.y, 6, 16, 0.25);
}

// Frame 0 is the rest pose. The small flap reaches 0.25 at frame 7 and holds to 10, because min
// stops the ramp. The full stroke restarts from 0 at frame 11 and reaches 1 at 28. From 29 the
// flippers hold at 0.3 while the lunge runs to the last cell, 39.
FlipperPose PenguinFrame(int f) {
    FlipperPose p;
    if (f >= 1 && f <= 10)
        p.flap = 0.25 * std::min(f, 7) / 7.0;
    if (f >= 11 && f <= 28)
        p.flap = (f - 11) / 17.0;
    if (f >= 29) {
        p.lunge = Ease((f - 29) / 10.0);
        p.flap = 0.3;
    }
    return p;
}

// ---- manta ----------------------------------------------------------------------------------
void DrawManta(cairo_t* cr, double stroke, double idle, double attack) {
    // stroke 0..1 folds the wing tips down and forward; idle ripples the rim.
    double tipY = 66 + 14 * stroke - 3 * idle;
    // At rest the tips are 52 units from the centre at y 66; a full stroke draws them in to 40 at
    // y 80. With two thirds of a stroke and full idle, as in frame 16, the span is 52 - 8 - 2 =
    // 42.
    double span = 52 - 12 * stroke - 2 * idle;
    double c = 64;
    // Tail.
    cairo_move_to(cr, c, 60);
    // With attack 0 every control point lies on the centre line and the tail is straight. The
    // attack pushes them to alternate sides into an S, with the tip 12 units off; the glow at the
    // end of this function uses the same offset to stay on the tip.
    cairo_curve_to(cr, c + 2 * attack * 8, 40, c - attack * 10, 24, c + attack * 12, 10);
    Outline(cr, Rgb(0x243244), 2.4);
    std::vector<P> wing = {{c, 46},          {c + span * 0.55, 52 + 2 * stroke},
                           {c + span, tipY}, {c + span * 0.6, 78 + 3 * stroke},
                           {c + 16, 92},     {c, 96},
                           {c - 16, 92},     {c - span * 0.6, 78 + 3 * stroke},
                           {c - span, tipY}, {c - span * 0.55, 52 + 2 * stroke}};
    // A slate-violet back, away from every sea's blue in hue, with a broad frost rim, pale
    // shoulder marks and a dark edge.
    SmoothClosed(cr, wing);
    Shaded(cr, Rgb(0x646bab), 3.2, 0.25, 0.15, 0.6);
    SmoothClosed(cr, wing);
    cairo_save(cr);
    // The clip consumes the path, hence the new wing path for the stroke. A 7-unit line is centred
    // on the edge, so the clip leaves only its inner 3.5 units. The dark outline drawn afterwards
    // covers a further 1.2 of those.
    cairo_clip(cr);
    SmoothClosed(cr, wing);
    cairo_set_source_rgba(cr, 0.84, 0.93, 1.0, 0.9);
    cairo_set_line_width(cr, 7.0);
    cairo_stroke(cr);
    // Lifts the clip; otherwise the dark outline would lose its outer half and the lobes and glow
    // would be cut at the wing's edge.
    cairo_restore(cr);
    SmoothClosed(cr, wing);
    Outline(cr, Rgb(0x1c2036), 2.4);
    for (int side = -1; side <= 1; side += 2) {
        // The marks are placed as fractions of span and shifted by stroke, so they fold in with
        // the wing and do not slide off it.
        SmoothClosed(cr, {{c + side * 10, 82},
                          {c + side * span * 0.45, 70 + 2 * stroke},
                          {c + side * span * 0.62, 66 + 4 * stroke},
                          {c + side * span * 0.4, 62 + stroke},
                          {c + side * 12, 66}});
        Flat(cr, Rgb(0xdcebf7, 0.85));
    }
    // Ridge of the body and the cephalic lobes.
    Ellipse(cr, c, 72, 13, 22);
    Shaded(cr, Rgb(0x7179b8), 2.0, 0.35, 0.2, 0.6);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, c + side * 11, 90);
        // The minus sign turns +y outward on both sides; the attack opens the lobes from 0.45 to
        // 0.75 radians.
        cairo_rotate(cr, -side * (0.45 + 0.3 * attack));
        // The factor is written -1.0 so that the product is a double: a non-constant int inside
        // these braces would be a narrowing conversion, which does not compile. It leans each
        // lobe's tip toward the centre line.
        SmoothClosed(cr, {{-3, 0}, {3, 0}, {2.5, 6}, {-1.0 * side, 9}, {-3, 5}});
        Shaded(cr, Rgb(0x7179b8), 2.0, 0.3, 0.3, 0.6);
        cairo_restore(cr);
        Eye(cr, c + side * 11, 86, 1.8);
    }
    for (int i = 0; i < 3; ++i) {
        Ellipse(cr, c - 7 + 7 * i, 62, 1.4, 1.4);
        Flat(cr, Rgb(0xb9d4ea, 0.7));
    }
    Highlight(cr, c - 18, 62, 16, 7, 0.3);
    if (attack > 0)
        Glow(cr, c + attack * 12, 14, 12 * attack, Rgb(0xf5e3a0), 0.6 * attack);
}

// ---- dragon turtle --------------------------------------------------------------------------
void DrawTurtle(cairo_t* cr, double paddle, double attack) {
    double c = 64;
    // Goes 0, 1, 0 over one paddle run and moves the pair at y 36. The pair nearer the head
    // follows paddle directly and so ends the run away from where it began.
    double a = std::sin(paddle * kPi);  // front flippers reach forward and sweep back
    // Flippers.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, c + side * 22, 74);
        // Swings the flipper outward from 0.6 radians off the head direction to 1.5, nearly
        // straight sideways.
        cairo_rotate(cr, side * (-0.6 - 0.9 * paddle));
        Leaf(cr, 30, 12, 0);
        Shaded(cr, Rgb(0x7f9a4a), 1.8);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, c + side * 20, 36);
        cairo_rotate(cr, side * (2.3 + 0.45 * a));
        Leaf(cr, 22, 10);
        Shaded(cr, Rgb(0x7f9a4a), 1.8);
        cairo_restore(cr);
    }
    // Tail.
    Polygon(cr, {{c - 4, 30}, {c, 14}, {c + 4, 30}});
    Shaded(cr, Rgb(0x7f9a4a), 1.6);
    // Shell: warm rim, plates.
    Ellipse(cr, c, 60, 30, 35);
    Shaded(cr, Rgb(0xb8612f), 2.4);
    Ellipse(cr, c, 60, 25.5, 30.5);
    Shaded(cr, Rgb(0x5f7f3a), 1.4, 0.35, 0.3);
    // Builds and paints one plate, with a corner on each side and its height stretched by 1.1 to
    // suit the oval shell.
    auto hex = [&](double x, double y, double r) {
        std::vector<P> h;
        for (int k = 0; k < 6; ++k)
            h.push_back({x + r * std::cos(k * kPi / 3), y + r * 1.1 * std::sin(k * kPi / 3)});
        Polygon(cr, h);
        Shaded(cr, Rgb(0x76993f), 1.3, 0.3, 0.2);
    };
    hex(c, 60, 8.5);
    hex(c, 41, 7);
    hex(c, 79, 7);
    for (int side = -1; side <= 1; side += 2) {
        hex(c + side * 14, 50, 6.5);
        hex(c + side * 14, 70, 6.5);
    }
    Highlight(cr, c - 10, 46, 10, 12, 0.3);
    // Head with horns, thrust out in the attack.
    double hy = 100 + 6 * attack;
    if (attack > 0.05)
        Glow(cr, c, hy + 10, 6 + 6 * attack, pal::Orange, 0.8 * attack);
    // Horns come before the head so that the head hides their bases. At full attack hy is 106: the
    // head ends at 123, and the glow, centred at 116 with radius 12, ends exactly at the cell's
    // edge of 128. Any longer thrust would run out of the cell.
    for (int side = -1; side <= 1; side += 2) {
        Polygon(cr, {{c + side * 4, hy}, {c + side * 13, hy - 8}, {c + side * 8, hy + 4}});
        Shaded(cr, Rgb(0xe8d9b0), 1.3);
    }
    Ellipse(cr, c, hy + 4, 10, 13);
    Shaded(cr, Rgb(0x8aa653), 2);
    Eye(cr, c - 6, hy + 8, 1.8);
    Eye(cr, c + 6, hy + 8, 1.8);
}

// ---- lava lobster ---------------------------------------------------------------------------
// Shown at less than half its cell, so every part is drawn broad and thickly rimmed: a dark
// cooled-lava shell with glowing joints reads as a dark shape on lava floors and on sand.
void DrawLobster(cairo_t* cr, double stroke, double claw, double antenna) {
    double c = 64;
    const Color shell = Rgb(0x9c2014), joint = pal::Lava, ink = Rgb(0x2a0906);
    const double rim = 0.72, line = 4.2;
    // Antennae sweep forward past the claws.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, c + side * 5, 100);
        cairo_curve_to(cr, c + side * (12 + 6 * antenna), 114, c + side * (24 + 6 * antenna), 118,
                       c + side * (34 + 6 * antenna), 122);
        Outline(cr, ink, 3.0);
    }
    // Walking legs, rippling with the stroke.
    for (int k = 0; k < 4; ++k)
        for (int side = -1; side <= 1; side += 2) {
            // Each leg pair lags its neighbour by a quarter of the half-cycle. At stroke 0 the
            // four values are 0, 0.71, 1, 0.71; at stroke 1 the last three have the opposite sign,
            // so the legs have swung over to the other side.
            double ph = std::sin((stroke + k * 0.25) * kPi);
            cairo_move_to(cr, c + side * 12, 58 + k * 8);
            cairo_line_to(cr, c + side * 26, 56 + k * 8 + 5 * ph);
            cairo_line_to(cr, c + side * 31, 49 + k * 8 + 6 * ph);
            Outline(cr, ink, 4.0);
        }
    // Claws: thick arms reach forward, the broad pincers open with the attack.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, c + side * 12, 84);
        // The arms point outward by 0.62 radians at rest and close in to 0.37 as claw goes to 1,
        // which brings the pincers forward.
        cairo_rotate(cr, -side * (0.62 - 0.25 * claw));
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 14);
        Outline(cr, ink, 10);
        // The same arm again at half the width, leaving 2.5 units of dark edge on each side of the
        // shell colour.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 14);
        Outline(cr, Shade(shell, 0.05), 5);
        Ellipse(cr, 0, 14, 3.4, 3.4);
        Flat(cr, joint);
        // The pincers gape widest in the middle of the run: 0.18 radians at claw 0, 0.68 at 0.5
        // and 0.18 again at 1. Each half turns by this angle in its own saved transform, one each
        // way.
        double open = 0.18 + 0.5 * std::sin(claw * kPi);
        cairo_save(cr);
        cairo_translate(cr, 0, 16);
        cairo_rotate(cr, open);
        SmoothClosed(cr, {{-7, 0}, {0, -4}, {7, 0}, {5.5, 16}, {1, 23}, {-4.5, 14}});
        Shaded(cr, shell, line, 0.35, 0.3, rim);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, 16);
        cairo_rotate(cr, -open);
        SmoothClosed(cr, {{-4.5, 0}, {4.5, 0}, {3.5, 12.5}, {0, 19}, {-3.5, 11}});
        Shaded(cr, Shade(shell, 0.1), line * 0.85, 0.35, 0.3, rim);
        cairo_restore(cr);
        cairo_restore(cr);
    }
    // Tail fan and segments, each segment's joint glowing.
    double flex = 4 * std::sin(stroke * kPi);
    // Five blades fan out around the tail direction. The step between them grows from 0.4 to 0.6
    // radians, and the blades from 15 to 17 units, in the middle of the stroke.
    for (int k = -2; k <= 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, c, 24);
        cairo_rotate(cr, kPi + k * (0.4 + 0.05 * flex));
        Leaf(cr, 15 + flex * 0.5, 9);
        Shaded(cr, Shade(shell, 0.08), line * 0.8, 0.35, 0.3, rim);
        cairo_restore(cr);
    }
    // Counts down so that the rearmost segment, at y 26, is painted first and each one nearer the
    // body overlaps it, up to y 50. The carapace then covers the front of the last.
    for (int k = 3; k >= 0; --k) {
        double y = 50 - k * 8;
        Ellipse(cr, c, y, 14 - k * 1.4, 6.5);
        Shaded(cr, shell, line * 0.8, 0.22, 0.3, rim);
        Ellipse(cr, c, y + 5, 9 - k, 1.6);
        Flat(cr, joint);
    }
    // Carapace with its glowing seam.
    std::vector<P> back = {{c, 48},  {c + 15, 55}, {c + 17, 76}, {c + 10, 95},
                           {c, 102}, {c - 10, 95}, {c - 17, 76}, {c - 15, 55}};
    SmoothClosed(cr, back);
    Shaded(cr, shell, line, 0.22, 0.3, rim);
    cairo_move_to(cr, c, 58);
    cairo_line_to(cr, c, 92);
    Outline(cr, joint, 2.6);
    Glow(cr, c, 74, 14, pal::Orange, 0.45);
    Eye(cr, c - 6, 98, 2.4);
    Eye(cr, c + 6, 98, 2.4);
    Highlight(cr, c - 6, 66, 4, 9, 0.3);
}

// ---- polar bear -----------------------------------------------------------------------------
// Cool shadow over the side away from the light, inside the current path, which it clears: the
// white fur keeps its shape on pale sand and ice.
void ShadowSide(cairo_t* cr, double x0, double x1, Color shade, double alpha) {
    cairo_save(cr);
    // Clipping consumes the path, so a caller that still needs the shape has to build it again.
    // Past x1 the gradient keeps its end alpha, because cairo pads gradients by default.
    cairo_clip(cr);
    cairo_pattern_t* pat = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(pat, 0, shade.r, shade.g, shade.b, 0);
    cairo_pattern_add_color_stop_rgba(pat, 1, shade.r, shade.g, shade.b, alpha);
    cairo_set_source(cr, pat);
    cairo_paint(cr);
    // The context holds its own reference to the pattern once it is the source, so this only gives
    // up ours. The restore then drops the clip and the source together.
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

void DrawBear(cairo_t* cr, double paddle, double look, double swipe) {
    double c = 64;
    // Snow white with a cool grey shade and a dark rim, so the bear reads on pale floors, on
    // sandstone and on ice alike.
    const Color fur = Rgb(0xf7f6f2), shade = Rgb(0x6f8299);
    const double rim = 0.74, line = 3.4;
    // Paws.
    for (int side = -1; side <= 1; side += 2) {
        // The two front paws run in opposite phase: as paddle goes from 0 to 1, one sweeps out
        // while the other comes back.
        double ph = side > 0 ? paddle : 1 - paddle;
        // Only the paw on the +x side strikes. Its length grows from 24 to 36 units, and the claws
        // move by the same 12 to stay at its end.
        double reach = swipe > 0 && side > 0 ? swipe : 0;
        cairo_save(cr);
        cairo_translate(cr, c + side * 20, 80);
        cairo_rotate(cr, side * (-0.5 - 0.8 * ph) - side * 0.9 * reach);
        SmoothClosed(cr,
                     {{-6, 0}, {6, 0}, {6, 18 + 10 * reach}, {0, 24 + 12 * reach}, {-6, 18 + 10 * reach}});
        Shaded(cr, Mix(fur, shade, 0.18), line, 0.3, 0.35, rim);
        for (int k = -1; k <= 1; ++k) {
            Ellipse(cr, k * 3, 22 + 12 * reach, 1.3, 1.8);
            Flat(cr, pal::Ink);
        }
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, c + side * 16, 40);
        // Takes 1 - ph, so a hind paw works against the front paw on its own side.
        cairo_rotate(cr, side * (2.6 + 0.5 * (1 - ph)));
        SmoothClosed(cr, {{-5, 0}, {5, 0}, {5, 14}, {0, 19}, {-5, 14}});
        Shaded(cr, Mix(fur, shade, 0.25), line, 0.3, 0.35, rim);
        cairo_restore(cr);
    }
    // Body.
    Spine sp;
    sp.yTail = 24;
    sp.yHead = 96;
    sp.bend = look * 4;
    Ellipse(cr, sp.At(0).x, sp.At(0).y - 2, 5, 5);  // stubby tail
    Shaded(cr, fur, line, 0.3, 0.35, rim);
    const Profile body = {{0, 10}, {0.2, 20}, {0.55, 24}, {0.85, 18}, {1.0, 12}};
    BodyPath(cr, sp, body);
    // Fill, shadow and outline are separate passes, each needing the path again. The outline goes
    // last so that the shadow does not tint it, and Shade(fur, -rim) matches the rim that Shaded
    // gives the paws. The head is built the same way.
    Shaded(cr, fur, 0, 0.25, 0.3);
    BodyPath(cr, sp, body);
    ShadowSide(cr, c - 4, c + 26, shade, 0.35);
    BodyPath(cr, sp, body);
    Outline(cr, Shade(fur, -rim), line);
    // Fur: a cool line along the spine and a lit shoulder hump.
    BodyPath(cr, sp, {{0.05, 2}, {0.3, 6}, {0.6, 7}, {0.9, 3}});
    Flat(cr, WithAlpha(shade, 0.25));
    P sh = sp.At(0.72);
    Highlight(cr, sh.x - 4, sh.y, 12, 7, 0.35);
    // Head.
    double hx = c + look * 5, hy = 100 + 6 * swipe;
    // Ears go under the head, which hides their inner edge. They hang on hx and hy like the rest
    // of the face, so look and swipe carry the whole head.
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, hx + side * 10, hy - 7, 4.5, 4.5);
        Shaded(cr, fur, line * 0.8, 0.3, 0.35, rim);
        Ellipse(cr, hx + side * 10, hy - 7, 2, 2);
        Flat(cr, Rgb(0x8c96a6));
    }
    Ellipse(cr, hx, hy, 13, 14);
    Shaded(cr, fur, 0, 0.3, 0.3);
    Ellipse(cr, hx, hy, 13, 14);
    ShadowSide(cr, hx - 2, hx + 14, shade, 0.3);
    Ellipse(cr, hx, hy, 13, 14);
    Outline(cr, Shade(fur, -rim), line);
    Ellipse(cr, hx, hy + 9, 7, 7);
    Shaded(cr, Rgb(0xe6e6e2), 1.4, 0.2, 0.3, rim);
    Ellipse(cr, hx, hy + 13, 3.8, 2.9);
    Flat(cr, pal::Ink);
    // The mouth grows with the swipe, up to 4 by 2.2 units below the nose. The threshold keeps a
    // tiny dark speck out of the first frames of the attack.
    if (swipe > 0.2) {
        Ellipse(cr, hx, hy + 17, 4 * swipe, 2.2 * swipe);
        Flat(cr, Rgb(0x7a2a30));
    }
    Eye(cr, hx - 6, hy + 3, 2.0);
    Eye(cr, hx + 6, hy + 3, 2.0);
    Highlight(cr, c - 8, 55, 8, 16, 0.4);
}

// ---- electric jellyfish ---------------------------------------------------------------------
void DrawJelly(cairo_t* cr, double squeeze, double pulse, double zap) {
    // Bell and tentacles span about four fifths of the cell, as the other creatures fill theirs;
    // the glows and sparks stay clear of the cell's edges.
    double c = 32, by = 37;
    double r = 19 - 4 * squeeze;
    // The largest halo has radius 26 around y 37 and so ends at 63, just inside the 64-unit cell.
    // Check this sum before raising either number.
    Glow(cr, c, by, 22 + 4 * pulse, pal::Violet, 0.35 + 0.35 * pulse);
    // Tentacles trail behind (toward the top of the cell).
    for (int k = 0; k < 6; ++k) {
        double x = c - 12 + k * 4.8;
        double len = 25 + 3 * squeeze;
        // Neighbouring tentacles curl to opposite sides, and the curl grows from 3 to 5.5 units as
        // the bell squeezes. They also stretch, so their ends move from y 7 to y 4.
        double w = (k % 2 ? 1 : -1) * (3 + 2.5 * squeeze);
        // A dark edge under a light core, so the strands read over pale and dark water alike.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, x, by - 5);
            cairo_curve_to(cr, x + w, by - len * 0.4, x - w, by - len * 0.7, x + w * 0.5, by - len - 5);
            Outline(cr, pass ? Rgb(0xd8ccff, 0.9) : Rgb(0x4a3598, 0.75), pass ? 1.3 : 2.6);
        }
    }
    // The squeeze narrows the bell from 19 to 15 but keeps it relatively tall, 17.25 at the end,
    // so it looks pressed and not merely shrunk.
    Ellipse(cr, c, by, r, r * (1 + 0.15 * squeeze));
    Shaded(cr, Rgb(0x9f86f0, 0.82), 1.8, 0.4, 0.25);
    for (int k = 0; k < 8; ++k) {
        double a = k * kPi / 4;
        cairo_move_to(cr, c + 4 * std::cos(a), by + 4 * std::sin(a));
        cairo_line_to(cr, c + (r - 2.5) * std::cos(a), by + (r - 2.5) * std::sin(a));
        Outline(cr, Rgb(0xe3d8ff, 0.7), 1.2);
    }
    // The disc of radius 6 hides the inner ends of the ribs, which start at 4.
    Ellipse(cr, c, by, 6, 6);
    Flat(cr, Rgb(0xf2c6ff, 0.9));
    Highlight(cr, c - 6.5, by - 6.5, 6.5, 5, 0.55);
    Glow(cr, c, by, 13, pal::Electric, 0.45 * pulse);
    if (zap > 0) {
        // Seeding from the zap strength gives the same bolts in each run of the tool, but new ones
        // as the strength changes. Frames 67 and 68 both come in at the floor of 0.05, so both use
        // seed 50; frame 69, at 2/27, uses 74.
        Rng rng(uint64_t(zap * 1000));
        for (int k = 0; k < 5; ++k) {
            double a = rng.Range(0, 2 * kPi);
            std::vector<P> bolt;
            for (int s = 0; s < 5; ++s) {
                double d = r + s * 1.0 * zap;
                // Each bolt runs outward from the bell's edge by at most 4 units plus the jitter,
                // which keeps it inside the cell. Braces evaluate left to right, so x draws its
                // random number before y, whichever compiler is used.
                bolt.push_back(
                    {c + d * std::cos(a) + rng.Range(-1, 1), by + d * std::sin(a) + rng.Range(-1, 1)});
            }
            cairo_move_to(cr, bolt[0].x, bolt[0].y);
            for (auto& b : bolt)
                cairo_line_to(cr, b.x, b.y);
            Outline(cr, Rgb(0xdff6ff, 0.9), 1.2);
        }
        Glow(cr, c, by, 24 * zap, pal::Electric, 0.5 * zap);
    }
}

// ---- food fish ------------------------------------------------------------------------------
struct Species {
    // The stripe colour also serves the eye spot, the band through the eye and the sail's dots.
    // Plain species never read it and leave it at 0.
    Color body, belly, fin, stripe;
    double width;      // half width at the widest point
    int pattern;       // 0 plain, 1 stripes, 2 bands, 3 eye spot, 4 sail
    double rim = 0.7;  // how dark the outline; a blue fish lives on dark blue floors too
};

// The order is the order on the sheet: entry n fills frames 32 n to 32 n + 31, two rows of 16.
// Reordering or inserting entries moves fish to other cells.
const Species kSpecies[7] = {
    {Rgb(0xe0473c), Rgb(0xf6b0a0), Rgb(0xf07a5a), Rgb(0), 8.5, 0},            // red snapper
    {Rgb(0x2a55b8), Rgb(0x4a78d8), Rgb(0xf2c43c), Rgb(0xf5d04a), 10, 1},      // emperor angelfish
    {Rgb(0xf8d629), Rgb(0xfbe77a), Rgb(0xf3c315), Rgb(0), 11, 0},             // yellow tang
    {Rgb(0xf4f0e0), Rgb(0xffffff), Rgb(0xf5cf3a), Rgb(0x1b2230), 10.5, 3},    // butterfly fish
    {Rgb(0x34462c), Rgb(0x4a5c3c), Rgb(0x283822), Rgb(0x1a2416), 8.5, 1},     // sea bass
    {Rgb(0x6f86ff), Rgb(0xdce4ff), Rgb(0x8c9cff), Rgb(0xffffff), 8, 4, 0.4},  // sailfin
    {Rgb(0xff5c0a), Rgb(0xffa050), Rgb(0x1b2230), Rgb(0xffffff), 9, 2},       // clownfish
};

// species indexes the table unchecked, so the caller must keep it within 0..6. sway runs from -1
// to 1.
void DrawFish(cairo_t* cr, int species, double sway) {
    const Species& s = kSpecies[species];
    Spine sp;
    // This cell is 64 units wide, so the body's axis has to be set to its middle.
    sp.x0 = 32;
    sp.yTail = 15;
    sp.yHead = 55;
    sp.sway = sway * 6;
    sp.bend = sway * 1.5;
    // Half widths scale with the species, but the tail and nose stay fixed. A width of 10 gives
    // 1.5, 4.5, 10, 8.5 and 2.
    Profile body = {{0, 1.5}, {0.2, s.width * 0.45}, {0.55, s.width}, {0.8, s.width * 0.85}, {1.0, 2}};
    // Tail fin.
    cairo_save(cr);
    AtSpine(cr, sp, 0.02);
    cairo_rotate(cr, kPi);
    SmoothClosed(cr, {{0, -2}, {7, 8}, {0, 5}, {-7, 8}});
    Shaded(cr, s.fin, 1.3);
    cairo_restore(cr);
    // Pectoral fins (the sailfin's are large fans).
    double fl = s.pattern == 4 ? 14 : 7;
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        AtSpine(cr, sp, 0.62, side * s.width * 0.8);
        // As with the dolphin, side cancels out of the sway part, so both fins tilt the same way
        // by up to 0.3 radians.
        cairo_rotate(cr, side * (2.4 - 0.3 * sway * side));
        Leaf(cr, fl, s.pattern == 4 ? 10 : 5);
        Shaded(cr, WithAlpha(s.fin, 0.9), 1.1);
        cairo_restore(cr);
    }
    // A dark rim keeps the small body apart from floors of its own hue.
    BodyPath(cr, sp, body);
    Shaded(cr, s.body, 1.9, 0.3, 0.3, s.rim);
    Profile belly = body;
    for (auto& b : belly)
        b.second *= 0.45;
    BodyPath(cr, sp, belly);
    Flat(cr, WithAlpha(s.belly, 0.5));
    cairo_save(cr);
    BodyPath(cr, sp, body);
    // The markings below are drawn out to 14 units on each side, more than the widest body's 11,
    // and rely on this clip to end at the skin. The restore after the pattern branches lifts it
    // before the eyes and highlight.
    cairo_clip(cr);
    if (s.pattern == 1) {
        for (int k = 0; k < 4; ++k) {
            double t = 0.25 + k * 0.16;
            // The far end lies 0.05 further along the spine, which slants the stripes. They start
            // at 0.25, 0.41, 0.57 and 0.73.
            P a = sp.Side(t, 14), b = sp.Side(t + 0.05, -14);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            Outline(cr, WithAlpha(s.stripe, 0.85), 1.6);
        }
    } else if (s.pattern == 2) {
        for (double t : {0.3, 0.62, 0.86}) {
            // Each band is stroked twice, dark at 4.2 and then pale at 2.8, which leaves a dark
            // edge of 0.7 on both sides.
            P a = sp.Side(t, 14), b = sp.Side(t, -14);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            Outline(cr, Rgb(0x1b2230, 0.8), 4.2);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            Outline(cr, s.stripe, 2.8);
        }
    } else if (s.pattern == 3) {
        P e = sp.At(0.35);
        Ellipse(cr, e.x, e.y, 3, 3);
        Flat(cr, s.stripe);
        // The band crosses at 0.86, the same fraction at which the eyes are placed later, so it
        // runs through them.
        P a = sp.Side(0.86, 14), b = sp.Side(0.86, -14);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        Outline(cr, WithAlpha(s.stripe, 0.8), 2);
        BodyPath(cr, sp, {{0, 1.5}, {0.2, 4}, {0.5, 5}, {0.7, 3}, {0.8, 0.5}});
        Flat(cr, WithAlpha(s.fin, 0.7));
    } else if (s.pattern == 4) {
        // Dorsal sail along the back, seen edge-on as a spotted ridge.
        BodyPath(cr, sp, {{0.1, 1}, {0.3, 3}, {0.7, 3}, {0.85, 1}});
        Flat(cr, Rgb(0x2f6fd8));
        for (int k = 0; k < 5; ++k) {
            P d = sp.Side(0.25 + k * 0.12, (k % 2 ? 1 : -1) * 3.5);
            Ellipse(cr, d.x, d.y, 1, 1);
            Flat(cr, s.stripe);
        }
    }
    cairo_restore(cr);
    for (int side = -1; side <= 1; side += 2) {
        P e = sp.Side(0.86, side * 4.2);
        Eye(cr, e.x, e.y, 1.4);
    }
    P hl = sp.Side(0.6, 2.5);
    Highlight(cr, hl.x, hl.y, 2.5, 7, 0.4);
}

// ---- anemone (not turned, stored for a vertical flip: radially symmetric) -------------------
void DrawAnemone(cairo_t* cr) {
    double c = 64;
    Glow(cr, c, c, 62, pal::Pink, 0.35);
    for (int ring = 0; ring < 2; ++ring) {
        int n = ring ? 12 : 14;
        for (int k = 0; k < n; ++k) {
            // The second ring is shorter and painted over the first. Its half-step offset, 15
            // degrees with 12 tentacles, keeps it from starting in line with the ring below.
            double a = (k + 0.5 * ring) * 2 * kPi / n;
            cairo_save(cr);
            cairo_translate(cr, c, c);
            cairo_rotate(cr, a);
            double len = ring ? 40 : 54;
            // Tentacles start 10 units from the centre, under the disc of radius 16 painted
            // afterwards, so their blunt roots do not show.
            SmoothClosed(cr, {{-5, 10}, {5, 10}, {4, len * 0.6}, {0, len}, {-4, len * 0.6}});
            Shaded(cr, ring ? Rgb(0xf2a6cf) : Rgb(0xc86bb8), 1.6);
            Ellipse(cr, 0, len - 3, 3, 3);
            Flat(cr, Rgb(0xffe0f2));
            cairo_restore(cr);
        }
    }
    Ellipse(cr, c, c, 16, 16);
    Shaded(cr, Rgb(0x9b4a8f), 2);
    Ellipse(cr, c, c, 6, 6);
    Flat(cr, Rgb(0x4a1a44));
    Highlight(cr, c - 6, c - 6, 6, 5, 0.4);
}

// ---- sheets ---------------------------------------------------------------------------------
struct SheetSpec {
    const char* path;
    Fmt fmt;
    int w, h, cols, rows;
    // True where the game shows a cell as a square although its texels are not square; the art is
    // then squeezed into the cell to come out undistorted.
    bool square;
    double design;  // design units of a displayed cell (square)
    std::function<void(cairo_t*, int)> draw;
};

void MakeSheet(Output& out, const SheetSpec& s) {
    Canvas cv(s.w, s.h);
    // Cells may have fractional sizes. The penguin's 1024 x 512 sheet with 8 x 5 cells gives 128
    // by 102.4 texels. As it is square, dispH becomes 128, so the design box is 128 x 128 and is
    // squashed to fit. Without square the box would be only 102.4 units tall and the creature
    // would run out of it.
    double cellW = double(s.w) / s.cols, cellH = double(s.h) / s.rows;
    double dispH = s.square ? cellW : cellH;
    DrawGrid(cv, s.cols, s.rows, s.design, s.design * dispH / cellW, s.draw);
    out.WriteImage(s.path, cv.Take(), s.fmt, "creatures", s.cols, s.rows, s.square);
}

}  // namespace

// Nothing is drawn here; each job draws when it is called. The jobs capture nothing and make their
// own canvas, so Output is the only object passed between them.
void AddCreatureJobs(JobList& jobs) {
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/dolphinsprite.tga", Fmt::Tga, 1024, 1024, 8, 8, false, 128,
                        [](cairo_t* cr, int f) { DrawDolphin(cr, DolphinFrame(f)); }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/penguin.tga", Fmt::Tga, 1024, 512, 8, 5, true, 128,
                        [](cairo_t* cr, int f) { DrawPenguin(cr, PenguinFrame(f)); }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/manta.tga", Fmt::Tga, 1024, 512, 8, 5, true, 128,
                        [](cairo_t* cr, int f) {
                            // Frames 0 to 24 fold the wings evenly, with the rim ripple added over
                            // frames 1 to 16. Frames 25 to 28 hold the full fold. From 29 the
                            // wings are back at rest while the attack builds.
                            double stroke = f <= 24 ? f / 24.0 : 0;
                            double idle = (f >= 1 && f <= 16) ? f / 16.0 : 0;
                            if (f <= 16)
                                stroke = f / 24.0;
                            double attack = f >= 29 ? Ease((f - 29) / 9.0) : 0;
                            if (f >= 25 && f <= 28)
                                stroke = 1;
                            DrawManta(cr, stroke, idle, attack);
                        }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/turtlesprite.png", Fmt::Png, 1024, 512, 8, 4, false, 128,
                        [](cairo_t* cr, int f) {
                            // The swim run ends at frame 23 with paddle 1. The attack fills the
                            // last eight cells, 24 to 31, with the flippers held at 0.2.
                            double paddle = f <= 23 ? f / 23.0 : 0.2;
                            double attack = f >= 24 ? Ease((f - 24) / 7.0) : 0;
                            DrawTurtle(cr, paddle, attack);
                        }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/lobster.tga", Fmt::Tga, 1024, 1024, 8, 8, false, 128,
                        [](cairo_t* cr, int f) {
                            // Three runs share the 64 cells: stroke to frame 22, claws from 22 to
                            // 41, antennae from 42 to 63. Frame 22 has the full stroke with the
                            // claws still at their start.
                            double stroke = f <= 22 ? f / 22.0 : 0;
                            double claw = (f >= 22 && f <= 41) ? (f - 22) / 19.0 : 0;
                            double ant = f >= 42 ? (f - 42) / 21.0 : 0;
                            DrawLobster(cr, stroke, claw, ant);
                        }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/polarbear.tga", Fmt::Tga, 1024, 2048, 8, 14, true, 128,
                        [](cairo_t* cr, int f) {
                            double paddle = f <= 40 ? f / 40.0 : 0;
                            // A quarter sine turns the head quickly at first and slows to a stop
                            // at frame 80. Frame 80 is also where the swipe starts from 0.
                            double look = (f >= 40 && f <= 80) ? std::sin((f - 40) / 40.0 * kPi * 0.5) : 0;
                            // The swipe is complete at frame 109. The min holds that pose for
                            // cells 110 and 111, which fill up the 8 x 14 grid.
                            double swipe = f >= 80 ? Ease(std::min(1.0, (f - 80) / 29.0)) : 0;
                            DrawBear(cr, paddle, look, swipe);
                        }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/jellyfish.tga", Fmt::Tga, 1024, 1024, 16, 16, true, 64,
                        [](cairo_t* cr, int f) {
                            double squeeze = f <= 43 ? f / 43.0 : 0;
                            double pulse = (f >= 44 && f <= 67) ? (f - 44) / 23.0 : 0;
                            // The floor of 0.05 is needed because the ramp starts at 0 in frame
                            // 67, and DrawJelly draws no bolts at 0. Cells after 94 hold the rest
                            // pose.
                            double zap = (f >= 67 && f <= 94) ? std::max(0.05, (f - 67) / 27.0) : 0;
                            DrawJelly(cr, squeeze, pulse, zap);
                        }});
    });
    jobs.push_back([](Output& out) {
        MakeSheet(out, {"Textures/creatures/fishcomposite.tga", Fmt::Tga, 1024, 1024, 16, 16, false, 64,
                        [](cairo_t* cr, int f) {
                            // The grid has 256 cells but the table covers 224. The clamp repeats
                            // the last species in the final two rows and keeps the index inside
                            // the table.
                            int species = std::min(6, f / 32);
                            int i = f % 32;
                            // Maps 0..31 onto -1..1 with both ends included. No frame is exactly
                            // straight: 15 and 16 lie about 0.03 to either side.
                            DrawFish(cr, species, -1 + 2 * i / 31.0);
                        }});
    });
    jobs.push_back([](Output& out) {
        // A single picture and not a sheet, so it bypasses MakeSheet and draws straight in pixels
        // on a 128 x 128 canvas, the size DrawAnemone's centre of 64 assumes.
        Canvas cv(128, 128);
        DrawAnemone(cv.cr);
        out.WriteImage("Textures/creatures/spore.png", cv.Take(), Fmt::Png, "creatures");
    });
}

}  // namespace gen
