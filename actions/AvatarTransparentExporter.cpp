/*
 * Draws a copy of the avatar through a camera of its own into a transparent texture and turns the
 * pixels into a PNG. BeginCapture builds the camera, canvas, clone and texture and hands them over
 * as a FrameCapture, which owns them until Dispose. RenderPng draws and reads in one go; work
 * spread over frames calls StartRead, then ReadReady until it is true, then TakePixels, and the
 * last two throw if no read was started. Export adds the file.
 */
#include "actions/AvatarTransparentExporter.h"

#include <algorithm>
#include <stdexcept>

#include "avatar/BodyAvatar.h"
#include "avatar/BodyAvatarWearPop.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/WorkerJob.h"
#include "platform/image/Png.h"
#include "platform/io/DateTime.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace Velmora::Actions {

using namespace Platform;
using Capture = AvatarTransparentExporter::FrameCapture;

Capture& Capture::operator=(FrameCapture&& o) noexcept {
    if (this == &o) return *this;
    // The pieces held so far must go first, or overwriting the handles would leave them in the
    // scene with no owner.
    Dispose();
    Camera = o.Camera;
    target = o.target;
    canvas = o.canvas;
    cameraObject = o.cameraObject;
    clone = o.clone;
    readback = std::move(o.readback);
    disposed = o.disposed;
    // This completes the handover: both captures name the same objects now, and the flag makes the
    // source's own Dispose return at once instead of destroying them.
    o.disposed = true;
    return *this;
}

void Capture::Dispose() {
    if (disposed) return;
    disposed = true;
    readback.Release();
    // The camera lets go of the texture before the texture is destroyed below, so it never points
    // at a dead target.
    if (Platform::Camera* cam = Camera.Get()) cam->targetTexture = {};
    // The clone is not in this list because it is a child of the canvas and goes with it.
    for (Object* o : {canvas.Get(), cameraObject.Get()})
        if (o) {
            o->SetActive(false); // drawn no more, even before the deferred destroy
            o->GetScene().Destroy(o);
        }
    RenderTexture::Destroy(target);
    Camera = {};
    target = {};
    canvas = cameraObject = clone = {};
}

void Capture::StartRead() {
    if (disposed || !target.Get()) throw std::runtime_error("capture already disposed");
    if (!readback.Start(target)) throw std::runtime_error("no render device to read the capture");
}

bool Capture::ReadReady() {
    if (!readback.Started()) throw std::runtime_error("capture read not started");
    // A fixed clock (scripts, headless runs) takes the pixels at once, waiting for the GPU, so
    // how many frames a capture takes never depends on how busy the machine is.
    if (WorkerJob::RunsInline()) return true;
    return readback.Poll();
}

PixelReadback::Pixels Capture::TakePixels() {
    if (!readback.Started()) throw std::runtime_error("capture read not started");
    std::optional<PixelReadback::Pixels> pixels = readback.Take();
    if (!pixels) throw std::runtime_error("the render device lost the capture");
    return std::move(*pixels);
}

std::vector<std::uint8_t> Capture::ReadPng() {
    // No ReadReady stands between start and take, so this path waits for the GPU instead of
    // polling over several frames.
    StartRead();
    auto png = EncodePng(TakePixels());
    // EncodePng reports a failure as an empty vector; here it becomes an exception, so no empty
    // file is written.
    if (png.empty()) throw std::runtime_error("PNG encoding failed");
    return png;
}

// The pixels come by value because the alpha conversion changes them in place.
std::vector<std::uint8_t> AvatarTransparentExporter::EncodePng(PixelReadback::Pixels pixels) {
    // Soft edges keep their colour: the target holds premultiplied colour.
    if (pixels.premultiplied) PixelReadback::ToStraightAlpha(pixels.pixels);
    return Png::Encode(pixels.pixels, pixels.width, pixels.height, PngEffort::Fastest).ValueOr({});
}

float AvatarTransparentExporter::FitOrthographicSize(float rectWidth, float rectHeight, int width,
                                                     int height) {
    // The same clamp as in BeginCapture, so the aspect used here is that of the texture really
    // created.
    width = std::max(width, MinSide);
    height = std::max(height, MinSide);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // At least 1 on both sides, so an empty rect neither divides by zero nor gives a view of size
    // zero.
    float rectH = std::max(rectHeight, 1.0f);
    float rectW = std::max(rectWidth, 1.0f);
    float half = rectH / 2;
    // The result is half the visible height. A 600 by 900 rect in a square picture gives 450 from
    // its height. A 900 by 600 rect would get 300 and lose its sides, but aspect 1 is below 1.5,
    // so the width decides and gives 450.
    if (aspect < rectW / rectH) half = rectW / 2 / aspect;
    return half;
}

Capture AvatarTransparentExporter::BeginCapture(Avatar::BodyAvatar* avatar, std::string_view layerFilter,
                                                int width, int height) {
    if (!avatar) throw std::invalid_argument("avatar");
    Object& source = avatar->GetObject();
    Scene& scene = source.GetScene();
    width = std::max(width, MinSide);
    height = std::max(height, MinSide);

    // Every piece goes into the capture as soon as it exists, so a failure half way leaks nothing.
    Capture capture;
    // Cleared before the first object exists, because Dispose does nothing while the flag is set.
    capture.disposed = false;

    Object* cameraObject = scene.CreateObject("VelmoraExportCamera");
    capture.cameraObject = cameraObject->GetHandle();
    auto* camera = cameraObject->AddComponent<Platform::Camera>();
    capture.Camera = camera->HandleAs<Platform::Camera>();
    camera->clearColor = Color::Clear();
    camera->depth = -100;

    // Built inactive: the clone's components are never created, so stripping the avatar from it
    // has no side effects to undo.
    Object* canvasObject = scene.CreateObject("VelmoraExportCanvas");
    capture.canvas = canvasObject->GetHandle();
    canvasObject->SetActive(false);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::Camera;
    canvas->worldCamera = capture.Camera;

    Object* clone = scene.Instantiate(source, canvasObject);
    capture.clone = clone->GetHandle();
    clone->SetName(source.Name() + "_ExportClone");
    // Removed immediately, not deferred: the canvas is activated later in this same call, and
    // components still present then would come to life on the clone.
    for (auto* pop : clone->GetComponents<Avatar::BodyAvatarWearPop>())
        scene.DestroyImmediate(pop);
    for (auto* body : clone->GetComponents<Avatar::BodyAvatar>())
        scene.DestroyImmediate(body);
    // A filter keeps just the direct children with exactly that name. The loop runs backwards
    // because removing a child moves those behind it; an empty clone skips it.
    if (!layerFilter.empty())
        for (std::size_t i = clone->ChildCount(); i-- > 0;)
            if (Object* child = clone->Child(i); child->Name() != layerFilter) scene.DestroyImmediate(child);
    if (auto* image = clone->GetComponent<Image>()) image->SetEnabled(false);

    // The picture frames the avatar's own rect: its on-screen scale and turn play no part.
    Vector2 size = source.Rect().Size();
    clone->Rect().CenterInParent(size);

    camera->orthographicSize = FitOrthographicSize(size.x, size.y, width, height);
    capture.target = RenderTexture::Create(width, height, "avatar capture");
    camera->targetTexture = capture.target;
    // Activation comes last, when the clone is stripped and framed and the camera has its target,
    // so nothing half built can be drawn.
    canvasObject->SetActive(true);
    return capture;
}

std::vector<std::uint8_t> AvatarTransparentExporter::RenderPng(Avatar::BodyAvatar* avatar,
                                                               std::string_view layerFilter, int width,
                                                               int height) {
    Capture capture = BeginCapture(avatar, layerFilter, width, height);
    Platform::Camera* camera = capture.Camera.Get();
    if (!camera || !camera->Render()) throw std::runtime_error("no render device to draw the capture");
    return capture.ReadPng(); // the capture disposes itself on the way out, error or not
}

std::string AvatarTransparentExporter::NewFileName() {
    return DateTime::LocalStampNow() + ".png";
}

bool AvatarTransparentExporter::IsExportName(std::string_view name) {
    // The length is tested first, which keeps the substr and the index within range.
    // "12345678_123456.png" passes: eight digits, an underscore, six digits and the ending make
    // 19. The digits are not checked for being a real date or time.
    if (name.size() != 19 || name.substr(15) != ".png" || name[8] != '_') return false;
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
    return true;
}

std::filesystem::path AvatarTransparentExporter::WritePng(const std::string&,
                                                          const std::vector<std::uint8_t>& png) {
    std::filesystem::path folder = Folders::Data() / ExportFolder;
    if (Result<void> made = Files::CreateFolder(folder); !made) throw std::runtime_error(made.Error());
    std::filesystem::path path = folder / NewFileName();
    if (Result<void> written = Files::WriteBytes(path, png); !written)
        throw std::runtime_error(written.Error());
    Log::Info("[Velmora] 已导出透明图: " + path.string());
    return path;
}

std::filesystem::path AvatarTransparentExporter::Export(Avatar::BodyAvatar* avatar,
                                                        std::string_view layerFilter, int width, int height) {
    auto png = RenderPng(avatar, layerFilter, width, height);
    // RenderPng throws on a null avatar, so the pointer can be used here without another test.
    return WritePng(avatar->CharacterId(), png);
}

} // namespace Velmora::Actions
