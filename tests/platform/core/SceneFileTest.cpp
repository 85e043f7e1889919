/*
 * Loads small scenes through Scene::LoadText and Scene::LoadFile and checks the object tree that
 * results, or the text of the error and that no root object is left. Holder is the component the
 * JSON names as "TestHolder"; its creation step and an after-load hook write to the same g_order
 * list, which shows their relative order. PieceFolder puts a main scene and its included pieces on
 * disk, since includes work only for a scene loaded from a file. AddHolderType has to run before
 * the load in a test whose JSON names that type.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;

namespace {

// Global because both a hook and Holder::OnCreate append to it. Holders of other tests append too,
// so a test that compares it must clear it first.
std::vector<std::string> g_order;

// Has one field of each kind the tests need: a number, a string, an object reference and a
// component reference. The names given in VisitFields are the JSON keys, so a misspelt key such as
// "sped" is reported as an unknown field.
struct Holder : Component {
    float speed = 1;
    std::string label;
    Handle<Object> other;
    // In JSON this is the path of an object, just as for `other`, but it resolves to the
    // TestHolder on that object and is an error if the object has none.
    Handle<Holder> peer;
    template <class V> void VisitFields(V& v) {
        v("speed", speed);
        v("label", label);
        v("other", other);
        v("peer", peer);
    }
    void OnCreate() override { g_order.push_back("create " + GetObject().Name()); }
};

// Each test runs in an engine of its own: a test whose scene names TestHolder registers it.
void AddHolderType() {
    // This name is what "type" in the JSON must match, and what error messages show in brackets.
    Engine::Get().Components().Add<Holder>("TestHolder");
}

} // namespace

TEST(SceneFileTest, BuildsObjectsFieldsAndReferencesThenRunsHooksBeforeCreation) {
    AddHolderType();
    g_order.clear();
    // Adds its entry only if Canvas can be found, so "hook" in the list also proves that the
    // objects exist before the hooks run.
    Scene::AddAfterLoadHook("test", [](Scene& s) {
        if (s.Find("Canvas", Inactive::Include)) g_order.push_back("hook");
    });
    Scene scene;
    // A refers to Canvas/B, which comes later in the text, so references can only be resolved once
    // the whole tree is built. The template in turn refers to an object of the live scene.
    auto result = scene.LoadText(R"({
      "objects": [
        {"name": "Canvas", "rect": {"sizeDelta": {"x": 1080, "y": 1920}},
         "children": [
           {"name": "A", "components": [{"type": "TestHolder", "speed": 2.5, "label": "选择",
                                          "other": "Canvas/B", "peer": "Canvas/B"}]},
           {"name": "B", "active": false, "components": [{"type": "TestHolder"}]}
         ]}
      ],
      "templates": [{"name": "Plot", "components": [{"type": "TestHolder", "other": "Canvas"}]}]
    })",
                                 "Fixture.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    // Only A is created: B is inactive and Plot is a template, so the TestHolder on each of them
    // gets no creation step.
    EXPECT_EQ(g_order, (std::vector<std::string>{"hook", "create A"}));
    Object* a = scene.FindPath("Canvas/A");
    auto* h = a->GetComponent<Holder>();
    EXPECT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->label, "选择");
    EXPECT_EQ(h->other.Get(), scene.FindPath("Canvas/B"));
    EXPECT_EQ(h->peer.Get(), scene.FindPath("Canvas/B")->GetComponent<Holder>());
    EXPECT_EQ(scene.Find("Canvas")->Rect().sizeDelta, (Vector2{1080, 1920}));
    EXPECT_NE(scene.FindTemplate("Plot"), nullptr);
}

// The messages are a contract: each starts with the file name, and most go on with the exact place
// in the JSON. Every case must also leave the scene without roots, even when the bad part comes
// after objects that were fine.
TEST(SceneFileTest, MalformedFilesGiveAClearErrorAndLeaveNothingBehind) {
    AddHolderType();
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each text breaks one rule. An expected text may stop early, as "1:" and "expected" do, where
    // the rest of the wording is not pinned.
    std::vector<Case> cases = {
        {"{\"objects\": [", "Bad.json: 1:"},
        {"[1]", "Bad.json: the scene must be a JSON object"},
        {R"({"objects": [{"active": true}]})", "Bad.json: objects[0].name: every object needs a name"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "Bad.json: objects[0].components[0]: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestHolder", "speed": "fast"}]}]})",
         "Bad.json: objects[0].components[0] (TestHolder).speed: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestHolder", "other": "Missing/X"}]}]})",
         "Bad.json: objects[0].components[0] (TestHolder).other: no object at \"Missing/X\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestHolder", "sped": 1}]}]})",
         "Bad.json: objects[0].components[0] (TestHolder).sped: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestHolder", "peer": "B"}]}, {"name": "B"}]})",
         "Bad.json: objects[0].components[0] (TestHolder).peer: object \"B\" has no TestHolder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestHolder", "other": 3}]}]})",
         "Bad.json: objects[0].components[0] (TestHolder).other: expected an object path"},
        {R"({"objects": [{"name": "A", "children": {}}]})", "Bad.json: objects[0].children: expected a list"},
        {R"({"objects": [{"name": "A", "rect": {"pivot": [1]}}]})",
         "Bad.json: objects[0].rect.pivot: expected"},
    };
    // Nesting deep enough to exhaust the stack if it were followed.
    Case deep{R"({"objects": [)", "Bad.json: objects[0]"};
    // Each round opens an object and its children list, and the next loop closes both, so the text
    // is well-formed JSON and only its depth is wrong.
    for (int i = 0; i < 100000; ++i)
        deep.text += R"({"name": "A", "children": [)";
    for (int i = 0; i < 100000; ++i)
        deep.text += "]}";
    deep.text += "]}";
    // The message names the first object beyond the limit: objects[0] is level 1, and 128 child
    // steps below it make level 129.
    for (int i = 0; i < 128; ++i)
        deep.expected += ".children[0]";
    deep.expected += ": objects nested too deeply";
    cases.push_back(deep);
    for (const Case& c : cases) {
        Scene scene;
        auto r = scene.LoadText(c.text, "Bad.json");
        ASSERT_FALSE(r.Ok()) << c.text.substr(0, 200);
        // rfind with position 0 matches only at the start, so this is a "starts with" test. The
        // cuts to 200 characters keep the deep case from flooding the output.
        EXPECT_EQ(r.Error().rfind(c.expected, 0), 0u) << r.Error().substr(0, 200);
        EXPECT_TRUE(scene.Roots().empty()) << c.text.substr(0, 200);
    }
    Scene scene;
    // The error opens with the bare file name, while the reason in brackets carries the full path.
    auto r = scene.LoadFile("/nonexistent/Main.json");
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.Error().rfind(
                  "Main.json: cannot read the scene file (cannot open /nonexistent/Main.json: No such", 0),
              0u)
        << r.Error();
}

// A FIFO would block the open forever: it is refused at once, as a folder is (the program test
// covers a device that never ends).
TEST(SceneFileTest, OnlyRegularFilesAreRead) {
    TempFolder t;
    // Nothing ever opens the writing end, so a plain blocking open for reading would wait here
    // without end.
    ASSERT_EQ(::mkfifo((t / "pipe.json").c_str(), 0600), 0);
    for (const std::string& path : {(t / "pipe.json").string(), t.Path().string()}) {
        // The load runs on its own thread so that a blocked open shows up as a timeout and not as
        // a hanging test run.
        auto load = std::async(std::launch::async, [&] {
            Scene scene;
            return scene.LoadFile(path);
        });
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Opening the writing end lets the reader's open return, and closing it gives end of
            // file. Without that, load.get() below would wait forever.
            ADD_FAILURE() << path << ": the read never ended";
            ::close(::open(path.c_str(), O_WRONLY)); // let a blocked FIFO go
        }
        Result<void> r = load.get();
        ASSERT_FALSE(r.Ok()) << path;
        EXPECT_NE(r.Error().find("not a regular file"), std::string::npos) << r.Error();
    }
}

namespace {

// A folder of piece files for one test, removed afterwards.
struct PieceFolder {
    std::filesystem::path dir;
    PieceFolder() {
        // The test's name is part of the folder name, so two tests of one run never share a
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("velmora-pieces-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Pieces");
    }
    ~PieceFolder() { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and a load right after it sees the full text.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Main.json goes beside the Pieces folder because include paths count from the main scene's
    // folder. Even Panel.json, itself inside Pieces, writes "Pieces/Key.json".
    Result<void> Load(Scene& scene, const std::string& text) const {
        Write("Main.json", text);
        return scene.LoadFile((dir / "Main.json").string());
    }
};

} // namespace

TEST(SceneFileTest, IncludedPiecesBuildInPlaceWithOverridesAndTheirTemplates) {
    AddHolderType();
    PieceFolder f;
    // Key is included twice below with different overrides, which shows whether one use changes
    // the other.
    f.Write("Pieces/Key.json", R"({"objects": [
      {"name": "Key", "rect": {"sizeDelta": {"x": 120, "y": 120}, "anchoredPosition": {"x": 1, "y": 2}},
       "components": [{"type": "TestHolder", "label": "key"}],
       "children": [{"name": "Face", "children": [{"name": "Mark",
                      "components": [{"type": "TestHolder", "label": "mark", "speed": 3}]}]}]}]})");
    // In "set", a path starts at the piece's root and "" is that root itself. "children" and
    // "components" add to what the piece has, while "name" and "active" replace. Clear's reference
    // is a full scene path, not one within the piece.
    f.Write("Pieces/Panel.json", R"({"objects": [
      {"name": "Panel", "children": [
        {"include": "Pieces/Key.json", "name": "Save", "rect": {"anchoredPosition": {"x": 0, "y": -50}},
         "children": [{"name": "Icon"}],
         "set": {"": {"TestHolder": {"label": "save"}}, "Face/Mark": {"TestHolder": {"label": "tick"}}}},
        {"include": "Pieces/Key.json", "name": "Clear", "active": false,
         "components": [{"type": "TestHolder", "other": "Canvas/Panel/Save"}]}]}],
      "templates": [{"name": "Row", "children": [{"name": "Label"}]}]})");
    Scene scene;
    auto r = f.Load(scene, R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Before"}, {"include": "Pieces/Panel.json"}, {"name": "After"}]}]})");
    ASSERT_TRUE(r.Ok()) << r.Error();
    Object* canvas = scene.Find("Canvas");
    // The piece takes the place of its include entry, between Before and After.
    ASSERT_EQ(canvas->ChildCount(), 3u);
    EXPECT_EQ(canvas->Child(1)->Name(), "Panel");
    Object* save = scene.FindPath("Canvas/Panel/Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->Rect().sizeDelta, (Vector2{120, 120})); // kept from the piece
    EXPECT_EQ(save->Rect().anchoredPosition, (Vector2{0, -50}));
    EXPECT_NE(save->FindPath("Icon"), nullptr);
    EXPECT_EQ(save->GetComponent<Holder>()->label, "save");
    ASSERT_NE(save->FindPath("Face/Mark"), nullptr);
    auto* mark = save->FindPath("Face/Mark")->GetComponent<Holder>();
    EXPECT_EQ(mark->label, "tick");
    EXPECT_EQ(mark->speed, 3.0f); // fields not set keep the piece's
    // The piece itself is unchanged for its next use.
    EXPECT_EQ(scene.FindPath("Canvas/Panel/Clear/Face/Mark")->GetComponent<Holder>()->label, "mark");
    Object* clear = scene.FindPath("Canvas/Panel/Clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->ActiveSelf());
    // The piece's own component comes first and the one added by the include follows it.
    auto holders = clear->GetComponents<Holder>();
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0]->label, "key");
    EXPECT_EQ(holders[1]->other.Get(), save);
    // Row is declared in Panel.json, not in the main file, so a piece brings its templates along.
    EXPECT_NE(scene.FindTemplate("Row"), nullptr);
}

TEST(SceneFileTest, BadIncludesAreErrorsNamingThePlace) {
    AddHolderType();
    PieceFolder f;
    f.Write("Pieces/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    // Includes itself, so it is the depth limit that ends the loading.
    f.Write("Pieces/Loop.json", R"({"objects": [{"include": "Pieces/Loop.json"}]})");
    f.Write("Pieces/Bad.json", R"({"objects": [)");
    // The numeric name and type are deliberate: the cases that use "set" on this piece must report
    // their own mistake, not trip over these values.
    f.Write("Pieces/One.json", R"({"objects": [{"name": "A", "components": [{"type": "TestHolder"}],
      "children": [{"name": 5}, {"name": "Kid", "components": [{"type": 7}]}]}]})");
    // This file exists and is valid, so the case that reaches it through ".." can fail only
    // because of its path.
    f.Write("Outside.json", R"({"objects": [{"name": "X"}]})");
    struct Case {
        std::string include;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"include": "Pieces/Missing.json"})", "cannot read the piece file"},
        {R"({"include": "Pieces/../Outside.json"})", "expected a relative path"},
        {R"({"include": "/etc/passwd.json"})", "expected a relative path"},
        {R"({"include": 3})", "expected a relative path"},
        {R"({"include": "Pieces/Two.json", "name": "C"})", "overrides need a piece of exactly one object"},
        {R"({"include": "Pieces/Loop.json"})", "objects nested too deeply"},
        {R"({"include": "Pieces/Bad.json"})", "not valid JSON"},
        {R"({"include": "Pieces/Two.json", "colour": 1})", "colour: unknown key"},
        {R"({"include": "Pieces/One.json", "set": {"Face": {"TestHolder": {"label": "x"}}}})",
         "set.Face: no child named \"Face\""},
        {R"({"include": "Pieces/One.json", "set": {"Kid/Deeper": {"TestHolder": {}}}})",
         "set.Kid/Deeper: no child named \"Deeper\""},
        {R"({"include": "Pieces/One.json", "set": {"": {"Image": {"sprite": "x"}}}})",
         "set.\"\".Image: no such component there"},
        {R"({"include": "Pieces/One.json", "set": {"Kid": 3}})",
         "set.Kid: expected an object of component types"},
        {R"({"include": "Pieces/One.json", "set": ["Kid"]})", "set: expected an object of paths"},
        {R"({"include": "Pieces/One.json", "set": {"": {"TestHolder": 1}}})", "expected an object of fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include);
        Scene scene;
        // The include is placed under a valid Canvas, so an empty scene afterwards means the good
        // parent was dropped as well.
        auto r = f.Load(scene, R"({"objects": [{"name": "Canvas", "children": [)" + c.include + "]}]}");
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.Error().find(c.expected), std::string::npos) << r.Error();
        EXPECT_TRUE(scene.Roots().empty());
    }
    Scene scene;
    // Text has no folder from which an include path could count, so any include in it is refused.
    auto r = scene.LoadText(R"({"objects": [{"include": "Pieces/Two.json"}]})", "Text.json");
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Error().find("only be included from a scene file"), std::string::npos) << r.Error();
}
