/*
 * Plays the part of the window system from a queue of events and a few rectangles. The three ways
 * of taking an event differ in what they do when the queue is empty, and each has its own counter.
 * The window is held as its client area in created, from which MainWindowRect works out the outer
 * frame.
 */
#include "platform/record/ScriptedShell.h"

namespace plat {

bool ScriptedShell::CreateMainWindow(const char*, int x, int y, int clientW, int clientH,
                                     bool withMaximiseBox, bool& focusedAtCreation) {
    if (failCreate) {
        return false;
    }
    created = Rect{x, y, x + clientW, y + clientH};
    maximiseBox = withMaximiseBox;
    maximised = false;
    windowVisible = true;
    focusedAtCreation = focusAtCreation;
    return true;
}

void ScriptedShell::SetMaximised(bool on) {
    if (!maximiseBox || on == maximised) {
        return;
    }
    maximised = on;
    if (on) {
        // created is always the present client area, so the normal one is put aside here for the
        // way back.
        restored = created;
        created = Rect{desktop.left, desktop.top + kCaptionHeight, desktop.right, desktop.bottom};
    } else {
        created = restored;
    }
}

bool ScriptedShell::PeekQuit() {
    return !events.empty() && events.front().type == EventType::Quit;
}

bool ScriptedShell::TakeNext(Event& e) {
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

bool ScriptedShell::PollEvent(Event& e) {
    ++polls;
    return TakeNext(e);
}

bool ScriptedShell::WaitEvent(Event& e) {
    ++waits;
    if (events.empty()) {
        // Only the type of e is written, and quitsPosted is left alone, so it counts PostQuit
        // calls and nothing else.
        e.type = EventType::Quit;
        return true;
    }
    e = events.front();
    events.pop_front();
    return true;
}

bool ScriptedShell::WaitEventTimeout(Event& e, uint32_t ms) {
    ++timedWaits;
    lastTimeoutMs = ms;
    if (events.empty() && !onIdle) {
        e.type = EventType::Quit;
        return true;
    }
    return TakeNext(e);
}

void ScriptedShell::PostQuit(int) {
    ++quitsPosted;
    events.push_back(Event{EventType::Quit});
}

Rect ScriptedShell::MainWindowRect() {
    return Rect{created.left, created.top - kCaptionHeight, created.right, created.bottom};
}

}  // namespace plat
