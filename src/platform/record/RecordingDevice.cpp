/*
 * Records graphics calls in place of drawing. Calls add lines to a text log in the order they
 * happen, and a draw also stores a DrawRecord holding the state in force and a copy of its
 * vertices. Buffers write their locks to the same log, so a lock can be placed before or after a
 * draw. RecordingSystem creates the devices, notes what was asked for and can be told to fail.
 */
#include "platform/record/RecordingDevice.h"

#include <cstdio>
#include <cstring>

namespace plat::gfx {

// The enumerator's value is the index, so the names must stay in the order of RS. A new state
// needs its name at the same position, because the range check goes by RS::Count and not by the
// table's length.
const char* Name(RS s) {
    static const char* names[] = {"ZEnable",
                                  "ZFunc",
                                  "ZWriteEnable",
                                  "AlphaTestEnable",
                                  "AlphaFunc",
                                  "AlphaRef",
                                  "AlphaBlendEnable",
                                  "SrcBlend",
                                  "DestBlend",
                                  "CullMode",
                                  "FillMode",
                                  "ShadeMode",
                                  "StencilEnable",
                                  "Clipping",
                                  "Lighting",
                                  "Ambient",
                                  "AmbientMaterialSource",
                                  "SpecularEnable"};
    int i = static_cast<int>(s);
    return i >= 0 && i < static_cast<int>(RS::Count) ? names[i] : "?";
}

const char* Name(TSS s) {
    static const char* names[] = {"ColorOp",   "ColorArg1", "ColorArg2", "AlphaOp",
                                  "AlphaArg1", "AlphaArg2", "MinFilter", "MagFilter"};
    int i = static_cast<int>(s);
    return i >= 0 && i < static_cast<int>(TSS::Count) ? names[i] : "?";
}

namespace {
const char* PrimName(Prim p) {
    return p == Prim::TriangleList ? "TriangleList" : "TriangleStrip";
}

// Two triangles take 6 vertices as a list and 4 as a strip. The test for zero matters for strips,
// which would otherwise count 2 vertices for no triangles.
int VerticesFor(Prim p, int primCount) {
    if (primCount <= 0) {
        return 0;
    }
    return p == Prim::TriangleList ? primCount * 3 : primCount + 2;
}
}  // namespace

int DrawRecord::VertexCount() const {
    return VerticesFor(prim, primCount);
}

// i counts from the first vertex drawn, not from the start of the buffer. An index past the end,
// or a stride smaller than the vertex, gives zeros. memcpy is used because the recorded bytes need
// not be aligned for the type.
XyzVertex DrawRecord::Xyz(int i) const {
    XyzVertex v{};
    size_t at = static_cast<size_t>(i) * static_cast<size_t>(stride);
    if (stride >= static_cast<int>(sizeof v) && at + sizeof v <= vertices.size()) {
        std::memcpy(&v, vertices.data() + at, sizeof v);
    }
    return v;
}

// Reads the same bytes as Xyz in another layout. The recorded format is not consulted, so the
// caller picks the reader that fits.
XyzRhwVertex DrawRecord::XyzRhw(int i) const {
    XyzRhwVertex v{};
    size_t at = static_cast<size_t>(i) * static_cast<size_t>(stride);
    if (stride >= static_cast<int>(sizeof v) && at + sizeof v <= vertices.size()) {
        std::memcpy(&v, vertices.data() + at, sizeof v);
    }
    return v;
}

// Keeps a reference to the device for its log and lock count, so it must not be locked or unlocked
// after the device is gone.
class RecordingVertexBuffer : public VertexBuffer {
  public:
    RecordingVertexBuffer(RecordingDevice& d, size_t bytes) : VertexBuffer(bytes), device(d) {}

  protected:
    void OnLock() override {
        ++device.locks;
        device.log.push_back("Lock");
        // Discarded contents are garbage: make stale reads visible in tests.
        std::memset(shadow.data(), 0xCD, shadow.size());
    }
    void OnUnlock() override { device.log.push_back("Unlock"); }

  private:
    RecordingDevice& device;
};

// Copies the states and transforms, so later changes do not reach a stored draw. The primitive,
// counts and vertices are left for the draw call to fill in.
DrawRecord RecordingDevice::Snapshot() const {
    DrawRecord r;
    r.texture = texture;
    r.format = vertexFormat;
    r.stride = streamStride;
    std::memcpy(r.renderStates, renderStates, sizeof renderStates);
    std::memcpy(r.stageStates, stageStates, sizeof stageStates);
    for (int i = 0; i < static_cast<int>(TransformType::Count); ++i) {
        r.transforms[i] = transforms[i];
    }
    return r;
}

void RecordingDevice::DrawPrimitive(Prim p, int firstVertex, int primCount) {
    char line[96];
    std::snprintf(line, sizeof line, "Draw %s %d %d", PrimName(p), firstVertex, primCount);
    log.push_back(line);
    DrawRecord r = Snapshot();
    r.prim = p;
    r.firstVertex = firstVertex;
    r.primCount = primCount;
    // The draw is recorded even if its vertices cannot be read; they then stay empty. A strip of 2
    // triangles from vertex 4 with stride 16 starts at byte 64, takes 64 bytes and needs a buffer
    // of at least 128.
    if (stream && streamStride > 0 && firstVertex >= 0) {
        size_t from = static_cast<size_t>(firstVertex) * static_cast<size_t>(streamStride);
        size_t bytes = static_cast<size_t>(VerticesFor(p, primCount)) * static_cast<size_t>(streamStride);
        if (from + bytes <= stream->Size()) {
            r.vertices.assign(stream->Data() + from, stream->Data() + from + bytes);
        }
    }
    draws.push_back(std::move(r));
}

void RecordingDevice::DrawPrimitiveUP(Prim p, int primCount, const void* vertices, int stride) {
    char line[96];
    std::snprintf(line, sizeof line, "DrawUP %s %d", PrimName(p), primCount);
    log.push_back(line);
    DrawRecord r = Snapshot();
    r.prim = p;
    r.fromUserMemory = true;
    r.primCount = primCount;
    // Replaces the stream's stride taken by Snapshot with that of the caller's data.
    r.stride = stride;
    if (vertices && stride > 0) {
        const uint8_t* b = static_cast<const uint8_t*>(vertices);
        // The bytes are copied, so the caller may reuse its memory at once. It must hold as many
        // vertices as the primitive count calls for.
        r.vertices.assign(b,
                          b + static_cast<size_t>(VerticesFor(p, primCount)) * static_cast<size_t>(stride));
    }
    draws.push_back(std::move(r));
    // As in Direct3D, drawing from user memory unsets the stream. A DrawPrimitive that follows
    // without setting it again records no vertices. No log line marks this.
    stream = nullptr;
    streamStride = 0;
}

// The log line leaves out which surfaces were cleared; the fields hold that, for the latest call
// only.
void RecordingDevice::Clear(bool target, bool zbuffer, uint32_t argb, float z) {
    char line[64];
    std::snprintf(line, sizeof line, "Clear %08x %g", argb, static_cast<double>(z));
    log.push_back(line);
    ++clears;
    lastClearColour = argb;
    clearedTarget = target;
    clearedDepth = zbuffer;
}

bool RecordingDevice::BeginScene() {
    log.push_back("BeginScene");
    return true;
}

bool RecordingDevice::EndScene() {
    log.push_back("EndScene");
    return true;
}

void RecordingDevice::Present() {
    log.push_back("Present");
    ++presents;
}

// Plays back scanLines one per call and then repeats the last: 10, 200 reads as 10, 200, 200. With
// no lines set it fails and counts no read.
bool RecordingDevice::GetRasterStatus(RasterStatus& out) {
    if (scanLines.empty()) {
        return false;
    }
    size_t i = scanLineReads < scanLines.size() ? scanLineReads : scanLines.size() - 1;
    ++scanLineReads;
    out.scanLine = scanLines[i];
    out.inVBlank = false;
    return true;
}

std::unique_ptr<VertexBuffer> RecordingDevice::CreateVertexBuffer(size_t bytes) {
    // Logged before the failure test, so refused requests show up as well.
    log.push_back("CreateVertexBuffer " + std::to_string(bytes));
    if (failVertexBuffers) {
        return nullptr;
    }
    return std::make_unique<RecordingVertexBuffer>(*this, bytes);
}

std::unique_ptr<Texture> RecordingDevice::CreateTexture(uint32_t w, uint32_t h, Format f, Pool p,
                                                        const void* texels) {
    log.push_back("CreateTexture " + std::to_string(w) + "x" + std::to_string(h) + " " +
                  std::to_string(static_cast<uint32_t>(f)));
    if (w == 0 || h == 0) {
        return nullptr;
    }
    auto t = std::make_unique<RecordingTexture>(w, h, f, p);
    InitTexture(*t, texels);
    return t;
}

// There are no pixels to return, so it reports failure and a size of 0 by 0.
bool RecordingDevice::ReadBackBuffer(std::vector<uint32_t>&, int& w, int& h) {
    w = h = 0;
    return false;
}

std::vector<std::string> RecordingDevice::LogLines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log) {
        // An empty prefix matches every line. Draw also matches the DrawUP lines; with a blank
        // after it, it picks only draws from a buffer.
        if (l.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(l);
        }
    }
    return out;
}

void RecordingDevice::OnRenderState(RS s, uint32_t v) {
    log.push_back(std::string("RS ") + Name(s) + " " + std::to_string(v));
}

void RecordingDevice::OnTextureStageState(TSS s, uint32_t v) {
    log.push_back(std::string("TSS ") + Name(s) + " " + std::to_string(v));
}

// The matrix is not logged; its values are found in the transforms of the next draw's record. The
// type indexes the names directly, so it must be one of these three.
void RecordingDevice::OnTransform(TransformType t, const Matrix&) {
    static const char* names[] = {"World", "View", "Projection"};
    log.push_back(std::string("Transform ") + names[static_cast<int>(t)]);
}

void RecordingDevice::OnStreamSource(VertexBuffer* vb, int stride) {
    log.push_back(std::string("Stream ") + (vb ? "buffer " : "none ") + std::to_string(stride));
}

void RecordingDevice::OnVertexFormat(VertexFormat f) {
    char line[32];
    std::snprintf(line, sizeof line, "Format %x", static_cast<unsigned>(f));
    log.push_back(line);
}

void RecordingDevice::OnTexture(Texture* t) {
    log.push_back(t ? "Texture set" : "Texture none");
}

// On failure the caller's mode is left unchanged.
bool RecordingSystem::GetDisplayMode(DisplayMode& out) {
    if (failDisplayMode) {
        return false;
    }
    out = mode;
    return true;
}

std::unique_ptr<Device> RecordingSystem::CreateDevice(const PresentParams& params,
                                                      bool hardwareVertexProcessing) {
    // Both lists grow before the failure test, so they include failed attempts and entries with
    // the same index belong together.
    createdWith.push_back(params);
    hardwareRequests.push_back(hardwareVertexProcessing);
    // Fails that many calls and then recovers: with 2, the third call returns a device.
    if (failCreates > 0) {
        --failCreates;
        return nullptr;
    }
    auto d = std::make_unique<RecordingDevice>(caps);
    // Copied at creation, so changing the system's flag later does not affect devices already
    // made.
    d->failVertexBuffers = failVertexBuffers;
    return d;
}

}  // namespace plat::gfx
