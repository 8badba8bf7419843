#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/Gfx.h"

// A device that draws nothing and remembers everything: every call as a line of text, and every
// draw with the state it was made under and the vertices it used. Tests check order and state
// with it, without a display.
namespace plat::gfx {

const char* Name(RS s);
const char* Name(TSS s);

struct DrawRecord {
    Prim prim = Prim::TriangleList;
    bool fromUserMemory = false;
    int firstVertex = 0;
    int primCount = 0;
    Texture* texture = nullptr;
    VertexFormat format = VertexFormat::None;
    int stride = 0;
    uint32_t renderStates[static_cast<int>(RS::Count)] = {};
    uint32_t stageStates[static_cast<int>(TSS::Count)] = {};
    Matrix transforms[static_cast<int>(TransformType::Count)] = {};
    std::vector<uint8_t> vertices;  // the bytes the draw read

    uint32_t State(RS s) const { return renderStates[static_cast<int>(s)]; }
    uint32_t Stage(TSS s) const { return stageStates[static_cast<int>(s)]; }
    int VertexCount() const;
    // The i-th vertex of the draw in its own layout.
    XyzVertex Xyz(int i) const;
    XyzRhwVertex XyzRhw(int i) const;
};

class RecordingTexture : public Texture {
  public:
    using Texture::Texture;
    int uploads = 0;

  protected:
    // Keeps what was sent, as a driver would, for the CPU copy to be made from.
    void Upload(const uint8_t* data) override {
        ++uploads;
        stored.assign(data, data + static_cast<size_t>(Pitch()) * height);
    }
    void Download(uint8_t* out) const override { std::copy(stored.begin(), stored.end(), out); }

  private:
    std::vector<uint8_t> stored;
};

class RecordingDevice : public Device {
  public:
    explicit RecordingDevice(const Caps& c = Caps{}) { caps = c; }

    void DrawPrimitive(Prim p, int firstVertex, int primCount) override;
    void DrawPrimitiveUP(Prim p, int primCount, const void* vertices, int stride) override;
    void Clear(bool target, bool zbuffer, uint32_t argb, float z) override;
    bool BeginScene() override;
    bool EndScene() override;
    void Present() override;
    bool GetRasterStatus(RasterStatus& out) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes) override;
    std::unique_ptr<Texture> CreateTexture(uint32_t w, uint32_t h, Format f, Pool p,
                                           const void* texels = nullptr) override;
    bool ReadBackBuffer(std::vector<uint32_t>& argb, int& w, int& h) override;

    // Every call, in order, e.g. "RS DestBlend 1", "TSS ColorOp 3", "Lock", "Unlock",
    // "Draw TriangleList 0 2", "DrawUP TriangleStrip 2", "Clear ff00001e 1", "Present".
    std::vector<std::string> log;
    std::vector<DrawRecord> draws;
    int presents = 0;
    int clears = 0;
    int locks = 0;
    uint32_t lastClearColour = 0;
    bool clearedTarget = false, clearedDepth = false;

    // Raster emulation for tests: GetRasterStatus answers with these lines in turn (the last
    // one repeats); empty means "not supported".
    std::vector<uint32_t> scanLines;
    size_t scanLineReads = 0;
    bool failVertexBuffers = false;

    // Lines of the log that start with prefix.
    std::vector<std::string> LogLines(const std::string& prefix) const;
    void ClearLog() {
        log.clear();
        draws.clear();
    }

  protected:
    void OnRenderState(RS s, uint32_t v) override;
    void OnTextureStageState(TSS s, uint32_t v) override;
    void OnTransform(TransformType t, const Matrix&) override;
    void OnStreamSource(VertexBuffer* vb, int stride) override;
    void OnVertexFormat(VertexFormat f) override;
    void OnTexture(Texture* t) override;

  private:
    friend class RecordingVertexBuffer;
    DrawRecord Snapshot() const;
};

class RecordingSystem : public System {
  public:
    bool GetDisplayMode(DisplayMode& out) override;
    Caps GetCaps() override { return caps; }
    std::unique_ptr<Device> CreateDevice(const PresentParams& params, bool hardwareVertexProcessing) override;

    DisplayMode mode{1024, 768, 60, Format::X8R8G8B8};
    bool failDisplayMode = false;
    Caps caps;
    int failCreates = 0;  // the first this many CreateDevice calls fail
    std::vector<PresentParams> createdWith;
    std::vector<bool> hardwareRequests;
    bool failVertexBuffers = false;
};

}  // namespace plat::gfx
