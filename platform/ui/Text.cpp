#include "platform/ui/Text.h"

#include "platform/core/ComponentRegistry.h"

VELMORA_COMPONENT(Velmora::Platform::Text, "Text")

namespace Velmora::Platform {

float Text::CurrentFontSize() {
    return Layout().fontSize;
}
const TextLayoutInfo& Text::Layout() {
    layout_.fontSize = fontSize;
    return layout_;
}
float Text::PreferredWidth() {
    return Layout().size.x;
}
float Text::PreferredHeight() {
    return Layout().size.y;
}
Handle<Texture> Text::MainTexture() const {
    return {};
}
void Text::PopulateMesh(UIMesh&) {}

} // namespace Velmora::Platform
