/*
 * Builds a renderer through its fixture on a recording device and a hand-moved clock, then checks
 * settings parsing, device creation and its fallbacks, tinting, pass order and frame pacing. Tests
 * set caps, failure switches or the settings file before Make(), because they take effect while
 * the renderer is being built, and use renderer and Device() once it has succeeded. A typical
 * frame test queues work, clears the device log, calls RenderFrame() and reads back draws, log
 * lines and render states. RendererSettings, RendererInstance, TextureManagerInstance and
 * ActiveCamera are state shared outside the renderer object itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/Timer.h"
#include "platform/api/Debug.h"
#include "render/Camera.h"
#include "render/RenderCommand.h"
#include "render/Sprite.h"

using namespace plat::gfx;

// One settings text with the three values expected after loading it. Keys that the text leaves
// out, or spells in a way the parser does not accept, are expected at their defaults: 800, 600 and
// 1.
struct IniCase {
    const char* name;
    const char* text;
    int width, height, managed;
};

class Settings : public RendererFixture {};

TEST_F(Settings, RendererIniLinesAndTheirEffects) {
    const IniCase cases[] = {
        {"values after the key", "r_width 1024\nr_height 700\n", 1024, 700, 1},
        {"managed off", "e_managed_textures 0\n", 800, 600, 0},
        {"any non-zero is on", "e_managed_textures 0\ne_managed_textures 7\n", 800, 600, 1},
        {"comment line", "// r_width 5\n", 800, 600, 1},
        {"slashes inside the key", "r_//width 5\nr_width// 5\n", 800, 600, 1},
        {"bare key reads 0", "r_height 10\n\n\n   r_width", 0, 10, 1},
        {"key joined by equals", "r_width=5\n", 800, 600, 1},
        {"blank lines and leading blanks", "\n\n   \t r_height    42 px\r\n", 800, 42, 1},
        {"case matters", "R_WIDTH 5\n", 800, 600, 1},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading overwrites just the keys it finds, so without this reset the 1024 x 700 of the
        // first case would still be there in the second, which expects 800 x 600.
        RendererSettings = RendererSettingsData{};
        folder.Write("Renderer.ini", c.text);
        // Loading succeeds even when no line is recognised, as with "R_WIDTH 5": unknown lines are
        // passed over and do not count as a failure.
        EXPECT_TRUE(Renderer::LoadSettings());
        EXPECT_EQ(RendererSettings.r_width, c.width);
        EXPECT_EQ(RendererSettings.r_height, c.height);
        EXPECT_EQ(RendererSettings.e_managed_textures, c.managed);
    }
}

TEST_F(Settings, MissingFileKeepsDefaultsAndTheBackBufferIsAlways800x600) {
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    EXPECT_FALSE(Renderer::LoadSettings());
    // A directory under the settings file's name exists but cannot be read as a file, which
    // separates the "cannot be read" message from the "is missing" one.
    std::filesystem::create_directory("Renderer.ini");
    EXPECT_FALSE(Renderer::LoadSettings());
    // The directory has to go before folder.Write below can create a regular file of the same
    // name.
    std::filesystem::remove("Renderer.ini");
    // Ends the capture while the vector is still alive; it is a local, and later debug output must
    // not be appended to it.
    plat::CaptureDebugOutput(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Renderer.ini is missing; the built-in settings stay",
                                               "Renderer.ini cannot be read; the built-in settings stay"}));
    EXPECT_EQ(RendererSettings.r_width, 800);
    folder.Write("Renderer.ini", "r_width 1024\nr_height 768\n");
    ASSERT_TRUE(Make());
    EXPECT_EQ(RendererSettings.r_width, 1024);
    // Exactly one creation is asserted first because the next lines index element 0. The settings
    // then hold 1024 x 768 while the device was asked for 800 x 600, so the loaded size does not
    // reach the back buffer.
    ASSERT_EQ(lastSystem->createdWith.size(), 1u);
    EXPECT_EQ(lastSystem->createdWith[0].backBufferWidth, 800u);
    EXPECT_EQ(lastSystem->createdWith[0].backBufferHeight, 600u);
    EXPECT_EQ(renderer->width, 800);
}

class Creation : public RendererFixture {};

TEST_F(Creation, PublishesItselfAndItsTextures) {
    ASSERT_TRUE(Make());
    EXPECT_EQ(RendererInstance, renderer);
    EXPECT_EQ(TextureManagerInstance, renderer->GetTextureManager());
    EXPECT_NE(renderer->GetTimer(), nullptr);
    EXPECT_EQ(lastSystem->hardwareRequests, (std::vector<bool>{true}));
    EXPECT_EQ(lastSystem->createdWith[0].swapEffect, SwapEffect::CopyVsync);
    EXPECT_FALSE(renderer->rasterSync.enabled);
    EXPECT_EQ(Device().LogLines("CreateVertexBuffer"),
              (std::vector<std::string>{"CreateVertexBuffer 196560"}));
    // Deleting the renderer must also withdraw both global pointers. The fixture's own pointer is
    // cleared by hand, since delete leaves it pointing at freed memory.
    delete renderer;
    renderer = nullptr;
    EXPECT_EQ(RendererInstance, nullptr);
    EXPECT_EQ(TextureManagerInstance, nullptr);
}

TEST_F(Creation, ScanLineCapsChooseDiscardAndRasterSync) {
    // Being able to read the scan line switches two things together: the swap effect changes from
    // CopyVsync to Discard, and the renderer's own raster sync takes over the timing. The cap must
    // be set before Make(), which makes that choice.
    caps.readScanline = true;
    ASSERT_TRUE(Make());
    EXPECT_EQ(lastSystem->createdWith[0].swapEffect, SwapEffect::Discard);
    EXPECT_TRUE(renderer->rasterSync.enabled);
    // The last line is 767 and not 599, so it is not taken from the 600 lines of the back buffer.
    EXPECT_EQ(renderer->rasterSync.lastScanLine, 767u);
}

TEST_F(Creation, SoftwareProcessingIsTriedAfterHardware) {
    // One failure uses up the hardware attempt, and the second request, made with false, succeeds.
    // The order {true, false} shows that software processing is the fallback and not the first
    // choice.
    failCreates = 1;
    ASSERT_TRUE(Make());
    EXPECT_EQ(lastSystem->hardwareRequests, (std::vector<bool>{true, false}));
}

TEST_F(Creation, FailuresEndInNull) {
    // Two failures exhaust both the hardware and the software attempt. Each switch is turned off
    // again before the next one is set, so that every Make() below fails for a single reason.
    failCreates = 2;
    EXPECT_FALSE(Make());
    failCreates = 0;
    failDisplayMode = true;
    EXPECT_FALSE(Make());
    failDisplayMode = false;
    failVertexBuffers = true;
    EXPECT_FALSE(Make()) << "a sprite batch without a buffer cannot draw";
    // The last failure comes late, when the device already exists, so this also checks that a
    // half-built renderer leaves neither global pointer behind.
    EXPECT_EQ(RendererInstance, nullptr);
    EXPECT_EQ(TextureManagerInstance, nullptr);
}

TEST_F(Creation, RecreatingTheDeviceTakesTheFontsAlong) {
    ASSERT_TRUE(Make());
    ASSERT_EQ(renderer->AddFont("Arial", 12, 1), 1);
    // RecreateDevice needs a settings file and fails without one, as the second half of this test
    // shows, so the file is written even though it repeats the default value.
    folder.Write("Renderer.ini", "e_managed_textures 1\n");
    ASSERT_TRUE(renderer->RecreateDevice());
    renderer->QueueText(0, 0, 10, 10, 0xFFFFFFFFu, "Hello", 0);
    // Clearing here leaves the draws of the coming frame alone in the record, so draws.back()
    // below can be nothing but its last draw.
    Device().ClearLog();
    renderer->RenderFrame();
    ASSERT_FALSE(Device().draws.empty()) << "the text is drawn on the new device";
    const DrawRecord& text = Device().draws.back();
    EXPECT_EQ(text.format, VertexFormat::XyzRhwDiffuseTex1);
    EXPECT_NE(text.texture, nullptr) << "the glyphs were made again for it";

    // Without the settings file no device comes back; the fonts hold none and draw nothing.
    std::filesystem::remove("Renderer.ini");
    EXPECT_FALSE(renderer->RecreateDevice());
    EXPECT_EQ(renderer->GetDevice(), nullptr);
    renderer->QueueText(0, 0, 10, 10, 0xFFFFFFFFu, "Hello", 0);
    // Drawing is called directly, with a text queued and no device, to show that this combination
    // is harmless to the caller.
    renderer->DrawQueuedText();
    // Starting from -1 makes the check below meaningful: a positive width can come only from
    // MeasureText having written it.
    int w = -1, h = -1;
    renderer->MeasureText(0, "Hello", &w, &h);
    EXPECT_GT(w, 0) << "the font keeps its metrics";
}

class Tint : public RendererFixture {};

TEST_F(Tint, BackscreenClampsTheClearColourAndChannelsAreCutToBytes) {
    AddBackdropFiles();
    ASSERT_TRUE(Make());
    renderer->UpdateBackdrop(Vec3(), 0, 0);
    renderer->backscreenOn = true;
    // Sprites and clear colour treat out-of-range channels differently. The sprites keep the low
    // byte: 300 is 0x12C and becomes 2C, -5 becomes FB and 30 is 1E, giving 2CFB1E. The clear
    // colour is clamped to 0..255 while the backscreen is on, giving 255, 0 and 30.
    renderer->SetTintColorRGB(300, -5, 30);
    EXPECT_FLOAT_EQ(renderer->clearColour[0], 255.0f);
    EXPECT_FLOAT_EQ(renderer->clearColour[1], 0.0f);
    EXPECT_FLOAT_EQ(renderer->clearColour[2], 30.0f);
    EXPECT_EQ(renderer->floorSprite->GetVertices()[0].colour, 0xFF2CFB1Eu);
    EXPECT_EQ(renderer->waterSprite->GetVertices()[3].colour, 0x322CFB1Eu);
    EXPECT_EQ(renderer->backscreenSprite->GetVertices()[1].colour, 0xBE000014u);
    // The flag changes before the next tint call because the colours are worked out in that call:
    // the water's alpha is 0x32 with the backscreen on and 0x46 with it off.
    renderer->backscreenOn = false;
    renderer->SetTintColor(0x00001E);
    EXPECT_EQ(renderer->waterSprite->GetVertices()[0].colour, 0x4600001Eu);
    EXPECT_TRUE(renderer->waterSprite->sheet->additive);
    renderer->SetTintColorRGB(-3, 0, 0);
    EXPECT_FLOAT_EQ(renderer->clearColour[0], -3.0f)
        << "without the backscreen the clear colour is not clamped";
}

namespace {
// A command that leaves traces: it appends its id when executed and raises a flag when destroyed.
// The log is held by reference and the flag by pointer, so both must outlive the probe; the flag
// may be null when a test does not care about deletion.
struct Probe : RenderCommand {
    Probe(std::vector<int>& l, int i, bool* d) : log(l), id(i), deleted(d) {}
    ~Probe() override {
        if (deleted) {
            *deleted = true;
        }
    }
    void Execute(plat::gfx::Device& device) override {
        log.push_back(id);
        device.SetRenderState(RS::AlphaRef, 8u);  // as the text pass leaves it
    }
    std::vector<int>& log;
    int id;
    bool* deleted;
};
}  // namespace

// Tests of whole frames: the order of the passes, the queues they empty and the render states that
// pass from one to the next.
class Frame : public RendererFixture {
  protected:
    // Puts known values on the device for states the first pass does not set itself, so a test can
    // tell them from what later passes leave behind. It needs a device, so it is called after
    // Make().
    void StartUpStates() {
        plat::gfx::Device& dev = *renderer->GetDevice();
        dev.SetRenderState(RS::Clipping, false);
        dev.SetRenderState(RS::ZFunc, Cmp::LessEqual);
        dev.SetRenderState(RS::AlphaRef, 254u);
        dev.SetRenderState(RS::AlphaTestEnable, true);
        dev.SetRenderState(RS::AlphaFunc, Cmp::GreaterEqual);
    }
};

TEST_F(Frame, PassesRunInOrderAndStatesCarryOverToTheNextFrame) {
    AddBackdropFiles();
    ASSERT_TRUE(Make());
    StartUpStates();
    renderer->UpdateBackdrop(Vec3(), 0, 0);
    renderer->SetTintColor(0x00001E);
    renderer->backscreenOn = true;
    std::vector<int> ran;
    renderer->QueueRenderCommand(new Probe(ran, 1, nullptr));
    Device().ClearLog();
    renderer->RenderFrame();

    RecordingDevice& d = Device();
    std::vector<std::string> frame;
    for (const std::string& l : d.log) {
        // Keeps the lines that mark the course of a frame and drops state changes and the rest.
        // rfind with position 0 looks at the start of the string alone, which makes it a prefix
        // test.
        if (l == "Present" || l.rfind("Clear", 0) == 0 || l == "BeginScene" || l == "EndScene" ||
            l.rfind("Draw", 0) == 0) {
            frame.push_back(l);
        }
    }
    // Present comes first, so a frame shows what the previous one drew and then starts anew. Each
    // sprite is two triangles, six vertices; the two overlays share one fill of the buffer, so the
    // second starts at vertex 6, while the floor was drawn from a fill of its own.
    EXPECT_EQ(frame,
              (std::vector<std::string>{"Present", "Clear ff00001e 1", "BeginScene", "Draw TriangleList 0 2",
                                        "Draw TriangleList 0 2", "Draw TriangleList 6 2", "EndScene"}));
    ASSERT_EQ(d.draws.size(), 3u);
    const DrawRecord& floor = d.draws[0];
    EXPECT_EQ(floor.State(RS::ZWriteEnable), 0u);
    EXPECT_EQ(floor.State(RS::ZFunc), static_cast<uint32_t>(Cmp::LessEqual))
        << "first frame: start-up states";
    EXPECT_EQ(floor.State(RS::AlphaRef), 254u);
    EXPECT_FLOAT_EQ(floor.Xyz(0).z, 49.0f);
    // Overlays: the backscreen (higher slot) first, then the additive water over it.
    EXPECT_EQ(d.draws[1].texture, renderer->GetTextureManager()->GetTexture(32));
    EXPECT_EQ(d.draws[2].State(RS::DestBlend), static_cast<uint32_t>(Blend::One));
    EXPECT_EQ(d.draws[2].State(RS::AlphaRef), 2u);
    EXPECT_EQ(d.draws[2].State(RS::ZFunc), static_cast<uint32_t>(Cmp::Always));
    EXPECT_EQ(ran, (std::vector<int>{1}));

    // No command is queued this time, yet the floor sees AlphaRef 8. In the first frame the floor
    // ran with 254, the water with 2, and the probe set 8 after it; nothing puts the value back
    // before the next floor pass.
    d.ClearLog();
    renderer->RenderFrame();
    ASSERT_FALSE(d.draws.empty());
    EXPECT_EQ(d.draws[0].State(RS::AlphaRef), 8u) << "the floor runs with what the last pass left";
    EXPECT_EQ(d.draws[0].State(RS::ZFunc), static_cast<uint32_t>(Cmp::Always));
    EXPECT_EQ(d.draws.size(), 3u) << "floor, backscreen and water again";
    renderer->backscreenOn = false;
    d.ClearLog();
    renderer->RenderFrame();
    EXPECT_EQ(d.draws.size(), 2u) << "the backscreen is drawn only while it is on";
}

TEST_F(Frame, CommandsRunNewestFirstAndOnlyTransientOnesAreDeleted) {
    ASSERT_TRUE(Make());
    std::vector<int> ran;
    bool firstDeleted = false, keptDeleted = false;
    auto* first = new Probe(ran, 1, &firstDeleted);
    Probe kept(ran, 2, &keptDeleted);
    // This probe lives on the stack, so the renderer must not delete it. The flag has to be
    // cleared before the frame runs, because transient commands are deleted during it.
    kept.transient = false;
    renderer->QueueRenderCommand(first);
    renderer->QueueRenderCommand(&kept);
    renderer->QueueRenderCommand(new Probe(ran, 3, nullptr));
    renderer->RenderFrame();
    EXPECT_EQ(ran, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(keptDeleted);
    EXPECT_TRUE(renderer->commandQueue.empty());
    // Detaches the flag, so that the probe's ordinary destruction at the end of the scope writes
    // nothing.
    kept.deleted = nullptr;
}

TEST_F(Frame, WorldSpritesUseTheCameraAndAnEmptyFrameStillClears) {
    ASSERT_TRUE(Make());
    // The first frame runs before a camera is set or a sprite added, which covers the path with
    // neither.
    renderer->RenderFrame();
    EXPECT_EQ(Device().clears, 1);
    EXPECT_TRUE(Device().draws.empty()) << "no backdrop textures: nothing to draw, nothing breaks";
    EXPECT_TRUE(Device().LogLines("Transform").empty()) << "no camera: transforms stay as they are";

    Camera camera;
    camera.Init(800, 600);
    camera.CenterOn(Vec3(100, 200, 0));
    ActiveCamera = &camera;
    AnimationSheet sheet;
    sheet.currentTexture = -1;
    sheet.cellWidth = sheet.cellHeight = 8;
    auto s = CreateSprite(Vec3(1, 2, 0), &sheet);
    // The batch gets a plain pointer while s keeps ownership, so the sprite must live until the
    // frame is over. The frame empties the batch, so a sprite has to be added again for each frame
    // it should appear in.
    renderer->GetSpriteBatch()->AddSorted(s.get());
    Device().ClearLog();
    renderer->RenderFrame();
    EXPECT_EQ(Device().LogLines("Transform"),
              (std::vector<std::string>{"Transform World", "Transform Projection", "Transform View"}));
    ASSERT_EQ(Device().draws.size(), 1u);
    // Index 1 of the recorded transforms is the view matrix, although the log above shows it being
    // set last.
    EXPECT_EQ(Device().draws[0].transforms[1], camera.view);
    EXPECT_EQ(renderer->GetSpriteBatch()->SortedCount(), 0u) << "the batch is empty between frames";
}

// Frame pacing measured on the fake clock, so the times are exact enough to compare with
// tolerances far below a millisecond.
class Limiter : public RendererFixture {
  protected:
    // Runs a frame whose own work took `work` seconds; returns the time the frame took.
    double FrameAfter(double work) {
        // The work is put on the clock before the measurement starts and is therefore added to the
        // result. With a target of 0.016 and work of 0.004, RenderFrame itself takes about 0.012
        // and the function returns about 0.016.
        clock.Advance(work);
        double before = NowSeconds();
        renderer->RenderFrame();
        return NowSeconds() - before + work;
    }
    double NowSeconds() {
        uint64_t t = 0;
        // The counter runs in microseconds, hence the division by a million.
        clock.Counter(t);
        return static_cast<double>(t) / 1e6;
    }
};

TEST_F(Limiter, FirstFrameWaitsThirtyTwoMillisecondsThenDriftsToSixteen) {
    ASSERT_TRUE(Make());
    double first = FrameAfter(0.0);
    EXPECT_NEAR(first, 0.032, 0.0005);
    EXPECT_NEAR(renderer->frameLimiter.targetFrameTime, 0.031f, 1e-5f);
    // The first frame took the target down by 1 ms. At that pace 0.031 needs 15 frames to reach
    // 0.016, and the others show that it stops there.
    for (int i = 0; i < 30; ++i) {
        FrameAfter(0.001);
    }
    EXPECT_FLOAT_EQ(renderer->frameLimiter.targetFrameTime, 0.016f);
    double steady = FrameAfter(0.004);
    EXPECT_NEAR(steady, 0.016, 0.0005) << "the wait fills the frame up to the target";
}

TEST_F(Limiter, FiveSlowFramesInARowAdoptTheGatheredTimeWithinTheClamp) {
    ASSERT_TRUE(Make());
    FrameAfter(0.0);  // target now 0.031
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(FrameAfter(0.040), 0.040, 1e-5) << "a slow frame does not wait";
        EXPECT_EQ(renderer->frameLimiter.slowFrameCount, i);
    }
    // The fifth slow frame in a row completes the count: it goes back to 0 and the target becomes
    // the mean of the five, here 0.040.
    FrameAfter(0.040);
    EXPECT_EQ(renderer->frameLimiter.slowFrameCount, 0);
    EXPECT_NEAR(renderer->frameLimiter.targetFrameTime, 0.040f, 1e-4f);

    EXPECT_NEAR(FrameAfter(0.0), 0.040, 1e-4) << "the next quick frame waits for the new target";
    FrameAfter(0.030);
    EXPECT_EQ(renderer->frameLimiter.slowFrameCount, 0) << "one slow frame in between starts the count anew";
    // Five frames of 0.2 s would give a target of 0.2, four times the upper limit, so the clamp
    // has to cut it to 0.05.
    for (int i = 0; i < 5; ++i) {
        FrameAfter(0.2);
    }
    EXPECT_FLOAT_EQ(renderer->frameLimiter.targetFrameTime, 0.05f) << "clamped from above";
}

// Whatever came before, every frame lasts until the target the limiter held when it began (or
// its own work, when that was longer), and the target stays within its clamp.
TEST_F(Limiter, EveryFrameAfterTheFirstWaitsUntilTheTarget) {
    // A stretch of equal frames; the runs of a case are played one after another on the same
    // renderer.
    struct Run {
        int frames;
        double work;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
    };
    // The work times lie around the settled target of 0.016: 0.0172 and 0.0170 are above it but
    // below 0.0178, a ninth more. Every case ends in enough quick frames to bring the target down
    // again; from the upper limit of 0.05 that is 34 steps of 1 ms, and the case with five stalls
    // has 40.
    const std::vector<Case> cases = {
        {"one frame just above the target", {{1, 0.0162}, {20, 0.004}}},
        {"frames between the target and a ninth above it",
         {{6, 0.0172}, {1, 0.004}, {6, 0.0170}, {20, 0.002}}},
        {"a run of slow frames", {{8, 0.030}, {30, 0.004}}},
        {"a long stall", {{1, 2.0}, {20, 0.004}}},
        {"stalls, five in a row", {{5, 0.5}, {40, 0.001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new renderer for each case starts the limiter afresh, so neither a target nor a
        // slow-frame count carries over.
        delete renderer;
        renderer = nullptr;
        ASSERT_TRUE(Make());
        FrameAfter(0.0);
        for (int i = 0; i < 20; ++i) {
            FrameAfter(0.001);
        }
        ASSERT_FLOAT_EQ(renderer->frameLimiter.targetFrameTime, 0.016f);
        int frame = 0;
        for (const Run& run : c.runs) {
            for (int i = 0; i < run.frames; ++i, ++frame) {
                // Read before the frame, because RenderFrame may change the target for the next
                // one. The expected time is the larger of the two: work of 0.030 against 0.016
                // takes 0.030, work of 0.004 takes 0.016.
                const double target = renderer->frameLimiter.targetFrameTime;
                const double took = FrameAfter(run.work);
                const double expected = std::max(target, run.work);
                EXPECT_GE(took, expected - 1e-5) << "frame " << frame;
                EXPECT_LE(took, expected + 1e-4) << "frame " << frame;
                EXPECT_GE(renderer->frameLimiter.targetFrameTime, 0.016f) << "frame " << frame;
                EXPECT_LE(renderer->frameLimiter.targetFrameTime, 0.05f) << "frame " << frame;
            }
        }
        EXPECT_FLOAT_EQ(renderer->frameLimiter.targetFrameTime, 0.016f) << "quick frames bring it back down";
    }
}

TEST_F(Limiter, ScanLineWindowAndItsBound) {
    caps.readScanline = true;
    ASSERT_TRUE(Make());
    RecordingDevice& d = Device();
    // Scripted answers to the scan line reads: three lines before the window, one just past it at
    // 737, then 718, which ends the wait at the fifth read.
    d.scanLines = {0, 100, 717, 737, 718};
    renderer->RenderFrame();
    EXPECT_EQ(d.presents, 1);
    EXPECT_EQ(d.scanLineReads, 5u) << "presented at 718, the first line inside 718..736";
    // The last line that still counts as inside the window.
    d.scanLines = {736};
    d.scanLineReads = 0;
    renderer->RenderFrame();
    EXPECT_EQ(d.presents, 2);
    // The single entry answers every read, so the line never moves. Without a time limit on the
    // wait this frame would never end.
    d.scanLines = {0};  // never in the window
    d.scanLineReads = 0;
    renderer->RenderFrame();
    EXPECT_EQ(d.presents, 3) << "gave up after one refresh period and presented";
    EXPECT_GT(d.scanLineReads, 10u);
    d.scanLines.clear();  // reading fails: the frame goes unpresented
    renderer->RenderFrame();
    EXPECT_EQ(d.presents, 3);
    // One clear for each of the four frames, including the one that was not presented.
    EXPECT_EQ(d.clears, 4) << "drawing goes on";
}

TEST_F(Frame, TextIsDrawnLastAndTheQueueEmpties) {
    ASSERT_TRUE(Make());
    // With no font to draw it, the text must still leave the queue; otherwise it would pile up and
    // appear once a font is added.
    renderer->QueueText(0, 0, 10, 10, 0xFFFFFFFFu, "no fonts yet", 0);
    renderer->RenderFrame();
    EXPECT_EQ(renderer->textQueue.Size(), 0u);
    int w = -7, h = -7;
    renderer->MeasureText(0, "abc", &w, &h);
    EXPECT_EQ(w, -7) << "no font: the outputs stay";

    EXPECT_EQ(renderer->AddFont("Arial", 12, 1), 1);
    std::vector<int> ran;
    renderer->QueueRenderCommand(new Probe(ran, 1, nullptr));
    renderer->QueueText(0, 0, 10, 10, 0xFFFFFFFFu, "Hello", 0);
    Device().ClearLog();
    renderer->RenderFrame();
    ASSERT_FALSE(Device().draws.empty());
    // The last draw of the frame is recognised as text by its pre-transformed vertex format.
    const DrawRecord& text = Device().draws.back();
    EXPECT_EQ(text.format, plat::gfx::VertexFormat::XyzRhwDiffuseTex1);
    EXPECT_EQ(text.State(RS::AlphaRef), 8u);
    EXPECT_EQ(renderer->textQueue.Size(), 0u);
}
