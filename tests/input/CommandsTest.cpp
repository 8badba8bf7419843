/*
 * Drives command bindings and key polling through a fake keyboard and a fake clock, with a counter
 * standing where the pause menu would open. Each simulated frame sets the keys, moves time on,
 * then updates timer, input and commands in that order, so a test reads as a list of held keys.
 * The binding tests write a small text file, load it and look up which key the escape command
 * ended on.
 */
#include <string>

#include "InputFixture.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "base/Hooks.h"
#include "base/Timer.h"
#include "platform/api/Debug.h"
#include "platform/record/FakeClock.h"
#include "world/PlayerState.h"

namespace {

namespace key = plat::input::key;

// Shared by the pause hook and CountRepeat. It outlives a test, so SetUp zeroes it.
int pauseMenus = 0;

class Commands : public InputFixture {
  protected:
    void SetUp() override {
        InputFixture::SetUp();
        timer = std::make_unique<Timer>();
        app.timer = timer.get();
        PauseMenuOpen = false;
        pauseMenus = 0;
        player.LevelRunning = true;
        gHooks.CreatePauseMenu = [] { ++pauseMenus; };
        app.RegisterCommands();
    }
    void TearDown() override {
        gHooks.CreatePauseMenu = nullptr;
        PauseMenuOpen = false;
        // The application outlives this fixture's timer, so its raw pointer is cleared before the
        // timer is destroyed.
        app.timer = nullptr;
        InputFixture::TearDown();
    }
    // One frame 0.05 s on: devices polled, then commands.
    void Frame(std::initializer_list<int> held) {
        // Releasing everything first makes the list the whole keyboard state: Frame({Escape}) then
        // Frame({}) is one press and one release.
        for (int k = 0; k < 256; ++k) {
            fake.Release(k);
        }
        for (int k : held) {
            fake.Press(k);
        }
        // Long enough for the poll to run; a step of 0.01 s is skipped as too soon.
        clock.Advance(0.05);
        timer->Update();
        input.Update();
        app.PollCommands();
    }
    void Bindings(const std::string& text) {
        folder.Write("Default.commands", text);
        EXPECT_TRUE(app.LoadCommandBindings("Default.commands"));
    }
    // Looks up by name, so it still finds the command after a rebind; the command must be
    // registered.
    int EscapeKey() { return app.commands.Find("C_EscapeMenu")->key; }

    plat::FakeClock& clock = fakes.clock;
    std::unique_ptr<Timer> timer;
    Application& app = objects.app;
    PlayerState& player = objects.playerState;
};

TEST_F(Commands, EscapeFiresOnceOnReleaseAndOnlyDuringPlay) {
    ASSERT_EQ(app.commands.Size(), 1u);
    EXPECT_EQ(EscapeKey(), key::Escape);
    Frame({key::Escape});
    Frame({key::Escape});
    EXPECT_EQ(pauseMenus, 0);  // holding does nothing
    Frame({});
    EXPECT_EQ(pauseMenus, 1);
    Frame({});
    EXPECT_EQ(pauseMenus, 1);

    // Pressed twice quickly: the menu opens once.
    Frame({key::Escape});
    Frame({});
    EXPECT_EQ(pauseMenus, 1);

    // The title screen: nothing.
    PauseMenuOpen = false;
    player.LevelRunning = false;
    Frame({key::Escape});
    Frame({});
    EXPECT_EQ(pauseMenus, 1);
}

TEST_F(Commands, APressBetweenTwoPollsIsLost) {
    Frame({});
    fake.Press(key::Escape);
    clock.Advance(0.01);
    timer->Update();
    input.Update();
    app.PollCommands();  // skipped: too soon after the last poll
    // Frame lets go of Escape before it polls, so no poll that runs ever sees the key down and
    // there is no release to act on.
    Frame({});
    EXPECT_EQ(pauseMenus, 0);
}

TEST_F(Commands, BindingsFileRebindsByName) {
    Bindings("C_EscapeMenu DIK_P\n");
    EXPECT_EQ(EscapeKey(), key::P);
    Frame({key::Escape});
    Frame({});
    EXPECT_EQ(pauseMenus, 0);
    Frame({key::P});
    Frame({});
    EXPECT_EQ(pauseMenus, 1);
}

// The key is the code expected after loading, with -1 for unbound.
struct BindingCase {
    const char* name;
    std::string text;
    int key;
};

void PrintTo(const BindingCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case starts from a fresh SetUp with Escape bound, so an expected Escape means the file
// changed nothing.
class BindingFiles : public Commands, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(BindingFiles, ReadPairsOfWords) {
    Bindings(GetParam().text);
    EXPECT_EQ(EscapeKey(), GetParam().key);
}

// Words are taken in pairs whatever the line breaks. In LastPairWins the command goes to A, then
// to Delete, and stays there.
INSTANTIATE_TEST_SUITE_P(
    Files, BindingFiles,
    ::testing::Values(
        BindingCase{"LowerCaseKeyUnbinds", "C_EscapeMenu dik_escape", -1},
        BindingCase{"EndAfterANameUnbinds", "C_EscapeMenu", -1},
        BindingCase{"UnknownCommandIsIgnored", "C_Jump DIK_SPACE\r\n", key::Escape},
        BindingCase{"LinesMeanNothing", "\tC_EscapeMenu\n\n   DIK_RETURN  \r\n  ", key::Return},
        BindingCase{"LastPairWins", "C_EscapeMenu DIK_A C_EscapeMenu DIK_DELETE", key::Delete},
        BindingCase{"OverlongWordIsPassedOver", "C_EscapeMenu " + std::string(500, 'K') + " DIK_UP", key::Up},
        BindingCase{"OverlongNameMatchesNothing", std::string(500, 'C') + " C_EscapeMenu DIK_Q", key::Q},
        BindingCase{"NameCaseMatters", "c_escapemenu DIK_Q", key::Escape}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, MissingFileKeepsTheBuiltInKeyAndSaysSoOnce) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    EXPECT_FALSE(app.LoadCommandBindings("Default.commands"));
    // Capture ends before the checks, so the sink never points at the local vector after the test
    // returns.
    plat::CaptureDebugOutput(nullptr);
    EXPECT_EQ(EscapeKey(), key::Escape);
    EXPECT_EQ(lines, (std::vector<std::string>{"Default.commands is missing; the built-in keys stay"}));
}

TEST_F(Commands, KeyNamesCoverTheTable) {
    EXPECT_EQ(KeyCodeFromName("DIK_ESCAPE"), 1);
    EXPECT_EQ(KeyCodeFromName("DIK_A"), 30);
    EXPECT_EQ(KeyCodeFromName("DIK_RETURN"), 28);
    EXPECT_EQ(KeyCodeFromName("DIK_UP"), 200);
    EXPECT_EQ(KeyCodeFromName("DIK_DELETE"), 211);
    EXPECT_EQ(KeyCodeFromName("DIK_RMENU"), -1);
    EXPECT_EQ(KeyCodeFromName(""), -1);
}

void CountRepeat(Application&) {
    ++pauseMenus;
}

TEST_F(Commands, SetOrderIsByKeyAndOneCommandPerKey) {
    EXPECT_TRUE(
        app.commands.Insert(std::make_unique<Command>(CountRepeat, key::Space, "C_Repeat", RepeatWhileHeld)));
    // Escape is already taken, so the insert is refused and C_Dup is absent from the order below.
    EXPECT_FALSE(app.commands.Insert(std::make_unique<Command>(CountRepeat, key::Escape, "C_Dup", 0)));
    // An unbound command is accepted and sorts after the bound ones, although -1 is the lowest
    // number.
    EXPECT_TRUE(app.commands.Insert(std::make_unique<Command>(CountRepeat, -1, "C_None", 0)));
    std::vector<std::string> order;
    for (const auto& c : app.commands) {
        order.push_back(c->name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"C_EscapeMenu", "C_Repeat", "C_None"}));

    // Repeating commands fire at every poll while held; unbound ones never.
    Frame({key::Space});
    Frame({key::Space});
    EXPECT_EQ(pauseMenus, 2);
    // Runs the command bound to the key directly, with no poll: two held frames gave 2, this makes
    // 3.
    app.ExecuteCommand(key::Space);
    EXPECT_EQ(pauseMenus, 3);
}

}  // namespace
