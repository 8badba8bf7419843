#pragma once
#include <cstdint>

#include "platform/api/Shell.h"

namespace plat {

// No window and no events: a quit that is posted comes back at the next poll.
class NullShell : public Shell {
  public:
    using Shell::CreateMainWindow;
    Rect DesktopRect() override { return Rect{0, 0, 800, 600}; }
    bool CreateMainWindow(const char*, int, int, int, int, bool, bool& focused) override {
        focused = false;
        return false;
    }
    void SetMaximised(bool) override {}
    void DestroyMainWindow() override {}
    bool PeekQuit() override { return quit; }
    bool PollEvent(Event& e) override;
    bool WaitEvent(Event& e) override;
    bool WaitEventTimeout(Event& e, uint32_t) override { return PollEvent(e); }
    void PostQuit(int) override { quit = true; }
    Rect MainWindowRect() override { return Rect{0, 0, 800, 600 + kCaptionHeight}; }
    Point CursorPos() override { return Point{}; }
    void SetCursor(Cursor*) override {}

  private:
    bool quit = false;
};

}  // namespace plat
