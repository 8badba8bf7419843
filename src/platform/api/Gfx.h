#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/pure/Matrix.h"

// The graphics device the renderer talks to: a small fixed-function device with exactly the
// states, resources and draws the game uses. Two backends: OpenGL 3.3 core (GlDevice.h) and a
// recorder for tests (RecordingDevice.h). States stay set until set again, across draws and
// frames; a state set between two draws affects only the later one.
namespace plat::gfx {

// Format codes are stored in the glyph-cache files, so their values are fixed.
enum class Format : uint32_t {
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    A4R4G4B4 = 26,
    D16 = 80,
    DXT3 = 0x33545844,
};
// The value of the "e_managed_textures" setting: managed textures keep a CPU copy and can be
// locked; default-pool textures cannot.
enum class Pool : uint32_t { Default = 0, Managed = 1 };

enum class RS : int {
    ZEnable,
    ZFunc,
    ZWriteEnable,
    AlphaTestEnable,
    AlphaFunc,
    AlphaRef,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    FillMode,
    ShadeMode,
    StencilEnable,
    Clipping,
    Lighting,
    Ambient,
    AmbientMaterialSource,
    SpecularEnable,
    Count
};
enum class Cmp : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class Blend : uint32_t { Zero, One, SrcAlpha, InvSrcAlpha };
enum class Cull : uint32_t { None, CW, CCW };
enum class Fill : uint32_t { Point, Wireframe, Solid };
enum class Shade : uint32_t { Flat, Gouraud };
enum class MaterialSource : uint32_t { Material, Color1, Color2 };

enum class TSS : int {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    MinFilter,
    MagFilter,
    Count
};
enum class TexOp : uint32_t { Disable, SelectArg1, SelectArg2, Modulate };
enum class TexArg : uint32_t { Diffuse, Current, Texture };
enum class TexFilter : uint32_t { None, Point, Linear };

enum class TransformType : int { World, View, Projection, Count };
// Position, colour, uv (24 bytes) and pre-transformed position with rhw, colour, uv (28 bytes).
enum class VertexFormat : uint32_t { None = 0, XyzDiffuseTex1 = 0x142, XyzRhwDiffuseTex1 = 0x144 };
enum class Prim : uint32_t { TriangleList, TriangleStrip };
enum class SwapEffect : uint32_t { Discard, CopyVsync };

struct Caps {
    bool readScanline = false;
    uint32_t maxTextureWidth = 2048;
};
struct DisplayMode {
    uint32_t width = 0, height = 0, refreshHz = 0;
    Format format = Format::X8R8G8B8;
};
struct RasterStatus {
    bool inVBlank = false;
    uint32_t scanLine = 0;
};
struct LockedRect {
    void* bits = nullptr;
    int pitch = 0;
};
struct LevelDesc {
    uint32_t width = 0, height = 0;
    Format format = Format::Unknown;
};
struct PresentParams {
    uint32_t backBufferWidth = 800, backBufferHeight = 600;
    Format backBufferFormat = Format::X8R8G8B8;
    SwapEffect swapEffect = SwapEffect::CopyVsync;
    bool windowed = true;
    Format depthFormat = Format::D16;
};

// Vertex layouts as they sit in a buffer; colour is 0xAARRGGBB.
struct XyzVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct XyzRhwVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(XyzVertex) == 24);
static_assert(sizeof(XyzRhwVertex) == 28);

// Texel layouts the device keeps: A8R8G8B8, X8R8G8B8 and DXT3 as 32-bit 0xAARRGGBB (DXT3 with
// its alpha already cut to 4 bits by the loader), A4R4G4B4 as 16-bit 0xARGB.
int BytesPerTexel(Format f);

class Texture {
  public:
    Texture(uint32_t w, uint32_t h, Format f, Pool p);
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Level 0, the whole surface. Fails for default-pool textures and while already locked.
    bool LockRect(LockedRect& out, bool readOnly);
    void UnlockRect();
    LevelDesc GetLevelDesc() const { return LevelDesc{width, height, format}; }
    Pool GetPool() const { return pool; }
    int Pitch() const { return static_cast<int>(width) * BytesPerTexel(format); }

    // The CPU copy (managed pool only; empty otherwise). It is made from the backend's copy
    // when first asked for, here or by a lock: most textures are never locked, and keeping
    // every picture twice from the start would double what the textures take.
    const std::vector<uint8_t>& Texels() const;

  protected:
    friend class Device;
    // Sends texels (pitch = Pitch()) to the backend's copy.
    virtual void Upload(const uint8_t* data) = 0;
    // Reads the backend's copy back into out (Pitch() * height bytes, as uploaded).
    virtual void Download(uint8_t* out) const = 0;
    void SetInitial(const uint8_t* data);

    uint32_t width, height;
    Format format;
    Pool pool;
    mutable std::vector<uint8_t> texels;
    bool locked = false;
    bool lockedReadOnly = false;
};

// A dynamic, write-only buffer. Lock always discards: it returns storage whose old contents
// must not be read, and the data written is what draws after the unlock see.
class VertexBuffer {
  public:
    explicit VertexBuffer(size_t bytes) : shadow(bytes) {}
    virtual ~VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    void* LockDiscard();
    // written: how many bytes from the start the lock filled (all of them unless told).
    void Unlock(size_t written = SIZE_MAX);
    size_t Size() const { return shadow.size(); }
    bool IsLocked() const { return locked; }
    const uint8_t* Data() const { return shadow.data(); }

  protected:
    virtual void OnLock() {}
    virtual void OnUnlock() {}
    std::vector<uint8_t> shadow;
    size_t filled = 0;  // bytes the last lock filled
    bool locked = false;
};

class Device {
  public:
    Device();
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void SetRenderState(RS s, uint32_t value);
    void SetRenderState(RS s, bool on) { SetRenderState(s, on ? 1u : 0u); }
    template <class E>
    requires std::is_enum_v<E>
    void SetRenderState(RS s, E value) { SetRenderState(s, static_cast<uint32_t>(value)); }
    uint32_t GetRenderState(RS s) const { return renderStates[static_cast<int>(s)]; }

    // Stage 0 only; other stages stay disabled.
    void SetTextureStageState(int stage, TSS s, uint32_t value);
    template <class E>
    requires std::is_enum_v<E>
    void SetTextureStageState(int stage, TSS s, E value) {
        SetTextureStageState(stage, s, static_cast<uint32_t>(value));
    }
    uint32_t GetTextureStageState(TSS s) const { return stageStates[static_cast<int>(s)]; }

    void SetTransform(TransformType t, const Matrix& m);
    const Matrix& GetTransform(TransformType t) const { return transforms[static_cast<int>(t)]; }

    void SetStreamSource(VertexBuffer* vb, int stride);
    void SetVertexFormat(VertexFormat f);
    void SetTexture(int stage, Texture* t);
    Texture* GetTexture() const { return texture; }
    VertexBuffer* GetStreamSource() const { return stream; }
    int GetStreamStride() const { return streamStride; }
    VertexFormat GetVertexFormat() const { return vertexFormat; }

    // Triangles from the stream source, starting at a vertex.
    virtual void DrawPrimitive(Prim p, int firstVertex, int primCount) = 0;
    // Triangles from caller memory; the stream source is unset afterwards.
    virtual void DrawPrimitiveUP(Prim p, int primCount, const void* vertices, int stride) = 0;
    // Clears the whole back buffer whatever the depth-write state is.
    virtual void Clear(bool target, bool zbuffer, uint32_t argb, float z) = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual void Present() = 0;
    // False where the display cannot report its scan line.
    virtual bool GetRasterStatus(RasterStatus& out) = 0;

    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes) = 0;
    // texels (optional) fill the texture at creation, laid out with the texture's pitch; this
    // is how default-pool textures get their contents.
    virtual std::unique_ptr<Texture> CreateTexture(uint32_t w, uint32_t h, Format f, Pool p,
                                                   const void* texels = nullptr) = 0;

    // Reads the back buffer as it is now: rows top-down, 0xAARRGGBB with alpha 0xFF.
    virtual bool ReadBackBuffer(std::vector<uint32_t>& argb, int& w, int& h) = 0;
    // Reads the back buffer as presenting it would show it: stretched over the window's whole
    // client area, at that area's size. False where there is no window.
    virtual bool ReadWindow(std::vector<uint32_t>&, int&, int&) { return false; }

    const Caps& GetCaps() const { return caps; }

    // Waits until every draw issued so far has finished (benchmarks).
    virtual void Finish() {}

  protected:
    virtual void OnRenderState(RS, uint32_t) {}
    virtual void OnTextureStageState(TSS, uint32_t) {}
    virtual void OnTransform(TransformType, const Matrix&) {}
    virtual void OnStreamSource(VertexBuffer*, int) {}
    virtual void OnVertexFormat(VertexFormat) {}
    virtual void OnTexture(Texture*) {}
    static void InitTexture(Texture& t, const void* texels) {
        t.SetInitial(static_cast<const uint8_t*>(texels));
    }

    uint32_t renderStates[static_cast<int>(RS::Count)];
    uint32_t stageStates[static_cast<int>(TSS::Count)];
    Matrix transforms[static_cast<int>(TransformType::Count)];
    VertexBuffer* stream = nullptr;
    int streamStride = 0;
    VertexFormat vertexFormat = VertexFormat::None;
    Texture* texture = nullptr;
    Caps caps;
};

// The adapter: what the display is and what a device could do, and the device itself.
class System {
  public:
    virtual ~System() = default;
    virtual bool GetDisplayMode(DisplayMode& out) = 0;
    virtual Caps GetCaps() = 0;
    // Null on failure; hardwareVertexProcessing is a hint a backend may ignore.
    virtual std::unique_ptr<Device> CreateDevice(const PresentParams& params,
                                                 bool hardwareVertexProcessing) = 0;
    // Tells the player why no device could be made (stderr and a message box on the real
    // system), with the reason of the last failure.
    virtual void ReportFailure(const char* what) { (void)what; }
};

// The system the renderer creates, from the installed drivers (platform/api/Drivers.h).
std::unique_ptr<System> CreateSystem();

}  // namespace plat::gfx
