// The graphics device on OpenGL 3.3 core: one program reproduces the fixed-function subset the
// game uses, states are applied lazily at draw time from the device's state block.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Debug.h"
#include "platform/Gfx.h"
#include "platform/SdlInternal.h"

namespace plat::gfx {

namespace {

// Screen-space vertices carry pixels in xy and the reciprocal of w in the fourth component. The
// position is multiplied by w again, so GL's own divide cancels it while colours and texture
// coordinates still interpolate with perspective. Depth goes from 0..1 to GL's -1..1. On an 800
// wide viewport x = 0 moves to 0.4922, just left of the first pixel centre at 0.5. The other
// branch applies the same shift in clip space, scaled by w because the divide is still to come.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUV;
uniform int uPreTransformed;
uniform mat4 uTransform;
uniform vec2 uViewport;
out vec4 vColour;
out vec2 vUV;
const float kNudge = 1.0 / 128.0;
void main() {
    if (uPreTransformed == 1) {
        float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;
        // Pixel centres sit on whole coordinates in the game's screen space; the small nudge up
        // and left makes an edge through a centre cover it on the top and left sides only.
        vec2 p = aPos.xy + vec2(0.5 - kNudge);
        vec2 ndc = vec2(p.x * 2.0 / uViewport.x - 1.0, 1.0 - p.y * 2.0 / uViewport.y);
        gl_Position = vec4(ndc * w, (2.0 * aPos.z - 1.0) * w, w);
    } else {
        vec4 c = uTransform * vec4(aPos.xyz, 1.0);
        c.z = 2.0 * c.z - c.w;
        c.x += c.w * (1.0 - 2.0 * kNudge) / uViewport.x;
        c.y -= c.w * (1.0 - 2.0 * kNudge) / uViewport.y;
        gl_Position = c;
    }
    vColour = aColour;
    vUV = aUV;
}
)";

// The operation numbers 1, 2 and 3 come from the op lambda in Prepare; other values pass the
// vertex colour through. Argument 2 selects the texture, anything else the vertex colour. An
// absent texture reads as white, so a modulate leaves the vertex colour as it is. The alpha test
// works on whole steps of 0 to 255: an alpha of 0.5 becomes 128 before it is compared with the
// reference.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUV;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uColorOp;
uniform int uColorArg1;
uniform int uColorArg2;
uniform int uAlphaOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform int uAlphaRef;
out vec4 fragColour;
vec4 Arg(int a, vec4 t, vec4 d) { return a == 2 ? t : d; }
bool Pass(int f, int a, int r) {
    if (f == 0) return false;
    if (f == 1) return a < r;
    if (f == 2) return a == r;
    if (f == 3) return a <= r;
    if (f == 4) return a > r;
    if (f == 5) return a != r;
    if (f == 6) return a >= r;
    return true;
}
void main() {
    vec4 t = uHasTex == 1 ? texture(uTex, vUV) : vec4(1.0);
    vec4 d = vColour;
    vec3 c1 = Arg(uColorArg1, t, d).rgb;
    vec3 c2 = Arg(uColorArg2, t, d).rgb;
    vec3 rgb = uColorOp == 1 ? c1 : uColorOp == 2 ? c2 : uColorOp == 3 ? c1 * c2 : d.rgb;
    float a1 = Arg(uAlphaArg1, t, d).a;
    float a2 = Arg(uAlphaArg2, t, d).a;
    float a = uAlphaOp == 1 ? a1 : uAlphaOp == 2 ? a2 : uAlphaOp == 3 ? a1 * a2 : d.a;
    if (uAlphaTest == 1 && !Pass(uAlphaFunc, int(floor(a * 255.0 + 0.5)), uAlphaRef)) discard;
    fragColour = vec4(rgb, a);
}
)";

// The table order must match the numbers Pass tests in the fragment shader, 0 for never up to 7
// for always. Values past the end count as always.
GLenum GlCmp(uint32_t c) {
    static const GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c < 8 ? table[c] : GL_ALWAYS;
}

// A value outside the four known factors blends as one.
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
    // Shared by the device and each texture and buffer it creates, so the flag outlives whichever
    // of them goes first.
    bool alive = true;
};

// Owns one GL texture name. Its constructor and uploads change the texture bound to the active
// unit, so Prepare binds the draw's own texture again.
class GlTexture : public Texture {
  public:
    GlTexture(uint32_t w, uint32_t h, Format f, Pool p, std::shared_ptr<ContextLife> l)
        : Texture(w, h, f, p), life(std::move(l)) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Uploads fill level 0 alone, so the mipmap chain is declared to end there.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The fourth byte of this format carries no alpha, so sampling is told to return 1 for it.
        if (f == Format::X8R8G8B8) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
    }
    // Deleting the context already freed the name, and a GL call without a context is invalid,
    // hence the check on life.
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
        // Rows are packed without padding. A 16-bit texture 3 texels wide has rows of 6 bytes,
        // which GL's default alignment of 4 would read as 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The reversed types with GL_BGRA put alpha in the top bits of each word and blue in the
        // lowest, so the 16-bit texel 0xF00F is opaque blue.
        GLenum type =
            format == Format::A4R4G4B4 ? GL_UNSIGNED_SHORT_4_4_4_4_REV : GL_UNSIGNED_INT_8_8_8_8_REV;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_BGRA, type, data);
    }

  private:
    GLuint name = 0;
    std::shared_ptr<ContextLife> life;
};

// Draws read a GL copy of the shadow bytes. The uploaded mark tells how far that copy is valid
// since the last lock, so several draws from one fill send each byte once.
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

    // Sends what draws up to byte `end` need; a fresh lock starts from an orphaned store.
    void Need(size_t end) {
        // Capped at the buffer's size, so the copy below does not read past the shadow.
        end = std::min(end, shadow.size());
        if (end <= uploaded) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, name);
        // The first upload after a lock asks for a fresh store, so GL need not wait for earlier
        // draws that still read the old one.
        if (uploaded == 0) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow.size()), nullptr, GL_STREAM_DRAW);
        }
        // Sends just the missing part: after a draw up to byte 2400, one up to 3600 sends the 1200
        // bytes between.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uploaded),
                        static_cast<GLsizeiptr>(end - uploaded), shadow.data() + uploaded);
        uploaded = end;
    }

  protected:
    void OnLock() override { uploaded = 0; }
    // Reset here too, so bytes sent by a draw during the lock are sent again in their final form.
    void OnUnlock() override { uploaded = 0; }

  private:
    GLuint name = 0;
    size_t uploaded = 0;
    std::shared_ptr<ContextLife> life;
};

// Owns the GL context and turns the base class's recorded states into GL calls. Setters mark what
// changed, and each draw uploads vertices, runs Prepare, points the attributes at its buffer and
// then draws. Setup must succeed before any drawing; the program, vertex array and sampler it
// binds stay bound from then on.
class GlDevice : public Device {
  public:
    GlDevice(SDL_Window* w, SDL_GLContext c, const PresentParams& p)
        : window(w), context(c), params(p), life(std::make_shared<ContextLife>()) {}

    // GL objects go first, while the context still exists. The zero checks also cover a Setup that
    // stopped early. Clearing alive before the context goes lets textures and buffers that outlive
    // the device skip their GL calls.
    ~GlDevice() override {
        if (program) {
            glDeleteProgram(program);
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
        life->alive = false;
        SDL_GL_DeleteContext(context);
    }

    bool Setup(std::string& error) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        caps.readScanline = false;
        // CreateTexture holds both width and height to this limit; 2048 stands in when the driver
        // reports nothing usable.
        caps.maxTextureWidth = maxSize > 0 ? static_cast<uint32_t>(maxSize) : 2048;

        program = Link(error);
        if (!program) {
            return false;
        }
        // glUniform calls act on the program in use, so it must be made current before the first
        // values are set.
        glUseProgram(program);
        auto loc = [this](const char* n) { return glGetUniformLocation(program, n); };
        uPreTransformed = loc("uPreTransformed");
        uTransform = loc("uTransform");
        uViewport = loc("uViewport");
        uHasTex = loc("uHasTex");
        uColorOp = loc("uColorOp");
        uColorArg1 = loc("uColorArg1");
        uColorArg2 = loc("uColorArg2");
        uAlphaOp = loc("uAlphaOp");
        uAlphaArg1 = loc("uAlphaArg1");
        uAlphaArg2 = loc("uAlphaArg2");
        uAlphaTest = loc("uAlphaTest");
        uAlphaFunc = loc("uAlphaFunc");
        uAlphaRef = loc("uAlphaRef");
        glUniform1i(loc("uTex"), 0);
        // Set once from the back buffer size, which the vertex shader needs to turn pixels into
        // clip coordinates.
        glUniform2f(uViewport, static_cast<float>(params.backBufferWidth),
                    static_cast<float>(params.backBufferHeight));

        glGenVertexArrays(1, &vao);
        // A core profile context refuses to draw without a vertex array object, and the attribute
        // settings are stored in it.
        glBindVertexArray(vao);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glGenBuffers(1, &upBuffer);
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // A sampler object overrides the filter and wrap settings of the texture on its unit, so
        // one sampler serves every texture drawn through unit 0.
        glBindSampler(0, sampler);
        glActiveTexture(GL_TEXTURE0);

        glViewport(0, 0, static_cast<GLsizei>(params.backBufferWidth),
                   static_cast<GLsizei>(params.backBufferHeight));
        glDepthRange(0.0, 1.0);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        // Forces the first draw to send the whole state block, since GL's defaults need not match
        // it.
        stateDirty = true;
        transformDirty = true;
        return true;
    }

    void DrawPrimitive(Prim p, int firstVertex, int primCount) override {
        // Gives null when no stream is set, and the draw is then skipped.
        auto* vb = dynamic_cast<GlVertexBuffer*>(stream);
        if (!vb || primCount <= 0 || firstVertex < 0 || streamStride <= 0) {
            return;
        }
        // Two triangles take 6 vertices as a list and 4 as a strip, where each one after the first
        // adds a single vertex.
        int count = p == Prim::TriangleList ? primCount * 3 : primCount + 2;
        // The end is counted from the start of the buffer, so vertices before firstVertex are sent
        // as well, and the uploaded part stays one unbroken run.
        vb->Need(static_cast<size_t>(firstVertex + count) * static_cast<size_t>(streamStride));
        Prepare();
        BindAttributes(vb->Name(), streamStride);
        glDrawArrays(p == Prim::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP, firstVertex, count);
    }

    void DrawPrimitiveUP(Prim p, int primCount, const void* vertices, int stride) override {
        // The stream is dropped even when nothing is drawn, so a later DrawPrimitive needs it set
        // again.
        stream = nullptr;
        streamStride = 0;
        if (!vertices || primCount <= 0 || stride <= 0) {
            return;
        }
        int count = p == Prim::TriangleList ? primCount * 3 : primCount + 2;
        glBindBuffer(GL_ARRAY_BUFFER, upBuffer);
        // A new store on each call lets GL finish earlier draws from the old data without a wait.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
        Prepare();
        boundBuffer = 0;  // the user-memory store changes every call
        BindAttributes(upBuffer, stride);
        boundBuffer = 0;
        glDrawArrays(p == Prim::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP, 0, count);
    }

    void Clear(bool target, bool zbuffer, uint32_t argb, float z) override {
        GLbitfield bits = 0;
        if (target) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The colour arrives as 0xAARRGGBB while GL takes red first: 0xFF804000 gives about
            // 0.5, 0.25, 0 and an alpha of 1.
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
        // The depth mask may have been lifted above, so the next draw must restore the
        // ZWriteEnable setting.
        stateDirty = true;
    }

    bool BeginScene() override { return true; }
    bool EndScene() override { return true; }

    void Present() override { SDL_GL_SwapWindow(window); }

    // Agrees with readScanline being false in the caps: the scanline position cannot be read.
    bool GetRasterStatus(RasterStatus&) override { return false; }

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(size_t bytes) override {
        if (bytes == 0) {
            return nullptr;
        }
        return std::make_unique<GlVertexBuffer>(bytes, life);
    }

    std::unique_ptr<Texture> CreateTexture(uint32_t w, uint32_t h, Format f, Pool p,
                                           const void* texels) override {
        // Null tells the caller that the size is zero or beyond the device's limit.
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
        std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Read the picture before Present: after a swap the contents of the back buffer are
        // undefined.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y) {
            // GL returns the bottom row first and the result starts at the top, so with h = 600
            // output row 0 comes from row 599.
            const uint8_t* row = px.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * 4;
                // Alpha is forced to opaque, whatever the back buffer holds: bytes 0x10, 0x20,
                // 0x30 become 0xFF102030.
                argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
            }
        }
        return glGetError() == GL_NO_ERROR;
    }

  protected:
    // The setters just leave a mark, so a run of changes between two draws costs one update in
    // Prepare.
    void OnRenderState(RS, uint32_t) override { stateDirty = true; }
    void OnTextureStageState(TSS, uint32_t) override { stateDirty = true; }
    void OnTransform(TransformType, const Matrix&) override { transformDirty = true; }
    // A texture change counts as a state change because uHasTex is sent with the rest of the
    // states.
    void OnTexture(Texture*) override { stateDirty = true; }

  private:
    // Returns 0 on failure with the driver's log in error; the failed shader is deleted, so the
    // caller has nothing to release.
    static GLuint Compile(GLenum type, const char* src, std::string& error) {
        GLuint s = glCreateShader(type);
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

    static GLuint Link(std::string& error) {
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
        if (!vs) {
            return 0;
        }
        GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
        if (!fs) {
            // The vertex shader did compile, so it must be released before giving up.
            glDeleteShader(vs);
            return 0;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        // Attached shaders are merely flagged for deletion and go with the program, so this one
        // release covers both outcomes of the link.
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

    void BindAttributes(GLuint buffer, int stride) {
        bool pre = vertexFormat == VertexFormat::XyzRhwDiffuseTex1;
        // The attribute pointers refer to the buffer by name, so they stay valid when its store is
        // replaced and need setting again only when buffer, stride or layout changes.
        if (buffer == boundBuffer && stride == boundStride && pre == boundPre) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
        // Screen-space vertices start with four floats, which puts the colour at byte 16 and the
        // texture coordinates at 20. The others start with three, giving 12 and 16.
        glVertexAttribPointer(0, pre ? 4 : 3, GL_FLOAT, GL_FALSE, stride, off(0));
        // GL_BGRA matches a 0xAARRGGBB word in little-endian memory, where blue is the first byte.
        // GL accepts that order only for normalised attributes, hence GL_TRUE.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, off(pre ? 16 : 12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, off(pre ? 20 : 16));
        boundBuffer = buffer;
        boundStride = stride;
        boundPre = pre;
    }

    uint32_t RSv(RS s) const { return renderStates[static_cast<int>(s)]; }
    uint32_t TSv(TSS s) const { return stageStates[static_cast<int>(s)]; }

    // Brings GL in line with the recorded states just before a draw. The vertex layout, the
    // transforms and the remaining states are tracked apart, so a new matrix alone does not resend
    // everything.
    void Prepare() {
        int pre = vertexFormat == VertexFormat::XyzRhwDiffuseTex1 ? 1 : 0;
        if (pre != appliedPre) {
            glUniform1i(uPreTransformed, pre);
            appliedPre = pre;
        }
        if (transformDirty) {
            // World comes first because vectors are rows. The matrix is sent without a transpose,
            // so GL takes each row as a column, and the shader's matrix times column vector gives
            // the same product.
            Matrix wvp = MatrixMultiply(MatrixMultiply(transforms[static_cast<int>(TransformType::World)],
                                                       transforms[static_cast<int>(TransformType::View)]),
                                        transforms[static_cast<int>(TransformType::Projection)]);
            glUniformMatrix4fv(uTransform, 1, GL_FALSE, &wvp.m[0][0]);
            transformDirty = false;
        }
        // Uploads rebind the unit, so the draw's texture is bound every time.
        auto* bound = dynamic_cast<GlTexture*>(texture);
        // Has to come before the early return, since an upload can change the binding without
        // marking the state dirty.
        glBindTexture(GL_TEXTURE_2D, bound ? bound->Name() : 0);
        if (!stateDirty) {
            return;
        }
        stateDirty = false;

        if (RSv(RS::ZEnable)) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // Set even while the depth test is off, so the function is right once it is switched on.
        glDepthFunc(GlCmp(RSv(RS::ZFunc)));
        glDepthMask(RSv(RS::ZWriteEnable) ? GL_TRUE : GL_FALSE);
        // Geometry is never clipped against the depth range; depths beyond it are clamped.
        if (RSv(RS::Clipping)) {
            // With Clipping on, geometry beyond the near and far planes is cut away; with it off,
            // the geometry stays and its depth is clamped.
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
            // The mode names the winding to drop. For CCW, clockwise faces are declared the front
            // and back faces are culled, so counter-clockwise ones disappear.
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

        glUniform1i(uAlphaTest, RSv(RS::AlphaTestEnable) ? 1 : 0);
        glUniform1i(uAlphaFunc, static_cast<GLint>(RSv(RS::AlphaFunc)));
        // The shader compares alpha as a number from 0 to 255, so just the low byte of the
        // reference counts.
        glUniform1i(uAlphaRef, static_cast<GLint>(RSv(RS::AlphaRef) & 0xFF));

        // Translates the operations into the small numbers the fragment shader tests; an unlisted
        // one becomes 0, which yields the plain vertex colour.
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
        glUniform1i(uColorOp, op(TSv(TSS::ColorOp)));
        glUniform1i(uAlphaOp, op(TSv(TSS::AlphaOp)));
        // Arguments go through untranslated, so the value that selects the texture must be the 2
        // that Arg tests for.
        glUniform1i(uColorArg1, static_cast<GLint>(TSv(TSS::ColorArg1)));
        glUniform1i(uColorArg2, static_cast<GLint>(TSv(TSS::ColorArg2)));
        glUniform1i(uAlphaArg1, static_cast<GLint>(TSv(TSS::AlphaArg1)));
        glUniform1i(uAlphaArg2, static_cast<GLint>(TSv(TSS::AlphaArg2)));
        auto filter = [](uint32_t v) {
            return v == static_cast<uint32_t>(TexFilter::Linear) ? GL_LINEAR : GL_NEAREST;
        };
        // Filters belong to the shared sampler, so they follow the stage state whichever texture
        // is bound.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter(TSv(TSS::MinFilter)));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter(TSv(TSS::MagFilter)));

        auto* t = dynamic_cast<GlTexture*>(texture);
        // Tells the shader to use white instead of sampling when no texture is set.
        glUniform1i(uHasTex, t ? 1 : 0);
    }

    SDL_Window* window;
    SDL_GLContext context;
    PresentParams params;
    std::shared_ptr<ContextLife> life;
    GLuint program = 0, vao = 0, upBuffer = 0, sampler = 0;
    // GL silently ignores a write to location -1, which is also what it returns for a uniform the
    // linker removed.
    GLint uPreTransformed = -1, uTransform = -1, uViewport = -1, uHasTex = -1;
    GLint uColorOp = -1, uColorArg1 = -1, uColorArg2 = -1, uAlphaOp = -1, uAlphaArg1 = -1, uAlphaArg2 = -1;
    GLint uAlphaTest = -1, uAlphaFunc = -1, uAlphaRef = -1;
    bool stateDirty = true, transformDirty = true;
    // Matches neither 0 nor 1, so the first draw sends the flag.
    int appliedPre = -1;
    GLuint boundBuffer = 0;
    int boundStride = 0;
    bool boundPre = false;
};

// Creates the device on the main window and remembers why the last step failed. The methods return
// false or null, and ReportFailure adds the stored reason to the caller's text.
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
        // SDL reports 0 when the refresh rate is unknown, and 60 is used then.
        out.refreshHz = m.refresh_rate > 0 ? static_cast<uint32_t>(m.refresh_rate) : 60;
        out.format = Format::X8R8G8B8;
        return true;
    }

    // Answers before any context exists, so the texture limit stays at the default; the device's
    // own caps get the driver's value in Setup.
    Caps GetCaps() override {
        Caps c;
        c.readScanline = false;
        return c;
    }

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
        // The version query and the swap interval below both work on the current context, so this
        // has to come first.
        SDL_GL_MakeCurrent(window, context);
        // The version is ten times the major number plus the minor, so 3.3 reads as 33, and 31 is
        // reported as "3.1".
        if (epoxy_gl_version() < 33) {
            lastError = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10) + ", below 3.3";
            // No device owns the context yet, so it must be deleted by hand.
            SDL_GL_DeleteContext(context);
            return nullptr;
        }
        // Presentation waits for the vertical retrace where the driver allows it.
        if (SDL_GL_SetSwapInterval(1) != 0) {
            DebugOutput("Swap interval 1 is not available; presenting without vertical sync");
        }
        // From here on the device owns the context, so a failed Setup frees it when the device is
        // destroyed on return.
        auto device = std::make_unique<GlDevice>(window, context, params);
        std::string error;
        if (!device->Setup(error)) {
            lastError = error;
            return nullptr;
        }
        return device;
    }

    void ReportFailure(const char* what) override {
        std::string text = std::string(what) + (lastError.empty() ? "" : ": " + lastError);
        // The console gets the message in every case; the box needs a running video system, which
        // may be the very thing that failed.
        std::fprintf(stderr, "Brinehollow: %s\n", text.c_str());
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brinehollow", text.c_str(), sdl::MainWindow());
        }
    }

  private:
    std::string lastError;
};

}  // namespace

// Makes no GL or SDL call, so a system can be created before the window exists; CreateDevice is
// the step that needs one.
std::unique_ptr<System> CreateGlSystem() {
    return std::make_unique<GlSystem>();
}

}  // namespace plat::gfx
