/*
 * Tests the per-frame rules of InputManager over fake devices: key releases, clicks, typed text,
 * cursor scaling and devices that get lost. Several of these rules depend on queries as well as
 * polls, since a release is reported only to a caller that asked while the key was down. That is
 * why the tests interleave polls with queries whose results they sometimes ignore. The later tests
 * make the fake devices fail in turn, then check which state survives and that nothing stays
 * allocated.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "InputFixture.h"
#include "platform/sdl/SdlInput.h"

namespace {

namespace key = plat::input::key;
using plat::input::Result;

// ---- release latch ------------------------------------------------------------------------

TEST_F(InputFixture, ReleaseIsReportedOnlyToAQueryThatSawTheKeyHeld) {
    KeyboardInput& kb = input.keyboard;
    // Pressed and released between two queries: never reported.
    Hold({key::A});
    Free({key::A});
    EXPECT_FALSE(kb.WasKeyReleased(key::A));

    // Held at a query, then released: reported once.
    Hold({key::A});
    EXPECT_FALSE(kb.WasKeyReleased(key::A));
    // Asking again while the key is held does not use up the pending release.
    EXPECT_FALSE(kb.WasKeyReleased(key::A));
    Free({key::A});
    EXPECT_TRUE(kb.WasKeyReleased(key::A));
    EXPECT_FALSE(kb.WasKeyReleased(key::A));
}

TEST_F(InputFixture, KeysOutsideTheTableReadAsNotHeld) {
    // 256 is the first index past the 256 keys; the negative and very large values must not reach
    // the array either.
    for (int k : {-1, 256, 100000, -100000}) {
        EXPECT_FALSE(input.keyboard.IsKeyDown(k)) << k;
        EXPECT_FALSE(input.keyboard.WasKeyReleased(k)) << k;
    }
}

// ---- clicks -------------------------------------------------------------------------------

struct ClickCase {
    int releaseX, releaseY;
    bool click;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << "release at (" << c.releaseX << ", " << c.releaseY << ")";
}

class ClickTolerance : public InputFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTolerance, ReleaseMustStayWithinTwentyPixels) {
    const ClickCase& c = GetParam();
    MouseAt(100, 100);
    Button(0, true);
    EXPECT_FALSE(input.mouse.WasClicked(0));
    MouseAt(c.releaseX, c.releaseY);
    Button(0, false);
    EXPECT_EQ(input.mouse.WasClicked(0), c.click);
    EXPECT_FALSE(input.mouse.WasClicked(0));  // judged once
}

// The limit is strict and applies to each axis alone: 19 pixels off is a click, 20 is not. The
// release at (81, 119) is 19 off both ways, about 27 pixels in a straight line, and still counts.
INSTANTIATE_TEST_SUITE_P(Positions, ClickTolerance,
                         ::testing::Values(ClickCase{100, 100, true}, ClickCase{119, 100, true},
                                           ClickCase{120, 100, false}, ClickCase{81, 119, true},
                                           ClickCase{80, 100, false}, ClickCase{100, 120, false}));

TEST_F(InputFixture, ADragIsNoClickAndTheNextPressStartsAfresh) {
    MouseAt(100, 100);
    Button(0, true);
    input.mouse.WasClicked(0);
    MouseAt(130, 100);
    input.Update();
    input.mouse.WasClicked(0);  // still held: the press position stays where it started
    Button(0, false);
    // The release is 30 pixels from the press at (100, 100). Had the press position followed the
    // cursor, the distance would be 0 and this would wrongly pass as a click.
    EXPECT_FALSE(input.mouse.WasClicked(0));

    Button(0, true);
    input.mouse.WasClicked(0);
    // This press began at (130, 100), where the cursor still is, so the earlier drag has no effect
    // on it.
    Button(0, false);
    EXPECT_TRUE(input.mouse.WasClicked(0));
    EXPECT_FALSE(input.mouse.WasClicked(2));
}

// ---- text entry ---------------------------------------------------------------------------

class TextEntry : public InputFixture {
  protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The typing tests rely on append mode; the clear mode wipes the buffer instead.
        input.keyboard.textMode = TextModeAppend;
    }
    // Holds the keys for a frame, releases them the next: the release frame types.
    void Type(std::initializer_list<int> keys, std::initializer_list<int> modifiers = {}) {
        for (int m : modifiers) {
            fake.Press(m);
        }
        Hold(keys);
        input.keyboard.UpdateTextEntry();
        Free(keys);
        input.keyboard.UpdateTextEntry();
        for (int m : modifiers) {
            fake.Release(m);
        }
    }
    std::string Text() const { return input.keyboard.text; }
};

TEST_F(TextEntry, ShiftPicksTheUpperTable) {
    Type({key::A}, {key::LShift});
    Type({key::A});
    Type({key::Apostrophe, key::Slash, key::K1}, {key::RShift});
    // With Shift down even Back finds no entry, so it does not delete and the text keeps its five
    // characters.
    Type({key::K2, key::Period, key::Comma, key::Back}, {key::LShift});  // nothing in the upper table
    EXPECT_EQ(Text(), "Aa\"?!");
}

TEST_F(TextEntry, EveryKeyOfTheLowerTableTypesItsCharacter) {
    // K1 + 4 stands for the 5 key, as the codes for 1 to 9 run in sequence. Zero follows nine and
    // has its own name.
    const std::pair<int, char> table[] = {
        {key::Q, 'q'},     {key::W, 'w'},           {key::E, 'e'},     {key::R, 'r'},
        {key::T, 't'},     {key::Y, 'y'},           {key::U, 'u'},     {key::I, 'i'},
        {key::O, 'o'},     {key::P, 'p'},           {key::A, 'a'},     {key::S, 's'},
        {key::D, 'd'},     {key::F, 'f'},           {key::G, 'g'},     {key::H, 'h'},
        {key::J, 'j'},     {key::K, 'k'},           {key::L, 'l'},     {key::Z, 'z'},
        {key::X, 'x'},     {key::C, 'c'},           {key::V, 'v'},     {key::B, 'b'},
        {key::N, 'n'},     {key::M, 'm'},           {key::K1, '1'},    {key::K1 + 4, '5'},
        {key::K9, '9'},    {key::K0, '0'},          {key::Space, ' '}, {key::Period, '.'},
        {key::Comma, ','}, {key::Apostrophe, '\''}, {key::Slash, '/'}};
    std::string expected;
    for (auto [k, c] : table) {
        Type({k});
        expected += c;
    }
    EXPECT_EQ(Text(), expected);
    Type({key::Minus, key::Return, key::Tab});  // not in the table
    EXPECT_EQ(Text(), expected);
}

TEST_F(TextEntry, ShiftReleasedFirstGivesTheLowerCase) {
    fake.Press(key::LShift);
    Hold({key::A});
    input.keyboard.UpdateTextEntry();
    Free({key::LShift});
    // Shift is already up in this frame while A is still down. When A is released in the next one,
    // the lower table applies.
    input.keyboard.UpdateTextEntry();  // A still held
    Free({key::A});
    input.keyboard.UpdateTextEntry();
    EXPECT_EQ(Text(), "a");
}

TEST_F(TextEntry, KeysReleasedTogetherTypeInTableOrder) {
    // The keys are listed out of order on purpose. Within one frame the output follows the
    // program's table: letters first, with b before z, then 1, 0 and the space.
    Type({key::Space, key::K0, key::Z, key::B, key::K1});
    EXPECT_EQ(Text(), "bz10 ");
}

TEST_F(TextEntry, SlashAndBackslashBothTypeOneSlash) {
    Type({key::Slash});
    Type({key::Backslash});
    Type({key::Slash, key::Backslash});
    EXPECT_EQ(Text(), "///");
    // With both released in one frame the backslash is not looked at, so its release types
    // in the following frame.
    input.keyboard.UpdateTextEntry();
    // No key changed since the last call. The backslash's held state was noted during the hold and
    // stays pending until something asks for it.
    EXPECT_EQ(Text(), "////");
}

TEST_F(TextEntry, BackspaceRemovesOneCharacterAndLeavesAnEmptyBufferEmpty) {
    Type({key::Back});
    EXPECT_EQ(Text(), "");
    Type({key::H});
    Type({key::I});
    Type({key::Back});
    EXPECT_EQ(Text(), "h");
}

TEST_F(TextEntry, TheLimitHoldsWhenSeveralKeysArriveInOneFrame) {
    // One place is left, so of the three keys released together only the first in the table, a,
    // gets in. The terminator then sits at index kTextLimit, which means the array needs one more
    // byte than the limit.
    std::string almost(kTextLimit - 1, 'x');
    input.keyboard.SetText(almost.c_str());
    Type({key::A, key::B, key::C});
    EXPECT_EQ(std::strlen(input.keyboard.text), static_cast<size_t>(kTextLimit));
    EXPECT_EQ(input.keyboard.text[kTextLimit - 1], 'a');
    EXPECT_EQ(input.keyboard.text[kTextLimit], '\0');
    Type({key::Back});  // a full buffer takes no key, not even this one
    EXPECT_EQ(std::strlen(input.keyboard.text), static_cast<size_t>(kTextLimit));
}

TEST_F(TextEntry, SetTextCopiesWithABoundAndClearModeWipes) {
    std::string tooLong(5000, 'q');
    input.keyboard.SetText(tooLong.c_str());
    EXPECT_EQ(std::strlen(input.keyboard.text), static_cast<size_t>(kTextLimit));
    input.keyboard.textMode = TextModeClear;
    input.keyboard.UpdateTextEntry();
    // Goes through the entire array and not just up to the first terminator, so old text left
    // further on would be noticed.
    for (char c : input.keyboard.text) {
        ASSERT_EQ(c, '\0');
    }
}

// ---- devices and the cursor ---------------------------------------------------------------

TEST_F(InputFixture, CursorStartsOutsideAndFollowsTheClientArea) {
    // No poll has run yet, so the cursor still has its starting value outside the window.
    EXPECT_EQ(GetMousePosition().x, -99);
    EXPECT_EQ(GetMousePosition().y, -99);
    MouseAt(250, 400);
    input.Update();
    EXPECT_EQ(CursorPosition.x, 250);
    EXPECT_EQ(CursorPosition.y, 400);
}

TEST_F(InputFixture, CursorIsRescaledForABiggerWindowAndNeverDividesByZero) {
    shell.created = plat::Rect{0, 30, 1600, 1230};  // 1600 x 1200 client
    shell.cursor = plat::Point{800, 630};
    input.Update();
    // The client area is twice 800 by 600, so positions are halved: 800 becomes 400, and 630 less
    // the 30 above the area is 600, which becomes 300.
    EXPECT_EQ(CursorPosition.x, 400);
    EXPECT_EQ(CursorPosition.y, 300);

    shell.created = plat::Rect{10, 30, 10, 0};  // zero width, negative height
    shell.cursor = plat::Point{15, 35};
    input.Update();
    // With no usable size the position is left unscaled: 15 - 10 and 35 - 30 both give 5.
    EXPECT_EQ(CursorPosition.x, 5);
    EXPECT_EQ(CursorPosition.y, 5);
}

TEST_F(InputFixture, AMaximisedWindowRescalesTheCursorAndARestoredOneNoLonger) {
    shell.maximiseBox = true;
    // The extra 30 in the height is the caption, which leaves 1600 by 1200. The cursor's 1200
    // halves to 600, and 930 - 30 = 900 halves to 450.
    shell.desktop = plat::Rect{0, 0, 1600, 1230};
    shell.SetMaximised(true);
    shell.cursor = plat::Point{1200, 930};  // three quarters across and down the client area
    input.Update();
    EXPECT_EQ(CursorPosition.x, 600);
    EXPECT_EQ(CursorPosition.y, 450);

    shell.SetMaximised(false);
    MouseAt(600, 450);
    input.Update();
    EXPECT_EQ(CursorPosition.x, 600);
    EXPECT_EQ(CursorPosition.y, 450);
}

TEST_F(InputFixture, UnacquiredDevicesFollowTheFocusRules) {
    Hold({key::A});
    MouseAt(10, 10);
    input.Update();

    // Window without focus: the keyboard keeps its state, the mouse still tracks the cursor.
    SetInputFocus(false);
    fake.keyboardState = Result::NotAcquired;
    fake.mouseState = Result::NotAcquired;
    fake.Release(key::A);
    MouseAt(20, 20);
    // Noted so that the check below can show that no acquisition is even tried without focus.
    int acquires = fake.acquires;
    input.Update();
    EXPECT_TRUE(input.keyboard.IsKeyDown(key::A));
    EXPECT_EQ(CursorPosition.x, 20);
    EXPECT_EQ(fake.acquires, acquires);

    // Focus back, acquisition fails: the mouse refreshes the cursor, the keyboard stays.
    SetInputFocus(true);
    // Both devices still report NotAcquired, but with focus an acquisition is now tried and fails.
    fake.acquireResult = Result::Failed;
    MouseAt(30, 30);
    input.Update();
    EXPECT_TRUE(input.keyboard.IsKeyDown(key::A));
    EXPECT_EQ(CursorPosition.x, 30);

    // Lost input that cannot be re-acquired keeps everything for the frame.
    fake.mouseState = Result::InputLost;
    MouseAt(40, 40);
    input.Update();
    // Unlike NotAcquired, a failed recovery from InputLost skips the cursor update, so it stays at
    // 30 although the pointer is at 40.
    EXPECT_EQ(CursorPosition.x, 30);

    fake.acquireResult = Result::Ok;
    fake.keyboardState = Result::Ok;
    fake.mouseState = Result::Ok;
    input.Update();
    // A was released on the device long before; the stale state clears at the first successful
    // read.
    EXPECT_FALSE(input.keyboard.IsKeyDown(key::A));
    EXPECT_EQ(CursorPosition.x, 40);
}

TEST_F(InputFixture, FailedSetUpReleasesWhatItMadeAndSaysWhy) {
    // The fixture has already set the devices up, so they are released first to start the count
    // from zero.
    input.Release();
    EXPECT_EQ(fake.liveDevices, 0);
    fake.mouseCreateResult = Result::Failed;
    EXPECT_LT(input.Setup(), 0);
    // The keyboard device made before the mouse failed must be gone too, not just the mouse.
    EXPECT_EQ(fake.liveDevices, 0);
    EXPECT_FALSE(input.keyboard.device);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DirectInput Mouse setup failed"), lines.end());

    fake.mouseCreateResult = Result::Ok;
    // Now both devices can be created and the failure comes later, at acquisition, so there is
    // more to undo.
    fake.acquireResult = Result::Failed;
    lines.clear();
    EXPECT_LT(input.Setup(), 0);
    EXPECT_EQ(fake.liveDevices, 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "crashed on acquire keyboard"), lines.end());

    fake.acquireResult = Result::Ok;
    fake.joystickAttached = true;
    lines.clear();
    EXPECT_EQ(input.Setup(), 0);
    // Keyboard, mouse and joystick.
    EXPECT_EQ(fake.liveDevices, 3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "INITIALIZED JOYSTICK SUPPORT"), lines.end());
    input.Update();  // without a crash while holding all three
}

TEST_F(InputFixture, ALostControllerIsTriedOncePerFrame) {
    input.Release();
    fake.joystickAttached = true;
    ASSERT_EQ(input.Setup(), 0);
    fake.joy.axes[0] = 321;
    input.Update();
    EXPECT_EQ(input.joystick.state.axes[0], 321);
    fake.joystickAttached = false;  // now Acquire keeps reporting lost input
    int before = fake.acquires;
    input.Update();
    // The keyboard and mouse are still acquired, so the single new attempt is the joystick's.
    // Retrying until it worked would never end here, since the fake keeps reporting lost input.
    EXPECT_EQ(fake.acquires, before + 1);
}

// Translates SDL scancodes into the DirectInput codes used everywhere else. Here right Alt does
// have a code, 184, although its name is unknown to KeyCodeFromName, and scancode 0 gives 0 and
// not -1.
TEST(KeyTable, ScancodesMapByPosition) {
    // SDL numbers: A 4, Q 20, Escape 41, Up 82, Delete 76, right Alt 230.
    EXPECT_EQ(plat::input::KeyCodeFromScancode(4), 30);
    EXPECT_EQ(plat::input::KeyCodeFromScancode(20), 16);
    EXPECT_EQ(plat::input::KeyCodeFromScancode(41), 1);
    EXPECT_EQ(plat::input::KeyCodeFromScancode(82), 200);
    EXPECT_EQ(plat::input::KeyCodeFromScancode(76), 211);
    EXPECT_EQ(plat::input::KeyCodeFromScancode(230), 184);
    EXPECT_EQ(plat::input::KeyCodeFromScancode(0), 0);
}

}  // namespace
