#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/PixelReadback.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Camera.h"

namespace Velmora::Avatar {
class BodyAvatar;
}

namespace Velmora::Actions {

// Renders the dressed avatar alone, on transparency, into a picture of a chosen size, without
// touching the visible scene: a still clone of the avatar on a camera canvas of its own.
class AvatarTransparentExporter {
  public:
    static constexpr const char* ExportFolder = "VelmoraExports";
    static constexpr const char* NotOnUiRect = "BodyAvatar 需要挂在 UI RectTransform 上。";
    static constexpr int MinSide = 8;

    // Owns the clone's canvas, the camera and the target until disposed; destroying or moving
    // away from it disposes too, so no way out of a caller leaks a drawing camera.
    class FrameCapture {
      public:
        FrameCapture() = default;
        FrameCapture(FrameCapture&& o) noexcept { *this = std::move(o); }
        FrameCapture& operator=(FrameCapture&& o) noexcept;
        FrameCapture(const FrameCapture&) = delete;
        FrameCapture& operator=(const FrameCapture&) = delete;
        ~FrameCapture() { Dispose(); }

        // The picture as PNG, straight alpha, waiting for the GPU. Throws when there is nothing
        // to read.
        std::vector<std::uint8_t> ReadPng();
        // The same in steps that never make a frame wait: StartRead after the frame that drew
        // the picture, ReadReady once a frame, then TakePixels. They throw when there is nothing
        // to read. Under a fixed clock ReadReady is true at once and TakePixels waits.
        void StartRead();
        bool ReadReady();
        Platform::PixelReadback::Pixels TakePixels();
        void Dispose();
        bool Disposed() const { return disposed; }

        Platform::Handle<Platform::Camera> Camera;
        Platform::Handle<Platform::RenderTexture> target;
        Platform::Handle<Platform::Object> canvas;
        Platform::Handle<Platform::Object> cameraObject;
        Platform::Handle<Platform::Object> clone;

      private:
        Platform::PixelReadback readback;
        bool disposed = true; // nothing owned yet
        friend class AvatarTransparentExporter;
    };

    // Throws std::invalid_argument("avatar") without an avatar. An empty filter captures the
    // whole avatar, else only its direct child of that name.
    static FrameCapture BeginCapture(Avatar::BodyAvatar* avatar, std::string_view layerFilter, int width,
                                     int height);
    // Begins, draws at once, reads and disposes (also when drawing or reading fails).
    static std::vector<std::uint8_t> RenderPng(Avatar::BodyAvatar* avatar, std::string_view layerFilter,
                                               int width, int height);

    // Read pixels as a straight-alpha PNG, the quickest to write; safe on any thread. Empty when
    // encoding fails.
    static std::vector<std::uint8_t> EncodePng(Platform::PixelReadback::Pixels pixels);

    // The half-height that fits a rect of rectWidth x rectHeight into a picture of this aspect.
    static float FitOrthographicSize(float rectWidth, float rectHeight, int width, int height);

    // "yyyyMMdd_HHmmss.png", local time.
    static std::string NewFileName();
    // A name NewFileName gives.
    static bool IsExportName(std::string_view name);
    // Into the private "VelmoraExports" folder; returns the path. Throws when it cannot write.
    static std::filesystem::path WritePng(const std::string& characterId,
                                          const std::vector<std::uint8_t>& png);
    static std::filesystem::path Export(Avatar::BodyAvatar* avatar, std::string_view layerFilter, int width,
                                        int height);
};

} // namespace Velmora::Actions
