/*
 * Starts and stops an OpenGL ES 3 device, mirrors textures, shaders and targets as GL objects, and
 * turns draw lists into GL calls. The state lives in one DeviceState per engine, and GlDevice::Get
 * yields the device only while it is ready, so after a GL failure the drawing entry points return
 * without drawing. Submit and FillPage upload a list's vertices, let MaterialRun set up programs
 * and uniforms, and bind textures through EnsureTexture, which uploads changed pixels on the way.
 * Submit draws into whatever framebuffer is bound, so a target has to be bound or begun first. GL
 * errors are gathered by Check after a batch of calls, and one error turns the whole device off.
 */
#include "platform/render/RenderDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/GlDevice.h"

namespace Velmora::Platform {

namespace {

// Texture pixel versions come from one counter for the whole run, so a version is never seen twice.
std::uint64_t NextPixelVersion() {
    // The first version handed out is 1, which leaves 0 for PixelVersion to mean that there is no
    // device.
    static std::uint64_t last = 0;
    return ++last;
}

// Turns corner positions into texture coordinates: -1 becomes 0 and 1 becomes 1, so the quad shows
// the whole texture.
const char* BlitVertex = R"(#version 300 es
in vec2 a_position;
out vec2 v_uv;
void main() {
    v_uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";
const char* BlitFragment = R"(#version 300 es
precision highp float;
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

// Everything that lasts as long as the engine's device. `programs` is keyed by shader id, and a
// null entry marks a shader that failed to compile. The failure text outlives the device, so it
// can still be asked for afterwards.
struct DeviceState {
    std::unique_ptr<GlDevice> device;
    EGLContext context = EGL_NO_CONTEXT;
    std::string failure;
    bool failureLogged = false;
    RenderStats stats;
    std::unordered_map<std::uint64_t, std::unique_ptr<GlProgram>> programs;

    ~DeviceState();
};

// The EGL display stays initialised for the whole run, across engines: terminating it unloads
// the driver, which leaves its allocations unreachable, and a later start would load it again.
EGLDisplay& Display() {
    static EGLDisplay display = EGL_NO_DISPLAY;
    return display;
}

// Makes the state when the engine has none yet; teardown paths use FoundState instead.
DeviceState& State() {
    return Engine::Get().State<DeviceState>();
}

// Without making it: textures and targets going while the engine is torn down must find no
// device once it has gone.
DeviceState* FoundState() {
    Engine* e = Engine::Current();
    return e ? e->FindState<DeviceState>() : nullptr;
}

// Returns 0 and fills `log` on failure, with the shader object already deleted; the log is cut to
// what the buffer holds.
GLuint Compile(GLenum type, const char* source, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources; 0 with the reason in `log` when either stage or the link
// fails, leaving no GL object behind.
GLuint Link(const char* vertex, const char* fragment, std::string& log) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations must be set before linking to take effect. They match the four arrays that Init
    // describes, so one vertex array serves all programs; a name the shader does not use does no
    // harm.
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_color");
    glBindAttribLocation(p, 2, "a_uv0");
    glBindAttribLocation(p, 3, "a_uv1");
    glLinkProgram(p);
    // Only marks the shaders: GL keeps them while they are attached and frees them with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Layer pictures are mostly transparent; knowing where the ink is lets the renderer skip the rest.
void FindContentBounds(const Texture& t, GlDevice::TexInfo& info) {
    // Finds the smallest rectangle holding every texel whose alpha is not 0. It stays unknown when
    // the CPU pixels do not match the size or there are more than 4,194,304 of them, which still
    // admits 2048 x 2048.
    info.boundsKnown = false;
    auto px = t.Pixels();
    int w = t.Width(), h = t.Height();
    if (px.size() != std::size_t(w) * std::size_t(h) || px.size() > (std::size_t(1) << 22)) return;
    // Starts inside out, so the first row with ink sets all the edges through min and max.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const Color32* row = px.data() + std::size_t(y) * std::size_t(w);
        int first = 0;
        while (first < w && row[first].a == 0)
            ++first;
        if (first == w) continue;
        int last = w - 1;
        // Needs no bounds check: the row is known to have ink at `first`. With ink at columns 2
        // and 5, first is 2 and last is 5, giving the half-open range [2, 6).
        while (row[last].a == 0)
            --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    // A wholly transparent picture still has x0 = w and x1 = 0 here; it becomes a known, empty
    // rectangle.
    if (x0 >= x1) x0 = y0 = x1 = y1 = 0;
    info.x0 = x0;
    info.y0 = y0;
    info.x1 = x1;
    info.y1 = y1;
    info.boundsKnown = true;
}

std::unordered_map<std::uint64_t, std::unique_ptr<GlProgram>>& Programs() {
    return State().programs;
}

// Deletes the GL objects while their context still exists, then drops the hooks and last the
// context. It takes the state as an argument because the state's own destructor calls it.
void StopDevice(DeviceState& st) {
    if (st.device) {
        // Also after a failure: its objects still belong to the context.
        for (auto& [id, p] : st.programs)
            if (p) glDeleteProgram(p->id);
        st.programs.clear();
        st.device->Release();
        st.device.reset();
    }
    Texture::SetDestroyHook({});
    Texture::SetUploadHook({});
    Texture::SetReadbackHook({});
    EGLDisplay display = Display();
    // Empty when the context came from the caller through InitWithCurrentContext; that one is
    // neither unbound nor destroyed here.
    if (display != EGL_NO_DISPLAY && st.context != EGL_NO_CONTEXT) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, st.context);
    }
    st.context = EGL_NO_CONTEXT;
}

DeviceState::~DeviceState() {
    StopDevice(*this);
}

// Needs a current context. The device enters the state only after Init succeeds, so a half-made
// one is never handed out.
bool StartDevice() {
    auto& st = State();
    auto dev = std::make_unique<GlDevice>();
    if (!dev->Init()) {
        st.failure = "could not make the GL objects";
        return false;
    }
    st.device = std::move(dev);
    // The hooks ask for the device on each call instead of holding a pointer, so they do nothing
    // once it has failed.
    Texture::SetDestroyHook([](Texture& t) {
        if (GlDevice* d = GlDevice::Get()) d->OnTextureDestroyed(t);
    });
    Texture::SetUploadHook([](Texture& t) {
        if (GlDevice* d = GlDevice::Get()) d->EnsureTexture(t);
    });
    Texture::SetReadbackHook([](const Texture& t, std::vector<Color32>& out) {
        GlDevice* d = GlDevice::Get();
        return d && d->ReadTexture(t, out);
    });
    return true;
}

// Keeps the cause for FailureReason, logs it as a warning and returns it as the error.
Failure InitFailed(std::string cause) {
    auto& st = State();
    st.failure = std::move(cause);
    Log::Warning("[Render] 无法创建图形设备：" + st.failure + "；不绘制画面。");
    return Failure(st.failure);
}

// Makes the material's program current with its uniforms and extra textures; null when it does
// not compile.
GlProgram* UseMaterial(GlDevice& d, Material& material, Vector2 origin, Vector2 size) {
    // Expects a current device and sets the program up for one canvas area; the main texture
    // itself is left to the caller, command by command.
    GlProgram* program = d.Program(*material.GetShader());
    if (!program) return nullptr;
    glUseProgram(program->id);
    // A scale and an offset that take the canvas area to -1..1. With origin.x = 100 and size.x =
    // 800 they are 0.0025 and -1.25, so x = 100 lands on -1 and x = 900 on 1.
    if (program->viewScaleOffset >= 0)
        glUniform4f(program->viewScaleOffset, 2 / size.x, 2 / size.y, -1 - 2 * origin.x / size.x,
                    -1 - 2 * origin.y / size.y);
    // A property without a matching uniform has location -1 and is skipped.
    for (auto& [name, v] : material.Floats())
        if (GLint loc = program->Uniform(name); loc >= 0) glUniform1f(loc, v);
    for (auto& [name, c] : material.Colors())
        if (GLint loc = program->Uniform(name); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    // Unit 0 is kept for the main texture. The others count up from 1, and only those the shader
    // uses take a unit, so they stay bound while unit 0 changes with each command.
    int unit = 1;
    for (auto& [name, t] : material.Textures()) {
        // The command's own texture goes to unit 0 instead of the material's.
        if (name == "_MainTex") continue;
        GLint loc = program->Uniform(name);
        if (loc < 0) continue;
        d.BindTexture(t.Get(), unit);
        glUniform1i(loc, unit);
        ++unit;
    }
    if (GLint loc = program->Uniform("_MainTex"); loc >= 0) glUniform1i(loc, 0);
    return program;
}

// Commands in a row mostly share their material: its program and uniforms are set once per run.
struct MaterialRun {
    GlDevice& d;
    Vector2 origin, size;
    Material* current = nullptr;
    GlProgram* program = nullptr;
    GlProgram* Use(Material* material) {
        // Compares pointers, and remembers a null program too, so a broken shader is not looked up
        // again within its run. This relies on nothing else changing the GL program between two
        // commands of the list.
        if (material != current) {
            current = material;
            program = UseMaterial(d, *material, origin, size);
        }
        return program;
    }
};

} // namespace

// Remembers -1 as well, so a name the shader lacks is asked of GL only once.
GLint GlProgram::Uniform(const std::string& name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name.c_str());
    uniforms.emplace(name, loc);
    return loc;
}

void GlDevice::SetMainTexCanvas(GlProgram& program, const Texture* texture) {
    // The shader does not use the canvas uniform. Otherwise the program must be current, since
    // glUniform writes to the program in use.
    if (program.mainTexCanvas < 0) return;
    // In 1/256 texel, the step the sampler rounds bilinear coordinates to: the shader rounds the
    // canvas coordinate there first, so the cut samples exactly the texels and weights that the
    // whole canvas did.
    if (!texture || !texture->IsCut()) {
        // Uniform values stay with a program from draw to draw, so an uncut texture has to wipe
        // the canvas of a cut one drawn before it.
        glUniform4f(program.mainTexCanvas, 0, 0, 0, 0);
        return;
    }
    Texture::Canvas c = texture->GetCanvas();
    // Canvas size in xy and the cut's offset in zw: a width of 1024 becomes 262144 and an offset
    // of 10 becomes 2560.
    glUniform4f(program.mainTexCanvas, float(c.width) * 256, float(c.height) * 256, float(c.x) * 256,
                float(c.y) * 256);
    // The size of one such step in the cut texture's own coordinates, for a width of 64 it is
    // 1/16384. Worked out in double and rounded to float once.
    if (program.mainTexTexel >= 0)
        glUniform2f(program.mainTexTexel, float(1.0 / (double(texture->Width()) * 256)),
                    float(1.0 / (double(texture->Height()) * 256)));
}

// A failed device counts as none, though its object stays in the state so that StopDevice can
// still delete what it made.
GlDevice* GlDevice::Get() {
    DeviceState* st = FoundState();
    return st && st->device && st->device->ready ? st->device.get() : nullptr;
}

bool GlDevice::Init() {
    // Clears errors left by earlier users of the context, which would otherwise be taken for a
    // failure of the calls below.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is stored in the vertex array, and each attribute pointer below
    // remembers the vertex buffer bound at that moment. Drawing therefore only needs the vertex
    // array bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    // Normalised: colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u0)));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u1)));
    glBindVertexArray(0);

    // Stands in for a missing texture, so a shader that samples one reads opaque white.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    std::string log;
    blitProgram = Link(BlitVertex, BlitFragment, log);
    if (!blitProgram) return false;
    blitTexLocation = glGetUniformLocation(blitProgram, "_MainTex");
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // One check covers all the calls above; the device counts as running only when none of them
    // raised an error.
    ready = glGetError() == GL_NO_ERROR;
    return ready;
}

// Needs the context still current. Texture objects keep their old GL names, which is why
// EnsureTexture and the others compare the owner before trusting a name.
void GlDevice::Release() {
    for (auto& [tex, fbo] : framebuffers)
        glDeleteFramebuffers(1, &fbo);
    framebuffers.clear();
    for (auto& [id, info] : textures)
        glDeleteTextures(1, &id);
    textures.clear();
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    if (blitProgram) glDeleteProgram(blitProgram);
    ready = false;
}

// Only `ready` is cleared, so GL objects stay until StopDevice. Later failures still replace the
// stored cause but are not logged until a new start resets the flag.
void GlDevice::Fail(const std::string& cause) {
    auto& st = State();
    if (!st.failureLogged) {
        st.failureLogged = true;
        Log::Error("[Render] 图形错误：" + cause + "；此后不再绘制。");
    }
    st.failure = cause;
    ready = false;
}

bool GlDevice::Check(std::string_view what) {
    // GL holds an error until it is read, so it may come from any call since the last check and
    // not only from the step named in `what`.
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", e);
    Fail("GL error " + std::string(code) + " in " + std::string(what));
    return false;
}

// Returns the GL name and leaves the texture bound to the active unit, which BindTexture relies
// on. Readable textures are uploaded when their pixels or size changed; others only get storage,
// and their content comes from drawing.
GLuint GlDevice::EnsureTexture(Texture& t) {
    GLuint id = t.gpu.id;
    bool fresh = false;
    auto known = textures.find(id);
    // GL names are small numbers that get reused: a name kept from an earlier device may now
    // belong to another texture. The owner id tells the two apart.
    if (id == 0 || known == textures.end() || known->second.owner != t.Id()) {
        glGenTextures(1, &id);
        t.gpu.id = id;
        // The reset record has size 0 x 0, so the size test below sees a change and storage gets
        // allocated.
        textures[id] = {};
        textures[id].owner = t.Id();
        fresh = true;
    }
    TexInfo& info = textures[id];
    glBindTexture(GL_TEXTURE_2D, id);
    bool sizeChanged = info.width != t.Width() || info.height != t.Height();
    if (t.IsReadable() && (t.gpu.dirty || fresh || sizeChanged)) {
        const void* data = t.Pixels().data();
        Font* font = Font::Loaded();
        int y0 = 0, y1 = 0;
        // The order of the tests matters: TakeDirtyRows uses up the pending rows, so it is asked
        // only for the atlas. They are also taken when the whole atlas is uploaded, since that
        // upload covers them.
        bool band = font && font->Atlas().Id() == t.Id() && font->TakeDirtyRows(y0, y1) && y0 >= 0 &&
                    y1 <= t.Height();
        // New or resized storage needs every row, even if only a band of the atlas changed.
        if (sizeChanged || fresh) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         data);
        } else if (band) {
            // New glyphs: only the rows they landed on.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, t.Width(), y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            t.Pixels().data() + std::size_t(y0) * std::size_t(t.Width()));
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), GL_RGBA, GL_UNSIGNED_BYTE, data);
        }
        // Remembering the uploaded size and clearing the dirty mark keeps the next call from
        // uploading again.
        info.width = t.Width();
        info.height = t.Height();
        t.gpu.dirty = false;
        t.gpu.version = NextPixelVersion();
        // The ink may have moved with the new pixels, so it is measured again after each upload.
        FindContentBounds(t, info);
    } else if (sizeChanged) {
        // An unreadable texture without GPU pixels yet (a render target): storage only.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        info.width = t.Width();
        info.height = t.Height();
        info.boundsKnown = false;
        t.gpu.dirty = false;
        t.gpu.version = NextPixelVersion();
    }
    // Sampling settings are stored in the GL texture, so they are sent only when they differ from
    // the last ones.
    if (!info.paramsSet || info.filter != t.Filter() || info.wrap != t.Wrap()) {
        // Only level 0 is ever uploaded, so neither filter may ask for mipmaps. Modes other than
        // Point sample linearly, and wrap modes other than Clamp repeat.
        GLint f = t.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint w = t.Wrap() == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
        info.filter = t.Filter();
        info.wrap = t.Wrap();
        info.paramsSet = true;
    }
    return id;
}

void GlDevice::BindTexture(Texture* t, int unit) {
    // EnsureTexture binds to the active unit, so the unit has to be chosen first. Unit 0 is made
    // active again at the end, so a later upload cannot replace an extra texture on a higher unit.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (!t) {
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
    } else {
        EnsureTexture(*t);
    }
    glActiveTexture(GL_TEXTURE0);
}

GlProgram* GlDevice::Program(Shader& shader) {
    auto& programs = Programs();
    auto it = programs.find(shader.Id());
    // May be null: a shader that failed before is neither compiled nor logged again.
    if (it != programs.end()) return it->second.get();
    std::string log;
    GLuint id = Link(shader.VertexSource().c_str(), shader.FragmentSource().c_str(), log);
    if (!id) {
        // Graphics with this shader are skipped; the rest still draws.
        Log::Error("[Render] 着色器 " + shader.Name() + " 编译失败：" + log);
        shader.gpu.failed = true;
        programs.emplace(shader.Id(), nullptr);
        return nullptr;
    }
    auto p = std::make_unique<GlProgram>();
    p->id = id;
    // Looked up once here because they are set apart from the material's properties; -1 where the
    // shader has no such uniform.
    p->viewScaleOffset = glGetUniformLocation(id, "_ViewScaleOffset");
    p->mainTexCanvas = glGetUniformLocation(id, "_MainTexCanvas");
    p->mainTexTexel = glGetUniformLocation(id, "_MainTexTexel");
    shader.gpu.program = id;
    GlProgram* raw = p.get();
    programs.emplace(shader.Id(), std::move(p));
    return raw;
}

// Returns 0 without a colour texture or when the target is unusable. Making a new framebuffer
// leaves it bound, while a cached one is not bound at all, so callers bind the result themselves.
GLuint GlDevice::Framebuffer(RenderTexture& target) {
    Texture* color = target.ColorTexture().Get();
    if (!color) return 0;
    // Comes first because the attachment needs a GL texture with storage, or the framebuffer would
    // be incomplete.
    GLuint tex = EnsureTexture(*color);
    // Whoever asks for the framebuffer draws into it.
    color->gpu.version = NextPixelVersion();
    auto it = framebuffers.find(tex);
    if (it != framebuffers.end()) return it->second;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", status);
        // Turns off the whole device, not just this target.
        Fail(std::string("render target incomplete, status ") + code);
        return 0;
    }
    framebuffers[tex] = fbo;
    target.framebuffer = fbo;
    return fbo;
}

void GlDevice::UploadVertices(const std::vector<GpuVertex>& vertices,
                              const std::vector<std::uint32_t>& indices) {
    // Leaves the vertex array bound, which also decides which index buffer binding is changed.
    // Each call replaces the previous contents, so a list must be drawn before the next one is
    // uploaded.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    std::size_t vbytes = vertices.size() * sizeof(GpuVertex);
    std::size_t ibytes = indices.size() * sizeof(std::uint32_t);
    // Orphan and regrow geometrically, so a steady frame reallocates nothing.
    if (vbytes > vboCapacity) vboCapacity = std::max(vbytes, vboCapacity * 2);
    // With room for 1000 bytes, a need of 1200 grows it to 2000 and a need of 5000 to exactly
    // 5000.
    if (ibytes > iboCapacity) iboCapacity = std::max(ibytes, iboCapacity * 2);
    // Null data gives the buffer fresh storage, so writing need not wait for draws that still read
    // the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
}

void GlDevice::OnTextureDestroyed(Texture& t) {
    GLuint id = t.gpu.id;
    // Keyed by the texture's id and not its GL name, so it is dropped even when the texture has no
    // GL object.
    premultiplied.erase(t.Id());
    if (id == 0) return;
    auto known = textures.find(id);
    if (known == textures.end() || known->second.owner != t.Id()) return; // a name of an earlier device
    // Goes with the texture: GL may give the same name to a new texture, which would then find a
    // framebuffer made for the old one.
    if (auto it = framebuffers.find(id); it != framebuffers.end()) {
        glDeleteFramebuffers(1, &it->second);
        framebuffers.erase(it);
    }
    textures.erase(known);
    glDeleteTextures(1, &id);
    t.gpu.id = 0;
}

bool GlDevice::ReadFramebuffer(GLuint fbo, int width, int height, std::vector<Color32>& out) {
    // A direct read, so it waits until the GPU has finished drawing. Afterwards framebuffer 0 is
    // bound, whatever was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // GL rows start at the bottom, like the CPU pixel API.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Check("reading pixels");
}

bool GlDevice::ReadTexture(const Texture& t, std::vector<Color32>& out) {
    GLuint id = t.gpu.id;
    auto known = textures.find(id);
    // Only reads what is already on the GPU; it uploads nothing, so a texture without a GL object
    // of this device gives false.
    if (id == 0 || known == textures.end() || known->second.owner != t.Id()) return false;
    GLuint fbo = 0;
    bool temporary = false;
    if (auto it = framebuffers.find(id); it != framebuffers.end()) {
        fbo = it->second;
    } else {
        // A texture never drawn into has no framebuffer, so one is made for this read alone and
        // not cached.
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        temporary = true;
    }
    bool ok = ReadFramebuffer(fbo, t.Width(), t.Height(), out);
    if (temporary) glDeleteFramebuffers(1, &fbo);
    // Testing with contains first keeps the lookup from adding an entry for textures that were
    // never targets.
    if (ok && premultiplied.contains(t.Id()) && premultiplied[t.Id()]) Unpremultiply(out);
    return ok;
}

// The caller picks the framebuffer and viewport. The program, blending and vertex array are left
// changed, so Submit and FillPage set their own.
void GlDevice::DrawFullscreen(Texture& texture) {
    static const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glUseProgram(blitProgram);
    BindTexture(&texture, 0);
    glUniform1i(blitTexLocation, 0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // The corners are read straight from the array in memory, which ES 3 allows only with the
    // default vertex array and no vertex buffer bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
}

void RenderDevice::Finish() {
    if (GlDevice::Get()) glFinish();
}

void Unpremultiply(std::vector<Color32>& pixels) {
    for (auto& p : pixels) {
        // Alpha 0 has no colour to recover and would divide by zero; alpha 255 would change
        // nothing.
        if (p.a == 0 || p.a == 255) continue;
        auto un = [&](std::uint8_t c) {
            // Half the divisor is added to round to nearest: 64 at alpha 128 gives 16384 / 128 =
            // 128. Colour above its alpha would pass 255, such as 200 at alpha 100 giving 510, so
            // the result is clamped.
            int v = (c * 255 + p.a / 2) / p.a;
            return static_cast<std::uint8_t>(std::min(v, 255));
        };
        p.r = un(p.r);
        p.g = un(p.g);
        p.b = un(p.b);
    }
}

Result<void> RenderDevice::InitHeadless() {
    auto& st = State();
    if (Available()) return {};
    Shutdown(); // whatever is left of a device that failed
    // The display stays initialised for the whole run: terminating it unloads the driver, which
    // leaves its allocations unreachable, and a later start would load it again.
    EGLDisplay dpy = Display();
    if (dpy == EGL_NO_DISPLAY) {
        // An extension function, so it has to be looked up at run time and may be absent.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return InitFailed("EGL has no eglGetPlatformDisplayEXT");
        dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (dpy == EGL_NO_DISPLAY) return InitFailed("no surfaceless EGL display");
        EGLint major = 0, minor = 0;
        if (!eglInitialize(dpy, &major, &minor)) return InitFailed("eglInitialize failed");
        // Stored only once initialised, so a failed attempt is tried again from the beginning next
        // time.
        Display() = dpy;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return InitFailed("EGL has no OpenGL ES");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // No config and no surface: there is no window here, and drawing goes into framebuffer
    // objects.
    EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) return InitFailed("no OpenGL ES 3.0 context");
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        eglDestroyContext(dpy, ctx);
        return InitFailed("eglMakeCurrent failed");
    }
    // Handed to the state before StartDevice, so that the Shutdown below also destroys it when the
    // start fails.
    st.context = ctx;
    if (!StartDevice()) {
        Shutdown();
        return InitFailed(st.failure);
    }
    st.failure.clear();
    st.failureLogged = false;
    return {};
}

Result<void> RenderDevice::InitWithCurrentContext() {
    auto& st = State();
    if (Available()) return {};
    // GL returns null here when no context is current. The context stays the caller's: it is not
    // stored in the state.
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) return InitFailed("no current GL context");
    if (st.device) Shutdown();
    if (!StartDevice()) return InitFailed(st.failure);
    st.failure.clear();
    st.failureLogged = false;
    return {};
}

void RenderDevice::Shutdown() {
    // Nothing to stop when the engine or its state is gone; looking it up this way does not create
    // one.
    if (DeviceState* st = FoundState()) StopDevice(*st);
}

bool RenderDevice::Available() {
    return GlDevice::Get() != nullptr;
}

const std::string& RenderDevice::FailureReason() {
    return State().failure;
}

// Draws into the framebuffer the caller has bound. `limit`, when given, confines the drawing to
// those pixels on top of each command's own clip.
bool RenderDevice::Submit(const DrawList& list, Rect viewport, RenderStats& stats, const PixelRect* limit) {
    GlDevice* dp = GlDevice::Get();
    if (!dp) return false;
    GlDevice& d = *dp;
    if (list.indices.empty()) return true;
    const Vector2 origin = list.origin, size = list.size;
    d.UploadVertices(list.vertices, list.indices);
    glViewport(GLint(viewport.x), GLint(viewport.y), GLsizei(viewport.width), GLsizei(viewport.height));
    glEnable(GL_BLEND);
    // Straight-alpha colour, alpha accumulated on its own: over a transparent clear the target
    // ends up premultiplied with the right coverage, so soft edges stay soft.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(d.vao);
    MaterialRun run{d, origin, size};
    for (const DrawCommand& b : list.commands) {
        GlProgram* program = run.Use(b.material);
        // Only commands whose shader does not compile are dropped; the rest of the list still
        // draws.
        if (!program) continue;
        d.BindTexture(b.texture, 0);
        GlDevice::SetMainTexCanvas(*program, b.texture);
        if (b.clipped) {
            // Canvas units to framebuffer pixels. At 1920 pixels for 800 units the scale is 2.4,
            // so with no offsets a clip from 101 to 201 becomes pixels 242 to 482. Both edges are
            // rounded, not the width, so clips that share an edge meet without a gap or overlap.
            float sx = viewport.width / size.x, sy = viewport.height / size.y;
            float x0 = std::floor(viewport.x + (b.clip.x - origin.x) * sx + 0.5f);
            float y0 = std::floor(viewport.y + (b.clip.y - origin.y) * sy + 0.5f);
            float x1 = std::floor(viewport.x + (b.clip.x + b.clip.width - origin.x) * sx + 0.5f);
            float y1 = std::floor(viewport.y + (b.clip.y + b.clip.height - origin.y) * sy + 0.5f);
            PixelRect r{int(x0), int(y0), int(x1), int(y1)};
            if (limit) r = r.Intersect(*limit);
            // Nothing would show, and a negative scissor size would be a GL error that turns the
            // device off.
            if (r.Empty()) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        } else if (limit) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(limit->x0, limit->y0, limit->x1 - limit->x0, limit->y1 - limit->y0);
        } else {
            // The previous command may have left its scissor on.
            glDisable(GL_SCISSOR_TEST);
        }
        // The draw call wants a byte offset into the bound index buffer: index 6 starts at byte
        // 24.
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
    // A scissor left on would also cut off later clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    stats.vertices += int(list.vertices.size());
    stats.graphics += list.graphics;
    return d.Check("drawing a canvas");
}

// Draws the list's page pieces into the page's own target. The digest names the content, so a page
// that already holds it is left alone; having nothing to draw counts as success.
bool RenderDevice::FillPage(const DrawList& list, RenderStats& stats) {
    GlDevice* dp = GlDevice::Get();
    if (!dp) return false;
    GlDevice& d = *dp;
    DrawPage* page = list.page;
    RenderTexture* target = page ? page->target.Get() : nullptr;
    if (!target || list.pageCommands.empty() || page->held == list.pageDigest) return true;
    GLint bound = 0;
    // Saved before Framebuffer is called, since making a framebuffer changes the binding. It is
    // put back after the pieces, so a page can be filled while another target is in use.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint fbo = d.Framebuffer(*target);
    if (!fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(0, 0, 0, 0);
    // Only the areas the pieces own are copied out, so only those are cleared.
    glEnable(GL_SCISSOR_TEST);
    for (const DrawCommand& b : list.pageCommands) {
        // Page clips are already in the page's pixels, so unlike in Submit they are not scaled.
        glScissor(GLint(b.clip.x), GLint(b.clip.y), GLsizei(b.clip.width), GLsizei(b.clip.height));
        glClear(GL_COLOR_BUFFER_BIT);
    }
    d.UploadVertices(list.vertices, list.indices);
    const Rect& v = list.pageViewport;
    glViewport(GLint(v.x), GLint(v.y), GLsizei(v.width), GLsizei(v.height));
    // Each piece's own colour as its shader gives it, coverage and all: the copy out blends it.
    glDisable(GL_BLEND);
    glBindVertexArray(d.vao);
    MaterialRun run{d, list.origin, list.size};
    for (const DrawCommand& b : list.pageCommands) {
        GlProgram* program = run.Use(b.material);
        if (!program) continue;
        d.BindTexture(b.texture, 0);
        GlDevice::SetMainTexCanvas(*program, b.texture);
        // Keeps each piece inside its own area, so it cannot spill over its neighbours.
        glScissor(GLint(b.clip.x), GLint(b.clip.y), GLsizei(b.clip.width), GLsizei(b.clip.height));
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    if (!d.Check("drawing a page")) return false;
    // Recorded only after the error check, so a page that failed is not taken for filled.
    page->held = list.pageDigest;
    return true;
}

std::uint64_t RenderDevice::PixelVersion(Texture& texture) {
    GlDevice* d = GlDevice::Get();
    if (!d) return 0;
    // Uploads pending changes first, so the version already accounts for them. For a target it
    // rises whenever its framebuffer is asked for, whether or not anything is then drawn.
    d->EnsureTexture(texture);
    return texture.gpu.version;
}

// False means the bounds are unknown, as for a render target, and not that the picture is empty;
// an empty one gives true with zeros.
bool RenderDevice::Ink(Texture& texture, InkBounds& out) {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    d->EnsureTexture(texture);
    auto it = d->textures.find(texture.gpu.id);
    if (it == d->textures.end() || !it->second.boundsKnown) return false;
    const auto& b = it->second;
    out = {b.x0, b.y0, b.x1, b.y1, b.width, b.height};
    if (texture.IsCut()) {
        // On the canvas, where its sprites' UVs are.
        Texture::Canvas c = texture.GetCanvas();
        out = {b.x0 + c.x, b.y0 + c.y, b.x1 + c.x, b.y1 + c.y, c.width, c.height};
        // Adding the offset moved the empty rectangle away from zero; this makes empty look the
        // same for cut and whole textures.
        if (b.x1 <= b.x0) out.x0 = out.x1 = out.y0 = out.y1 = 0;
    }
    return true;
}

// Leaves the viewport alone, since Submit sets its own.
bool RenderDevice::BindTarget(RenderTexture& target) {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    GLuint fbo = d->Framebuffer(target);
    if (!fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return true;
}

void RenderDevice::ClearArea(const PixelRect& area, Color color) {
    if (!Available() || area.Empty()) return;
    // glClear ignores the viewport but obeys the scissor, so the scissor is what confines it. The
    // colour is written as given, without multiplying by alpha.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Shows the picture in framebuffer 0 with the border colour around it. The picture's filter stays
// at Point afterwards.
bool RenderDevice::CopyToWindow(RenderTexture& picture, int fbWidth, int fbHeight, Rect viewport,
                                Color border) {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    Texture* color = picture.ColorTexture().Get();
    if (!color) return false;
    // Texel centres on pixel centres with nearest sampling: a copy pixel for pixel. A drawn quad,
    // because a blit into a window without alpha takes the rasteriser's slow conversion path.
    color->SetFilter(FilterMode::Point);
    // The border is cleared only when the viewport leaves part of the window uncovered.
    if (viewport.x > 0 || viewport.y > 0 || int(viewport.width) < fbWidth || int(viewport.height) < fbHeight)
        ClearFramebuffer(0, fbWidth, fbHeight, border);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Takes the picture's size, not the viewport's, so that one texel falls on one pixel.
    glViewport(GLint(viewport.x), GLint(viewport.y), picture.Width(), picture.Height());
    d->DrawFullscreen(*color);
    return d->Check("showing the screen picture");
}

void RenderDevice::BindFramebuffer(unsigned framebuffer) {
    if (Available()) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void RenderDevice::ClearFramebuffer(unsigned framebuffer, int width, int height, Color color) {
    if (!Available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // With a scissor on, only part would be cleared. The framebuffer stays bound with its full
    // viewport, ready for drawing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Opens a target for drawing: it stays bound until EndTarget. A clear colour of (1, 0.5, 0) at
// alpha 0.5 is stored as (0.5, 0.25, 0).
bool RenderDevice::BeginTarget(RenderTexture& target, Color c) {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    GLuint fbo = d->Framebuffer(target);
    if (!fbo) return false;
    // The target holds premultiplied colour; readers turn it back into straight alpha.
    ClearFramebuffer(fbo, target.Width(), target.Height(), {c.r * c.a, c.g * c.a, c.b * c.a, c.a});
    // Tells ReadTexture and PixelReadback::Start how the colour is stored; a later Graphics::Blit
    // or Clear on the target sets it back.
    if (Texture* color = target.ColorTexture().Get()) d->premultiplied[color->Id()] = true;
    return true;
}

bool RenderDevice::EndTarget() {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Picks up GL errors from everything drawn since the last check.
    return d->Check("drawing a camera");
}

Handle<Texture> RenderDevice::RenderToTexture(int width, int height, Color clear,
                                              const std::function<bool(unsigned framebuffer)>& draw) {
    GlDevice* d = GlDevice::Get();
    if (!d) return {};
    // Sizes below 1 become 1, so there is always a target to draw into.
    width = std::max(width, 1);
    height = std::max(height, 1);
    Handle<RenderTexture> target = RenderTexture::GetTemporary(width, height);
    Handle<Texture> result;
    GLuint fbo = d->Framebuffer(*target);
    if (fbo) {
        // Premultiplied inside the target; read back as straight alpha.
        ClearFramebuffer(fbo, width, height,
                         {clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a});
        // When `draw` returns false the result stays none, but the temporary target is still
        // released below.
        if (draw(fbo)) {
            std::vector<Color32> pixels;
            if (d->ReadFramebuffer(fbo, width, height, pixels)) {
                // Done by hand, because ReadFramebuffer returns the raw pixels and does not look
                // at the premultiplied map.
                Unpremultiply(pixels);
                result = Texture::Create(width, height, "Screenshot");
                result->SetPixels(pixels);
                result->Apply();
            }
        }
    }
    RenderTexture::ReleaseTemporary(target);
    return result;
}

RenderStats RenderDevice::LastStats() {
    return State().stats;
}

void RenderDevice::SetLastStats(const RenderStats& stats) {
    State().stats = stats;
}

} // namespace Velmora::Platform
