/*
 * Routes window and event calls to the installed shell, or to a built-in windowless one when none
 * is set, so callers always get a usable reference. The scripted shell replays a queue of events
 * and counts polls, waits and posted quits.
 */
#include "platform/Shell.h"

namespace plat {

namespace {

// Answers when no shell is installed: no window, no events.
class NullShell : public Shell {
  public:
    Rect DesktopRect() override { return Rect{0, 0, 800, 600}; }
    bool CreateMainWindow(const char*, int, int, int, int, bool& focused) override {
        focused = false;
        return false;
    }
    void DestroyMainWindow() override {}
    bool PeekQuit() override { return quit; }
    bool PollEvent(Event& e) override {
        // Taking the event clears the flag, so repeated posts before a poll yield one Quit.
        if (quit) {
            quit = false;
            e.type = EventType::Quit;
            return true;
        }
        return false;
    }
    bool WaitEvent(Event& e) override {
        // No event can ever arrive here, so waiting reports Quit at once, posted or not.
        quit = false;
        e.type = EventType::Quit;
        return true;
    }
    void PostQuit(int) override { quit = true; }
    Rect MainWindowRect() override { return Rect{0, 0, 800, 600 + kCaptionHeight}; }
    Point CursorPos() override { return Point{}; }
    void SetCursor(Cursor*) override {}

  private:
    bool quit = false;
};

NullShell nullShell;
Shell* current = nullptr;

}  // namespace

Shell& CurrentShell() {
    return current ? *current : nullShell;
}
void SetCurrentShell(Shell* shell) {
    current = shell;
}
void PostQuit(int exitCode) {
    CurrentShell().PostQuit(exitCode);
}

bool ScriptedShell::CreateMainWindow(const char*, int x, int y, int clientW, int clientH,
                                     bool& focusedAtCreation) {
    if (failCreate) {
        return false;
    }
    created = Rect{x, y, x + clientW, y + clientH};
    windowVisible = true;
    focusedAtCreation = focusAtCreation;
    return true;
}

bool ScriptedShell::PeekQuit() {
    // Looks at the front only: a quit queued behind other events stays unseen until those are
    // taken.
    return !events.empty() && events.front().type == EventType::Quit;
}

bool ScriptedShell::PollEvent(Event& e) {
    ++polls;
    // The callback may queue events, hence the second emptiness test below.
    if (events.empty() && onIdle) {
        onIdle(*this);
    }
    if (events.empty()) {
        return false;
    }
    e = events.front();
    events.pop_front();
    return true;
}

bool ScriptedShell::WaitEvent(Event& e) {
    ++waits;
    // An exhausted script ends a waiting loop with Quit; onIdle is not consulted here.
    if (events.empty()) {
        e.type = EventType::Quit;
        return true;
    }
    e = events.front();
    events.pop_front();
    return true;
}

void ScriptedShell::PostQuit(int) {
    ++quitsPosted;
    events.push_back(Event{EventType::Quit});
}

Rect ScriptedShell::MainWindowRect() {
    // created holds the client area, so the caption is added above it.
    return Rect{created.left, created.top - kCaptionHeight, created.right, created.bottom};
}

}  // namespace plat
