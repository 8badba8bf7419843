#include "platform/sdl/SdlShell.h"

#include <cstring>
#include <map>

#include "platform/api/Shell.h"
#include "platform/formats/Cursor.h"
#include "platform/sdl/SdlInternal.h"

namespace plat {

namespace sdl {
namespace {
SDL_Window* mainWindow = nullptr;
std::map<int, EventObserver>& Observers() {
    static std::map<int, EventObserver> observers;
    return observers;
}
std::map<int, PumpHook>& Hooks() {
    static std::map<int, PumpHook> hooks;
    return hooks;
}
int nextId = 1;
}  // namespace

SDL_Window* MainWindow() {
    return mainWindow;
}

int AddEventObserver(EventObserver observer) {
    int id = nextId++;
    Observers()[id] = std::move(observer);
    return id;
}
void RemoveEventObserver(int id) {
    Observers().erase(id);
}

int AddPumpHook(PumpHook hook) {
    int id = nextId++;
    Hooks()[id] = std::move(hook);
    return id;
}
void RemovePumpHook(int id) {
    Hooks().erase(id);
}

}  // namespace sdl

namespace {

EventType Translate(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            return EventType::Quit;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return EventType::CloseRequested;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return EventType::FocusGained;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return EventType::FocusLost;
                case SDL_WINDOWEVENT_MINIMIZED:
                    return EventType::Minimized;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    return EventType::Restored;
                default:
                    return EventType::Other;
            }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return EventType::CursorQuery;
        default:
            return EventType::Other;
    }
}

class SdlShell : public Shell {
  public:
    using Shell::CreateMainWindow;
    ~SdlShell() override {
        ReleaseCursorResources();
        if (sdl::mainWindow) {
            SDL_DestroyWindow(sdl::mainWindow);
            sdl::mainWindow = nullptr;
        }
        if (initialised) {
            SDL_Quit();
        }
    }

    Rect DesktopRect() override {
        if (!EnsureVideo()) {
            return Rect{0, 0, 800, 600};
        }
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(0, &r) != 0) {
            return Rect{0, 0, 800, 600};
        }
        return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
    }

    bool CreateMainWindow(const char* title, int x, int y, int clientW, int clientH, bool withMaximiseBox,
                          bool& focusedAtCreation) override {
        focusedAtCreation = false;
        if (!EnsureVideo()) {
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // The client area's top-left: the window is placed as if its caption were part of it.
        // Window managers offer the maximise box only to a window they may resize; the size
        // rule of KeepRestoredSize holds it at its created size whenever it is not maximised.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (withMaximiseBox ? SDL_WINDOW_RESIZABLE : 0);
        sdl::mainWindow = SDL_CreateWindow(title, x, y + kCaptionHeight, clientW, clientH, flags);
        if (!sdl::mainWindow) {
            return false;
        }
        maximiseBox = withMaximiseBox;
        restoredW = clientW;
        restoredH = clientH;
        if (maximiseBox) {
            SDL_SetWindowMinimumSize(sdl::mainWindow, clientW, clientH);
        }
        SDL_RaiseWindow(sdl::mainWindow);
        // A visible window normally takes the focus while it is being made; wait briefly for
        // that, so the focus handler runs before start-up rather than after it.
        uint32_t start = SDL_GetTicks();
        while (SDL_GetTicks() - start < 300) {
            SDL_PumpEvents();
            if (SDL_GetWindowFlags(sdl::mainWindow) & SDL_WINDOW_INPUT_FOCUS) {
                focusedAtCreation = true;
                break;
            }
            SDL_Delay(5);
        }
        if (focusedAtCreation) {
            SDL_FlushEvent(SDL_WINDOWEVENT);
        }
        return true;
    }

    void SetMaximised(bool on) override {
        SDL_Window* w = sdl::mainWindow;
        if (!w || !maximiseBox) {
            return;
        }
        if (!on) {
            SDL_RestoreWindow(w);
            SDL_SetWindowSize(w, restoredW, restoredH);
            return;
        }
        SDL_MaximizeWindow(w);
        // A window manager gives a maximised window the desktop itself; a bare X server has
        // none to answer, so the area is asked for as well.
        SDL_Rect area{};
        int display = SDL_GetWindowDisplayIndex(w);
        if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) == 0 && area.h > kCaptionHeight) {
            SDL_SetWindowPosition(w, area.x, area.y + kCaptionHeight);
            SDL_SetWindowSize(w, area.w, area.h - kCaptionHeight);
        }
    }

    void DestroyMainWindow() override {
        if (sdl::mainWindow) {
            SDL_HideWindow(sdl::mainWindow);
        }
    }

    bool PeekQuit() override {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    }

    bool PollEvent(Event& e) override {
        SDL_Event ev;
        RunHooks();
        if (!SDL_PollEvent(&ev)) {
            return false;
        }
        Deliver(ev, e);
        return true;
    }

    bool WaitEvent(Event& e) override {
        SDL_Event ev;
        // Wake now and then so animated cursors and hooks keep running.
        while (!SDL_WaitEventTimeout(&ev, 50)) {
            RunHooks();
        }
        Deliver(ev, e);
        return true;
    }

    bool WaitEventTimeout(Event& e, uint32_t ms) override {
        SDL_Event ev;
        RunHooks();
        if (!SDL_WaitEventTimeout(&ev, static_cast<int>(ms))) {
            return false;
        }
        Deliver(ev, e);
        return true;
    }

    void PostQuit(int) override {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
    }

    Rect MainWindowRect() override {
        int x = 0, y = 0, w = 800, h = 600;
        if (sdl::mainWindow) {
            SDL_GetWindowPosition(sdl::mainWindow, &x, &y);
            SDL_GetWindowSize(sdl::mainWindow, &w, &h);
        }
        return Rect{x, y - kCaptionHeight, x + w, y + h};
    }

    Point CursorPos() override {
        int x = 0, y = 0;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "wayland") != 0 || !sdl::mainWindow) {
            SDL_GetGlobalMouseState(&x, &y);
            return Point{x, y};
        }
        // Without desktop coordinates only the position inside the window is known, and it
        // would stay for ever once the pointer leaves: report it outside then, unless a drag
        // keeps the pointer captured.
        Uint32 buttons = SDL_GetMouseState(&x, &y);
        if (SDL_GetMouseFocus() != sdl::mainWindow && buttons == 0) {
            return Point{-100000, -100000};
        }
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(sdl::mainWindow, &wx, &wy);
        return Point{x + wx, y + wy};
    }

    void SetCursor(Cursor* c) override {
        if (initialised) {
            ShowAnimatedCursor(c);
        }
    }

    void* NativeWindow() override { return sdl::mainWindow; }

  private:
    bool EnsureVideo() {
        if (initialised) {
            return true;
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return false;
        }
        initialised = true;
        return true;
    }

    // A window with a maximise box is resizable to the window manager, so a dragged frame or a
    // restore that kept the maximised size would leave it at another size: once it has been
    // neither maximised nor at its created size for a moment (the manager may report the new
    // size before the maximised state), it goes back.
    void KeepRestoredSize() {
        SDL_Window* w = sdl::mainWindow;
        if (!w || !maximiseBox) {
            return;
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        Uint32 flags = SDL_GetWindowFlags(w);
        bool held =
            flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN);
        if (held || (width == restoredW && height == restoredH)) {
            offSizeSince = 0;
            return;
        }
        Uint32 now = SDL_GetTicks();
        if (offSizeSince == 0) {
            offSizeSince = now == 0 ? 1 : now;
        } else if (now - offSizeSince >= kSizeGraceMs) {
            SDL_SetWindowSize(w, restoredW, restoredH);
            offSizeSince = 0;
        }
    }

    void RunHooks() {
        if (initialised) {
            AnimateCursor();
            KeepRestoredSize();
        }
        for (auto& [id, hook] : sdl::Hooks()) {
            hook();
        }
    }

    static void Deliver(const SDL_Event& ev, Event& e) {
        for (auto& [id, obs] : sdl::Observers()) {
            obs(ev);
        }
        e.type = Translate(ev);
    }

    static constexpr Uint32 kSizeGraceMs = 250;

    bool initialised = false;
    bool maximiseBox = false;
    int restoredW = 800;
    int restoredH = 600;
    Uint32 offSizeSince = 0;
};

}  // namespace

Shell* CreateSdlShell() {
    return new SdlShell();
}

}  // namespace plat
