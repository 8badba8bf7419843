/*
 * Runs the Application one frame at a time on a fake clock and fake input, and keeps what each
 * frame queued for drawing. Building the members creates the drivers and the program's objects;
 * Start then sets up input, physics and the renderer and hooks Record into it. Moving the cursor
 * or pressing a key only changes stored state, which the game sees when Frame advances the clock
 * and runs the app. During that run Record fills pending, which Frame then publishes as last. A
 * file-wide pointer carries sounds back to the harness, so only one harness should live at a time.
 */
#include "support/UiHarness.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <typeinfo>

#include "app/StartUp.h"
#include "app/Window.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "platform/api/Debug.h"
#include "platform/api/Gfx.h"
#include "platform/freetype/FreeTypeRasterizer.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingMixer.h"
#include "platform/sdl/GlDevice.h"
#include "platform/sdl/SdlShell.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "ui/hud/GameGUI.h"
#include "ui/toolkit/ScreenQuad.h"
#include "ui/toolkit/Widgets.h"
#include "world/PhysicsWorld.h"

namespace key = plat::input::key;

namespace {

// RecordSound is a free function with no object of its own, so it reaches the harness through
// this. Start sets it and the destructor clears it; a sound asked for while it is null is dropped.
UiHarness* gHarness = nullptr;

void RecordSound(int id) {
    if (gHarness) {
        gHarness->sounds.push_back(id);
    }
}

// The real window for the device, with the cursor where the test puts it.
class CursorShell : public plat::Shell {
  public:
    // Keeps references to the harness's cursor fields, so MoveTo takes effect without a call to
    // this shell. The fields must outlive it, which holds because the harness declares them before
    // its drivers.
    CursorShell(const int& x, const int& y) : window(plat::CreateSdlShell()), cx(x), cy(y) {}
    plat::Rect DesktopRect() override { return window->DesktopRect(); }
    using plat::Shell::CreateMainWindow;
    bool CreateMainWindow(const char* t, int x, int y, int w, int h, bool box, bool& f) override {
        return window->CreateMainWindow(t, x, y, w, h, box, f);
    }
    void SetMaximised(bool on) override { window->SetMaximised(on); }
    void DestroyMainWindow() override { window->DestroyMainWindow(); }
    bool PeekQuit() override { return window->PeekQuit(); }
    bool PollEvent(plat::Event& e) override { return window->PollEvent(e); }
    bool WaitEvent(plat::Event& e) override { return window->WaitEvent(e); }
    bool WaitEventTimeout(plat::Event& e, uint32_t ms) override { return window->WaitEventTimeout(e, ms); }
    void PostQuit(int code) override { window->PostQuit(code); }
    // The rectangle stays at the origin wherever the real window sits. CursorPos adds the same
    // caption height, so a cursor set to (400, 300) is reported at 300 plus the caption, which is
    // still row 300 of the picture below the caption.
    plat::Rect MainWindowRect() override { return plat::Rect{0, 0, 800, 600 + plat::kCaptionHeight}; }
    plat::Point CursorPos() override { return plat::Point{cx, cy + plat::kCaptionHeight}; }
    void SetCursor(plat::Cursor* c) override { window->SetCursor(c); }
    void* NativeWindow() override { return window->NativeWindow(); }

  private:
    std::unique_ptr<plat::Shell> window;
    const int& cx;
    const int& cy;
};

// The harness's machine: its own clock, mouse and keyboard, a mixer that only writes down, and
// a recording graphics device or the real one on a real window.
class HarnessDrivers : public plat::DriverSet {
  public:
    // own may be null and is held only to be deleted with the drivers; calls go through s. With a
    // real window both name the same shell, and a non-null own is also what makes CreateGraphics
    // choose OpenGL.
    HarnessDrivers(plat::Shell* own, plat::Shell& s, plat::Clock& c, plat::input::Backend& i)
        : ownedShell(own), shell(s), clock(c), input(i) {}
    plat::Shell& GetShell() override { return shell; }
    plat::Clock& GetClock() override { return clock; }
    int64_t CalendarTime() override { return 0; }
    plat::input::Backend& GetInput() override { return input; }
    plat::audio::Mixer& GetMixer() override { return mixer; }
    std::unique_ptr<plat::gfx::System> CreateGraphics() override {
        if (ownedShell) {
            return plat::gfx::CreateGlSystem();
        }
        return std::make_unique<plat::gfx::RecordingSystem>();
    }
    std::unique_ptr<plat::glyph::Rasterizer> CreateRasterizer(const plat::glyph::Request& r) override {
        return plat::glyph::FreeTypeRasterizer::Create(r);
    }

  private:
    std::unique_ptr<plat::Shell> ownedShell;
    plat::Shell& shell;
    plat::Clock& clock;
    plat::input::Backend& input;
    plat::audio::RecordingMixer mixer;
};

// The demangler allocates its result with malloc, so it is released with free, which accepts the
// null left by a failure. On failure the raw type name is returned.
std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string s = status == 0 && out ? out : name;
    std::free(out);
    return s;
}

std::string LabelOf(const Menu* m) {
    if (auto* b = dynamic_cast<const Button*>(m)) {
        return b->label;
    }
    if (auto* l = dynamic_cast<const Label*>(m)) {
        return l->text;
    }
    if (auto* p = dynamic_cast<const Panel*>(m)) {
        return p->text;
    }
    if (auto* t = dynamic_cast<const TextBox*>(m)) {
        return t->text;
    }
    return "";
}

// Goes depth first with each parent ahead of its children, the order that FindMenu searches and
// DumpMenus indents. The numbers and strings are copies, but info.menu is a plain pointer that is
// good only while that menu exists.
void AddTree(const Menu* m, int level, std::vector<MenuInfo>& out) {
    MenuInfo info;
    info.menu = m;
    info.className = Demangle(typeid(*m).name());
    info.left = m->left;
    info.top = m->top;
    info.right = m->right;
    info.bottom = m->bottom;
    info.depth = m->depth;
    info.level = level;
    info.closed = m->closeRequested;
    info.label = LabelOf(m);
    out.push_back(info);
    for (const Menu* c : m->children) {
        AddTree(c, level + 1, out);
    }
}

}  // namespace

// Letters go through a table, so their key codes need not be consecutive. Digits 1 to 9 do rely on
// that: '3' gives K1 + 2. Capitals and other characters give 0.
int KeyCodeOf(char c) {
    static const int kLetters[26] = {key::A, key::B, key::C, key::D, key::E, key::F, key::G, key::H, key::I,
                                     key::J, key::K, key::L, key::M, key::N, key::O, key::P, key::Q, key::R,
                                     key::S, key::T, key::U, key::V, key::W, key::X, key::Y, key::Z};
    if (c >= 'a' && c <= 'z') {
        return kLetters[c - 'a'];
    }
    if (c >= '1' && c <= '9') {
        return key::K1 + (c - '1');
    }
    if (c == '0') {
        return key::K0;
    }
    if (c == '.') {
        return key::Period;
    }
    return c == ' ' ? key::Space : 0;
}

// The result points into this record's texts. For a record returned by Frame, the next frame
// replaces them, so read what is needed before running another.
const TextRecord* FrameRecord::FindText(const std::string& text) const {
    for (const TextRecord& t : texts) {
        if (t.text == text) {
            return &t;
        }
    }
    return nullptr;
}

std::vector<const QuadRecord*> FrameRecord::QuadsWith(const std::string& textureName) const {
    std::vector<const QuadRecord*> out;
    for (const QuadRecord& q : quads) {
        if (q.textureName == textureName) {
            out.push_back(&q);
        }
    }
    return out;
}

UiHarness::StopCapture::~StopCapture() {
    plat::CaptureDebugOutput(nullptr);
}

// Called while the members are still being initialised, so it may use only those declared above
// drivers. Capture is switched on first so that debug output from building the program's objects
// is kept too.
std::unique_ptr<plat::DriverSet> UiHarness::MakeDrivers() {
    plat::CaptureDebugOutput(&debugLines);
    if (screen == Screen::Window) {
        auto* shell = new CursorShell(cursorX, cursorY);
        return std::make_unique<HarnessDrivers>(shell, *shell, clock, fakeInput);
    }
    scriptedShell.created = plat::Rect{0, plat::kCaptionHeight, 800, 600 + plat::kCaptionHeight};
    return std::make_unique<HarnessDrivers>(nullptr, scriptedShell, clock, fakeInput);
}

UiHarness::UiHarness(Screen s) : screen(s) {
    Start();
}

UiHarness::UiHarness(Screen s, const std::filesystem::path& gameFolder) : screen(s), folder(gameFolder) {
    Start();
}

void UiHarness::Start() {
    gHarness = this;
    // The game's own art, read through the working folder like the game does.
    if (const char* game = std::getenv("BRINE_GAME_DIR")) {
        std::error_code ec;
        // The link is made in the working folder. Its error goes into ec and is ignored, since a
        // second run on the same folder finds the link already there.
        std::filesystem::create_directory_symlink(std::filesystem::path(game) / "Textures", "Textures", ec);
    }
    std::filesystem::create_directory("Fonts");
    if (screen == Screen::Window) {
        bool focused = false;
        // Without a window, Start ends before the renderer exists, so Ready() reports false and
        // callers can stop there.
        if (!plat::CurrentShell().CreateMainWindow("interface", 0, 0, 800, 600, focused)) {
            return;
        }
    }
    SetInputFocus(true);
    SetWindowActive(true);
    ResetMouseGlobals();
    input.Setup();
    // These menu values are program-wide and outlive a harness, so they are put back here to give
    // each run the same start.
    TopMenuCounter = 0;
    MenuMouseLatch = false;
    MenuPrevButton = 0;
    gHooks.PlaySample = RecordSound;
    // As the game's start-up: every level load builds its world on the started engine.
    StartPhysicsEngine();
    app.RegisterCommands();
    app.LoadCommandBindings("Default.commands");

    renderer = Renderer::Create();
    if (!renderer) {
        return;
    }
    app.renderer = renderer;
    // With the game mouse on, mouseToGame tells each frame whether the menus kept the mouse.
    app.EnableGameMouse(true);
    app.timer = renderer->GetTimer();
    renderer->AddFont("Arial", 12, kFontBold);
    renderer->AddFont("Signboard", 22, 0);
    renderer->AddFont("Arial", 8, kFontBold);
    renderer->AddFont("Signboard", 10, 0);
    renderer->onQueuesReady = [this](const Renderer& r) { Record(r); };
    LoadCharmIcons();
}

// Menus and entities are deleted while physics and the renderer still exist. The callback holds
// this, so it is dropped before the members go. The icon slots are globals naming textures of this
// renderer, and -1 keeps a later harness from using them.
UiHarness::~UiHarness() {
    DeleteGameGUI();
    menus.DeleteAll();
    objects.entities.DeleteAll();
    StopPhysicsEngine();
    if (renderer) {
        renderer->onQueuesReady = nullptr;
    }
    for (int& slot : CharmIconTextures) {
        slot = -1;
    }
    input.Release();
    SetInputFocus(false);
    ResetMouseGlobals();
    gHarness = nullptr;
    // The objects go next, the renderer with the Application, then the drivers.
}

// Both shells are served: CursorShell reads the two fields and adds the caption height itself,
// while the scripted shell is given a position that already includes it.
void UiHarness::MoveTo(int x, int y) {
    cursorX = x;
    cursorY = y;
    scriptedShell.cursor = plat::Point{x, y + plat::kCaptionHeight};
}

void UiHarness::Hold(int button) {
    // The mask keeps the index within 0 to 3, so button 5 would act on button 1.
    fakeInput.mouse.buttons[button & 3] = 0x80;
}

void UiHarness::Free(int button) {
    fakeInput.mouse.buttons[button & 3] = 0;
}

void UiHarness::ClickOverTheHero() {
    MoveTo(400, 300);
    Frames(5);
    Hold();
    Frames(3);
    Free();
    Frames(3);
}

void UiHarness::KeyDown(int k) {
    fakeInput.Press(k);
}

void UiHarness::KeyUp(int k) {
    fakeInput.Release(k);
}

// The renderer calls this in the middle of RunFrame, when its queues are filled. Clearing first
// means that if it is called twice in one frame, the later call wins. Commands other than
// ScreenQuad are left out.
void UiHarness::Record(const Renderer& r) {
    pending.quads.clear();
    pending.texts.clear();
    for (RenderCommand* c : r.commandQueue) {
        auto* q = dynamic_cast<ScreenQuad*>(c);
        if (!q) {
            continue;
        }
        QuadRecord rec;
        rec.left = q->vertices[0].x;
        rec.top = q->vertices[0].y;
        rec.right = q->vertices[3].x;
        rec.bottom = q->vertices[3].y;
        rec.texture = q->texture;
        if (const TextureRecord* t =
                TextureManagerInstance ? TextureManagerInstance->GetRecord(q->texture) : nullptr) {
            rec.textureName = t->name;
        }
        for (int i = 0; i < 4; ++i) {
            rec.colours[i] = q->vertices[i].colour;
            rec.u[i] = q->vertices[i].u;
            rec.v[i] = q->vertices[i].v;
        }
        rec.transient = q->transient;
        pending.quads.push_back(rec);
    }
    for (const TextRequest& t : r.textQueue.Requests()) {
        pending.texts.push_back(TextRecord{t.font, t.wrapWidth, t.x, t.y, t.colour, t.flags, t.text});
    }
}

// pending is emptied first so a frame that draws nothing doesn't repeat the previous record. The
// mouse flag is read after the run, because the run decides it. The returned reference is to last,
// which the next call overwrites.
const FrameRecord& UiHarness::Frame(float dt) {
    clock.Advance(dt);
    pending = FrameRecord{};
    app.RunFrame();
    pending.menusTookMouse = !app.mouseToGame;
    last = pending;
    return last;
}

const FrameRecord& UiHarness::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        Frame(dt);
    }
    return last;
}

const FrameRecord& UiHarness::Click(int x, int y) {
    MoveTo(x, y);
    Frame();
    Hold();
    Frames(2);
    Free();
    return Frames(2);
}

bool UiHarness::ClickOn(const std::string& label) {
    const MenuInfo* m = FindMenu(label);
    if (!m) {
        return false;
    }
    // The centre is worked out before any frame runs, as the menu may move or close during the
    // click. Halves are dropped: edges 100 and 201 give 150.
    Click((m->left + m->right) / 2, (m->top + m->bottom) / 2);
    return true;
}

void UiHarness::Type(const std::string& text) {
    for (char c : text) {
        const int k = KeyCodeOf(c);
        // A character without a key is skipped silently, so "Ab" types only b. The released frame
        // after each key lets a doubled letter arrive as two presses.
        if (!k) {
            continue;
        }
        KeyDown(k);
        Frame();
        KeyUp(k);
        Frame();
    }
}

std::vector<MenuInfo> UiHarness::MenuTree() const {
    std::vector<MenuInfo> out;
    for (const Menu* m : menus.Registered()) {
        AddTree(m, 0, out);
    }
    return out;
}

std::string UiHarness::DumpMenus() const {
    std::ostringstream s;
    for (const MenuInfo& m : MenuTree()) {
        s << std::string(static_cast<size_t>(m.level) * 2, ' ') << m.className << " [" << m.left << ","
          << m.top << " - " << m.right << "," << m.bottom << "] depth " << m.depth
          << (m.closed ? " closed" : "");
        if (!m.label.empty()) {
            s << " \"" << m.label << "\"";
        }
        s << "\n";
    }
    return s.str();
}

const MenuInfo* UiHarness::FindMenu(const std::string& label) const {
    // The tree is stored in a member so the returned pointer stays valid after the call. The next
    // FindMenu or ClickOn replaces it.
    treeCache = MenuTree();
    for (const MenuInfo& m : treeCache) {
        if (m.label == label) {
            return &m;
        }
    }
    return nullptr;
}

void UiHarness::LoadStartUpAssets() {
    if (!renderer) {
        return;
    }
    ScreenQuad loadingScreen;
    PreloadStartUpAssets(*renderer, loadingScreen);
}

bool UiHarness::Capture(const std::string& path) {
    if (screen != Screen::Window || !renderer) {
        return false;
    }
    std::error_code ec;
    // An older picture is removed first, so a file found at the end was written by this call. The
    // request itself only takes effect as the frames below are presented.
    std::filesystem::remove(path, ec);
    renderer->CaptureNextPresent(path);
    Frame();
    Frame();
    return std::filesystem::exists(path);
}
