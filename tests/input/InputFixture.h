#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputManager.h"
#include "app/Window.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/Shell.h"

// An InputManager over a fake keyboard and mouse, with a scripted window at the origin.
class InputFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::input::SetBackend(&fake);
        shell.created = plat::Rect{100, 50, 900, 650};
        plat::SetCurrentShell(&shell);
        plat::CaptureDebugOutput(&lines);
        SetInputFocus(true);
        ResetMouseGlobals();
        gInput = &input;
        ASSERT_EQ(input.Setup(), 0);
    }
    void TearDown() override {
        input.Release();
        gInput = nullptr;
        SetInputFocus(false);
        plat::CaptureDebugOutput(nullptr);
        plat::SetCurrentShell(nullptr);
        plat::input::SetBackend(nullptr);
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
        shell.cursor = plat::Point{r.left + x, r.top + plat::kCaptionHeight + y};
    }
    void Button(int b, bool held) {
        fake.mouse.buttons[b] = held ? 0x80 : 0;
        input.Update();
    }

    plat::input::FakeInput fake;
    plat::ScriptedShell shell;
    InputManager input;
    std::vector<std::string> lines;
};
