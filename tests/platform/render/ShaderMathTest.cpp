// Each shipped UI shader drawn on the GPU against its C++ reference, within 2/255 per channel.
#include "platform/render/ShaderMath.h"

#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {

// Canvas, image and source texture all use this size, so under point filtering one output pixel
// shows exactly one texel and can be compared with it directly.
constexpr int Side = 16;

// Varied texels: every channel takes many values; alpha stays high so colour is measurable.
Color32 Texel(int x, int y) {
    // Multiplies in 32-bit unsigned arithmetic, where overflow wraps, and keeps the top byte,
    // which scatters nearby inputs: 1 gives 158 (0x9E). Alpha is not hashed; it runs from 190 to
    // 250 over the 16 x 16 texels.
    auto h = [](int v) { return static_cast<std::uint8_t>((v * 2654435761u) >> 24); };
    return {h(x * 31 + y * 7 + 1), h(x * 13 + y * 29 + 2), h(x * 5 + y * 17 + 3),
            static_cast<std::uint8_t>(190 + (x * 3 + y) % 66)};
}

// Writes uv1.x along the longer side, as the colour bars do.
class BarPosition : public MeshEffect {
  public:
    // Turns a vertex's x into its share of the rect's width, 0 at the left edge and 1 at the
    // right, whatever the pivot. Interpolation then gives pixel x the value (x + 0.5) / 16, the u
    // that Compare hands to the reference. The rect must have a width other than zero.
    void ModifyMesh(UIMesh& mesh) override {
        Rect r = GetObject().Rect().ComputedRect();
        for (auto& v : mesh.vertices)
            v.uv1 = {(v.position.x - r.x) / r.width, 0};
    }
};

struct Drawn {
    Handle<Texture> source;
    Handle<Texture> picture;
};

// Draws one full-canvas image with the material and vertex colour over an opaque black clear.
template <class Setup> void Compare(Handle<Material> material, Color vertex, Setup&& reference) {
    CanvasScene s(Side, Side);
    Handle<Texture> tex = MakeTexture(Side, Side, Texel);
    // Blending between texels would make the drawn colour differ from Texel(x, y), on which the
    // reference works.
    tex->SetFilter(FilterMode::Point);
    Handle<Sprite> sprite = Sprite::CreateFull(tex);
    Object* o = s.Add("Image", {0, 0, Side, Side});
    auto* image = o->AddComponent<Image>();
    image->sprite = sprite;
    image->color = vertex;
    image->material = material;
    o->AddComponent<BarPosition>();
    // Asks the canvas to pass on uv1, which BarPosition fills in and the bar shader reads.
    s.canvas->GetComponent<Canvas>()->additionalShaderChannels = CanvasChannelTexCoord1;
    Handle<Texture> out = s.Render(Color::Clear());
    ASSERT_TRUE(out);
    // Rounds the vertex colour to 8 bits first, so the reference works from the stored value: 0.55
    // becomes 140 / 255, about 0.549.
    Color vq = Color32::From(vertex).ToColor();
    int worst = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            // The reference gets the position of the pixel's centre, so u and v run from 0.03125
            // to 0.96875 and never reach 0 or 1.
            Color want = reference(Texel(x, y).ToColor(), vq, (x + 0.5f) / Side, (y + 0.5f) / Side);
            Color32 got = out->GetPixel(x, y);
            Color32 w = Color32::From(want);
            // Colour is only measurable where coverage is high (the target stores premultiplied).
            int d = std::abs(got.a - w.a);
            // Undoing the premultiplication magnifies rounding by 255 / alpha: about 1.3 at alpha
            // 190, but 5 at alpha 51, beyond the limit of 2. Both alphas are set to 0 here because
            // they were compared above. A texel of alpha 190 under a vertex alpha of 0.85 falls to
            // about 161 and is checked for alpha alone.
            if (w.a >= 190) d = std::max(d, ChannelDifference({got.r, got.g, got.b, 0}, {w.r, w.g, w.b, 0}));
            worst = std::max(worst, d);
            EXPECT_LE(d, 2) << "pixel " << x << "," << y;
            if (d > 2) return;
        }
    Texture::Destroy(out);
    Sprite::Destroy(sprite);
    Texture::Destroy(tex);
}

} // namespace

TEST(ShaderMath, DefaultMaterialIsSpriteTimesVertexColour) {
    VELMORA_REQUIRE_GPU();
    for (Color v : {Color::White(), Color(0.8f, 0.3f, 0.55f, 1), Color(0.2f, 0.9f, 0.4f, 0.85f)})
        Compare({}, v, [](Color s, Color vc, float, float) { return ShaderMath::DefaultUI(s, vc); });
}

TEST(ShaderMath, LiftShaderMatchesItsReference) {
    VELMORA_REQUIRE_GPU();
    struct Case {
        const char* name;
        ShaderMath::LiftProperties p;
    };
    const Color end{0.1f, 0.35f, 0.9f, 1};
    // The third value picks the gradient: 0 for none, 1 along the luma, 2 along the height. The
    // last one keeps the value.
    const Case cases[] = {
        {"hue", {}},
        {"hue lifted", {0.3f, 0, 0, {}, 0}},
        {"curve", {0, 1, 0, {}, 0}},
        {"curve lifted", {0.625f, 1, 0, {}, 0}},
        {"luma gradient", {0, 0, 1, end, 0}},
        {"vertical gradient", {0, 0, 2, end, 0}},
        {"curve vertical gradient", {0.1f, 1, 2, end, 0}},
        {"luma gradient keep value", {0, 0, 1, end, 1}},
        {"curve keep value lifted", {0.5f, 1, 0, {}, 1}},
        {"full lift", {1, 1, 1, end, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle<Material> m = Material::Create("Velmora/UI-Lift");
        ASSERT_TRUE(m);
        m->SetFloat("_Lift", c.p.lift);
        m->SetFloat("_Curve", c.p.tintMode);
        m->SetFloat("_TintMode", c.p.tintMode);
        m->SetFloat("_Grad", c.p.grad);
        m->SetFloat("_KeepValue", c.p.keepValue);
        // Without a gradient the end colour stays unset, so these cases also draw with the
        // material's default for it.
        if (c.p.grad != 0) m->SetColor("_GradEnd", c.p.gradEnd);
        Compare(m, Color(0.9f, 0.45f, 0.3f, 0.95f),
                [&](Color s, Color vc, float, float v) { return ShaderMath::UILift(s, vc, v, c.p); });
        Material::Destroy(m);
    }
}

TEST(ShaderMath, NeutralLiftEqualsTheDefaultMaterial) {
    // Default-constructed properties must change nothing, so a lift material with nothing set
    // looks like the default one. This compares the two C++ references and needs no GPU.
    ShaderMath::LiftProperties neutral;
    for (Color s : {Color(0.2f, 0.5f, 0.9f, 0.7f), Color(1, 1, 1, 1), Color(0, 0.1f, 0.3f, 0.2f)}) {
        Color v{0.6f, 0.3f, 0.8f, 0.9f};
        Color a = ShaderMath::UILift(s, v, 0.5f, neutral), b = ShaderMath::DefaultUI(s, v);
        EXPECT_FLOAT_EQ(a.r, b.r);
        EXPECT_FLOAT_EQ(a.g, b.g);
        EXPECT_FLOAT_EQ(a.b, b.b);
        EXPECT_FLOAT_EQ(a.a, b.a);
    }
}

TEST(ShaderMath, HsvBarSamplesTheStripAlongUv1) {
    VELMORA_REQUIRE_GPU();
    // A strip whose rows all differ, so a wrong row or a half-row shift shows.
    Handle<Texture> strip = MakeTexture(4, 128, [](int, int y) {
        // Red rises by 2 a row and stays within 254, green falls by 1, and blue takes 128
        // different values because 37 is odd.
        return Color32{static_cast<std::uint8_t>(y * 2), static_cast<std::uint8_t>(255 - y),
                       static_cast<std::uint8_t>((y * 37) % 256), 255};
    });
    strip->SetWrap(WrapMode::Clamp);
    Handle<Material> m = Material::Create("Velmora/UI-HsvBar");
    ASSERT_TRUE(m);
    m->SetTexture("_GradTex", strip);
    for (float fade : {0.0f, 0.14f}) {
        SCOPED_TRACE(fade);
        m->SetFloat("_Fade", fade);
        Compare(m, Color::White(), [&](Color s, Color vc, float u, float) {
            // The strip's four columns are equal, so any x would do and 0.5 is used; only the row
            // derived from u matters.
            Color g = strip->GetPixelBilinear(0.5f, ShaderMath::HsvBarTexCoord(u));
            return ShaderMath::UIHsvBar(s, vc, g, fade);
        });
    }
    // Row centres are hit exactly: position i / 127 reads row i unblended.
    for (int i : {0, 1, 64, 126, 127})
        EXPECT_FLOAT_EQ(ShaderMath::HsvBarTexCoord(i / 127.0f) * 128 - 0.5f, float(i));
    Material::Destroy(m);
    Texture::Destroy(strip);
}
