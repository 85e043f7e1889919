/*
 * Covers shader lookup, material properties, the default material shared by images, and materials
 * named in scene files. Shaders are looked up by name and cached, materials are created from them,
 * and an Image picks its own material or falls back to the shared one. Shaders and the default
 * material outlive a single scene, so the tests compare handles and relative counts instead of
 * assuming a fresh start.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"

using namespace Velmora::Platform;

TEST(Material, ShaderIsFoundByResourcePathThenByName) {
    Handle<Shader> byPath = Shader::Load("Velmora/UI-Lift");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->Name(), "Velmora/UI-Lift");
    EXPECT_EQ(byPath->ResourcePath(), "Velmora/UI-Lift");
    EXPECT_EQ(Shader::Load("Velmora/UI-Lift"), byPath); // cached
    EXPECT_EQ(Shader::Find("Velmora/UI-Lift"), byPath);
    EXPECT_EQ(Shader::LoadOrFind("Velmora/UI-HsvBar")->Name(), "Velmora/UI-HsvBar");
    EXPECT_TRUE(Shader::Default());
    EXPECT_FALSE(Shader::LoadOrFind("Velmora/NoSuchShader"));
    // A path that climbs out with ".." gives an empty handle, just like an unknown name.
    EXPECT_FALSE(Shader::Load("../Scenes/Main"));
    // No material is made without its shader, so callers must check the handle before using it.
    EXPECT_FALSE(Material::Create("Velmora/NoSuchShader"));
}

TEST(Material, PropertiesReadBackAndDefault) {
    Handle<Material> m = Material::Create("Velmora/UI-Lift");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetFloat("_Lift"), 0);
    EXPECT_EQ(m->GetColor("_GradEnd"), Color::Clear());
    EXPECT_FALSE(m->GetTexture("_GradTex"));
    // Reading a default does not create the property: GetFloat answered 0 above, yet HasProperty
    // is still false.
    EXPECT_FALSE(m->HasProperty("_Lift"));
    m->SetFloat("_Lift", 0.3f);
    // A second write under the same name replaces the first, so Floats() holds one entry with 0.5
    // and not two.
    m->SetFloat("_Lift", 0.5f);
    m->SetColor("_GradEnd", {0.1f, 0.2f, 0.3f, 0.4f});
    Handle<Texture> t = Texture::Create(4, 128);
    m->SetTexture("_GradTex", t);
    EXPECT_EQ(m->GetFloat("_Lift"), 0.5f);
    EXPECT_EQ(m->Floats().size(), 1u);
    EXPECT_EQ(m->GetColor("_GradEnd"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(m->GetTexture("_GradTex"), t);
    EXPECT_TRUE(m->HasProperty("_GradTex"));
    Texture::Destroy(t);
    EXPECT_FALSE(m->GetTexture("_GradTex")); // a handle: the texture is gone

    // The count is compared with a baseline because other materials, such as the shared default,
    // may be alive already.
    std::size_t live = Material::LiveCount();
    Material::Destroy(m);
    EXPECT_EQ(Material::LiveCount(), live - 1);
    // Destroy also leaves the caller's handle false, which is what lets the second Destroy below
    // do nothing.
    EXPECT_FALSE(m);
    Material::Destroy(m); // harmless
}

TEST(Material, ImageWithoutMaterialUsesTheSharedDefault) {
    Scene scene;
    auto* a = scene.CreateObject("A")->AddComponent<Image>();
    auto* b = scene.CreateObject("B")->AddComponent<Image>();
    Handle<Material> d = a->MaterialForRendering();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetShader()->Name(), "Velmora/UI-Default");
    EXPECT_EQ(b->MaterialForRendering(), d);
    Handle<Material> own = Material::Create("Velmora/UI-Lift");
    a->material = own;
    EXPECT_EQ(a->MaterialForRendering(), own);
    // An empty handle means "no material of its own", so the image goes back to the same shared
    // default as before.
    a->material = {};
    EXPECT_EQ(a->MaterialForRendering(), d);
    Material::Destroy(own);
    // Forgetting the shaders (tests do) makes a fresh default on the next ask.
    Shader::ClearAll();
    Handle<Material> again = b->MaterialForRendering();
    ASSERT_TRUE(again);
    // The default must come with a live shader; keeping the old material after ClearAll could
    // leave it pointing at a forgotten one.
    EXPECT_TRUE(again->GetShader());
    scene.Shutdown();
}

TEST(Material, SceneFilesNameMaterialsByShader) {
    Scene scene;
    auto r =
        scene.LoadText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "Image", "material": "Velmora/UI-Lift", "raycastTarget": false,
                                      "imageType": 1, "fillAmount": 0.25}]},
        {"name": "B", "components": [{"type": "Image", "material": "Velmora/UI-Lift"}]},
        {"name": "C", "components": [{"type": "Image", "material": "Velmora/Nope"}]}]}]})",
                       "test.json");
    // One unknown shader fails the load even though A and B are valid, and the error has to name
    // the shader so the scene's author can find it.
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Error().find("Velmora/Nope"), std::string::npos) << r.Error();

    Scene ok;
    ASSERT_TRUE(ok.LoadText(R"({"objects": [{"name": "A", "components": [{"type": "Image", "material":
        "Velmora/UI-Lift", "raycastTarget": false, "imageType": 1, "fillAmount": 0.25}]},
        {"name": "B", "components": [{"type": "Image", "material": "Velmora/UI-Lift"}]}]})",
                            "test.json")
                    .Ok());
    auto* a = ok.Find("A")->GetComponent<Image>();
    auto* b = ok.Find("B")->GetComponent<Image>();
    ASSERT_TRUE(a->material);
    // Naming the same shader twice gives one shared material, so a property set through A's image
    // is also seen by B's.
    EXPECT_EQ(a->material, b->material);
    EXPECT_EQ(a->material->GetShader()->Name(), "Velmora/UI-Lift");
    EXPECT_FALSE(a->raycastTarget);
    // The file stores the image type as a number, and 1 must keep meaning Filled or saved scenes
    // would change their look.
    EXPECT_EQ(a->type, ImageType::Filled);
    EXPECT_EQ(a->fillAmount, 0.25f);
    scene.Shutdown();
    ok.Shutdown();
}
