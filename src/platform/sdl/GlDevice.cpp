// The graphics device on OpenGL 3.3 core: shader programs reproduce the fixed-function subset the
// game uses, states are applied lazily at draw time from the device's state block.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/api/Debug.h"
#include "platform/api/Gfx.h"
#include "platform/sdl/GlDevice.h"
#include "platform/sdl/SdlInternal.h"

namespace plat::gfx {

namespace {

// Each combination of the stage and alpha-test states in use gets its own program, with the
// choices compiled in as constants; only the alpha reference and the transforms are uniforms.
const char* kVertexShader = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUV;
uniform mat4 uTransform;
uniform vec2 uViewport;
out vec4 vColour;
out vec2 vUV;
const float kNudge = 1.0 / 128.0;
void main() {
#if PRE
    float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;
    // Pixel centres sit on whole coordinates in the game's screen space; the small nudge up and
    // left makes an edge through a centre cover it on the top and left sides only.
    vec2 p = aPos.xy + vec2(0.5 - kNudge);
    vec2 ndc = vec2(p.x * 2.0 / uViewport.x - 1.0, 1.0 - p.y * 2.0 / uViewport.y);
    gl_Position = vec4(ndc * w, (2.0 * aPos.z - 1.0) * w, w);
#else
    vec4 c = uTransform * vec4(aPos.xyz, 1.0);
    c.z = 2.0 * c.z - c.w;
    c.x += c.w * (1.0 - 2.0 * kNudge) / uViewport.x;
    c.y -= c.w * (1.0 - 2.0 * kNudge) / uViewport.y;
    gl_Position = c;
#endif
    vColour = aColour;
    vUV = aUV;
}
)";

const char* kFragmentShader = R"(
in vec4 vColour;
in vec2 vUV;
uniform sampler2D uTex;
uniform int uAlphaRef;
out vec4 fragColour;
#define ARG(a) ((a) == 2 ? t : d)
void main() {
#if HAS_TEX
    vec4 t = texture(uTex, vUV);
#else
    vec4 t = vec4(1.0);
#endif
    vec4 d = vColour;
#if COLOR_OP == 1
    vec3 rgb = ARG(COLOR_ARG1).rgb;
#elif COLOR_OP == 2
    vec3 rgb = ARG(COLOR_ARG2).rgb;
#elif COLOR_OP == 3
    vec3 rgb = ARG(COLOR_ARG1).rgb * ARG(COLOR_ARG2).rgb;
#else
    vec3 rgb = d.rgb;
#endif
#if ALPHA_OP == 1
    float a = ARG(ALPHA_ARG1).a;
#elif ALPHA_OP == 2
    float a = ARG(ALPHA_ARG2).a;
#elif ALPHA_OP == 3
    float a = ARG(ALPHA_ARG1).a * ARG(ALPHA_ARG2).a;
#else
    float a = d.a;
#endif
#if ALPHA_TEST
    int a8 = int(floor(a * 255.0 + 0.5));
#if ALPHA_FUNC == 0
    discard;
#elif ALPHA_FUNC == 1
    if (!(a8 < uAlphaRef)) discard;
#elif ALPHA_FUNC == 2
    if (!(a8 == uAlphaRef)) discard;
#elif ALPHA_FUNC == 3
    if (!(a8 <= uAlphaRef)) discard;
#elif ALPHA_FUNC == 4
    if (!(a8 > uAlphaRef)) discard;
#elif ALPHA_FUNC == 5
    if (!(a8 != uAlphaRef)) discard;
#elif ALPHA_FUNC == 6
    if (!(a8 >= uAlphaRef)) discard;
#endif
#endif
    fragColour = vec4(rgb, a);
}
)";

// The choices that select one shader program. Pack turns them into the lookup key and Defines into
// the #define lines both shaders start with, so a new field has to be added to both, or two
// different programs would share a key.
struct ProgramKey {
    int pre, hasTex, colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, alphaTest, alphaFunc;
    // The fields must not overlap: one bit each for pre, hasTex and alphaTest, two for an
    // operation or argument, three for alphaFunc. For example pre 1, hasTex 1, colorOp 3 and
    // colorArg1 2 with the rest 0 give 1 + 2 + 12 + 32 = 47.
    uint32_t Pack() const {
        return static_cast<uint32_t>(pre | hasTex << 1 | colorOp << 2 | colorArg1 << 4 | colorArg2 << 6 |
                                     alphaOp << 8 | alphaArg1 << 10 | alphaArg2 << 12 | alphaTest << 14 |
                                     alphaFunc << 15);
    }
    std::string Defines() const {
        // GLSL wants #version before everything else, so it is written here and the shader texts
        // themselves have none.
        std::string d = "#version 330 core\n";
        auto def = [&d](const char* n, int v) {
            d += std::string("#define ") + n + " " + std::to_string(v) + "\n";
        };
        def("PRE", pre);
        def("HAS_TEX", hasTex);
        def("COLOR_OP", colorOp);
        def("COLOR_ARG1", colorArg1);
        def("COLOR_ARG2", colorArg2);
        def("ALPHA_OP", alphaOp);
        def("ALPHA_ARG1", alphaArg1);
        def("ALPHA_ARG2", alphaArg2);
        def("ALPHA_TEST", alphaTest);
        def("ALPHA_FUNC", alphaFunc);
        return d;
    }
};

// The table is in the same order as the ALPHA_FUNC branches of the fragment shader, so depth and
// alpha comparisons read a state value alike: 3 is less-or-equal in both. Values of 8 and above
// count as always.
GLenum GlCmp(uint32_t c) {
    static const GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c < 8 ? table[c] : GL_ALWAYS;
}

// Blend factors outside the four cases fall through to GL_ONE.
GLenum GlBlend(uint32_t b) {
    switch (static_cast<Blend>(b)) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Cleared when the context goes, so late releases of textures and buffers skip GL.
struct ContextLife {
    // The device, its textures and its vertex buffers share one of these through shared_ptr, so
    // the flag can still be read after the device is gone.
    bool alive = true;
};

// A texture whose pixels live in a GL texture object. Upload and Download move the whole image in
// the layout of its Format. Creating or uploading one changes the current texture binding, which
// is why Prepare binds the draw's texture again each time.
class GlTexture : public Texture {
  public:
    GlTexture(uint32_t w, uint32_t h, Format f, Pool p, std::shared_ptr<ContextLife> l)
        : Texture(w, h, f, p), life(std::move(l)) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Upload fills level 0 alone, so the mip chain is declared to end there.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (f == Format::X8R8G8B8) {
            // The top byte of this format is not an alpha value, so sampling reads it as 1. The
            // swizzle affects shaders only; Download still returns the stored byte.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
    }
    // A GL delete needs the context the name belongs to. Once that is gone the texture went with
    // it, and there is nothing left to release.
    ~GlTexture() override {
        if (life->alive && name) {
            glDeleteTextures(1, &name);
        }
    }
    GLuint Name() const { return name; }

  protected:
    void Upload(const uint8_t* data) override {
        if (!life->alive) {
            return;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows are read without padding. A 16-bit texture 3 wide has 6-byte rows, which GL's
        // default alignment of 4 would take to be 8 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // BGRA with a REV type reads each texel as one number with alpha in the top bits and blue
        // in the lowest. The 16-bit texel 0xF00F is therefore opaque blue.
        GLenum type =
            format == Format::A4R4G4B4 ? GL_UNSIGNED_SHORT_4_4_4_4_REV : GL_UNSIGNED_INT_8_8_8_8_REV;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_BGRA, type, data);
    }
    // The same layout back; 4-bit channels stored in 8 come back as they went in.
    void Download(uint8_t* out) const override {
        if (!life->alive) {
            // out is left as it was when the context has gone.
            return;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        GLenum type =
            format == Format::A4R4G4B4 ? GL_UNSIGNED_SHORT_4_4_4_4_REV : GL_UNSIGNED_INT_8_8_8_8_REV;
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, type, out);
    }

  private:
    GLuint name = 0;
    std::shared_ptr<ContextLife> life;
};

// A vertex buffer with two copies: shadow in ordinary memory and a GL store that follows it.
// uploaded tells how many bytes from the start the store has received since the last lock or
// unlock. DrawPrimitive calls Need before each draw, so the store is brought up to date only as
// far as a draw asks.
class GlVertexBuffer : public VertexBuffer {
  public:
    GlVertexBuffer(size_t bytes, std::shared_ptr<ContextLife> l) : VertexBuffer(bytes), life(std::move(l)) {
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    }
    ~GlVertexBuffer() override {
        if (life->alive && name) {
            glDeleteBuffers(1, &name);
        }
    }
    GLuint Name() const { return name; }

    // Sends the buffer's contents once per lock, with the first draw that needs them, into a
    // fresh store. Sending only each draw's part would write into a store the draws before it
    // still read, and the driver would have to wait for them.
    void Need(size_t end) {
        // A draw may ask for more than the buffer holds; the copy stops at the end of shadow.
        end = std::min(end, shadow.size());
        if (end <= uploaded) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, name);
        // Say the buffer has 1000 bytes and filled is 600. A first draw ending at 200 sends 600
        // bytes, a second ending at 500 sends nothing, and a third ending at 800 sends the 200
        // bytes from offset 600.
        if (uploaded == 0) {
            uploaded = std::max(end, filled);
            // Passing no data gives the buffer a new store under the same name. Draws already
            // queued keep the old one, and attribute pointers set earlier stay valid.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow.size()), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uploaded), shadow.data());
            return;
        }
        // Drawing past what the lock said it filled: the rest, as before.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uploaded),
                        static_cast<GLsizeiptr>(end - uploaded), shadow.data() + uploaded);
        uploaded = end;
    }

  protected:
    // Both ends of a lock reset the count. A draw made while the buffer is still locked may send
    // half-written contents, and the reset at unlock makes the next draw send them again.
    void OnLock() override { uploaded = 0; }
    void OnUnlock() override { uploaded = 0; }

  private:
    GLuint name = 0;
    size_t uploaded = 0;
    std::shared_ptr<ContextLife> life;
};

// The device itself. State setters only mark things as changed; a draw first gets its vertices
// into a GL buffer, then calls Prepare to bring texture, fixed states, program and uniforms up to
// date, then BindAttributes, then draws. Drawing goes to the target ChooseTarget picked, and
// Present shows it and picks again. Several fields mirror what GL has bound, so code that changes
// GL state behind them must put it back or mark it dirty.
class GlDevice : public Device {
  public:
    GlDevice(SDL_Window* w, SDL_GLContext c, const PresentParams& p)
        : window(w), context(c), params(p), life(std::make_shared<ContextLife>()) {}

    // Names are tested because a Setup that failed part of the way leaves the later ones at 0. The
    // device owns the context but not the window.
    ~GlDevice() override {
        for (auto& [key, p] : programs) {
            glDeleteProgram(p.id);
        }
        if (vao) {
            glDeleteVertexArrays(1, &vao);
        }
        if (upBuffer) {
            glDeleteBuffers(1, &upBuffer);
        }
        if (sampler) {
            glDeleteSamplers(1, &sampler);
        }
        if (frame) {
            glDeleteFramebuffers(1, &frame);
            glDeleteRenderbuffers(2, frameStores);
        }
        // The order matters: the flag goes down before the context does, so textures and buffers
        // released later make no GL calls.
        life->alive = false;
        SDL_GL_DeleteContext(context);
    }

    // Runs once, with the context current, before any other use. On failure error holds the
    // reason, and destroying the device cleans up what was made so far.
    bool Setup(std::string& error) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        caps.readScanline = false;
        // If the driver gives no usable answer, 2048 is assumed. CreateTexture holds both width
        // and height against this one number.
        caps.maxTextureWidth = maxSize > 0 ? static_cast<uint32_t>(maxSize) : 2048;

        // The start-up combination proves the shaders build on this driver.
        if (!UseProgram(CurrentKey(), error)) {
            return false;
        }

        // A core profile draws only with a vertex array object bound. This one stays bound for
        // good and keeps the three enabled attributes and their pointers.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glGenBuffers(1, &upBuffer);
        // A bound sampler object overrides the filter and wrap settings of every texture on its
        // unit, so filtering can follow the device's stage state without touching each texture.
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindSampler(0, sampler);
        glActiveTexture(GL_TEXTURE0);

        // The picture is drawn at the back buffer's size whatever the window's. At exactly that
        // size it goes straight into the window's own buffer; at any other (maximised) into an
        // off-screen one stretched over the client area when presented.
        windowHoldsPicture = WindowBufferFitsThePicture();
        // The off-screen buffer is made even if the window's own would do, because the window may
        // change size later and ChooseTarget then switches over.
        GLsizei bw = static_cast<GLsizei>(params.backBufferWidth);
        GLsizei bh = static_cast<GLsizei>(params.backBufferHeight);
        glGenFramebuffers(1, &frame);
        glGenRenderbuffers(2, frameStores);
        glBindRenderbuffer(GL_RENDERBUFFER, frameStores[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, bw, bh);
        glBindRenderbuffer(GL_RENDERBUFFER, frameStores[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, bw, bh);
        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameStores[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  frameStores[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the driver cannot draw into an off-screen back buffer";
            return false;
        }
        ChooseTarget();
        // One viewport serves both targets: the window's buffer is drawn into directly only when
        // it has exactly this size. GL would otherwise start with the window's size.
        glViewport(0, 0, bw, bh);
        glDepthRange(0.0, 1.0);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        // The GL states are still at their defaults, so the first Prepare must apply the device's
        // whole state block.
        stateDirty = true;
        return true;
    }

    void DrawPrimitive(Prim p, int firstVertex, int primCount) override {
        // The cast also gives null when no stream is set, and the draw is then dropped without a
        // word, as it is for empty or negative arguments.
        auto* vb = dynamic_cast<GlVertexBuffer*>(stream);
        if (!vb || primCount <= 0 || firstVertex < 0 || streamStride <= 0) {
            return;
        }
        // A list takes three vertices for each triangle; a strip takes two to start and one more
        // for each. Two triangles need 6 vertices as a list and 4 as a strip.
        int count = p == Prim::TriangleList ? primCount * 3 : primCount + 2;
        // The end of the range read, in bytes from the start of the buffer: first vertex 6, 6
        // vertices and a stride of 24 give 12 * 24 = 288.
        vb->Need(static_cast<size_t>(firstVertex + count) * static_cast<size_t>(streamStride));
        if (!Prepare()) {
            return;
        }
        BindAttributes(vb->Name(), streamStride);
        glDrawArrays(p == Prim::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP, firstVertex, count);
    }

    void DrawPrimitiveUP(Prim p, int primCount, const void* vertices, int stride) override {
        // Drawing from user memory unsets the stream, even when the call is then rejected.
        // DrawPrimitive draws nothing after this until a stream is set again.
        stream = nullptr;
        streamStride = 0;
        if (!vertices || primCount <= 0 || stride <= 0) {
            return;
        }
        int count = p == Prim::TriangleList ? primCount * 3 : primCount + 2;
        glBindBuffer(GL_ARRAY_BUFFER, upBuffer);
        // GL copies the vertices before this returns, so the caller may reuse its memory at once.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
        if (!Prepare()) {
            return;
        }
        boundBuffer = 0;  // the user-memory store changes every call
        BindAttributes(upBuffer, stride);
        boundBuffer = 0;
        glDrawArrays(p == Prim::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP, 0, count);
    }

    // Clears whichever target is current, over its whole area, since the scissor test stays off.
    // With neither flag set, no bits are passed and nothing is cleared.
    void Clear(bool target, bool zbuffer, uint32_t argb, float z) override {
        GLbitfield bits = 0;
        if (target) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // argb is split from the top byte down as alpha, red, green, blue. 0xFF00001E gives
            // blue 30 / 255, about 0.12, and alpha 1.
            glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(argb & 0xFF) / 255.0f,
                         static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (zbuffer) {
            // A clear ignores the depth-write state; GL's honours the mask, so lift it.
            glDepthMask(GL_TRUE);
            glClearDepth(static_cast<double>(z));
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        glClear(bits);
        // The depth mask may now differ from ZWriteEnable; the next draw puts it back.
        stateDirty = true;
    }

    void Finish() override { glFinish(); }

    bool BeginScene() override { return true; }
    bool EndScene() override { return true; }

    // In direct mode the picture is already in the window's buffer and a swap is enough. Otherwise
    // it is stretched over first.
    void Present() override {
        if (!direct) {
            int w = 0, h = 0;
            StretchToWindow(w, h);
        }
        SDL_GL_SwapWindow(window);
        // This must follow the swap: StretchToWindow leaves the window's buffer bound, and the
        // window may have changed size. Between two presents the target stays the same, so a
        // picture is never split over both buffers.
        ChooseTarget();
    }

    bool GetRasterStatus(RasterStatus&) override { return false; }

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes) override {
        if (bytes == 0) {
            return nullptr;
        }
        return std::make_unique<GlVertexBuffer>(bytes, life);
    }

    std::unique_ptr<Texture> CreateTexture(uint32_t w, uint32_t h, Format f, Pool p,
                                           const void* texels) override {
        // A refused size gives null before any GL object is made.
        if (w == 0 || h == 0 || w > caps.maxTextureWidth || h > caps.maxTextureWidth) {
            return nullptr;
        }
        auto t = std::make_unique<GlTexture>(w, h, f, p, life);
        InitTexture(*t, texels);
        return t;
    }

    bool ReadBackBuffer(std::vector<uint32_t>& argb, int& w, int& h) override {
        w = static_cast<int>(params.backBufferWidth);
        h = static_cast<int>(params.backBufferHeight);
        // The read buffer is named differently for the two targets: GL_BACK exists only in the
        // window's framebuffer and GL_COLOR_ATTACHMENT0 only in the off-screen one.
        glReadBuffer(direct ? GL_BACK : GL_COLOR_ATTACHMENT0);
        return ReadPixels(argb, w, h);
    }

    bool ReadWindow(std::vector<uint32_t>& argb, int& w, int& h) override {
        if (direct) {
            // The window's buffer is what presenting shows, also when the window changed size
            // after the picture was begun.
            SDL_GL_GetDrawableSize(window, &w, &h);
            glReadBuffer(GL_BACK);
            return ReadPixels(argb, w, h);
        }
        // The off-screen picture is put into the window's back buffer as Present would do it, but
        // without the swap, so reading does not show a frame.
        StretchToWindow(w, h);
        glReadBuffer(GL_BACK);
        bool ok = ReadPixels(argb, w, h);
        // The stretch left the window's framebuffer bound; without this the rest of the picture
        // would be drawn there.
        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        return ok;
    }

  protected:
    void OnRenderState(RS, uint32_t) override { stateDirty = true; }
    void OnTextureStageState(TSS, uint32_t) override { stateDirty = true; }
    // Transforms are counted rather than marked dirty, because each program holds its own copy of
    // the matrix and may be several changes behind.
    void OnTransform(TransformType, const Matrix&) override { ++transformVersion; }
    void OnTexture(Texture*) override { stateDirty = true; }

  private:
    // Whether the window's own buffer can stand in for the off-screen one: as deep in colour,
    // depth and stencil.
    bool WindowBufferFitsThePicture() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Gives the bits of one channel of the window's buffer, or 0 where the attachment does not
        // exist. The type is asked first because asking for the size of a missing attachment is a
        // GL error.
        auto size = [](GLenum attachment, GLenum what) {
            GLint type = GL_NONE, bits = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type == GL_NONE) {
                return 0;
            }
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &bits);
            return static_cast<int>(bits);
        };
        bool fits = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) >= 8 &&
                    size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) >= 8 &&
                    size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) >= 8 &&
                    size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24 &&
                    size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= 8;
        // Drops any errors the queries left behind, since ReadPixels takes a pending error as a
        // failed read.
        while (glGetError() != GL_NO_ERROR) {
        }
        return fits;
    }

    // Where the next picture is drawn, from the window's size now.
    void ChooseTarget() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // Both conditions are needed: the window's buffer must be deep enough, which Setup found
        // out once, and its size must match at this moment.
        direct = windowHoldsPicture && w == static_cast<int>(params.backBufferWidth) &&
                 h == static_cast<int>(params.backBufferHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : frame);
    }

    // Copies the back buffer over the window's whole drawable, leaving the window's own buffer
    // bound for reading; w and h give the drawable's size.
    void StretchToWindow(int& w, int& h) {
        SDL_GL_GetDrawableSize(window, &w, &h);
        GLint bw = static_cast<GLint>(params.backBufferWidth);
        GLint bh = static_cast<GLint>(params.backBufferHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied. Both buffers have their first row at the bottom, so the picture
        // is not turned over. At equal sizes nearest sampling copies pixel for pixel; otherwise
        // linear filtering smooths the stretch.
        glBlitFramebuffer(0, 0, bw, bh, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          w == bw && h == bh ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }

    // The bound read buffer as rows top-down.
    static bool ReadPixels(std::vector<uint32_t>& argb, int w, int h) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y) {
            // GL returns the bottom row first. With h = 480, output row 0 comes from row 479 of
            // the read.
            const uint8_t* row = px.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * 4;
                // The bytes arrive as red, green, blue, alpha. The alpha is replaced by 0xFF, so
                // 10, 20, 30 becomes 0xFF0A141E whatever was stored with it.
                argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
            }
        }
        return glGetError() == GL_NO_ERROR;
    }

    // Returns 0 on failure, which is never a shader's name, with the driver's message in error.
    static GLuint Compile(GLenum type, const std::string& source, std::string& error) {
        GLuint s = glCreateShader(type);
        const char* src = source.c_str();
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader did not compile: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    // Builds both shaders from the same defines, so their PRE and HAS_TEX choices agree. Each way
    // out releases what was made before it; on failure the result is 0 and error is filled in.
    static GLuint Link(const ProgramKey& key, std::string& error) {
        std::string defines = key.Defines();
        GLuint vs = Compile(GL_VERTEX_SHADER, defines + kVertexShader, error);
        if (!vs) {
            return 0;
        }
        GLuint fs = Compile(GL_FRAGMENT_SHADER, defines + kFragmentShader, error);
        if (!fs) {
            glDeleteShader(vs);
            return 0;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        // GL keeps a shader that is still attached until its program is deleted, so the program
        // alone has to be tracked from here on.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(p, sizeof log, nullptr, log);
            error = std::string("shader program did not link: ") + log;
            glDeleteProgram(p);
            return 0;
        }
        return p;
    }

    // Describes the vertex layout to GL. The pointers remember the buffer that was bound when they
    // were set, so when buffer, stride and layout are unchanged the whole step can be skipped,
    // even if another array buffer has been bound since.
    void BindAttributes(GLuint buffer, int stride) {
        bool pre = vertexFormat == VertexFormat::XyzRhwDiffuseTex1;
        if (buffer == boundBuffer && stride == boundStride && pre == boundPre) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
        // Screen-space vertices start with four floats, which puts the colour at byte 16 and the
        // texture coordinates at 20. The others start with three, giving 12 and 16.
        glVertexAttribPointer(0, pre ? 4 : 3, GL_FLOAT, GL_FALSE, stride, off(0));
        // The colour is one 32-bit ARGB number, stored blue first on a little-endian machine.
        // GL_BGRA puts the channels back in order, and normalising maps 255 to 1.0.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, off(pre ? 16 : 12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, off(pre ? 20 : 16));
        boundBuffer = buffer;
        boundStride = stride;
        boundPre = pre;
    }

    uint32_t RSv(RS s) const { return renderStates[static_cast<int>(s)]; }
    uint32_t TSv(TSS s) const { return stageStates[static_cast<int>(s)]; }

    // Reduces the current state to what changes the shader text. Several states can end in the
    // same key: operations other than the three known ones become 0, and arguments other than the
    // texture become the vertex colour. It is worked out for each draw, so a change of vertex
    // format needs no dirty flag.
    ProgramKey CurrentKey() const {
        auto op = [](uint32_t v) {
            switch (static_cast<TexOp>(v)) {
                case TexOp::SelectArg1:
                    return 1;
                case TexOp::SelectArg2:
                    return 2;
                case TexOp::Modulate:
                    return 3;
                default:
                    return 0;
            }
        };
        auto arg = [](uint32_t v) { return v == static_cast<uint32_t>(TexArg::Texture) ? 2 : 0; };
        ProgramKey k{};
        k.pre = vertexFormat == VertexFormat::XyzRhwDiffuseTex1 ? 1 : 0;
        k.hasTex = dynamic_cast<GlTexture*>(texture) ? 1 : 0;
        k.colorOp = op(TSv(TSS::ColorOp));
        k.colorArg1 = arg(TSv(TSS::ColorArg1));
        k.colorArg2 = arg(TSv(TSS::ColorArg2));
        k.alphaOp = op(TSv(TSS::AlphaOp));
        k.alphaArg1 = arg(TSv(TSS::AlphaArg1));
        k.alphaArg2 = arg(TSv(TSS::AlphaArg2));
        k.alphaTest = RSv(RS::AlphaTestEnable) ? 1 : 0;
        // Limited to 7 to fit the three bits Pack gives it; 7 lets every pixel through.
        k.alphaFunc = static_cast<int>(std::min<uint32_t>(RSv(RS::AlphaFunc), 7));
        return k;
    }

    // A linked program with the values last sent to it. GL keeps uniforms separately for each
    // program, so the remembered values belong here and not in the device.
    struct Program {
        GLuint id = 0;
        GLint uTransform = -1, uViewport = -1, uAlphaRef = -1;
        // The device counts up from 0, so this start value never matches and the first draw with
        // the program sends its matrix. The -1 of alphaRef does the same, as references run from 0
        // to 255.
        uint64_t transformVersion = ~0ull;
        int alphaRef = -1;
    };

    // Makes the program of this state combination current, building it on first use.
    bool UseProgram(const ProgramKey& key, std::string& error) {
        uint32_t packed = key.Pack();
        if (current && packed == currentKey) {
            return true;
        }
        auto it = programs.find(packed);
        if (it == programs.end()) {
            Program p;
            p.id = Link(key, error);
            // Nothing is stored for a failed build, and current keeps its old program. The next
            // draw with this combination tries again.
            if (!p.id) {
                return false;
            }
            p.uTransform = glGetUniformLocation(p.id, "uTransform");
            p.uViewport = glGetUniformLocation(p.id, "uViewport");
            p.uAlphaRef = glGetUniformLocation(p.id, "uAlphaRef");
            // glUniform calls act on the program in use, so it is made current before its
            // constants are set. The texture unit and the picture size do not change during the
            // device's life and are sent just this once.
            glUseProgram(p.id);
            glUniform1i(glGetUniformLocation(p.id, "uTex"), 0);
            glUniform2f(p.uViewport, static_cast<float>(params.backBufferWidth),
                        static_cast<float>(params.backBufferHeight));
            it = programs.emplace(packed, p).first;
        }
        // The address stays good as more programs are added, because unordered_map does not move
        // its elements when it grows.
        current = &it->second;
        currentKey = packed;
        glUseProgram(current->id);
        return true;
    }

    // Brings GL in line with the device before a draw. On false the caller must skip the draw: the
    // wanted program could not be built, and the reason has gone to the debug output.
    bool Prepare() {
        // Uploads rebind the unit, so the draw's texture is bound every time.
        auto* bound = dynamic_cast<GlTexture*>(texture);
        glBindTexture(GL_TEXTURE_2D, bound ? bound->Name() : 0);
        if (stateDirty) {
            stateDirty = false;
            ApplyFixedStates();
        }
        std::string error;
        if (!UseProgram(CurrentKey(), error)) {
            DebugOutput(error.c_str());
            return false;
        }
        if (current->transformVersion != transformVersion) {
            Matrix wvp = MatrixMultiply(MatrixMultiply(transforms[static_cast<int>(TransformType::World)],
                                                       transforms[static_cast<int>(TransformType::View)]),
                                        transforms[static_cast<int>(TransformType::Projection)]);
            // The matrix is sent untransposed, and GL reads the rows of m as columns. uTransform *
            // v in the shader is thus the row vector v times wvp, which applies world first, then
            // view, then projection. Programs for screen-space vertices do not use the uniform,
            // and GL ignores a location of -1.
            glUniformMatrix4fv(current->uTransform, 1, GL_FALSE, &wvp.m[0][0]);
            current->transformVersion = transformVersion;
        }
        // The low eight bits match the 0 to 255 scale the fragment shader compares on.
        int ref = static_cast<int>(RSv(RS::AlphaRef) & 0xFF);
        if (current->alphaRef != ref) {
            glUniform1i(current->uAlphaRef, ref);
            current->alphaRef = ref;
        }
        return true;
    }

    // Sends all the fixed states together whenever one of them has changed. Alpha test and texture
    // operations are absent because they are part of the program key, and the alpha reference is a
    // uniform.
    void ApplyFixedStates() {
        if (RSv(RS::ZEnable)) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthFunc(GlCmp(RSv(RS::ZFunc)));
        glDepthMask(RSv(RS::ZWriteEnable) ? GL_TRUE : GL_FALSE);
        // Geometry is never clipped against the depth range; depths beyond it are clamped.
        if (RSv(RS::Clipping)) {
            // With Clipping on, GL cuts triangles at the near and far planes in its usual way.
            glDisable(GL_DEPTH_CLAMP);
        } else {
            glEnable(GL_DEPTH_CLAMP);
        }
        if (RSv(RS::AlphaBlendEnable)) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glBlendFunc(GlBlend(RSv(RS::SrcBlend)), GlBlend(RSv(RS::DestBlend)));
        switch (static_cast<Cull>(RSv(RS::CullMode))) {
            case Cull::None:
                glDisable(GL_CULL_FACE);
                break;
            // The state names the winding to drop, while GL wants to know which one is the front.
            // To drop counter-clockwise triangles, clockwise ones are called front and the back is
            // culled.
            case Cull::CCW:
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CW);
                glCullFace(GL_BACK);
                break;
            case Cull::CW:
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CCW);
                glCullFace(GL_BACK);
                break;
        }
        glPolygonMode(GL_FRONT_AND_BACK,
                      RSv(RS::FillMode) == static_cast<uint32_t>(Fill::Wireframe) ? GL_LINE : GL_FILL);
        // Textures have a single level, so linear and nearest are the two choices; other filter
        // values become nearest.
        auto filter = [](uint32_t v) {
            return v == static_cast<uint32_t>(TexFilter::Linear) ? GL_LINEAR : GL_NEAREST;
        };
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter(TSv(TSS::MinFilter)));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter(TSv(TSS::MagFilter)));
    }

    SDL_Window* window;
    SDL_GLContext context;
    PresentParams params;
    std::shared_ptr<ContextLife> life;
    GLuint vao = 0, upBuffer = 0, sampler = 0;
    GLuint frame = 0;
    GLuint frameStores[2] = {0, 0};  // colour, depth and stencil
    // Settled once in Setup from the depth of the window's buffer; direct is decided anew after
    // each present.
    bool windowHoldsPicture = false;
    bool direct = false;  // this picture is drawn in the window's own buffer
    std::unordered_map<uint32_t, Program> programs;
    // Points into programs. currentKey means something only while this is set.
    Program* current = nullptr;
    uint32_t currentKey = 0;
    uint64_t transformVersion = 0;
    bool stateDirty = true;
    // What the attribute pointers were last set to. GL gives no buffer the name 0, so 0 forces
    // BindAttributes to set them again.
    GLuint boundBuffer = 0;
    int boundStride = 0;
    bool boundPre = false;
};

// Shows frames of a single colour in the window, past the device's state and its off-screen
// buffer.
class GlBareClearPresent : public BareClearPresent {
  public:
    explicit GlBareClearPresent(SDL_Window* w) : window(w) {}
    void Frame(uint32_t argb) override {
        // The device expects its chosen target to stay bound between calls, so the binding is
        // noted here and restored after the swap.
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        // The top byte of argb is not used; the clear is always opaque.
        glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(argb & 0xFF) / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

  private:
    SDL_Window* window;
};

// Unlike the device's shader this one has no branches, no half-pixel shift and no change of the
// depth range. It suits vertices that still need the transform, not ones already in screen space.
const char* kBareVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUV;
uniform mat4 uTransform;
out vec4 vColour;
out vec2 vUV;
void main() {
    gl_Position = uTransform * vec4(aPos, 1.0);
    vColour = aColour;
    vUV = aUV;
}
)";

const char* kBareFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColour;
void main() { fragColour = texture(uTex, vUV) * vColour; }
)";

// Draws textured triangles with one fixed program and one upload for all runs, past the device's
// per-draw work. It takes the transforms and the sampler on unit 0 from the device, whose context
// it shares. It must be destroyed before that device, because its destructor makes GL calls
// without checking that the context is still there.
class GlBareQuadLoop : public BareQuadLoop {
  public:
    explicit GlBareQuadLoop(Device& d) : device(d) {
        auto compile = [](GLenum type, const char* src) {
            GLuint sh = glCreateShader(type);
            glShaderSource(sh, 1, &src, nullptr);
            glCompileShader(sh);
            return sh;
        };
        GLuint vs = compile(GL_VERTEX_SHADER, kBareVertexShader);
        GLuint fs = compile(GL_FRAGMENT_SHADER, kBareFragmentShader);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        uTransform = glGetUniformLocation(program, "uTransform");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &buffer);
    }
    ~GlBareQuadLoop() override {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
    void Draw(const XyzVertex* vertices, const std::vector<Run>& runs) override {
        // vertices holds the runs one after another, so their counts add up to the size of the
        // upload.
        size_t total = 0;
        for (const Run& r : runs) {
            total += static_cast<size_t>(r.vertexCount);
        }
        // The device believes its own program and vertex array are still in use, so both are noted
        // here and put back at the end.
        GLint previousProgram = 0, previousVao = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
        // uTex is never set: sampler uniforms start at 0, which is the unit the textures are bound
        // to.
        glUseProgram(program);
        Matrix wvp = MatrixMultiply(MatrixMultiply(device.GetTransform(TransformType::World),
                                                   device.GetTransform(TransformType::View)),
                                    device.GetTransform(TransformType::Projection));
        glUniformMatrix4fv(uTransform, 1, GL_FALSE, &wvp.m[0][0]);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(XyzVertex)), vertices,
                     GL_STREAM_DRAW);
        auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
        // This vertex array is separate from the device's, so enabling and pointing its attributes
        // leaves the cached layout there true.
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(XyzVertex), off(0));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(XyzVertex), off(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(XyzVertex), off(16));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        int first = 0;
        for (const Run& r : runs) {
            auto* t = dynamic_cast<GlTexture*>(r.texture);
            glBindTexture(GL_TEXTURE_2D, t ? t->Name() : 0);
            glDrawArrays(GL_TRIANGLES, first, r.vertexCount);
            // Runs of 6 and 12 vertices start at 0 and 6. The advance follows the order of
            // vertices, so runs must be listed in that order.
            first += r.vertexCount;
        }
        glUseProgram(static_cast<GLuint>(previousProgram));
        glBindVertexArray(static_cast<GLuint>(previousVao));
        // The device's cached state no longer matches GL's.
        device.SetRenderState(RS::ZEnable, device.GetRenderState(RS::ZEnable));
    }

  private:
    Device& device;
    GLuint program = 0, vao = 0, buffer = 0;
    GLint uTransform = -1;
};

// Makes devices for the main window and keeps the text of the last failure, which ReportFailure
// adds to its message.
class GlSystem : public System {
  public:
    bool GetDisplayMode(DisplayMode& out) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            lastError = "the video system is not running";
            return false;
        }
        SDL_DisplayMode m{};
        if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
            lastError = SDL_GetError();
            return false;
        }
        out.width = static_cast<uint32_t>(m.w);
        out.height = static_cast<uint32_t>(m.h);
        // SDL gives a refresh rate of 0 when it does not know it; 60 is assumed then.
        out.refreshHz = m.refresh_rate > 0 ? static_cast<uint32_t>(m.refresh_rate) : 60;
        out.format = Format::X8R8G8B8;
        return true;
    }

    Caps GetCaps() override {
        Caps c;
        // No context is needed here, so the texture limit stays at the default of Caps. The
        // driver's own limit is filled in by Setup.
        c.readScanline = false;
        return c;
    }

    // The main window must exist already. The context passes to the GlDevice once that is
    // constructed; until then each failure has to delete it here.
    std::unique_ptr<Device> CreateDevice(const PresentParams& params, bool) override {
        SDL_Window* window = sdl::MainWindow();
        if (!window) {
            lastError = "there is no game window";
            return nullptr;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            lastError = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return nullptr;
        }
        SDL_GL_MakeCurrent(window, context);
        // The version comes as major times ten plus minor, so 33 is 3.3 and 21 would be reported
        // as 2.1. It can be asked only with a context current.
        if (epoxy_gl_version() < 33) {
            lastError = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10) + ", below 3.3";
            SDL_GL_DeleteContext(context);
            return nullptr;
        }
        // Presentation waits for the vertical retrace where the driver allows it.
        if (SDL_GL_SetSwapInterval(1) != 0) {
            DebugOutput("Swap interval 1 is not available; presenting without vertical sync");
        }
        auto device = std::make_unique<GlDevice>(window, context, params);
        std::string error;
        if (!device->Setup(error)) {
            lastError = error;
            // The context is not deleted here because the device's destructor, run on leaving,
            // does that.
            return nullptr;
        }
        return device;
    }

    void ReportFailure(const char* what) override {
        std::string text = std::string(what) + (lastError.empty() ? "" : ": " + lastError);
        std::fprintf(stderr, "Brinehollow: %s\n", text.c_str());
        // A message box needs the video system; before it runs, the line on stderr is all there
        // is.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brinehollow", text.c_str(), sdl::MainWindow());
        }
    }

  private:
    std::string lastError;
};

}  // namespace

std::unique_ptr<System> CreateGlSystem() {
    return std::make_unique<GlSystem>();
}

// Gives null for a device of another kind, such as one that only records, and when there is no
// window to swap.
std::unique_ptr<BareClearPresent> CreateBareClearPresent(Device& device) {
    if (!dynamic_cast<GlDevice*>(&device) || !sdl::MainWindow()) {
        return nullptr;
    }
    return std::make_unique<GlBareClearPresent>(sdl::MainWindow());
}

// The loop keeps a reference to device, which must therefore outlive it. Other kinds of device get
// null, as they have no GL context to draw with.
std::unique_ptr<BareQuadLoop> CreateBareQuadLoop(Device& device) {
    if (!dynamic_cast<GlDevice*>(&device)) {
        return nullptr;
    }
    return std::make_unique<GlBareQuadLoop>(device);
}

}  // namespace plat::gfx
