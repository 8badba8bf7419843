/*
 * Drives the program's input object from a fake device and a scripted window, so a test sets
 * device state, polls once and reads the result. SetUp places the window, starts log capture and
 * sets focus before Setup runs. The key and button helpers change the fake and then poll
 * themselves. TearDown releases the input before it clears focus and ends the capture.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputManager.h"
#include "app/Window.h"
#include "platform/api/Debug.h"
#include "platform/api/Input.h"
#include "platform/api/Shell.h"
#include "platform/record/FakeInput.h"
#include "platform/record/ScriptedShell.h"
#include "support/ProgramFixture.h"

// The program's InputManager over a fake keyboard and mouse, with a scripted window at (100, 50).
class InputFixture : public WithProgramObjects {
  protected:
    void SetUp() override {
        shell.created = plat::Rect{100, 50, 900, 650};
        plat::CaptureDebugOutput(&lines);
        SetInputFocus(true);
        ResetMouseGlobals();
        ASSERT_EQ(input.Setup(), 0);
    }
    void TearDown() override {
        input.Release();
        SetInputFocus(false);
        plat::CaptureDebugOutput(nullptr);
        ResetMouseGlobals();
    }
    // One frame's poll with these keys held.
    void Hold(std::initializer_list<int> keys) {
        for (int k : keys) {
            fake.Press(k);
        }
        input.Update();
    }
    void Free(std::initializer_list<int> keys) {
        for (int k : keys) {
            fake.Release(k);
        }
        input.Update();
    }
    void MouseAt(int x, int y) {
        plat::Rect r = shell.MainWindowRect();
        // Window-relative: MouseAt(10, 20) puts the cursor at x 110 and y 70 plus the caption
        // height. No poll follows.
        shell.cursor = plat::Point{r.left + x, r.top + plat::kCaptionHeight + y};
    }
    void Button(int b, bool held) {
        fake.mouse.buttons[b] = held ? 0x80 : 0;
        input.Update();
    }

    plat::input::FakeInput& fake = fakes.input;
    plat::ScriptedShell& shell = fakes.shell;
    InputManager& input = objects.input;
    std::vector<std::string> lines;
};
