// Any bytes as an animated cursor, and as one icon frame: parsed without reading outside them,
// and a cursor that parses has steps that all name a frame and have a rate.
#include <cstddef>
#include <cstdint>

#include "common/FuzzSupport.h"
#include "platform/formats/Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("animated_cursor");
    const auto bytes = fuzzsupport::Bytes(data, size);
    plat::AnimatedCursorData cursor;
    if (plat::ParseAnimatedCursor(bytes, cursor)) {
        if (cursor.frames.empty() || cursor.sequence.empty() ||
            cursor.rates.size() != cursor.sequence.size()) {
            __builtin_trap();
        }
        for (uint32_t f : cursor.sequence) {
            if (f >= cursor.frames.size()) {
                __builtin_trap();
            }
        }
        for (const plat::CursorImage& frame : cursor.frames) {
            if (frame.argb.size() != static_cast<size_t>(plat::kCursorSize * plat::kCursorSize)) {
                __builtin_trap();
            }
        }
    }
    plat::CursorImage icon;
    if (plat::ParseIconImage(bytes, icon) &&
        icon.argb.size() != static_cast<size_t>(plat::kCursorSize * plat::kCursorSize)) {
        __builtin_trap();
    }
    return 0;
}
