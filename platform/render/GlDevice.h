#pragma once
// The renderer's GL state; internal to platform/render.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/core/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace Velmora::Platform {

struct GlProgram {
    GLuint id = 0;
    GLint viewScaleOffset = -1;
    // Where a cut texture's pixels sit on their canvas (Texture::Canvas), for the UI shaders.
    GLint mainTexCanvas = -1, mainTexTexel = -1;
    std::unordered_map<std::string, GLint> uniforms;
    GLint Uniform(const std::string& name);
};

class GlDevice {
  public:
    static GlDevice* Get(); // null when no device is running

    bool ready = false;

    // Uploads what changed and binds the texture to a unit; none binds the white texture.
    void BindTexture(Texture* texture, int unit);
    // Tells the program how to sample the main texture: over its canvas when it is cut.
    static void SetMainTexCanvas(GlProgram& program, const Texture* texture);
    // The program of a shader, compiled on first use; null when it does not compile.
    GlProgram* Program(Shader& shader);
    // The framebuffer drawing into a target.
    GLuint Framebuffer(RenderTexture& target);
    // Makes the GL texture of a texture exist and hold its current pixels.
    GLuint EnsureTexture(Texture& texture);

    // Draws a batch list from the shared dynamic vertex buffer.
    void UploadVertices(const std::vector<GpuVertex>& vertices, const std::vector<std::uint32_t>& indices);
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint whiteTexture = 0;
    GLuint blitProgram = 0;
    GLint blitTexLocation = -1;
    std::size_t vboCapacity = 0, iboCapacity = 0;

    // Checks glGetError; on an error logs its cause once and turns the device off.
    bool Check(std::string_view what);
    // Turns the device off after a failure (logged once).
    void Fail(const std::string& cause);

    void OnTextureDestroyed(Texture& texture);
    bool ReadTexture(const Texture& texture, std::vector<Color32>& out);
    bool ReadFramebuffer(GLuint framebuffer, int width, int height, std::vector<Color32>& out);

    // Draws a texture over the whole bound viewport without blending (copies, resizes).
    void DrawFullscreen(Texture& texture);

    // Targets whose content is premultiplied colour (drawn by canvases over a clear), by texture id.
    std::unordered_map<std::uint64_t, bool> premultiplied;

    struct TexInfo {
        std::uint64_t owner = 0; // the texture's id: a GL name left from an earlier device is not reused
        int width = 0, height = 0;
        FilterMode filter = FilterMode::Bilinear;
        WrapMode wrap = WrapMode::Repeat;
        bool paramsSet = false;
        // Texels with any alpha, [x0, x1) x [y0, y1); the whole texture when unknown.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool boundsKnown = false;
    };
    std::unordered_map<GLuint, TexInfo> textures;
    std::unordered_map<GLuint, GLuint> framebuffers; // texture id -> framebuffer

    bool Init(); // GL objects, once a context is current
    void Release();
};

// Turns straight-alpha pixels read from a premultiplied target back into straight alpha.
void Unpremultiply(std::vector<Color32>& pixels);

} // namespace Velmora::Platform
