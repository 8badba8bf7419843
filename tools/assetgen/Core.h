#pragma once
// Shared pieces of the asset generator: colours and palettes, images, cairo canvases, drawing
// helpers, file writers and the job list every asset family adds to.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace gen {

constexpr double kPi = 3.14159265358979323846;

// ---- colours --------------------------------------------------------------------------------
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
Color Rgb(uint32_t hex, double a = 1.0);
Color Mix(Color a, Color b, double t);
// f > 0 moves toward white, f < 0 toward black.
Color Shade(Color c, double f);
Color WithAlpha(Color c, double a);

// Named palettes, so every family draws from the same colours.
namespace pal {
// ocean
inline const Color Navy = Rgb(0x0b2545), DeepTeal = Rgb(0x13505b), Teal = Rgb(0x1f8a99), Sea = Rgb(0x3fb8c9),
                   Foam = Rgb(0xd8f3f6);
// warm, danger, fire
inline const Color Coral = Rgb(0xf0615a), Orange = Rgb(0xf59331), Lava = Rgb(0xffc93c), Ember = Rgb(0xc7361f),
                   Magma = Rgb(0x8a1c12);
// cold, ice
inline const Color Ice = Rgb(0x9ee7f5), PaleIce = Rgb(0xd9f7fc), Frost = Rgb(0x5cc6e8),
                   DeepIce = Rgb(0x2b84b8);
// friends, pickups
inline const Color Gold = Rgb(0xf2c14e), Pearl = Rgb(0xf3efe6), Mint = Rgb(0x8fd694), Leaf = Rgb(0x4f9d55);
// interface
inline const Color Slate = Rgb(0x1d2b3a), SlateLight = Rgb(0x34495e), Border = Rgb(0xa9c6d9),
                   Text = Rgb(0xf1f5f8);
// creatures and scenery
inline const Color DolphinBack = Rgb(0x5b7fa6), DolphinBelly = Rgb(0xc5d8e8), Ink = Rgb(0x1b2230),
                   Snow = Rgb(0xf4f1e8), Sand = Rgb(0xd9c28f), Stone = Rgb(0x8c8577), Wood = Rgb(0x8b5a2b),
                   Iron = Rgb(0x5c6670), Pink = Rgb(0xef8fb8), Violet = Rgb(0x9b6bd6),
                   Electric = Rgb(0x7fd8ff), Shell = Rgb(0x6f8f3a), Sandstone = Rgb(0xd3b27a);
}  // namespace pal

// ---- images ---------------------------------------------------------------------------------
// Straight (not premultiplied) RGBA, top row first.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

// A cairo ARGB32 surface to draw on.
class Canvas {
  public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr;
    int w, h;
    // Converts to straight RGBA; transparent texels take their neighbours' colour so linear
    // filtering never shows dark fringes. opaque forces alpha 255.
    Image Take(bool opaque = false);
    // Replaces the whole surface with an image (for art computed per texel).
    void Put(const Image& img);

  private:
    cairo_surface_t* surface;
};

// Draws cell i of a cols x rows grid: fn sees a design box of dw x dh units mapped onto the cell
// at its fractional position (cells need not be whole pixels, nor square).
void DrawGrid(Canvas& cv, int cols, int rows, double dw, double dh,
              const std::function<void(cairo_t*, int)>& fn);

// ---- deterministic random numbers -----------------------------------------------------------
class Rng {
  public:
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    explicit Rng(const std::string& name);
    uint64_t Next();
    double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    int Int(int a, int b) { return a + int(Next() % uint64_t(b - a + 1)); }

  private:
    uint64_t s;
};

// ---- drawing helpers ------------------------------------------------------------------------
struct P {
    double x, y;
};
// Smooth curves through points (Catmull-Rom as Bezier segments).
void SmoothClosed(cairo_t* cr, const std::vector<P>& pts);
void SmoothOpen(cairo_t* cr, const std::vector<P>& pts);
void Polygon(cairo_t* cr, const std::vector<P>& pts);
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with the house style: a gradient lighter toward the top-left light, a
// darker outline of the fill colour (rim: how far toward black). Clears the path.
void Shaded(cairo_t* cr, Color c, double outline = 2.0, double light = 0.3, double dark = 0.3,
            double rim = 0.55);
void Flat(cairo_t* cr, Color c);
void Outline(cairo_t* cr, Color c, double width);
// A soft white highlight spot.
void Highlight(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.45);
// A radial glow whose alpha carries the shape (looks right drawn normally and additively).
void Glow(cairo_t* cr, double x, double y, double r, Color c, double alpha = 1.0);
// Centred text in the toy font.
void Label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color c, bool bold = true,
           const char* face = "DejaVu Sans");

// ---- output ---------------------------------------------------------------------------------
enum class Fmt { Png, Tga, Jpg };

struct SheetFrame {
    std::string file;
    int frame;
    Image thumb;
};

class Output {
  public:
    Output(std::string root, std::string sheetRoot)
        : root(std::move(root)), sheetRoot(std::move(sheetRoot)) {}
    // Writes an image under the game folder and adds its frames to a family's contact sheet
    // (cols x rows grid; display aspect of a cell when squareCells).
    void WriteImage(const std::string& rel, const Image& img, Fmt fmt, const std::string& family,
                    int cols = 1, int rows = 1, bool squareCells = false);
    void WriteBytes(const std::string& rel, const std::string& bytes);
    // Adds an image's frames to a contact sheet only.
    void AddToSheet(const std::string& family, const std::string& name, const Image& img, int cols, int rows,
                    bool squareCells = false);
    void WriteContactSheets();
    const std::string& Root() const { return root; }
    const std::string& SheetRoot() const { return sheetRoot; }
    int Failures() const { return failures; }

  private:
    void Fail(const std::string& what);
    std::string root, sheetRoot;
    std::mutex lock;
    std::vector<std::pair<std::string, SheetFrame>> frames;
    int failures = 0;
};

using Job = std::function<void(Output&)>;
using JobList = std::vector<Job>;

// One place per asset family.
void AddCreatureJobs(JobList& jobs);
void AddSceneryJobs(JobList& jobs);
void AddEffectJobs(JobList& jobs);
void AddItemJobs(JobList& jobs);
void AddInterfaceJobs(JobList& jobs);
void AddCharmJobs(JobList& jobs);
void AddCursorJobs(JobList& jobs);
void AddSoundJobs(JobList& jobs);
void AddMusicJobs(JobList& jobs);
void AddConfigJobs(JobList& jobs);

// A mock game screen from the written files, beside the contact sheets.
void WritePreview(const std::string& root, const std::string& sheetRoot);

}  // namespace gen
