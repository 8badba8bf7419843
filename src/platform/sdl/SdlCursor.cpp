/*
 * Shows animated mouse cursors by swapping SDL cursors over time. A registry owns each loaded
 * cursor, and callers hold plain pointers into it. Showing a cursor starts its sequence at step 0,
 * and AnimateCursor must then be called regularly to advance it. The shown cursor, its step and
 * the step's start time are shared by all these functions.
 */
#include "platform/formats/Cursor.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/api/Files.h"

namespace plat {

struct Cursor {
    AnimatedCursorData data;
    std::vector<SDL_Cursor*> made;  // per frame, created when first shown
};

namespace {

std::vector<std::unique_ptr<Cursor>>& Registry() {
    static std::vector<std::unique_ptr<Cursor>> cursors;
    return cursors;
}

Cursor* shown = nullptr;
size_t step = 0;
uint32_t stepStart = 0;

// Builds the SDL cursor for a frame on first use and keeps it for later. A failed creation leaves
// null, so the next call tries again.
SDL_Cursor* Made(Cursor* c, size_t frame) {
    if (c->made.size() != c->data.frames.size()) {
        c->made.assign(c->data.frames.size(), nullptr);
    }
    if (!c->made[frame]) {
        CursorImage& img = c->data.frames[frame];
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.argb.data(), kCursorSize, kCursorSize, 32,
                                                            kCursorSize * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            c->made[frame] = SDL_CreateColorCursor(s, img.hotX, img.hotY);
            SDL_FreeSurface(s);
        }
    }
    return c->made[frame];
}

// The sequence maps steps to frame indices, so a frame can appear in several steps. Null falls
// back to the system's default cursor.
void SetFrame(Cursor* c) {
    SDL_Cursor* sc = c ? Made(c, c->data.sequence[step]) : nullptr;
    SDL_SetCursor(sc ? sc : SDL_GetDefaultCursor());
}

}  // namespace

Cursor* LoadAnimatedCursor(const char* gamePath) {
    std::string bytes;
    if (!gamePath || !ReadWholeFile(gamePath, bytes)) {
        return nullptr;
    }
    auto c = std::make_unique<Cursor>();
    if (!ParseAnimatedCursor(bytes, c->data)) {
        return nullptr;
    }
    Registry().push_back(std::move(c));
    return Registry().back().get();
}

void FreeAnimatedCursor(Cursor* cursor) {
    auto& r = Registry();
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (it->get() == cursor) {
            // Switch away first: this resets the shown pointer and the active SDL cursor before
            // either is destroyed.
            if (shown == cursor) {
                ShowAnimatedCursor(nullptr);
            }
            for (SDL_Cursor* sc : cursor->made) {
                if (sc) {
                    SDL_FreeCursor(sc);
                }
            }
            r.erase(it);
            return;
        }
    }
}

const AnimatedCursorData* CursorData(const Cursor* cursor) {
    return cursor ? &cursor->data : nullptr;
}

void ShowAnimatedCursor(Cursor* cursor) {
    // Showing the same cursor again must not restart its animation. Null always goes through and
    // restores the default.
    if (cursor == shown && cursor) {
        return;
    }
    shown = cursor;
    step = 0;
    stepStart = SDL_GetTicks();
    SetFrame(cursor);
}

void AnimateCursor() {
    if (!shown || shown->data.sequence.size() < 2) {
        return;
    }
    uint32_t jiffies = shown->data.rates[step];
    if (jiffies == 0) {
        return;
    }
    uint32_t now = SDL_GetTicks();
    // Rates are in sixtieths of a second: 10 gives 166 ms.
    uint64_t length = uint64_t{jiffies} * 1000 / 60;
    // Unsigned subtraction in 32 bits stays right when the tick counter wraps.
    uint64_t elapsed = now - stepStart;
    if (elapsed < length) {
        return;
    }
    // Late steps are not made up; the next one counts from about now.
    stepStart = now - static_cast<uint32_t>(std::min(elapsed - length, length));
    step = (step + 1) % shown->data.sequence.size();
    SetFrame(shown);
}

void ReleaseCursorResources() {
    if (shown) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        shown = nullptr;
    }
    // Entries stay registered and their slots become null, so a later show rebuilds them and a
    // later free skips them.
    for (auto& c : Registry()) {
        for (SDL_Cursor*& sc : c->made) {
            if (sc) {
                SDL_FreeCursor(sc);
                sc = nullptr;
            }
        }
    }
}

}  // namespace plat
