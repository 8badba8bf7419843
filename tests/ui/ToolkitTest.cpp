// The menu toolkit played through the harness: the mouse goes in, the queues come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "render/Renderer.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "ui/toolkit/ScreenQuad.h"
#include "ui/toolkit/Widgets.h"
#include "world/WorldMouse.h"

namespace {

// Menus are made with plain new and left to the menu manager; a test deletes one itself only after
// taking it out with Remove.
class Toolkit : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(ui.Ready()); }

    // The button is 100 by 30, so one at (100, 100) covers x 100 to 200 and y 100 to 130; the
    // mouse points in the tests rest on this. With a parent, x and y count from the parent's
    // top-left corner.
    Button* MakeButton(int x, int y, const char* label, Menu* parent = nullptr) {
        const float size[2] = {100.0f, 30.0f};
        return new Button(x, y, label, 0, size, parent, false, 0, -1);
    }
    Panel* MakePanel(int x, int y, int w, int h, const char* text = "") {
        const float size[2] = {static_cast<float>(w), static_cast<float>(h)};
        return new Panel(x, y, text, size, "Textures\\GUI\\menu_back.png", nullptr);
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(ui.debugLines.begin(), ui.debugLines.end(), line));
    }

    UiHarness ui;
};

// Pushes the size from before the push, so the vector holds 0, 1, 2 and so on; the tests read just
// how many there are. The vector must outlive the button's last click.
float Record(void* user) {
    static_cast<std::vector<int>*>(user)->push_back(
        static_cast<int>(static_cast<std::vector<int>*>(user)->size()));
    return 0.0f;
}

struct Clicks {
    std::vector<std::string> order;
};
float First(void* user) {
    static_cast<Clicks*>(user)->order.push_back("first");
    return 0.0f;
}
float Second(void* user) {
    static_cast<Clicks*>(user)->order.push_back("second");
    return 0.0f;
}

}  // namespace

TEST_F(Toolkit, ButtonHoverPressAndReleaseClickWithSoundsFacesAndCallbacksInOrder) {
    Button* b = MakeButton(100, 100, "PLAY!");
    Clicks clicks;
    b->AddCallback(First, &clicks);
    b->AddCallback(Second, &clicks);

    ui.MoveTo(150, 115);
    const FrameRecord& hover = ui.Frame();
    EXPECT_EQ(b->state, Button::kHover);
    ASSERT_EQ(hover.quads.size(), 1u);
    EXPECT_FLOAT_EQ(hover.quads[0].u[0], 0.5f) << "hover face: top-right quarter";
    EXPECT_FLOAT_EQ(hover.quads[0].v[1], 0.5f);
    const TextRecord* label = hover.FindText("PLAY!");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->flags, kTextWave);
    EXPECT_FLOAT_EQ(label->y, 105.0f);
    // Kept as a number because x depends on the measured text width. The pressed frame is then
    // checked for a shift of one pixel right, as y goes from 105 to 106.
    const float hoverX = label->x;

    ui.Hold();
    const FrameRecord& pressed = ui.Frame();
    EXPECT_EQ(b->state, Button::kPressed);
    EXPECT_FLOAT_EQ(pressed.quads[0].u[0], 0.0f) << "pressed face: bottom-left quarter";
    EXPECT_FLOAT_EQ(pressed.quads[0].v[0], 0.5f);
    EXPECT_FLOAT_EQ(pressed.FindText("PLAY!")->y, 106.0f);
    EXPECT_FLOAT_EQ(pressed.FindText("PLAY!")->x, hoverX + 1.0f);
    EXPECT_TRUE(clicks.order.empty()) << "a press alone is no click";

    ui.Free();
    ui.Frame();
    EXPECT_EQ(clicks.order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ui.sounds, (std::vector<int>{0, 1, 0})) << "hover, press, hover again after the release";

    ui.MoveTo(400, 400);
    ui.Frame();
    EXPECT_EQ(b->state, Button::kNormal);
    EXPECT_EQ(clicks.order.size(), 2u);
}

TEST_F(Toolkit, AClickIsAReleaseInsideAfterAFrameHeldWhereverThePressBegan) {
    struct Case {
        const char* name;
        int pressX, releaseX;
        bool clicked;
    };
    // The button spans x 100 to 200, so 150 is inside, 50 and 250 are outside and 200 lies on the
    // right edge. The result follows releaseX alone: the second case clicks though it was pressed
    // at 50.
    const Case cases[] = {
        {"press and release inside", 150, 150, true},
        {"pressed outside, dragged in, released inside", 50, 150, true},
        {"pressed inside, dragged out, released outside", 150, 250, false},
        {"released on the border is outside", 150, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> calls;
        Button* b = MakeButton(100, 100, "Ok");
        b->AddCallback(Record, &calls);
        ui.MoveTo(c.pressX, 115);
        ui.Frame();
        ui.Hold();
        ui.Frames(2);
        // One frame passes at the release point with the mouse still held. Without it the held
        // state would last be seen at pressX.
        ui.MoveTo(c.releaseX, 115);
        ui.Frame();
        ui.Free();
        ui.Frames(2);
        EXPECT_EQ(calls.size(), c.clicked ? 1u : 0u);
        // The vector dies at the end of this pass, so the button that points to it must be closed
        // and reaped first. This also frees the spot for the next case's button.
        b->Close();
        ui.Frame();
        EXPECT_FALSE(ui.menus.IsRegistered(b));
    }
}

TEST_F(Toolkit, TheBorderIsOutsideSoTheGameMouseRunsThere) {
    MakeButton(100, 100, "Ok");
    struct Case {
        int x, y;
        bool taken;
    };
    // The first four points each lie on one edge and miss; (101, 101) and (199, 129) are the
    // outermost whole pixels that count. Inside therefore means strictly between 100 and 200
    // across and strictly between 100 and 130 down.
    const Case cases[] = {{100, 115, false}, {200, 115, false}, {150, 100, false}, {150, 130, false},
                          {101, 101, true},  {199, 129, true},  {150, 115, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ui.MoveTo(c.x, c.y);
        EXPECT_EQ(ui.Frame().menusTookMouse, c.taken);
    }
}

TEST_F(Toolkit, TheHeldPressThatBuiltAMenuCannotClickItTheNextOneCan) {
    // A frame has to see this press before the button exists, so that it counts as old when the
    // button is made.
    ui.MoveTo(150, 115);
    ui.Hold();
    ui.Frame();
    std::vector<int> calls;
    Button* b = MakeButton(100, 100, "Ok");
    b->AddCallback(Record, &calls);
    // Making a menu while the mouse is held sets the latch. Until the release clears it, a held
    // press reads as hover.
    EXPECT_TRUE(MenuMouseLatch);
    ui.Frames(2);
    EXPECT_EQ(b->state, Button::kHover) << "the held press does not show as pressed";
    ui.Free();
    ui.Frames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(MenuMouseLatch);
    ui.Hold();
    ui.Frames(2);
    ui.Free();
    ui.Frame();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Toolkit, OnlyTheNewestLayerDrawsAndTakesTheMouseAndAClosedOneGoesAFrameLater) {
    Button* older = MakeButton(100, 100, "Older");
    Button* newer = MakeButton(100, 100, "Newer");
    ui.MoveTo(150, 115);
    const FrameRecord& f = ui.Frame();
    EXPECT_NE(f.FindText("Newer"), nullptr);
    EXPECT_EQ(f.FindText("Older"), nullptr);
    EXPECT_EQ(newer->state, Button::kHover);
    EXPECT_EQ(older->state, Button::kNormal);

    newer->Close();
    // Update notes the top depth, then deletes the closed button. The older one does not match
    // that depth yet and stays normal under the cursor, but the drawing that follows already finds
    // it on top.
    const FrameRecord& closing = ui.Frame();
    EXPECT_FALSE(ui.menus.IsRegistered(newer)) << "reaped by this frame's Update";
    EXPECT_EQ(std::count(ui.debugLines.begin(), ui.debugLines.end(), "Deleting Menu"), 1);
    EXPECT_EQ(older->state, Button::kNormal) << "the top depth was noted before the reaping";
    EXPECT_NE(closing.FindText("Older"), nullptr) << "drawn again once the newer one is gone";
    ui.Frame();
    EXPECT_EQ(older->state, Button::kHover);
}

TEST_F(Toolkit, AMenuClosedByACallbackIsDrawnOnceMoreAndDeletedByTheNextUpdate) {
    Button* b = MakeButton(100, 100, "Done");
    // The callback is handed its own button and runs during that button's update, so Close has to
    // leave the object alive until the walk is over.
    b->AddCallback(
        [](void* m) -> float {
            static_cast<Menu*>(m)->Close();
            return 0.0f;
        },
        b);
    ui.MoveTo(150, 115);
    ui.Frame();
    ui.Hold();
    ui.Frame();
    ui.Free();
    const FrameRecord& f = ui.Frame();
    EXPECT_TRUE(ui.menus.IsRegistered(b));
    EXPECT_NE(f.FindText("Done"), nullptr);
    const int before = TopMenuCounter;
    ui.Frame();
    EXPECT_FALSE(ui.menus.IsRegistered(b));
    EXPECT_EQ(TopMenuCounter, before - 1);
}

namespace {
// Deletes every other menu of its layer, the way a level change rebuilds the HUD under a panel.
struct Sweeper {
    MenuManager* menus;
    Menu* self;
};
// Remove comes before delete so that the manager keeps no pointer to a freed menu. The sweeper
// itself is skipped because its callback is the one running and its object is still needed
// afterwards.
float SweepLayer(void* user) {
    auto* s = static_cast<Sweeper*>(user);
    for (Menu* m : s->menus->Registered()) {
        if (m != s->self && m->depth == s->self->depth) {
            s->menus->Remove(m);
            delete m;
        }
    }
    return 0.0f;
}
float RebuildHud(void*) {
    CreateGameGUI();
    return 0.0f;
}
}  // namespace

TEST_F(Toolkit, ACallbackThatDeletesTheRestOfItsLayerLeavesTheWalkOnLiveMenus) {
    ui.MoveTo(150, 115);
    ui.Frame();
    // Two layers of equal depth: the sweeper's button first, the rest after it in the walk.
    Button* sweeper = MakeButton(100, 100, "Sweep");
    const int layer = sweeper->depth;
    for (int i = 0; i < 4; ++i) {
        Button* other = MakeButton(300 + 10 * i, 300, "Other");
        // Remove looks a menu up by its depth, so it has to run before the depth changes. Insert
        // then files the button under the sweeper's depth.
        ui.menus.Remove(other);
        other->depth = layer;
        ui.menus.Insert(other);
    }
    Sweeper s{&ui.menus, sweeper};
    sweeper->AddCallback(SweepLayer, &s);
    ui.Frame();
    ui.Hold();
    ui.Frame();
    ui.Free();
    ui.Frame();  // the click: four menus freed in the middle of the walk
    std::vector<Menu*> left = ui.menus.Registered();
    EXPECT_EQ(left, (std::vector<Menu*>{sweeper}));
    ui.Frames(2);
}

TEST_F(Toolkit, AButtonThatRebuildsTheHudDuringTheWalkTouchesNoFreedMenu) {
    CreateGameGUI();
    Button* play = MakeButton(100, 100, "PLAY!");
    // Callbacks run in the order they were added: the HUD is rebuilt first, then the button
    // closes. The button must survive the rebuild for the second callback to use it.
    play->AddCallback(RebuildHud, nullptr);
    play->AddCallback(
        [](void* m) -> float {
            static_cast<Menu*>(m)->Close();
            return 0.0f;
        },
        play);
    ASSERT_TRUE(ui.ClickOn("PLAY!"));
    // These frames reap the closed button. CreateGameGUI has run twice by now, so sixteen menus
    // would mean the first HUD was left in place.
    ui.Frames(2);
    EXPECT_FALSE(ui.menus.IsRegistered(play));
    EXPECT_EQ(ui.menus.Registered().size(), 8u) << "one whole HUD of eight menus, the old one gone";
}

TEST_F(Toolkit, RemoveOfAnUnregisteredMenuSaysWhyAndChangesNothing) {
    Button* kept = MakeButton(0, 0, "Kept");
    struct Case {
        const char* name;
        bool sameDepth;
        const char* line;
    };
    // The number in the line tells which lookup failed, the depth or the menu within it. The blank
    // after the 1 is part of the text, as lines are compared exactly.
    const Case cases[] = {
        {"no registered menu has its depth", false, "Couldn't remove a menu! 2"},
        {"its depth is there, the menu is not", true, "Couldn't remove a menu! 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* stray = MakeButton(0, 0, "Stray");
        ui.menus.Remove(stray);
        stray->depth = c.sameDepth ? kept->depth : 999;
        ui.debugLines.clear();
        ui.menus.Remove(stray);
        EXPECT_EQ(ui.debugLines, (std::vector<std::string>{c.line}));
        EXPECT_EQ(ui.menus.Registered(), (std::vector<Menu*>{kept}));
        delete stray;
    }
}

TEST_F(Toolkit, MovedToTheBottomAMenuGoesAheadOfTheDepthZeroOnesAndBehindTheRest) {
    Button* a = MakeButton(0, 0, "A");
    Button* b = MakeButton(0, 0, "B");
    Button* c = MakeButton(0, 0, "C");
    // The three start at depths 1, 2 and 3, and the list runs from the highest depth down. Moving
    // a to 0 gives c, b, a; moving b to 0 puts it ahead of a, so the order stays the same.
    ui.menus.MoveToBottom(a);
    ui.menus.MoveToBottom(b);
    EXPECT_EQ(ui.menus.Registered(), (std::vector<Menu*>{c, b, a}));
    EXPECT_EQ(a->depth, 0);
    EXPECT_EQ(TopMenuCounter, 3) << "the counter is not lowered";
}

TEST_F(Toolkit, SetPositionMovesOnlyTheMenuAndItsOwnQuad) {
    Panel* p = MakePanel(100, 100, 200, 200);
    Button* child = MakeButton(10, 10, "Child", p);
    EXPECT_EQ(child->left, 110);
    EXPECT_EQ(child->depth, p->depth + 1);
    // The panel keeps its width of 200, so left 300 gives right 500. The child's stored screen
    // position stays at 110 until it is set itself; then its 5 is added to the panel's new 300.
    const int to[2] = {300, 50};
    p->SetPosition(to);
    EXPECT_EQ(p->left, 300);
    EXPECT_EQ(p->right, 500);
    EXPECT_FLOAT_EQ(p->quad.left, 300.0f);
    EXPECT_EQ(child->left, 110);
    const int rel[2] = {5, 5};
    child->SetPosition(rel);
    EXPECT_EQ(child->left, 305) << "a child's point is taken from its parent's corner";
}

TEST_F(Toolkit, WithNoMenusTheWorldMouseStillFollowsTheCursorAndTheLatchStays) {
    Camera cam;
    cam.Init(800, 600);
    // The view is 800 by 600, so cursor (100, 50) maps to x 100 + 1000 - 400 = 700 and y 2000 - 50
    // + 300 = 2250. Screen y grows downward and world y upward, hence the minus.
    cam.CenterOn(Vec3(1000.0f, 2000.0f, 0.0f));
    ui.app.camera = &cam;
    MenuMouseLatch = true;
    MenuPrevButton = 0x80;
    ui.MoveTo(100, 50);
    EXPECT_FALSE(ui.Frame().menusTookMouse);
    EXPECT_FLOAT_EQ(WorldMouse.x, 100.0f + 1000.0f - 400.0f);
    EXPECT_FLOAT_EQ(WorldMouse.y, 2000.0f - 50.0f + 300.0f);
    EXPECT_FLOAT_EQ(WorldMouse.z, 0.0f);
    EXPECT_TRUE(MenuMouseLatch);
    EXPECT_EQ(MenuPrevButton, 0x80);
    // The camera is a local that dies before the harness does, so the app must not keep its
    // address.
    ui.app.camera = nullptr;
}

TEST_F(Toolkit, ButtonSizesFollowTheWholeLabelAndLongLabelsShowTheirFirst255Characters) {
    int w100 = 0, h = 0;
    ui.renderer->MeasureText(0, "Options", &w100, &h);
    // With no size array and the flag set, the size comes from the measured text, cut to whole
    // pixels, and the given x is the middle of the button instead of its left edge.
    Button* sized = new Button(400, 10, "Options", 0, nullptr, nullptr, true, 0, -1);
    EXPECT_EQ(sized->right - sized->left, static_cast<int>(static_cast<float>(w100) * 1.4f));
    EXPECT_EQ(sized->bottom - sized->top, static_cast<int>(static_cast<float>(h) * 1.5f));
    EXPECT_EQ(sized->left, 400 - (sized->right - sized->left) / 2) << "centred on x";

    // Around the 256-character edge: the label shows at most 255, the size takes them all.
    for (size_t length : {255u, 256u, 300u}) {
        SCOPED_TRACE(length);
        const std::string longLabel(length, 'w');
        Button* b = new Button(0, 100, longLabel.c_str(), 0, nullptr, nullptr, false, 0, -1);
        EXPECT_EQ(std::string(b->label), std::string(std::min<size_t>(length, 255), 'w'));
        int whole = 0;
        ui.renderer->MeasureText(0, longLabel.c_str(), &whole, &h);
        EXPECT_EQ(b->right - b->left, whole + 60);
        // The width is the whole text plus 60, so the offset works out at 30 for each length.
        // Measuring just the 255 characters shown would give more than 30 for the longer two.
        EXPECT_FLOAT_EQ(b->labelOffsetX, static_cast<float>(b->right - b->left) * 0.5f - whole * 0.5f);
    }
    // A measure that stopped at 255 characters would let the loop pass without proving that the
    // size counts the rest.
    int w255 = 0, w300 = 0;
    ui.renderer->MeasureText(0, std::string(255, 'w').c_str(), &w255, &h);
    ui.renderer->MeasureText(0, std::string(300, 'w').c_str(), &w300, &h);
    EXPECT_GT(w300, w255) << "the measure tells the lengths apart";
}

TEST_F(Toolkit, LabelAndPanelWithoutASizeAreEmptyAndSaySo) {
    Label* l = new Label(10, 10, "text", nullptr, 0xFFFFFFFFu, nullptr, nullptr, false);
    Panel* p = new Panel(10, 10, "text", nullptr, "Textures\\GUI\\menu_back.png", nullptr);
    EXPECT_EQ(l->right - l->left, 0);
    EXPECT_EQ(p->bottom - p->top, 0);
    EXPECT_EQ(p->texture, -1);
    EXPECT_EQ(Count("Label made without a size: left empty"), 1);
    EXPECT_EQ(Count("Panel made without a size: left empty"), 1);
    ui.Frame();
}

TEST_F(Toolkit, LabelsAndPanelsQueueTheirTextOverTheirImageAndNothingWhenEmpty) {
    Panel* p = MakePanel(100, 100, 300, 200, "Welcome back");
    const float size[2] = {120.0f, 20.0f};
    new Label(50, 50, "Centred", size, 0xFF00FF00u, nullptr, p, true);
    new Label(50, 100, "", size, 0xFF00FF00u, nullptr, p, false);
    const FrameRecord& f = ui.Frame();
    const TextRecord* title = f.FindText("Welcome back");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->x, 115.0f);
    EXPECT_EQ(title->wrapWidth, 250);
    const TextRecord* centred = f.FindText("Centred");
    ASSERT_NE(centred, nullptr);
    int w = 0, h = 0;
    ui.renderer->MeasureText(0, "Centred", &w, &h);
    // Centring makes the given x the middle of the text: the panel's 100 plus 50, less half the
    // measured width. The label's own width of 120 plays no part.
    EXPECT_FLOAT_EQ(centred->x, 150.0f - static_cast<float>(w) * 0.5f);
    EXPECT_EQ(centred->colour, 0xFF00FF00u);
    EXPECT_EQ(f.texts.size(), 2u) << "the empty label queues nothing";
    EXPECT_EQ(f.QuadsWith("Textures\\GUI\\menu_back.png").size(), 1u);
}

TEST_F(Toolkit, APanelPassesTheMouseOnOnlyWhileTheCursorIsInsideIt) {
    Panel* p = MakePanel(100, 100, 200, 100);
    std::vector<int> calls;
    Button* child = MakeButton(150, 40, "Half out", p);  // 250..350: half of it outside
    child->AddCallback(Record, &calls);
    // At 320 the cursor is inside the button but past the panel's right edge at 300; at 270 it is
    // inside both. The y of 155 lies within the button's 140 to 170, so x alone decides.
    ui.Click(320, 155);
    EXPECT_TRUE(calls.empty()) << "outside the panel";
    ui.Click(270, 155);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Toolkit, MemberQuadsStayWithTheirOwnersAndOnlyHeapOnesAreDeleted) {
    ScreenQuad member;
    EXPECT_FALSE(member.transient);
    ScreenQuad* heap = ScreenQuad::NewTransient();
    heap->Set(0, 0, 10, 10, -1);
    member.Set(0, 0, 20, 20, -1);
    ScreenQuad copy;
    // Assign copies the rectangle but not the transient mark. A stack quad that carried the mark
    // would be deleted after drawing.
    copy.Assign(*heap);
    EXPECT_FALSE(copy.transient) << "a copy lives where it is, not where the original was";
    EXPECT_FLOAT_EQ(copy.right, 10.0f);
    ui.renderer->QueueRenderCommand(heap);
    ui.renderer->QueueRenderCommand(&member);
    ui.renderer->QueueRenderCommand(&copy);
    const FrameRecord& f = ui.Frame();  // ASan reports it if a member quad were deleted
    ASSERT_EQ(f.quads.size(), 3u);
    EXPECT_TRUE(f.quads[0].transient);
    EXPECT_FALSE(f.quads[1].transient);
    EXPECT_TRUE(ui.renderer->commandQueue.empty());
}

TEST_F(Toolkit, ATextBoxTakesTypedTextUpToItsLimitAndLetsGoOnAReleaseOutside) {
    const float size[2] = {350.0f, 30.0f};
    Panel* p = MakePanel(200, 200, 400, 200);
    // Inside the panel at (200, 200) the box covers x 225 to 575 and y 250 to 280, so a click at
    // (400, 265) lands in it. The Ok button, at y 320 to 350, is clear of it.
    auto* box = new TextBox(25, 50, "", size, "Textures/GUI/LifeBar.tga", p, 0);
    Button* ok = MakeButton(150, 120, "Ok", p);
    EXPECT_TRUE(ui.Frame().texts.size() == 1u) << "an empty box queues no text, only the button label";

    ui.Click(400, 265);
    EXPECT_TRUE(box->editing);
    ui.Type("tester");
    EXPECT_EQ(box->text, "tester");
    const TextRecord* shown = ui.Frame().FindText("tester");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(shown->x, static_cast<float>(box->left + 6));

    // Past the box's limit the buffer keeps growing, the box shows the first 64.
    const std::string seventy(70, 'a');
    ui.input.keyboard.SetText(seventy.c_str());
    ui.Frame();
    EXPECT_EQ(box->text, std::string(64, 'a'));
    ui.KeyDown(KeyCodeOf('b'));
    ui.Frame();
    ui.KeyUp(KeyCodeOf('b'));
    ui.Frame();
    EXPECT_EQ(box->text, std::string(64, 'a'));

    // A release on another widget of the screen ends the editing in that frame.
    ui.ClickOn("Ok");
    (void)ok;
    EXPECT_FALSE(box->editing);
    EXPECT_EQ(box->text, std::string(64, 'a'));
    EXPECT_EQ(ui.input.keyboard.text[0], '\0');
    EXPECT_EQ(ui.input.keyboard.textMode, TextModeOff);

    // Clicking the box again puts its text back, so typing goes on after it.
    ui.Click(400, 265);
    // The box gives back just its 64 characters; the six extra letters and the b went when the
    // buffer was emptied.
    ui.Type("z");
    EXPECT_EQ(std::string(ui.input.keyboard.text), std::string(64, 'a') + "z");
}

TEST_F(Toolkit, KeysReleasedTogetherAtTheBufferLimitStopAtTheLimit) {
    const float size[2] = {350.0f, 30.0f};
    auto* box = new TextBox(100, 100, "", size, nullptr, nullptr, 0);
    ui.Click(200, 115);
    ASSERT_TRUE(box->editing);
    const std::string nearlyFull(kTextLimit - 1, 'x');
    ui.input.keyboard.SetText(nearlyFull.c_str());
    for (char c : std::string("abcdef123")) {
        ui.KeyDown(KeyCodeOf(c));
    }
    ui.Frame();
    for (char c : std::string("abcdef123")) {
        ui.KeyUp(KeyCodeOf(c));
    }
    ui.Frame();  // nine characters released in one frame with room for one
    EXPECT_EQ(std::strlen(ui.input.keyboard.text), static_cast<size_t>(kTextLimit));
    // One place was free, and the first key of the nine took it; the other eight characters are
    // dropped.
    EXPECT_EQ(ui.input.keyboard.text[kTextLimit - 1], 'a');
    EXPECT_EQ(box->text.size(), 64u);
}

TEST_F(Toolkit, TheMenuTreeDumpNamesClassesRectanglesDepthsAndLabels) {
    Panel* p = MakePanel(100, 100, 200, 100, "Pause");
    MakeButton(10, 10, "Resume Game", p);
    const std::string dump = ui.DumpMenus();
    EXPECT_NE(dump.find("Panel [100,100 - 300,200] depth 1 \"Pause\""), std::string::npos) << dump;
    // The child's rectangle is in screen coordinates: 100 + 10 = 110 to 210 across, 110 to 140
    // down. The two leading blanks are its indent under the panel.
    EXPECT_NE(dump.find("  Button [110,110 - 210,140] depth 2 \"Resume Game\""), std::string::npos) << dump;
}
