/*
 * Reads a render target through two GPU fences and a pixel-pack buffer. Start fences the drawing,
 * Poll moves from Drawing to Copying once that fence has passed and to Ready once the copy's own
 * fence has, and Take maps the buffer and ends the read. Failures do not stop the sequence early:
 * Poll answers true and Take then returns none.
 */
#include "platform/render/PixelReadback.h"

#include <algorithm>
#include <cstring>

#include "platform/render/GlDevice.h"

namespace Velmora::Platform {

namespace {

GLsync AsSync(void* p) {
    return static_cast<GLsync>(p);
}

// True when the GPU has passed the fence; never waits unless `wait` is set. A wait lasts until
// the GPU gets there: a busy machine is slow, not failed.
bool Passed(void* fence, bool wait) {
    for (;;) {
        // A zero timeout only asks. With `wait`, each round lasts up to ten seconds and a timeout
        // starts another; an error ends the loop with false.
        GLenum r =
            glClientWaitSync(AsSync(fence), GL_SYNC_FLUSH_COMMANDS_BIT, wait ? GLuint64(10'000'000'000) : 0);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) return true;
        if (r != GL_TIMEOUT_EXPIRED || !wait) return false;
    }
}

} // namespace

PixelReadback& PixelReadback::operator=(PixelReadback&& o) noexcept {
    if (this == &o) return *this;
    // Frees this object's own fence and buffer before their names are overwritten.
    Release();
    source_ = o.source_;
    stage_ = o.stage_;
    fence_ = o.fence_;
    buffer_ = o.buffer_;
    width_ = o.width_;
    height_ = o.height_;
    premultiplied_ = o.premultiplied_;
    // The source gives up its GL names, so its destructor does not delete what now belongs here.
    o.stage_ = Stage::Idle;
    o.fence_ = nullptr;
    o.buffer_ = 0;
    o.source_ = {};
    return *this;
}

void PixelReadback::Release() {
    // Without a device no GL call is made; the names are just forgotten.
    if (GlDevice::Get()) {
        if (fence_) glDeleteSync(AsSync(fence_));
        if (buffer_) glDeleteBuffers(1, &buffer_);
    }
    fence_ = nullptr;
    buffer_ = 0;
    stage_ = Stage::Idle;
    source_ = {};
}

bool PixelReadback::Start(Handle<RenderTexture> source) {
    Release();
    GlDevice* d = GlDevice::Get();
    RenderTexture* rt = source.Get();
    Texture* color = rt ? rt->ColorTexture().Get() : nullptr;
    if (!d || !color) return false;
    source_ = source;
    width_ = rt->Width();
    height_ = rt->Height();
    auto known = d->premultiplied.find(color->Id());
    // Noted now, since the target may be cleared or copied into differently before Take.
    premultiplied_ = known != d->premultiplied.end() && known->second;
    // The fence follows the drawing asked so far; the copy is asked for once it has passed, so
    // even a driver that copies on the CPU never makes this frame wait for the drawing.
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    stage_ = Stage::Drawing;
    return d->Check("starting a read-back");
}

bool PixelReadback::Copy() {
    GlDevice* d = GlDevice::Get();
    RenderTexture* rt = source_.Get();
    if (!d || !rt) return false;
    GLuint fbo = d->Framebuffer(*rt);
    if (!fbo) return false;
    // The drawing fence has done its work; the same field next holds the copy's fence.
    glDeleteSync(AsSync(fence_));
    fence_ = nullptr;
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    // Widened before multiplying; 1920 x 1080 needs 8,294,400 bytes.
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(width_) * height_ * 4, nullptr, GL_STREAM_READ);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // With a pack buffer bound, the null pointer means offset 0 in it, and the call need not wait
    // for the pixels.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    stage_ = Stage::Copying;
    return d->Check("reading pixels");
}

bool PixelReadback::Poll() {
    if (!GlDevice::Get()) return stage_ != Stage::Idle; // Take reports the loss
    // After a successful Copy the stage is Copying, so the check below already tests the new fence
    // in the same call.
    if (stage_ == Stage::Drawing && Passed(fence_, false) && !Copy()) {
        stage_ = Stage::Ready; // Take reports the failure
        return true;
    }
    if (stage_ == Stage::Copying && Passed(fence_, false)) stage_ = Stage::Ready;
    return stage_ == Stage::Ready;
}

std::optional<PixelReadback::Pixels> PixelReadback::Take() {
    struct End {
        // Runs on every return below, so success and failure alike leave the object idle.
        PixelReadback* self;
        ~End() { self->Release(); }
    } end{this};
    GlDevice* d = GlDevice::Get();
    if (!d || stage_ == Stage::Idle) return std::nullopt;
    // Called before the drawing was seen to finish: the copy is queued behind it, and the wait
    // below covers both.
    if (stage_ == Stage::Drawing && !Copy()) return std::nullopt;
    // No buffer means that Copy failed during Poll.
    if (!buffer_ || (fence_ && !Passed(fence_, true))) return std::nullopt;
    Pixels out;
    out.width = width_;
    out.height = height_;
    out.premultiplied = premultiplied_;
    std::size_t bytes = std::size_t(width_) * std::size_t(height_) * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT);
    bool ok = mapped != nullptr;
    if (ok) {
        out.pixels.resize(std::size_t(width_) * std::size_t(height_));
        std::memcpy(out.pixels.data(), mapped, bytes);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!d->Check("mapping read-back pixels") || !ok) return std::nullopt;
    return out;
}

void PixelReadback::ToStraightAlpha(std::vector<Color32>& pixels) {
    Unpremultiply(pixels);
}

} // namespace Velmora::Platform
