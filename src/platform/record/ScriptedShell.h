#pragma once
#include <deque>
#include <functional>

#include "platform/api/Shell.h"

namespace plat {

// A shell driven by a script of events, for tests. When the script is empty PollEvent calls
// onIdle (which may queue more); WaitEvent on an empty script posts a quit so no test hangs.
// WaitEventTimeout takes what is queued or what onIdle queues, and times out at once otherwise;
// without onIdle it ends in a quit like WaitEvent.
class ScriptedShell : public Shell {
  public:
    using Shell::CreateMainWindow;
    Rect DesktopRect() override { return desktop; }
    bool CreateMainWindow(const char* title, int x, int y, int clientW, int clientH, bool maximiseBox,
                          bool& focusedAtCreation) override;
    // Maximised, the client area is the desktop below the caption.
    void SetMaximised(bool on) override;
    void DestroyMainWindow() override { windowVisible = false; }
    bool PeekQuit() override;
    bool PollEvent(Event& e) override;
    bool WaitEvent(Event& e) override;
    bool WaitEventTimeout(Event& e, uint32_t ms) override;
    void PostQuit(int exitCode) override;
    Rect MainWindowRect() override;
    Point CursorPos() override { return cursor; }
    void SetCursor(Cursor* c) override {
        shownCursor = c;
        ++setCursorCalls;
    }

    void Queue(EventType t) { events.push_back(Event{t}); }

    Rect desktop{0, 0, 1920, 1080};
    bool failCreate = false;
    bool focusAtCreation = false;
    bool windowVisible = false;
    Rect created{};
    bool maximiseBox = false;
    bool maximised = false;
    Rect restored{};
    Point cursor{};
    Cursor* shownCursor = nullptr;
    int setCursorCalls = 0;
    int waits = 0;
    int timedWaits = 0;
    uint32_t lastTimeoutMs = 0;
    int polls = 0;
    int quitsPosted = 0;
    std::deque<Event> events;
    std::function<void(ScriptedShell&)> onIdle;

  private:
    // The next queued event, after asking onIdle for more when none is queued.
    bool TakeNext(Event& e);
};

}  // namespace plat
