// Interface textures: panels, button atlases (top-left normal, top-right hover, bottom-left
// pressed, bottom-right unused), the HUD gauges, the inventory, equipment and skills backgrounds,
// the title and the loading picture. Backgrounds are stretched onto fixed screen rectangles, so
// they are drawn in screen units and scaled onto power-of-two images.
#include "Core.h"

#include <cmath>

namespace gen {
namespace {

// Family tag that Save hands to the writer with each image of this set; the item atlas passes
// "items" in the same position.
const char* kFamily = "interface";

// Last step of the jobs below: cv.Take() hands the finished picture to the writer, so do the
// drawing before this call. cols and rows give the number of cells in the image. A plain picture
// keeps 1 x 1, while ButtonAtlas passes 2 x 2.
void Save(Output& out, const std::string& path, Canvas& cv, int cols = 1, int rows = 1, Fmt fmt = Fmt::Png) {
    out.WriteImage(path, cv.Take(), fmt, kFamily, cols, rows);
}

// A dark translucent slate panel with a thin light border and rounded corners.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.88) {
    RoundRect(cr, x, y, w, h, r);
    // The gradient runs from y to y + h rather than from 0, so the light top edge follows the
    // panel wherever it is placed.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.16, 0.24, 0.33, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.07, 0.11, 0.17, alpha);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // cairo_fill has consumed the path, so each border builds its own. The insets of 1.5 and 5
    // keep both lines on the filled area instead of straddling its edge.
    RoundRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r - 1);
    Outline(cr, WithAlpha(pal::Border, 0.85), 2);
    // The radius shrinks with the inset to keep the two borders parallel. The floor of 1 keeps it
    // positive if a caller passes a corner of 4 or less; the panels here pass 16 to 28, which
    // gives 12 to 24.
    RoundRect(cr, x + 5, y + 5, w - 10, h - 10, std::max(1.0, r - 4));
    Outline(cr, WithAlpha(pal::Gold, 0.35), 1);
}

// An empty slot frame: a recessed square with a gold hairline.
void Slot(cairo_t* cr, double x, double y, double w, double h) {
    RoundRect(cr, x, y, w, h, 6);
    Flat(cr, Rgb(0x0a1018, 0.75));
    RoundRect(cr, x + 1, y + 1, w - 2, h - 2, 5);
    Outline(cr, WithAlpha(pal::Gold, 0.7), 1.5);
    // The dark line goes just inside the gold one, so the hairline reads as a raised edge and the
    // middle as sunk.
    RoundRect(cr, x + 3, y + 3, w - 6, h - 6, 4);
    Outline(cr, Rgb(0x000000, 0.45), 1.5);
}

// The values are also the cell numbers of a button atlas: ButtonAtlas uses the cell index directly
// as the state, so reordering these names would move the faces to other quarters of the image.
enum State { Normal, Hover, Pressed, Unused };

// A button face in a cell of w x h; the state changes light, rim and depth.
void Face(cairo_t* cr, double w, double h, int state, double r) {
    // A pressed face shrinks by 1.5 on each side. In a 32 x 32 cell it covers 3.5 to 28.5, where
    // the other states cover 2 to 30.
    double inset = state == Pressed ? 1.5 : 0;
    Color top = state == Hover ? Rgb(0x3f6f8f) : state == Pressed ? Rgb(0x1a3346) : Rgb(0x2d5470);
    Color bottom = state == Hover ? Rgb(0x24465e) : state == Pressed ? Rgb(0x10222f) : Rgb(0x183347);
    // The margin of 2 leaves room for the rim. The hover rim is 2.2 wide and reaches 1.1 past this
    // path, so it ends 0.9 inside the cell and does not bleed into the neighbouring state.
    RoundRect(cr, 2 + inset, 2 + inset, w - 4 - 2 * inset, h - 4 - 2 * inset, r);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(pat, 0, top.r, top.g, top.b, 0.95);
    cairo_pattern_add_color_stop_rgba(pat, 1, bottom.r, bottom.g, bottom.b, 0.95);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    RoundRect(cr, 2 + inset, 2 + inset, w - 4 - 2 * inset, h - 4 - 2 * inset, r);
    Outline(cr, state == Hover ? pal::Gold : WithAlpha(pal::Border, 0.9), state == Hover ? 2.2 : 1.6);
    // The gloss covers the top 38 percent of the cell, from y 4 to about 16 in a cell 32 high. A
    // pressed face goes without it, which together with the darker colours makes it look pushed
    // in.
    if (state != Pressed) {
        RoundRect(cr, 6, 4, w - 12, h * 0.38, r * 0.7);
        Flat(cr, Rgb(0xffffff, state == Hover ? 0.16 : 0.1));
    }
}

// w and h are the size of the whole image, not of one button: 256 x 64 gives four faces of 128 x
// 32. The icon callback receives the cell size and the state and draws relative to the cell's
// corner. It may be null for a plain button.
void ButtonAtlas(Output& out, const std::string& path, int w, int h, double radius,
                 const std::function<void(cairo_t*, double, double, int)>& icon) {
    Canvas cv(w, h);
    double cw = w / 2.0, ch = h / 2.0;
    DrawGrid(cv, 2, 2, cw, ch, [&](cairo_t* cr, int i) {
        // The fourth cell is painted as a normal face rather than left blank, so Face and the icon
        // callback never see Unused.
        int state = i == 3 ? Normal : i;
        Face(cr, cw, ch, state, radius);
        if (icon) {
            cairo_save(cr);
            // The icon moves one unit down and right with the pressed face. The save and restore
            // around it keep this shift, and whatever the icon changes in the context, away from
            // later drawing.
            if (state == Pressed)
                cairo_translate(cr, 1, 1);
            icon(cr, cw, ch, state);
            cairo_restore(cr);
        }
    });
    Save(out, path, cv, 2, 2);
}

// Draws in screen units (sw x sh) onto an image of w x h.
void Stretched(Canvas& cv, double sw, double sh) {
    // Call this right after creating the canvas, because it affects only what is drawn later. A
    // 400 x 600 screen on a 512 x 1024 image scales x by 1.28 and y by about 1.71. Circles come
    // out tall in the file and turn round again when the image is shown at 400 x 600.
    cairo_scale(cv.cr, cv.w / sw, cv.h / sh);
}

// Draws the text three times from back to front: an offset translucent shadow, a dark outline,
// then a gradient fill. cx and cy mark the middle of the visible ink, not the baseline.
void TitleText(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Subtracting the bearings centres the ink itself. With a width of 300, a bearing of 4 and cx
    // 250, x becomes 96, so the ink runs from 100 to 400.
    double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_move_to(cr, x + 3, y + 4);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0, 0.05, 0.12, 0.55);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgb(cr, 0.05, 0.18, 0.3);
    cairo_set_line_width(cr, size * 0.09);
    // The stroke keeps the path so that the gradient can fill the same letters. It must come
    // first: the fill then hides the inner half of the line, and at size 64 about 2.9 of the 5.76
    // width stays visible outside the letters.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
    cairo_pattern_add_color_stop_rgb(pat, 0, 1.0, 0.93, 0.62);
    cairo_pattern_add_color_stop_rgb(pat, 0.5, 0.95, 0.76, 0.3);
    // Two stops this close together make a sharp horizon across the letters instead of a blend.
    // With cy 66 and size 64 the gold ends at y 66 and the blue-green starts at about 67.3.
    cairo_pattern_add_color_stop_rgb(pat, 0.52, 0.35, 0.8, 0.85);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.15, 0.5, 0.7);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

// The shape is laid out around the origin and is about 86 units long, from -45 to 41, so s is in
// effect the length divided by 86. At s = 2.2 it is roughly 189 units long. x and y place the
// origin, which lies inside the body.
void Dolphin(cairo_t* cr, double x, double y, double s, Color c) {
    // A leaping dolphin in profile, facing right, for emblems.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // Cairo applies the last transform to the points first, so the body turns about its own
    // origin, then grows, then moves to x, y. As y points down, the negative angle lifts the nose.
    cairo_rotate(cr, -0.18);
    // Dividing by s cancels the scale, so the outline stays 1.8 wide in the caller's units whether
    // the dolphin is a small mark or the large emblem.
    double lw = 1.8 / s;
    // Dorsal fin and flipper behind the body.
    SmoothClosed(cr, {{4, -10}, {-2, -18}, {-8, -24}, {-7, -16}, {-12, -9}});
    Shaded(cr, Shade(c, -0.1), lw);
    std::vector<P> body = {{41, 1},   {34, -1},  {29, -6},   {24, -9}, {8, -12}, {-8, -11},
                           {-22, -6}, {-33, -2}, {-44, -11}, {-40, 0}, {-45, 9}, {-33, 3},
                           {-20, 6},  {0, 9},    {18, 7},    {28, 4},  {36, 2.5}};
    SmoothClosed(cr, body);
    Shaded(cr, c, lw, 0.35, 0.3);
    // Pale belly.
    cairo_save(cr);
    // The body outline serves again as a clip. The belly shape reaches down to y 14 while the body
    // ends near 9, and without the clip the pale colour would spill out below. The restore lifts
    // the clip before the next fin is drawn.
    SmoothClosed(cr, body);
    cairo_clip(cr);
    SmoothClosed(cr, {{40, 3}, {24, 0}, {6, 2}, {-18, 1}, {-30, 6}, {-10, 14}, {20, 12}});
    Flat(cr, WithAlpha(Shade(c, 0.55), 0.9));
    cairo_restore(cr);
    // This fin comes after body and belly, so it lies on top of them.
    SmoothClosed(cr, {{14, 5}, {10, 14}, {5, 18}, {6, 10}, {8, 5}});
    Shaded(cr, Shade(c, -0.15), lw);
    cairo_move_to(cr, 38, 1.3);
    cairo_line_to(cr, 31, 1);
    Outline(cr, Shade(c, -0.6), lw * 0.6);
    Ellipse(cr, 27, -2.5, 1.7, 1.7);
    Flat(cr, pal::Ink);
    Highlight(cr, 8, -7, 14, 3, 0.35);
    cairo_restore(cr);
}

// Spreads n bubble centres over the rectangle. A rim can stick out by up to rmax, so leave that
// much room at the image edge. rmax should be at least 2, the lower end of the radius range.
void Bubbles(cairo_t* cr, Rng& rng, double x0, double y0, double w, double h, int n, double rmax) {
    for (int i = 0; i < n; ++i) {
        // Each bubble takes three numbers from rng in the order x, y, radius. Adding a draw or
        // changing the order shifts the numbers for the bubbles that follow and so changes the
        // picture.
        double x = x0 + rng.Range(0, w), y = y0 + rng.Range(0, h), r = rng.Range(2, rmax);
        Ellipse(cr, x, y, r, r);
        Outline(cr, Rgb(0xd8f3f6, 0.5), 1.2);
        Highlight(cr, x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.3, 0.6);
    }
}

void Orb(cairo_t* cr, double cx, double cy, double r, Color c) {
    // The inner circle sits up and to the left of the centre, which makes the disc look like a lit
    // ball. For the energy orb with centre (40, 88) and radius 30, the light spot is at (31, 79)
    // with radius 3.
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    Color l = Shade(c, 0.35), d = Shade(c, -0.45);
    cairo_pattern_add_color_stop_rgba(pat, 0, l.r, l.g, l.b, 0.95);
    cairo_pattern_add_color_stop_rgba(pat, 1, d.r, d.g, d.b, 0.95);
    cairo_set_source(cr, pat);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

// Thermometer geometry of the 128 x 128 gauge (click dial at (88, 88), pots on the left).
constexpr double kTubeX = 88, kTubeTop = 18, kTubeW = 14, kBulbY = 100, kBulbR = 19;

// Leaves the outline of tube and bulb as the current path, for the caller to fill or stroke. grow
// widens it on each side, or narrows it when negative. The frame and both fills share this
// function, so they stay aligned when the constants change.
void ThermoPath(cairo_t* cr, double grow) {
    RoundRect(cr, kTubeX - kTubeW / 2 - grow, kTubeTop - grow, kTubeW + 2 * grow, kBulbY - kTubeTop,
              kTubeW / 2 + grow);
    // Starts the bulb as a separate shape. Without it, cairo_arc would draw a line from the tube's
    // last point to the start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, kTubeX, kBulbY, kBulbR + grow, 0, 2 * kPi);
}

// Uses the same canvas size and geometry as temperature.png, so the fill can be laid exactly over
// the gauge. It is 3.5 smaller on each side: the tube becomes 7 wide and the bulb radius 15.5.
void ThermoFill(Output& out, const char* path, Color c) {
    Canvas cv(128, 128);
    cairo_t* cr = cv.cr;
    ThermoPath(cr, -3.5);
    // Tube and bulb overlap. The even-odd rule would leave the overlap empty; the winding rule
    // fills it.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_pattern_t* pat = cairo_pattern_create_linear(kTubeX - kBulbR, 0, kTubeX + kBulbR, 0);
    Color l = Shade(c, 0.35), d = Shade(c, -0.35);
    cairo_pattern_add_color_stop_rgb(pat, 0, d.r, d.g, d.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.4, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, d.r, d.g, d.b);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    Highlight(cr, kTubeX - 6, kBulbY - 6, 6, 5, 0.6);
    Save(out, path, cv);
}

void Pot(Output& out, const char* path, Color c, bool fire) {
    Canvas cv(32, 32);
    cairo_t* cr = cv.cr;
    // The glow goes down first, so flask, neck and mark stay crisp on top of it.
    Glow(cr, 16, 16, 16, c, 0.5);
    SmoothClosed(cr, {{10, 6}, {22, 6}, {21, 10}, {27, 18}, {24, 28}, {8, 28}, {5, 18}, {11, 10}});
    Shaded(cr, c, 1.4, 0.45, 0.3);
    RoundRect(cr, 9, 3, 14, 5, 2);
    Shaded(cr, Rgb(0xb08a50), 1);
    if (fire) {
        SmoothClosed(cr, {{16, 12}, {20, 19}, {16, 25}, {12, 19}});
        Flat(cr, pal::Lava);
    } else {
        // Three lines through (16, 19), 60 degrees apart, make a six-armed snowflake. A line spans
        // both directions from the middle, so half a turn is enough. For k = 0 it runs from (10,
        // 19) to (22, 19).
        for (int k = 0; k < 3; ++k) {
            double a = k * kPi / 3;
            cairo_move_to(cr, 16 - std::cos(a) * 6, 19 - std::sin(a) * 6);
            cairo_line_to(cr, 16 + std::cos(a) * 6, 19 + std::sin(a) * 6);
        }
        Outline(cr, pal::PaleIce, 1.5);
    }
    Highlight(cr, 12, 14, 3, 4, 0.6);
    Save(out, path, cv);
}

void Arrow(cairo_t* cr, double w, double h, bool up) {
    double cx = w / 2, cy = h / 2, s = w * 0.22;
    // y points down, so d = -1 puts the tip above the base. In a 32 x 32 cell s is 7.04: the up
    // arrow has its base at about y 19.5 and its tip at about 11.1.
    double d = up ? -1 : 1;
    Polygon(cr, {{cx - s, cy - d * s * 0.5}, {cx, cy + d * s * 0.7}, {cx + s, cy - d * s * 0.5}});
    Shaded(cr, pal::Gold, 1.5);
}

}  // namespace

// Queues one job per image. The jobs capture nothing and each draws on a canvas of its own, so
// none depends on what another has drawn.
void AddInterfaceJobs(JobList& jobs) {
    jobs.push_back(
        [](Output& out) { ButtonAtlas(out, "Textures/GUI/button_composite.png", 256, 64, 12, nullptr); });
    jobs.push_back([](Output& out) {
        ButtonAtlas(out, "Textures/GUI/questoptions.png", 512, 64, 10,
                    [](cairo_t* cr, double, double h, int st) {
                        // The bullet keeps a fixed distance of 16 from the left edge instead of
                        // using the cell width, because the cell is a wide 256 x 32 row.
                        Ellipse(cr, 16, h / 2, 5, 5);
                        Shaded(cr, st == Hover ? pal::Gold : Shade(pal::Gold, -0.3), 1.2);
                    });
    });
    jobs.push_back([](Output& out) {
        ButtonAtlas(out, "Textures/GUI/inventorybutton.png", 64, 64, 8,
                    [](cairo_t* cr, double w, double h, int) {
                        // A small satchel.
                        double cx = w / 2, cy = h / 2 + 1;
                        RoundRect(cr, cx - 9, cy - 6, 18, 14, 3);
                        Shaded(cr, pal::Wood, 1.2);
                        cairo_new_sub_path(cr);
                        // With y pointing down, the arc from pi to 2 pi runs over the top, which
                        // makes the handle.
                        cairo_arc(cr, cx, cy - 6, 5, kPi, 2 * kPi);
                        Outline(cr, Shade(pal::Wood, -0.4), 1.6);
                        RoundRect(cr, cx - 3, cy - 3, 6, 5, 1);
                        Flat(cr, pal::Gold);
                    });
    });
    jobs.push_back([](Output& out) {
        ButtonAtlas(out, "Textures/GUI/characterbutton.png", 64, 64, 8,
                    [](cairo_t* cr, double w, double h, int) {
                        // A star: the hero's skills.
                        std::vector<P> pts;
                        for (int k = 0; k < 10; ++k) {
                            // Ten corners alternate between radius 10 and 4.5, and the quarter
                            // turn back puts the first one straight up. In a 32 x 32 cell the
                            // first corner is at (16, 7).
                            double a = k * kPi / 5 - kPi / 2, r = k % 2 ? 4.5 : 10;
                            pts.push_back({w / 2 + std::cos(a) * r, h / 2 + 1 + std::sin(a) * r});
                        }
                        Polygon(cr, pts);
                        Shaded(cr, pal::Gold, 1.2);
                    });
    });
    jobs.push_back([](Output& out) {
        ButtonAtlas(out, "Textures/GUI/cancelbutton.png", 128, 128, 14,
                    [](cairo_t* cr, double w, double h, int) {
                        double s = w * 0.2;
                        // Two passes over the same cross: a dark one 8 wide, then a red one 5
                        // wide, which leaves a rim of 1.5 on each side.
                        for (int k = 0; k < 2; ++k) {
                            cairo_move_to(cr, w / 2 - s, h / 2 - s);
                            cairo_line_to(cr, w / 2 + s, h / 2 + s);
                            cairo_move_to(cr, w / 2 + s, h / 2 - s);
                            cairo_line_to(cr, w / 2 - s, h / 2 + s);
                            Outline(cr, k ? Rgb(0xf0615a) : Rgb(0x5a1a16), k ? 5 : 8);
                        }
                    });
    });
    jobs.push_back([](Output& out) {
        ButtonAtlas(out, "Textures/GUI/arrowbuttonup.png", 64, 64, 8,
                    [](cairo_t* cr, double w, double h, int) { Arrow(cr, w, h, true); });
    });
    jobs.push_back([](Output& out) {
        ButtonAtlas(out, "Textures/GUI/arrowbuttondown.png", 64, 64, 8,
                    [](cairo_t* cr, double w, double h, int) { Arrow(cr, w, h, false); });
    });
    jobs.push_back([](Output& out) {
        Canvas cv(512, 512);
        // Stretched to many shapes (400 x 200 up to 500 x 500): plain, with small corners.
        Panel(cv.cr, 4, 4, 504, 504, 28);
        Save(out, "Textures/GUI/friendmenu.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(256, 256);
        Panel(cv.cr, 3, 3, 250, 250, 20);
        Save(out, "Textures/GUI/menu_back.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(512, 128);
        cairo_t* cr = cv.cr;
        // A wave under the name and a dolphin leaping over the first letter.
        cairo_move_to(cr, 30, 104);
        // Seventeen points, 28 apart, take the wave from x 30 to 478, swinging 4 above and below y
        // 104.
        for (int k = 0; k <= 16; ++k)
            cairo_line_to(cr, 30 + k * 28, 104 + std::sin(k * 1.2) * 4);
        Outline(cr, Rgb(0x7fd8ff, 0.7), 4);
        TitleText(cr, "Brinehollow", 250, 66, 64);
        Dolphin(cr, 462, 26, 0.62, pal::DolphinBack);
        Rng rng(std::string("title"));
        Bubbles(cr, rng, 478, 40, 22, 50, 4, 4);
        Save(out, "Textures/GUI/Title.png", cv);
    });
    jobs.push_back([](Output& out) {
        // Loading picture: a dolphin emblem in a ring of bubbles (shown 300 x 300).
        Canvas cv(256, 256);
        cairo_t* cr = cv.cr;
        Ellipse(cr, 128, 128, 120, 120);
        cairo_pattern_t* pat = cairo_pattern_create_radial(110, 100, 10, 128, 128, 120);
        cairo_pattern_add_color_stop_rgba(pat, 0, 0.25, 0.72, 0.79, 0.95);
        cairo_pattern_add_color_stop_rgba(pat, 1, 0.04, 0.15, 0.27, 0.95);
        cairo_set_source(cr, pat);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
        Ellipse(cr, 128, 128, 118, 118);
        Outline(cr, pal::Gold, 3);
        Dolphin(cr, 128, 110, 2.2, pal::DolphinBack);
        Rng rng(std::string("loading"));
        Bubbles(cr, rng, 60, 150, 140, 40, 10, 6);
        // The text comes last because a bubble can reach y 196, with its centre at 190 and a
        // radius of 6, and would otherwise cross the letters.
        Label(cr, "Loading...", 128, 196, 22, pal::Text, true, "DejaVu Serif");
        Save(out, "Textures/GUI/loading.png", cv);
    });
    jobs.push_back([](Output& out) {
        // Energy orb: the frame behind, the fill revealed from the bottom up to 72 px. It sits in
        // the left of its square so the inventory and character buttons beside it stay in view.
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        // The centre (40, 88) is shared with energy1.png and the two must move together. The dark
        // well has radius 32 and the orb 30, so a thin dark ring stays visible around a full orb.
        Ellipse(cr, 40, 88, 38, 38);
        Shaded(cr, pal::Gold, 2, 0.45, 0.35);
        Ellipse(cr, 40, 88, 32, 32);
        Flat(cr, Rgb(0x0a1420, 0.9));
        Ellipse(cr, 40, 88, 32, 32);
        Outline(cr, Rgb(0x000000, 0.5), 2);
        Save(out, "Textures/GUI/energy_back.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        Orb(cr, 40, 88, 30, Rgb(0xe0405a));
        Dolphin(cr, 40, 90, 0.56, Rgb(0xf6a0b0, 0.55));
        Highlight(cr, 29, 73, 11, 7, 0.55);
        Save(out, "Textures/GUI/energy1.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        // Pot holders on the left.
        for (double y : {65.0, 95.0}) {
            Ellipse(cr, 38, y + 16, 15, 15);
            Flat(cr, Rgb(0x0a1420, 0.7));
            Ellipse(cr, 38, y + 16, 15, 15);
            Outline(cr, WithAlpha(pal::Gold, 0.8), 1.5);
        }
        // Thermometer glass.
        ThermoPath(cr, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        Flat(cr, Rgb(0x0a1420, 0.85));
        ThermoPath(cr, 0);
        Outline(cr, pal::Gold, 2.5);
        ThermoPath(cr, -2);
        Outline(cr, Rgb(0xffffff, 0.25), 1);
        // Scale: hot ticks above the centre (y 75.5), cold below.
        for (int k = 0; k <= 8; ++k) {
            double y = 23 + k * (105.0 - 23) / 8;
            // Stops the scale before it runs into the bulb. Ticks are 10.25 apart from y 23; the
            // sixth is at 74.25, and the next, at 84.5, passes the limit of 83, so six are drawn.
            if (y > kBulbY - kBulbR + 2)
                break;
            cairo_move_to(cr, kTubeX + kTubeW / 2 + 2, y);
            cairo_line_to(cr, kTubeX + kTubeW / 2 + (k == 0 || k % 4 == 0 ? 12 : 7), y);
            Outline(cr, k < 4 ? Rgb(0xf59331) : Rgb(0x7fd8ff), 1.6);
        }
        cairo_move_to(cr, kTubeX - kTubeW / 2 - 8, 75.5);
        cairo_line_to(cr, kTubeX + kTubeW / 2 + 14, 75.5);
        Outline(cr, pal::Gold, 2);
        Label(cr, "+", 118, 16, 12, pal::Orange);
        Label(cr, "-", 118, 86, 14, pal::Frost);
        Save(out, "Textures/GUI/temperature.png", cv);
    });
    jobs.push_back([](Output& out) { ThermoFill(out, "Textures/GUI/energy_red.png", Rgb(0xe8503a)); });
    jobs.push_back([](Output& out) { ThermoFill(out, "Textures/GUI/energy_blue.png", Rgb(0x3a9be8)); });
    jobs.push_back([](Output& out) { Pot(out, "Textures/GUI/firepot.png", pal::Orange, true); });
    jobs.push_back([](Output& out) { Pot(out, "Textures/GUI/icepot.png", pal::Frost, false); });
    jobs.push_back([](Output& out) {
        // Level counter icon, drawn at its image size beside the level number.
        Canvas cv(32, 32);
        cairo_t* cr = cv.cr;
        cairo_translate(cr, 1, 8);
        // Fits the fish, drawn up to x 46, into the 32 pixel image: x 1 to 46 lands on about 1.6
        // to 30.4, and y 5 to 27 on about 11.2 to 25.3.
        cairo_scale(cr, 0.64, 0.64);
        SmoothClosed(cr, {{4, 16}, {14, 6}, {30, 5}, {42, 12}, {46, 16}, {42, 20}, {30, 27}, {14, 26}});
        Shaded(cr, pal::Gold, 1.6, 0.45, 0.3);
        Polygon(cr, {{8, 16}, {1, 8}, {2, 24}});
        Shaded(cr, Shade(pal::Gold, -0.1), 1.4);
        Ellipse(cr, 38, 14, 2, 2);
        Flat(cr, pal::Ink);
        Highlight(cr, 26, 11, 8, 3, 0.5);
        Save(out, "Textures/smallfish.png", cv);
    });
    jobs.push_back([](Output& out) {
        // White-grey bar, tinted by its users; symmetric top to bottom.
        Canvas cv(256, 16);
        cairo_t* cr = cv.cr;
        cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, 16);
        cairo_pattern_add_color_stop_rgb(pat, 0, 0.78, 0.78, 0.8);
        cairo_pattern_add_color_stop_rgb(pat, 0.5, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(pat, 1, 0.78, 0.78, 0.8);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        cairo_pattern_destroy(pat);
        // The two ones repeat the default cell counts, because the format comes after them in the
        // parameter list.
        Save(out, "Textures/GUI/LifeBar.tga", cv, 1, 1, Fmt::Tga);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(512, 1024);
        Stretched(cv, 400, 600);
        cairo_t* cr = cv.cr;
        Panel(cr, 4, 4, 392, 592, 22);
        Label(cr, "Equipment", 200, 16, 15, pal::Gold, true, "DejaVu Serif");
        // A faint hero silhouette between the equipment cells.
        cairo_save(cr);
        cairo_translate(cr, 200, 230);
        // The scale turns the ellipse into radii of 45.6 and 126, so it spans x 154 to 246,
        // between the side columns that end at 134 and start at 268. It is drawn before the slots,
        // so the top and bottom cells cover its ends.
        cairo_scale(cr, 1.2, 1.8);
        Ellipse(cr, 0, 0, 38, 70);
        Flat(cr, Rgb(0x5b7fa6, 0.18));
        cairo_restore(cr);
        // Top left corners of the 64 x 64 cells in the 400 x 600 screen space, not in image
        // pixels.
        const int eq[8][2] = {{170, 29},  {70, 90},  {268, 90},  {70, 190},
                              {268, 190}, {70, 290}, {268, 290}, {170, 351}};
        for (auto& e : eq)
            Slot(cr, e[0], e[1], 64, 64);
        Label(cr, "Charms", 200, 458, 13, pal::Gold, true, "DejaVu Serif");
        for (int x : {19, 121, 221, 321})
            Slot(cr, x, 476, 54, 54);
        Save(out, "Textures/GUI/equipmentback.tga", cv, 1, 1, Fmt::Tga);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(512, 1024);
        Stretched(cv, 400, 600);
        cairo_t* cr = cv.cr;
        Panel(cr, 4, 4, 392, 592, 22);
        Label(cr, "Inventory", 200, 20, 15, pal::Gold, true, "DejaVu Serif");
        // A step of 58 with slots of 55 leaves gaps of 3. The last column ends at x 371 and the
        // last row at y 385, so the lower third of the panel stays free.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                Slot(cr, 26 + 58 * c, 40 + 58 * r, 55, 55);
        Save(out, "Textures/GUI/inventoryback.tga", cv, 1, 1, Fmt::Tga);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(512, 1024);
        Stretched(cv, 400, 600);
        cairo_t* cr = cv.cr;
        Panel(cr, 4, 4, 392, 592, 22);
        // Tier bands: row r needs 5r points spent.
        for (int r = 0; r < 4; ++r) {
            RoundRect(cr, 16, 56 + 128 * r, 368, 80, 12);
            Flat(cr, Rgb(0x7fd8ff, 0.05 + 0.03 * r));
            for (int c = 0; c < 3; ++c) {
                // The last tier has a single slot in the first column.
                if (r == 3 && c > 0)
                    break;
                // The frame is 3 larger on each side than a 64 x 64 cell at (32 + 128c, 64 +
                // 128r). In row 0 it spans y 61 to 131, inside the band from 56 to 136.
                Slot(cr, 32 + 128 * c - 3, 64 + 128 * r - 3, 70, 70);
                if (c < 2 && !(r == 3)) {
                    // Joins neighbouring slots at half their height. Between the first two it runs
                    // from x 102 to 154, 3 clear of the frames that end at 99 and start at 157.
                    cairo_move_to(cr, 32 + 128 * c + 70, 96 + 128 * r);
                    cairo_line_to(cr, 32 + 128 * (c + 1) - 6, 96 + 128 * r);
                    Outline(cr, WithAlpha(pal::Gold, 0.3), 2);
                }
            }
        }
        Save(out, "Textures/GUI/skillsback.png", cv);
    });
    jobs.push_back([](Output& out) {
        // Auto-crystal meter: a round glass shown at 80 x 80, cropped from the bottom.
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        Ellipse(cr, 64, 64, 58, 58);
        Flat(cr, Rgb(0x0a1420, 0.6));
        Ellipse(cr, 64, 64, 58, 58);
        Outline(cr, pal::Gold, 4);
        // The seven marks cut the glass, which spans y 6 to 122, into eighths of 14.5. Even k are
        // the quarters and get the longer line.
        for (int k = 1; k < 8; ++k) {
            double y = 6 + k * 116.0 / 8;
            cairo_move_to(cr, 16, y);
            cairo_line_to(cr, k % 2 ? 26 : 34, y);
        }
        Outline(cr, WithAlpha(pal::Border, 0.8), 2);
        Save(out, "Textures/GUI/autopotion_meter.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        // Same centre as autopotion_meter.png. Its radius of 54 stays within the gold rim, whose
        // inner edge is at 56.
        Ellipse(cr, 64, 64, 54, 54);
        cairo_pattern_t* pat = cairo_pattern_create_radial(48, 44, 6, 64, 64, 54);
        cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(pat, 1, 0.7, 0.7, 0.72, 0.9);
        cairo_set_source(cr, pat);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
        Highlight(cr, 46, 40, 16, 10, 0.7);
        Save(out, "Textures/GUI/autopotion.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(128, 4);
        cairo_set_source_rgba(cv.cr, 0.75, 0.78, 0.8, 0.95);
        cairo_paint(cv.cr);
        Save(out, "Textures/GUI/autopotion_line.png", cv);
    });
    jobs.push_back([](Output& out) {
        Canvas cv(256, 512);
        Stretched(cv, 200, 300);
        cairo_t* cr = cv.cr;
        Panel(cr, 3, 3, 194, 294, 16);
        Label(cr, "Players", 100, 20, 14, pal::Gold, true, "DejaVu Serif");
        RoundRect(cr, 18, 96, 164, 190, 8);
        Flat(cr, Rgb(0x0a1018, 0.5));
        Save(out, "Textures/GUI/selectmenu.png", cv);
    });
    jobs.push_back([](Output& out) {
        // Portrait for the friend penguin's conversation.
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr;
        RoundRect(cr, 4, 4, 120, 120, 16);
        Shaded(cr, Rgb(0x3fb8c9), 2, 0.3, 0.4);
        Ellipse(cr, 64, 76, 44, 48);
        Shaded(cr, Rgb(0x2c3445), 2.5);
        Ellipse(cr, 64, 84, 30, 34);
        Shaded(cr, pal::Snow, 1.5, 0.2, 0.15);
        // Draws the two eyes as mirror images about x 64, at 50 and 78. The pupil follows its
        // white so that it lies on top.
        for (int s = -1; s <= 1; s += 2) {
            Ellipse(cr, 64 + s * 14, 64, 6, 7);
            Flat(cr, Rgb(0xffffff));
            Ellipse(cr, 64 + s * 14, 65, 3, 3.5);
            Flat(cr, pal::Ink);
        }
        Polygon(cr, {{56, 76}, {72, 76}, {64, 88}});
        Shaded(cr, pal::Orange, 1.5);
        RoundRect(cr, 30, 100, 68, 10, 5);
        Shaded(cr, pal::Coral, 1.5);
        Save(out, "Textures/GUI/portrait_penguin.png", cv);
    });
}

}  // namespace gen
