/*
 * Sets up the graphics device and the objects built on it, takes them down again, and collects
 * texts and render commands until they are drawn. Create goes through CreateDevice, which reads
 * the settings, opens the device, then builds the texture manager and sprite batch on it and
 * publishes the renderer through a global pointer. Objects tied to a device have to go before it,
 * so the destructor and RecreateDevice both clear up ahead of ReleaseDevice.
 */
#include "render/Renderer.h"

#include <cmath>

#include "base/Debug.h"
#include "base/Timer.h"
#include "platform/api/Files.h"
#include "platform/pure/Crt.h"
#include "render/AnimationSheet.h"
#include "render/RenderCommand.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "render/TextureManager.h"

using namespace plat::gfx;

RendererSettingsData RendererSettings;
Renderer* RendererInstance = nullptr;

// Keeps the low byte of the truncated value, so channels wrap rather than clamp: 300.7 gives 44
// and -1 gives 255. The range test comes first because converting an out-of-range double to
// int32_t is undefined.
uint32_t ChannelByte(float c) {
    double t = std::trunc(static_cast<double>(c));
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) {
        t = 0.0;  // NaN or out of range: no meaningful low byte
    }
    return static_cast<uint32_t>(static_cast<int32_t>(t)) & 0xFFu;
}

Renderer* Renderer::Create() {
    auto* r = new Renderer();
    if (!r->CreateDevice()) {
        // direct3d is set only once CreateSystem has worked, so it decides whether there is an
        // object to report through. The report has to come before the delete, which releases it.
        if (r->direct3d) {
            r->direct3d->ReportFailure("The game could not start its graphics device");
        } else {
            DebugPrint("The game could not start its graphics system");
        }
        delete r;
        return nullptr;
    }
    return r;
}

Renderer::Renderer()
    : timer(new Timer()), width(RendererSettings.r_width), height(RendererSettings.r_height) {}

// The managers, sprites and batch go while the device still exists. The global pointers are
// cleared only when they name this renderer's own objects, so those of another renderer stay.
Renderer::~Renderer() {
    if (TextureManagerInstance && TextureManagerInstance == textureManager) {
        TextureManagerInstance = nullptr;
    }
    delete textureManager;
    textureManager = nullptr;
    delete timer;
    timer = nullptr;
    delete fontManager;
    fontManager = nullptr;
    textQueue.Clear();
    delete waterSprite;
    delete backscreenSprite;
    delete floorSprite;
    waterSheet.reset();
    delete spriteBatch;
    spriteBatch = nullptr;
    ReleaseDevice();
    // Transient commands belong to the queue; the others stay with their creators.
    for (RenderCommand* c : commandQueue) {
        if (c->IsTransient()) {
            delete c;
        }
    }
    commandQueue.clear();
    if (RendererInstance == this) {
        RendererInstance = nullptr;
    }
}

void Renderer::ReleaseDevice() {
    if (TextureManagerInstance && TextureManagerInstance == textureManager) {
        TextureManagerInstance = nullptr;
    }
    // The device goes before the system object that created it.
    device.reset();
    direct3d.reset();
}

bool Renderer::LoadSettings() {
    std::string text;
    if (!plat::ReadTextFile("Renderer.ini", text)) {
        DebugPrint(plat::FileExists("Renderer.ini")
                       ? "Renderer.ini cannot be read; the built-in settings stay"
                       : "Renderer.ini is missing; the built-in settings stay");
        return false;
    }
    ApplySettingsText(text);
    return true;
}

// An entry is a word and the rest of its line: "r_width 1024" gives the key r_width and the value
// " 1024", blank included. Empty lines are skipped, and a key with nothing after it gets an empty
// value.
void Renderer::ApplySettingsText(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (i < n) {
        while (i < n && blank(text[i])) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        size_t start = i;
        while (i < n && !blank(text[i])) {
            ++i;
        }
        std::string key(text.substr(start, std::min<size_t>(i - start, 255)));
        size_t lineEnd = text.find('\n', i);
        if (lineEnd == std::string_view::npos) {
            lineEnd = n;
        }
        std::string value(text.substr(i, std::min<size_t>(lineEnd - i, 2047)));
        // Stepping to the next line before the comment test lets the continue drop the whole line,
        // so "// r_width 800" sets nothing.
        i = lineEnd < n ? lineEnd + 1 : n;
        if (key.find("//") != std::string::npos) {
            continue;
        }
        ApplySetting(key, value);
    }
}

// Unknown keys are ignored. e_managed_textures is a switch, so 5 or -3 is stored as 1.
void Renderer::ApplySetting(const std::string& key, const std::string& value) {
    int v = plat::AtoiSaturating(value);
    if (key == "r_width") {
        RendererSettings.r_width = v;
    } else if (key == "r_height") {
        RendererSettings.r_height = v;
    } else if (key == "e_managed_textures") {
        RendererSettings.e_managed_textures = v != 0 ? 1 : 0;
    }
}

bool Renderer::CreateDevice() {
    LoadSettings();
    direct3d = CreateSystem();
    if (!direct3d) {
        return false;
    }
    DisplayMode mode;
    if (!direct3d->GetDisplayMode(mode)) {
        return false;
    }
    rasterSync.lastScanLine = mode.height - 1;
    rasterSync.refreshHz = mode.refreshHz > 0 ? mode.refreshHz : 60;
    Caps caps = direct3d->GetCaps();

    PresentParams params;
    params.backBufferWidth = static_cast<uint32_t>(width);
    params.backBufferHeight = static_cast<uint32_t>(height);
    params.backBufferFormat = mode.format;
    params.windowed = true;
    params.depthFormat = Format::D16;
    // Where the scan line can be read, PresentPrevious does the waiting itself; otherwise that is
    // left to the CopyVsync swap effect.
    if (caps.readScanline) {
        params.swapEffect = SwapEffect::Discard;
        rasterSync.enabled = true;
    } else {
        params.swapEffect = SwapEffect::CopyVsync;
        rasterSync.enabled = false;
    }
    device = direct3d->CreateDevice(params, true);
    // A device refused with true is asked for once more with false before creation fails.
    if (!device) {
        device = direct3d->CreateDevice(params, false);
    }
    if (!device) {
        return false;
    }
    RendererInstance = this;
    // This needs the device made above, and it also fills textureManager, which the sprite batch
    // is given below.
    TextureManagerInstance = GetTextureManager();

    spriteBatch = new SpriteBatch();
    // Without its buffer the batch could draw nothing; the renderer is then unusable.
    if (!spriteBatch->CreateVertexBuffer(*device, textureManager)) {
        return false;
    }
    return true;
}

bool Renderer::RecreateDevice() {
    delete textureManager;
    textureManager = nullptr;
    delete spriteBatch;
    spriteBatch = nullptr;
    // The fonts' buffers and textures belong to the old device: let them go before it does.
    if (fontManager) {
        fontManager->InvalidateAll();
    }
    ReleaseDevice();
    // A Renderer.ini that cannot be read ends the attempt here, before a device is asked for;
    // CreateDevice on its own carries on with the settings it has.
    bool made = LoadSettings() && CreateDevice();
    // The fonts follow the new device, or hold none when there is no device.
    if (fontManager) {
        fontManager->ResetDevice(device.get());
    }
    return made;
}

// Built on first use and bound to the device of that moment, so it has to be deleted whenever the
// device is replaced.
TextureManager* Renderer::GetTextureManager() {
    if (!textureManager) {
        textureManager = new TextureManager(device.get(), 0, 0, 0);
    }
    return textureManager;
}

// Returns the number of fonts, so a font just added has the index one below it. Without a device
// nothing is added and the count stays. RestoreAll is needed because adding gives a font its
// glyphs but no vertex buffer.
int Renderer::AddFont(const char* face, int height, int flags) {
    if (!fontManager) {
        fontManager = new FontManager();
        fontManager->SetDevice(device.get());
    }
    fontManager->AddFont(face, height, flags);
    return fontManager->RestoreAll();
}

void Renderer::QueueText(int wrapWidth, int font, float x, float y, uint32_t colour, const char* text,
                         int flags) {
    textQueue.Queue(wrapWidth, font, x, y, colour, text, flags);
}

void Renderer::QueueTextNoWrap(int font, float x, float y, uint32_t colour, const char* text, int flags) {
    textQueue.Queue(0, font, x, y, colour, text, flags);
}

// Without a font manager both outputs keep their values, so callers should set them beforehand.
void Renderer::MeasureText(int font, const char* text, int* width, int* height) {
    if (fontManager) {
        fontManager->MeasureText(font, text, width, height);
    }
}

int Renderer::WrappedLineCount(int font, const char* text, int maxWidth) {
    return fontManager ? fontManager->WrappedLineCount(font, text, maxWidth) : 0;
}

void Renderer::AdvanceFontTime(float seconds) {
    if (fontManager) {
        fontManager->AdvanceTime(seconds);
    }
}

// With no font manager this passes null, and DrawAll then empties the queue without drawing.
void Renderer::DrawQueuedText() {
    textQueue.DrawAll(fontManager);
}

// Splits 0xRRGGBB into channels from 0 to 255: 0x336699 becomes 51, 102 and 153.
void Renderer::SetTintColor(uint32_t rgb) {
    SetTintColorRGB(static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
                    static_cast<float>(rgb & 0xFF));
}

void Renderer::SetTintColorRGB(float r, float g, float b) {
    tint[0] = r;
    tint[1] = g;
    tint[2] = b;
    uint32_t rgb = ChannelByte(r) << 16 | ChannelByte(g) << 8 | ChannelByte(b);
    if (floorSprite) {
        floorSprite->SetColor(0xFF000000u | rgb);
    }
    if (backscreenOn) {
        for (int i = 0; i < 3; ++i) {
            // With the backscreen on the clear colour is clamped, so 300 becomes 255, where
            // ChannelByte alone would make it 44. fmax also turns a NaN into 0.
            clearColour[i] = std::fmin(std::fmax(tint[i], 0.0f), 255.0f);
        }
        if (backscreenSprite) {
            // The backscreen gets this fixed colour whatever the tint. The water takes the tint,
            // with alpha 0x32 here and 0x46 when the backscreen is off.
            backscreenSprite->SetColor(0xBE000014u);
        }
        if (waterSprite) {
            waterSprite->SetColor(0x32000000u | rgb);
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            clearColour[i] = tint[i];
        }
        if (waterSprite) {
            waterSprite->SetColor(0x46000000u | rgb);
        }
    }
    if (waterSprite && waterSprite->sheet) {
        waterSprite->sheet->additive = true;
    }
}

void Renderer::EnableAlphaBlend() {
    if (device) {
        device->SetRenderState(RS::AlphaBlendEnable, true);
    }
}

void Renderer::DisableAlphaBlend() {
    if (device) {
        device->SetRenderState(RS::AlphaBlendEnable, false);
    }
}

void Renderer::QueueRenderCommand(RenderCommand* command) {
    if (command) {
        commandQueue.push_back(command);
    }
}

// Runs the newest command first and pops it only after Execute, so a command must not queue
// another while it runs: pop_back would remove the newcomer instead. With no device the commands
// are dropped without running, but transient ones are still deleted.
void Renderer::RunRenderCommands() {
    while (!commandQueue.empty()) {
        RenderCommand* c = commandQueue.back();
        if (device) {
            c->Execute(*device);
        }
        commandQueue.pop_back();
        if (c->IsTransient()) {
            delete c;
        }
    }
}

// Hands a captured frame over once. An empty capture means there is none, and the outputs then
// keep their values.
bool Renderer::TakeCapture(std::vector<uint32_t>& argb, int& w, int& h) {
    if (capture.empty()) {
        return false;
    }
    argb = std::move(capture);
    // A moved-from vector is not guaranteed to be empty, and emptiness is what the next call
    // tests.
    capture.clear();
    w = captureW;
    h = captureH;
    return true;
}
