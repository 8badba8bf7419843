#pragma once
#include <cstdint>

// The window and its event stream, as the game's loop sees them.
namespace plat {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct Point {
    int x = 0, y = 0;
};

enum class EventType {
    None,
    Quit,            // the posted quit: ends the message loop
    CloseRequested,  // the close box or the window manager asked
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    CursorQuery,  // the pointer moved or a button changed: time to set the cursor shape
    Other,
};

struct Event {
    EventType type = EventType::None;
};

struct Cursor;  // opaque; made by the cursor reader

// Height of the caption the game assumes above its 800x600 client area.
constexpr int kCaptionHeight = 30;

class Shell {
  public:
    virtual ~Shell() = default;

    virtual Rect DesktopRect() = 0;
    // Opens the one window with the given client size. With a maximise box the window can also
    // be maximised; its size is otherwise fixed. focusedAtCreation tells whether the window
    // already holds the focus (the focus event is then consumed here).
    virtual bool CreateMainWindow(const char* title, int x, int y, int clientW, int clientH, bool maximiseBox,
                                  bool& focusedAtCreation) = 0;
    // A window of fixed size, without a maximise box (test scenes, benchmarks).
    bool CreateMainWindow(const char* title, int x, int y, int clientW, int clientH,
                          bool& focusedAtCreation) {
        return CreateMainWindow(title, x, y, clientW, clientH, false, focusedAtCreation);
    }
    // What the maximise box does: on, the window takes the desktop's usable area; off, its
    // created size again. Nothing without a maximise box.
    virtual void SetMaximised(bool on) = 0;
    // Hides the window; the real window lives until the layer shuts down, since the renderer
    // still releases its resources at process exit.
    virtual void DestroyMainWindow() = 0;

    virtual bool PeekQuit() = 0;
    virtual bool PollEvent(Event& e) = 0;
    virtual bool WaitEvent(Event& e) = 0;
    // Waits at most ms milliseconds for an event; false when none came in that time.
    virtual bool WaitEventTimeout(Event& e, uint32_t ms) = 0;
    virtual void PostQuit(int exitCode) = 0;

    // The window rectangle with a caption of kCaptionHeight pixels above the client area, and
    // the pointer in the same coordinates.
    virtual Rect MainWindowRect() = 0;
    virtual Point CursorPos() = 0;

    virtual void SetCursor(Cursor* cursor) = 0;

    // Platform-internal: the native window handle for the graphics and input services.
    virtual void* NativeWindow() { return nullptr; }
};

// The installed drivers' shell (platform/api/Drivers.h).
Shell& CurrentShell();

void PostQuit(int exitCode);

}  // namespace plat
