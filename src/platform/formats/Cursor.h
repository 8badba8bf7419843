#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/api/Shell.h"

// Animated cursor files: a RIFF "ACON" holding icon or cursor frames, optional per-step rates and
// an optional step sequence. Each frame becomes a 32 x 32 colour cursor; the event pump moves
// through the steps by their rates (in sixtieths of a second).
namespace plat {

constexpr int kCursorSize = 32;

struct CursorImage {
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;  // kCursorSize x kCursorSize, rows top down
};

struct AnimatedCursorData {
    std::vector<CursorImage> frames;
    std::vector<uint32_t> sequence;  // frame index per step
    std::vector<uint32_t> rates;     // sixtieths of a second per step
};

// Parses a whole .ani file. False for anything malformed; never reads outside the bytes.
bool ParseAnimatedCursor(std::string_view bytes, AnimatedCursorData& out);
// One .cur or .ico file: the image nearest 32 x 32, scaled to 32 x 32.
bool ParseIconImage(std::string_view bytes, CursorImage& out);

// Loads a cursor file; null when it is missing or malformed. Cursors live until the layer
// releases them.
Cursor* LoadAnimatedCursor(const char* gamePath);
void FreeAnimatedCursor(Cursor* cursor);
const AnimatedCursorData* CursorData(const Cursor* cursor);

// The shell's part: show a cursor (null = the system arrow), animate it, release everything.
void ShowAnimatedCursor(Cursor* cursor);
void AnimateCursor();
void ReleaseCursorResources();

}  // namespace plat
