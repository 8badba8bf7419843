// A mock game screen built from the written files at their on-screen sizes: the tinted sea
// floor, the additive water, scenery, creatures, pickups and the HUD, for reviewing the art at
// game scale.
#include "Core.h"

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace gen {
namespace {

// The surface pointer is plain and copies share it; the cache in Files is what frees it. w and h
// keep the size read from the file and stay 0 when it cannot be opened, although s is then still a
// 1 x 1 surface.
struct Loaded {
    cairo_surface_t* s = nullptr;
    int w = 0, h = 0;
};

class Files {
  public:
    explicit Files(std::string root) : root(std::move(root)) {}
    ~Files() {
        for (auto& [k, v] : cache)
            cairo_surface_destroy(v.s);
    }
    // Decodes a file on first use and answers from the cache after that. The reference points into
    // a std::map, whose entries do not move on later inserts, so a caller may hold it while other
    // files load, as long as the Files object lives.
    const Loaded& Get(const std::string& rel) {
        auto it = cache.find(rel);
        if (it != cache.end())
            return it->second;
        Loaded l;
        int n = 0;
        // Asking for 4 channels gives RGBA bytes for any input, so a JPEG comes back with alpha
        // 255 and the loop below needs no second layout.
        unsigned char* d = stbi_load((root + "/" + rel).c_str(), &l.w, &l.h, &n, 4);
        // An unreadable file still gets a surface, 1 x 1 and transparent since cairo clears new
        // image surfaces. That entry is cached too, so the load is not tried again.
        l.s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, l.w), std::max(1, l.h));
        if (d) {
            unsigned char* o = cairo_image_surface_get_data(l.s);
            int stride = cairo_image_surface_get_stride(l.s);
            for (int y = 0; y < l.h; ++y)
                for (int x = 0; x < l.w; ++x) {
                    const unsigned char* p = d + (size_t(y) * l.w + x) * 4;
                    uint32_t a = p[3];
                    // stb_image gives straight alpha, while cairo's ARGB32 wants colour
                    // premultiplied and packed in a native 32-bit word. A red of 200 at alpha 128
                    // is stored as 200 * 128 / 255 = 100.
                    reinterpret_cast<uint32_t*>(o + size_t(y) * stride)[x] =
                        a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
                }
            // Cairo has to be told about pixels written behind its back before the surface is used
            // as a source.
            cairo_surface_mark_dirty(l.s);
            stbi_image_free(d);
        }
        return cache[rel] = l;
    }

  private:
    std::string root;
    std::map<std::string, Loaded> cache;
};

// Draws frame f of a cols x rows sheet centred at (x, y), dw x dh on screen, turned by angle.
void Sprite(cairo_t* cr, Files& files, const std::string& rel, int cols, int rows, int f, double x, double y,
            double dw, double dh, double angle, double alpha = 1.0) {
    const Loaded& l = files.Get(rel);
    double cw = double(l.w) / cols, ch = double(l.h) / rows;
    // Frames count along a row first: frame 14 of an 8-column sheet is column 6, row 1.
    int c = f % cols, r = f / cols;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The clip is set after the turn but before the scaling, so it is a dw x dh box in screen
    // pixels that turns with the sprite. Without it the neighbouring cells of the sheet would
    // show, since the whole sheet is painted.
    cairo_rectangle(cr, -dw / 2, -dh / 2, dw, dh);
    cairo_clip(cr);
    cairo_scale(cr, dw / cw, dh / ch);
    // Cairo applies the latest transform first: the centre of the wanted cell moves to the origin,
    // then the cell is scaled, turned and placed at (x, y).
    cairo_translate(cr, -c * cw - cw / 2, -r * ch - ch / 2);
    cairo_set_source_surface(cr, l.s, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

// Reads the written art under root and saves preview.png under sheetRoot. Nothing is sorted by
// depth: the order of the calls is the stacking order, so moving a block changes what covers what
// and which layers the tints reach.
void WritePreview(const std::string& root, const std::string& sheetRoot) {
    Files files(root);
    Canvas cv(800, 600);
    cairo_t* cr = cv.cr;
    // Floor: tiled at 3.15 x 512 / 4 per tile, multiplied by the ocean tint 0x00CFFF.
    const Loaded& floor = files.Get("Textures/sandy_ocean_floor.tga");
    // A floor 512 wide gives 403.2 pixels per tile, so two columns and two rows cover the 800 x
    // 600 screen.
    double tile = 3.15 * floor.w / 4;
    for (double y = 0; y < 600; y += tile)
        for (double x = 0; x < 800; x += tile) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, tile / floor.w, tile / floor.h);
            cairo_set_source_surface(cr, floor.s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    cairo_save(cr);
    // Multiplying keeps the dark parts of the sand dark and pulls the light ones to the tint. The
    // restore below brings back the normal operator for the sprites.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, 0.15, 0.81, 1.0);
    cairo_paint(cr);
    cairo_restore(cr);
    // Scenery with the depth tint (blue-ish) of doodads.
    struct Doodad {
        const char* rel;
        int cols, f;
        double x, y, size;
    } doodads[] = {{"Textures/undersea_boulder_1.tga", 1, 0, 90, 120, 190},
                   {"Textures/undersea_boulder_cluster.tga", 2, 1, 190, 70, 80},
                   {"Textures/coral_variety_1.tga", 2, 0, 700, 90, 80},
                   {"Textures/coral_variety_2.tga", 2, 3, 620, 150, 60},
                   {"Textures/antler_coral.tga", 1, 0, 720, 260, 120},
                   {"Textures/elkhorn_coral.tga", 1, 0, 80, 330, 110},
                   {"Textures/tree_coral.tga", 2, 2, 170, 400, 70},
                   {"Textures/undersea_ice.tga", 1, 0, 560, 470, 170},
                   {"Textures/temple/temple.tga", 4, 0, 300, 470, 120},
                   {"Textures/temple/temple.tga", 4, 3, 420, 520, 100}};
    // The sheets in this table are square, so cols also serves as the row count.
    for (auto& d : doodads)
        Sprite(cr, files, d.rel, d.cols, d.cols, d.f, d.x, d.y, d.size, d.size, 0.6);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    // At alpha 0.35 the tint is only partly applied: over an opaque floor red is scaled by 0.65 +
    // 0.35 * 0.6 = 0.86, green by 0.93 and blue not at all. It covers the whole screen, so it must
    // come before the objects, which stay untinted.
    cairo_set_source_rgba(cr, 0.6, 0.8, 1.0, 0.35);
    cairo_paint(cr);
    cairo_restore(cr);
    // Objects.
    Sprite(cr, files, "Textures/whirlpool.png", 1, 1, 0, 620, 330, 192, 192, 0.3, 0.9);
    Sprite(cr, files, "Textures/heatvent.png", 1, 1, 0, 250, 250, 96, 96, 0);
    Sprite(cr, files, "Textures/crystals.png", 2, 2, 0, 330, 120, 48, 48, 0.4);
    Sprite(cr, files, "Textures/crystals.png", 2, 2, 1, 380, 120, 48, 48, 0.4);
    Sprite(cr, files, "Textures/crystals.png", 2, 2, 2, 430, 120, 48, 48, 0.4);
    Sprite(cr, files, "Textures/crystals.png", 2, 2, 3, 480, 120, 48, 48, 0.4);
    Sprite(cr, files, "Textures/creatures/treasure.png", 16, 16, 0, 520, 220, 48, 48, 0);
    Sprite(cr, files, "Textures/ClamGate.png", 2, 1, 1, 140, 220, 96, 96, 0);
    Sprite(cr, files, "Textures/ClamGate.png", 2, 1, 0, 60, 470, 96, 96, 0);
    Sprite(cr, files, "Textures/creatures/spore.png", 1, 1, 0, 470, 390, 96, 96, 0);
    Sprite(cr, files, "Textures/pearl.png", 1, 1, 0, 300, 180, 24, 24, 0);
    // Creatures, heads toward the screen right (a quarter turn of the head-down cells).
    const double R = -kPi / 2;
    Sprite(cr, files, "Textures/creatures/dolphinsprite.tga", 8, 8, 0, 400, 300, 96, 96, R);
    // Angles added to R turn the animal clockwise on screen, as y points down: + 0.5 dips the head
    // below the right-hand direction.
    Sprite(cr, files, "Textures/creatures/penguin.tga", 8, 5, 14, 300, 380, 67, 67, R + 0.5);
    Sprite(cr, files, "Textures/creatures/manta.tga", 8, 5, 8, 540, 130, 86, 86, R + 2.4);
    Sprite(cr, files, "Textures/creatures/turtlesprite.png", 8, 4, 10, 250, 540, 96, 96, R - 0.4);
    Sprite(cr, files, "Textures/creatures/lobster.tga", 8, 8, 30, 360, 250, 48, 48, R + 3.0);
    Sprite(cr, files, "Textures/creatures/polarbear.tga", 8, 14, 20, 680, 520, 86, 86, R + 1.2);
    Sprite(cr, files, "Textures/creatures/jellyfish.tga", 16, 16, 50, 700, 400, 43, 43, R + 1.6);
    // Each s picks from its own block of 32 frames, two rows of the sheet, at column 8 + s: s = 6
    // gives frame 206, row 12, column 14. Odd ones line up near the bottom edge, even ones near
    // the top.
    for (int s = 0; s < 7; ++s)
        Sprite(cr, files, "Textures/creatures/fishcomposite.tga", 16, 16, s * 32 + 8 + s, 110 + s * 80,
               s % 2 ? 580 : 30 + 10 * s, 53, 53, R + (s % 2 ? 0.3 : -0.2));
    // Projectiles flying right.
    Sprite(cr, files, "Textures/firebreath.png", 1, 1, 0, 470, 300, 48, 48, 0);
    Sprite(cr, files, "Textures/iceshard.png", 1, 1, 0, 520, 280, 24, 24, -0.2);
    Sprite(cr, files, "Textures/fireshard.png", 1, 1, 0, 520, 320, 24, 24, 0.2);
    Sprite(cr, files, "Textures/bubble.png", 1, 1, 0, 355, 290, 20, 20, 0);
    Sprite(cr, files, "Textures/bubble.png", 1, 1, 0, 340, 305, 14, 14, 0);
    // Life bar over the lobster, a speech bubble over the hero.
    Sprite(cr, files, "Textures/LifeComposite.png", 8, 1, 0, 360, 222, 36, 5, 0);
    // Same place and size as frame 0, so this one has to be drawn second to lie on top of it.
    Sprite(cr, files, "Textures/LifeComposite.png", 8, 1, 3, 360, 222, 36, 5, 0);
    // The half turn flips the cloud only; the label is drawn separately and stays upright.
    Sprite(cr, files, "Textures/GUI/bubblecloud.png", 1, 4, 0, 400, 240, 150, 44, kPi);
    Label(cr, "YUM!", 400, 236, 12, pal::Ink);
    // Water: additive caustics at alpha 0x46.
    const Loaded& water = files.Get("Textures/water_1.jpg");
    // For the 256-pixel water frames this is 240 pixels a tile, or four columns by three rows.
    double wt = 3.75 * water.w / 4;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (double y = 0; y < 600; y += wt)
        for (double x = 0; x < 800; x += wt) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, wt / water.w, wt / water.h);
            cairo_set_source_surface(cr, water.s, 0, 0);
            // The strength comes to about 0.22, so a white texel adds some 56 of 255 and a black
            // one adds nothing. The additive operator set outside the loop carries into the inner
            // save.
            cairo_paint_with_alpha(cr, 0x46 / 255.0 * 0.8);
            cairo_restore(cr);
        }
    cairo_restore(cr);
    // HUD.
    auto quad = [&](const std::string& rel, double x, double y, double w, double h) {
        const Loaded& l = files.Get(rel);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / l.w, h / l.h);
        cairo_set_source_surface(cr, l.s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    quad("Textures/GUI/energy_back.png", 0, 472, 128, 128);
    cairo_save(cr);
    // Fills the gauge to 45%: the clip leaves the lowest 57.6 pixels, from y = 542.4 down. The
    // full image is still drawn at the place of its backing, so the two line up at any level.
    cairo_rectangle(cr, 0, 600 - 0.45 * 128, 128, 0.45 * 128);
    cairo_clip(cr);
    quad("Textures/GUI/energy1.png", 0, 472, 128, 128);
    cairo_restore(cr);
    quad("Textures/GUI/temperature.png", 672, 472, 128, 128);
    cairo_save(cr);
    cairo_rectangle(cr, 672, 600 - 0.55 * 128, 128, 0.55 * 128);
    cairo_clip(cr);
    quad("Textures/GUI/energy_red.png", 672, 472, 128, 128);
    cairo_restore(cr);
    quad("Textures/GUI/firepot.png", 672 + 22, 472 + 95, 32, 32);
    quad("Textures/GUI/icepot.png", 672 + 22, 472 + 65, 32, 32);
    const char* slots[5] = {"BUBBLE_BREATH", "ICE_BREATH", "FIRE_BALL", "STONE_SKIN", "STONE_SKIN"};
    // Five slots of 32 pixels span 320 to 480, centred on the 800-pixel screen.
    for (int i = 0; i < 5; ++i)
        quad(std::string("Textures/Charms/") + slots[i] + ".png", 320 + 32 * i, 550, 32, 32);
    quad("Textures/GUI/LifeBar.tga", 0, 587, 800, 12);
    quad("Textures/smallfish.png", 15, 2, 32, 32);
    Label(cr, "3", 80, 16, 22, pal::Text, true, "DejaVu Serif");
    Image img = cv.Take(true);
    std::error_code ec;
    std::filesystem::create_directories(sheetRoot, ec);
    Output out(sheetRoot, sheetRoot);
    out.WriteImage("preview.png", img, Fmt::Png, "");
}

}  // namespace gen
