/*
 * Opens the main window, runs the message loop and turns window events into the active and focus
 * flags that steer it. Events go from the shell through WindowProc, which sets the flags and tells
 * the Application about focus changes. The loop reads the flags to choose between polling, waiting
 * and drawing a frame. A close request ends the run indirectly, by posting a quit that the loop
 * picks up.
 */
#include "app/Window.h"

#include "app/Application.h"
#include "base/Debug.h"

namespace {
constexpr uint32_t kUnfocusedWaitMs = 15;
// The window starts as active but unfocused, so no frame runs until a focus event has been
// handled.
bool windowActive = true;
bool windowFocused = false;
bool inputFocus = false;
}  // namespace

plat::Cursor* CursorTable[3] = {nullptr, nullptr, nullptr};
int CurrentCursor = 2;

void SetWindowActive(bool on) {
    windowActive = on;
}
bool IsWindowActive() {
    return windowActive;
}
void SetWindowFocused(bool on) {
    windowFocused = on;
}
bool IsWindowFocused() {
    return windowFocused;
}
void SetInputFocus(bool on) {
    inputFocus = on;
}
bool HasInputFocus() {
    return inputFocus;
}

void WindowProc(Application& app, plat::Shell& shell, const plat::Event& event) {
    switch (event.type) {
        case plat::EventType::Minimized:
            SetWindowActive(false);
            break;
        case plat::EventType::Restored:
            SetWindowActive(true);
            break;
        case plat::EventType::FocusGained:
            SetInputFocus(true);
            SetWindowFocused(true);
            DebugPrint("Received FOCUS");
            app.OnFocusGained();
            break;
        case plat::EventType::FocusLost:
            SetInputFocus(false);
            SetWindowFocused(false);
            app.OnFocusLost();
            DebugPrint("Lost FOCUS");
            break;
        case plat::EventType::CloseRequested:
            shell.DestroyMainWindow();
            shell.PostQuit(0);
            break;
        case plat::EventType::CursorQuery: {
            // Guards the array index: -1 or 3 selects slot 2.
            int id = CurrentCursor >= 0 && CurrentCursor < 3 ? CurrentCursor : 2;
            shell.SetCursor(CursorTable[id]);
            break;
        }
        default:
            break;
    }
}

int GameMain(Application& app, plat::Shell& shell) {
    SetWindowActive(true);
    plat::Rect desktop = shell.DesktopRect();
    // Centres the window: a desktop 1920 by 1080 gives left 560 and top 240.
    int left = (desktop.right - 800) >> 1;
    int top = (desktop.bottom - 600) >> 1;
    bool focused = false;
    if (!shell.CreateMainWindow("Brinehollow", left, top, 800, 600, true, focused)) {
        return 0;
    }
    // Focus already held at creation is passed on as an event of its own, so the flags are set the
    // usual way. OnFocusGained can therefore run before Init.
    if (focused) {
        WindowProc(app, shell, plat::Event{plat::EventType::FocusGained});
    }
    if (!app.Init()) {
        return 0;
    }
    // A quit posted during Init skips the loop but still reaches Shutdown.
    if (!shell.PeekQuit()) {
        for (;;) {
            plat::Event event;
            bool taken = false;
            if (!IsWindowActive()) {
                taken = shell.WaitEvent(event);
            } else if (IsWindowFocused()) {
                taken = shell.PollEvent(event);
            } else {
                // No frame runs until the focus returns: wait for an event instead of spinning
                // on polls; the short timeout keeps the shell's upkeep (animated cursor) going.
                taken = shell.WaitEventTimeout(event, kUnfocusedWaitMs);
            }
            if (taken) {
                if (event.type == plat::EventType::Quit) {
                    break;
                }
                // One event is handled per pass, and a frame runs only when none was taken, so
                // pending input is dealt with before drawing.
                WindowProc(app, shell, event);
            } else if (IsWindowActive() && IsWindowFocused()) {
                app.RunFrame();
            }
        }
    }
    app.Shutdown();
    return 0;
}
