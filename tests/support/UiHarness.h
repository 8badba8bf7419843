#pragma once
// Plays the interface the way a player does, one game frame at a time.
//
//   UiHarness ui;                      // recorded device; UiHarness ui(UiHarness::Screen::Window) under X
//   CreateGameGUI();                   // or build any screen
//   ui.MoveTo(336, 566);
//   ui.Hold();  ui.Frame();            // button 0 down for a frame
//   ui.Free();  const FrameRecord& f = ui.Frame();
//   ui.Click(336, 566);                // the same in one call: move, held two frames, up two frames
//   ui.ClickOn("PLAY!");               // finds the button by its label in the menu tree
//   ui.Type("tester");                 // a press frame and a release frame per character
//   f.quads / f.texts                  // what that frame queued, in queue order
//   ui.DumpMenus()                     // the registered menu tree, one line per menu
//   ui.Capture("/path/shot.png")       // Window only: the next presented picture as a PNG
//
// It runs in a fresh folder on drivers of its own (a fake clock, a fake mouse and keyboard, a
// recording mixer; a recording graphics device, or the OpenGL one on a real window) with the
// program-wide objects built as the program builds them. Each Frame() advances the clock by dt
// and runs the Application's real frame: input poll, hover bar, MenuManager::Update (the game
// mouse only when no menu took it), drawing with MenuManager::Draw, and the renderer's frame.
// Sounds asked for through gHooks.PlaySample are kept in `sounds`.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/InputManager.h"
#include "app/Program.h"
#include "platform/api/Clock.h"
#include "platform/api/Drivers.h"
#include "platform/api/Input.h"
#include "platform/api/Shell.h"
#include "platform/record/FakeClock.h"
#include "platform/record/FakeInput.h"
#include "platform/record/ScriptedShell.h"
#include "support/TempFolder.h"
#include "ui/toolkit/Menu.h"
#include "world/PlayerState.h"

class Renderer;

struct QuadRecord {
    float left = 0, top = 0, right = 0, bottom = 0;  // as drawn: from the vertices
    int texture = -1;
    std::string textureName;  // the file name of the slot, "" for none
    uint32_t colours[4] = {};
    float u[4] = {}, v[4] = {};
    bool transient = false;
};

struct TextRecord {
    int font = 0;
    int wrapWidth = 0;
    float x = 0, y = 0;
    uint32_t colour = 0;
    int flags = 0;
    std::string text;
};

struct FrameRecord {
    std::vector<QuadRecord> quads;  // in the order pushed (drawn newest first)
    std::vector<TextRecord> texts;  // in the order queued
    bool menusTookMouse = false;    // false: the game mouse ran
    const TextRecord* FindText(const std::string& text) const;
    std::vector<const QuadRecord*> QuadsWith(const std::string& textureName) const;
};

struct MenuInfo {
    const Menu* menu = nullptr;
    std::string className;
    int left = 0, top = 0, right = 0, bottom = 0;
    int depth = 0;
    int level = 0;  // 0 for a registered menu, 1 for its children, ...
    bool closed = false;
    std::string label;  // a Button's label or the text of a Label, Panel or TextBox
};

class UiHarness {
  public:
    enum class Screen {
        Recorded,  // the recording graphics device: no window, nothing shown
        Window,    // a real SDL window with the OpenGL device (needs a display, e.g. Xvfb)
    };
    explicit UiHarness(Screen screen = Screen::Recorded);
    // Runs in that folder and leaves its files behind, so a later harness starts the game again
    // on them.
    UiHarness(Screen screen, const std::filesystem::path& gameFolder);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    bool Ready() const { return renderer != nullptr; }

    // Input for the frames that follow.
    void MoveTo(int x, int y);
    void Hold(int button = 0);
    void Free(int button = 0);
    void KeyDown(int key);
    // The hero stands at the screen's centre: a press and release there clicks what he touches.
    void ClickOverTheHero();
    void KeyUp(int key);

    const FrameRecord& Frame(float dt = 1.0f / 60.0f);
    const FrameRecord& Frames(int n, float dt = 1.0f / 60.0f);
    // Move there, one frame; held two frames; up two frames. Returns the last frame.
    const FrameRecord& Click(int x, int y);
    // Clicks the centre of the first menu in the tree whose label is this; false when none.
    bool ClickOn(const std::string& label);
    // Letters, digits, dots and spaces: each a frame held and a frame released.
    void Type(const std::string& text);
    const FrameRecord& Last() const { return last; }

    std::vector<MenuInfo> MenuTree() const;
    std::string DumpMenus() const;
    const MenuInfo* FindMenu(const std::string& label) const;

    // Window only: writes the next presented picture to path; false when nothing was written.
    bool Capture(const std::string& path);

    // What the game loads before its title screen: cursors, textures in their order and the
    // sheets whose grids the level files rely on (a level record asks for a plain 1 x 1 sheet and
    // gets the grid the start-up gave that texture).
    void LoadStartUpAssets();

  private:
    Screen screen;
    int cursorX = -99, cursorY = -99;
    std::unique_ptr<plat::DriverSet> MakeDrivers();
    void Start();
    void Record(const Renderer& r);
    FrameRecord pending;
    FrameRecord last;
    mutable std::vector<MenuInfo> treeCache;

  public:
    TempFolder folder;
    plat::FakeClock clock;
    plat::input::FakeInput fakeInput;
    plat::ScriptedShell scriptedShell;
    struct StopCapture {
        ~StopCapture();
    } stopCapture;  // goes after the lines below: nothing is written to them once they are gone
    std::vector<std::string> debugLines;
    plat::Drivers drivers{MakeDrivers()};
    ProgramObjects objects{drivers};
    Application& app = objects.app;
    InputManager& input = objects.input;
    PlayerState& player = objects.playerState;
    MenuManager& menus = objects.menus;
    Renderer* renderer = nullptr;  // owned by app
    std::vector<int> sounds;
};

// The game's key code of a letter, digit, dot or space (0 when it has none).
int KeyCodeOf(char c);
