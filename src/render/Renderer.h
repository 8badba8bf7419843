#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/VecMath.h"
#include "platform/api/Gfx.h"
#include "render/FontManager.h"

class Timer;
class TextureManager;
class SpriteBatch;
class Sprite;
class AnimationSheet;
class RenderCommand;

// "Renderer.ini" and its built-in defaults.
struct RendererSettingsData {
    int r_width = 800;
    int r_height = 600;
    int e_managed_textures = 1;
};
extern RendererSettingsData RendererSettings;

// Paces frames by waiting for a target frame time that adapts to slow frames.
struct FrameLimiterState {
    float targetFrameTime = 0.032f;
    int slowFrameCount = 0;
    std::unique_ptr<Timer> timer;
};

struct RasterSyncState {
    bool enabled = false;
    uint32_t lastScanLine = 0;
    uint32_t refreshHz = 60;
    plat::gfx::RasterStatus status;
};

struct WaterAnimationState {
    int frame = 0;
    float time = 0.0f;
};

// The level's colour map as [column][row] of ARGB cells, one per 128 x 128 world units; empty
// when the level has none. Written by the level loader, read by the backdrop tint.
extern std::vector<std::vector<uint32_t>> ColourMap;

// The one object that talks to the graphics device: settings, the device, textures, the sprite
// batch, the ocean backdrop and the per-frame queues.
class Renderer {
  public:
    // Makes the renderer on the game window; null (after telling the player) when no device
    // can be made.
    static Renderer* Create();

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool CreateDevice();
    static bool LoadSettings();
    // One "key value" per line; a key holding "//" marks a comment.
    static void ApplySettingsText(std::string_view text);
    static void ApplySetting(const std::string& key, const std::string& value);
    bool RecreateDevice();

    plat::gfx::Device* GetDevice() { return device.get(); }
    TextureManager* GetTextureManager();
    Timer* GetTimer() { return timer; }
    SpriteBatch* GetSpriteBatch() { return spriteBatch; }

    // Fonts and text: the first font made creates the font list; returns the font count.
    int AddFont(const char* face, int height, int flags);
    void QueueText(int wrapWidth, int font, float x, float y, uint32_t colour, const char* text, int flags);
    void QueueTextNoWrap(int font, float x, float y, uint32_t colour, const char* text, int flags);
    // Leaves the outputs as they were when the font does not exist.
    void MeasureText(int font, const char* text, int* width, int* height);
    // How many lines the wrapped text takes at this width; 0 without the font.
    int WrappedLineCount(int font, const char* text, int maxWidth);
    void AdvanceFontTime(float seconds);
    void DrawQueuedText();

    void SetTintColor(uint32_t rgb);
    void SetTintColorRGB(float r, float g, float b);
    void EnableAlphaBlend();
    void DisableAlphaBlend();

    // Paces, presents the previous picture and draws this frame; returns EndScene's result.
    int RenderFrame();
    void QueueRenderCommand(RenderCommand* command);
    void RunRenderCommands();

    // Builds the backdrop on its first call; places, tints and animates it.
    void UpdateBackdrop(const Vec3& position, float seconds, float rate);

    // Keeps a copy of the next presented picture (0xAARRGGBB rows, top-down); with a path, also
    // writes it there as a PNG.
    void CaptureNextPresent(const std::string& pngPath = std::string()) {
        captureRequested = true;
        capturePath = pngPath;
    }
    bool TakeCapture(std::vector<uint32_t>& argb, int& w, int& h);

    std::unique_ptr<plat::gfx::System> direct3d;
    std::unique_ptr<plat::gfx::Device> device;
    TextureManager* textureManager = nullptr;
    Timer* timer = nullptr;
    FontManager* fontManager = nullptr;
    SpriteBatch* spriteBatch = nullptr;
    Sprite* waterSprite = nullptr;
    Sprite* backscreenSprite = nullptr;
    Sprite* floorSprite = nullptr;
    TextQueue textQueue;
    std::deque<RenderCommand*> commandQueue;
    // Called each frame just before the queued commands and text are drawn, to look at them.
    std::function<void(const Renderer&)> onQueuesReady;
    bool backscreenOn = false;
    int width = 800, height = 600;
    float tint[3] = {0.0f, 0.0f, 0.0f};
    float clearColour[3] = {0.0f, 0.0f, 0.0f};

    FrameLimiterState frameLimiter;
    RasterSyncState rasterSync;
    WaterAnimationState waterAnimation;

  private:
    void LimitFrameRate();
    void PresentPrevious();
    void ReleaseDevice();

    std::unique_ptr<AnimationSheet> waterSheet;
    bool captureRequested = false;
    std::string capturePath;
    std::vector<uint32_t> capture;
    int captureW = 0, captureH = 0;
};

extern Renderer* RendererInstance;

// A colour channel on a 0..255 scale as the device takes it: truncated, then cut to 8 bits.
uint32_t ChannelByte(float c);
