/*
 * Defines the scene renderer, render device and graphics entry points without drawing: bool calls
 * answer false and handle or stats results come back empty, save for ReadTexture, which forwards
 * to the texture.
 */
#include "platform/render/Graphics.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"

namespace Velmora::Platform {
// SceneRenderer's three methods also have bodies in SceneRenderer.cpp, so a program can link only
// one of the two.
bool SceneRenderer::RenderCamera(Scene&, Camera&) {
    return false;
}
void SceneRenderer::RenderCameras(Scene&) {}
bool SceneRenderer::RenderScreenCanvases(Scene&, unsigned, Rect) {
    return false;
}
bool RenderDevice::InitHeadless() {
    return false;
}
bool RenderDevice::InitWithCurrentContext() {
    return false;
}
void RenderDevice::Shutdown() {}
bool RenderDevice::Available() {
    return false;
}
const std::string& RenderDevice::FailureReason() {
    // Static, because the caller gets a reference that must outlive this call.
    static std::string s = "not built yet";
    return s;
}
void RenderDevice::SetScreenOutput(Scene&, int, int, Rect, Color) {}
void RenderDevice::ClearScreenOutput(Scene&) {}
bool RenderDevice::DrawToScreen(Scene&, Rect) {
    return false;
}
Handle<Texture> RenderDevice::RenderScreen(Scene&, int, int, Color) {
    return {};
}
RenderStats RenderDevice::LastStats() {
    return {};
}
bool Graphics::Blit(Handle<Texture>, Handle<RenderTexture>) {
    return false;
}
bool Graphics::ReadPixels(Handle<RenderTexture>, Handle<Texture>) {
    return false;
}
std::optional<std::vector<Color32>> Graphics::ReadTexture(Handle<Texture> t) {
    // An empty handle gives nullopt instead of being dereferenced.
    return t ? t->ReadPixels() : std::nullopt;
}
Handle<Texture> Graphics::Resize(Handle<Texture>, int, int) {
    return {};
}
bool Graphics::Clear(Handle<RenderTexture>, Color) {
    return false;
}
} // namespace Velmora::Platform
