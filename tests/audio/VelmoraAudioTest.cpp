// The sound service: one instance, clips by name with their fallbacks, and the named sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/VelmoraAudio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Scene.h"
#include "platform/io/Resources.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;
using Velmora::Audio::VelmoraAudio;

namespace {

// Resources in a fresh folder, holding (empty) clip files by path; one-shots are recorded by the
// clip's resource path.
class VelmoraAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = Resources::Root();
        Resources::SetRoot(assets_.Path());
        AudioDevice::SetOneShotListener([this](AudioClip& c, float) { played.push_back(c.ResourcePath()); });
    }
    void TearDown() override {
        AudioDevice::SetOneShotListener(nullptr);
        AudioDevice::StopMusic();
        AudioClip::ClearCache();
        Resources::SetRoot(old_);
    }
    void Ship(std::initializer_list<const char*> paths) {
        for (const char* p : paths)
            assets_.Write(std::string("Resources/") + p + ".ogg", "");
    }
    VelmoraAudio* LoadScene(std::string_view text = R"({"objects": []})") {
        Result<void> r = scene.LoadText(text, "test.json");
        EXPECT_TRUE(r.Ok()) << r.Error();
        return VelmoraAudio::Get();
    }

    TempFolder assets_;
    std::filesystem::path old_;
    std::vector<std::string> played;
    Scene scene;
};

TEST_F(VelmoraAudioTest, TheHookMakesOneInstanceAndMusicStartsOnce) {
    Ship({"Audio/Lofi1"});
    VelmoraAudio* audio = LoadScene();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->GetObject().Name(), "VelmoraAudio");
    scene.Step(0.016f);
    ASSERT_TRUE(AudioDevice::MusicPlaying());
    EXPECT_EQ(AudioDevice::MusicClip()->ResourcePath(), "Audio/Lofi1");
    audio->PlayBgm();
    EXPECT_EQ(AudioDevice::MusicClip(), audio->bgmClip);

    // A second service added at run time removes its own object; the first stays.
    Object* extra = scene.CreateObject("Extra");
    extra->AddComponent<VelmoraAudio>();
    scene.Step(0.016f);
    EXPECT_FALSE(scene.Find("Extra"));
    EXPECT_EQ(VelmoraAudio::Get(), audio);
}

TEST_F(VelmoraAudioTest, ASceneServiceIsKept) {
    VelmoraAudio* audio =
        LoadScene(R"({"objects": [{"name": "Sound", "components": [{"type": "VelmoraAudio"}]}]})");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->GetObject().Name(), "Sound");
    EXPECT_FALSE(scene.Find("VelmoraAudio"));
}

TEST_F(VelmoraAudioTest, ClipsByNameAndNamedSounds) {
    Ship({"Velmora/Popup", "select", "Audio/Error", "Audio/Error2", "Velmora/undo"});
    EXPECT_EQ(VelmoraAudio::LoadClip("Popup")->ResourcePath(), "Velmora/Popup");
    EXPECT_EQ(VelmoraAudio::LoadClip("select")->ResourcePath(), "select");
    EXPECT_FALSE(VelmoraAudio::LoadClip(""));
    EXPECT_FALSE(VelmoraAudio::LoadClip("Lofi1"));
    Ship({"Audio/Popup"}); // "Audio/" wins over "Velmora/"
    AudioClip::ClearCache();
    EXPECT_EQ(VelmoraAudio::LoadClip("Popup")->ResourcePath(), "Audio/Popup");

    VelmoraAudio* audio = LoadScene();
    ASSERT_TRUE(audio);
    audio->PlaySelect();
    audio->PlayKey();
    audio->PlayConfirm(); // the select clip, not the confirm field
    audio->PlayBack();    // the select clip, not "undo"
    audio->PlayPopup();
    audio->PlayError();
    audio->PlayError2();
    audio->PlayClear();
    audio->PlayDelete();
    EXPECT_EQ(played,
              (std::vector<std::string>{"select", "select", "select", "select", "Audio/Popup", "Audio/Error",
                                        "Audio/Error2", "Audio/Error", "Audio/Error"}));
    EXPECT_EQ(audio->backClip->ResourcePath(), "Velmora/undo");
}

TEST_F(VelmoraAudioTest, MissingClipsAreSilence) {
    VelmoraAudio* audio = LoadScene(); // nothing shipped at all
    ASSERT_TRUE(audio);
    audio->PlayDelete();
    audio->PlayPopup();
    audio->PlaySfx(nullptr);
    scene.Step(0.016f);
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(AudioDevice::MusicPlaying());

    Ship({"Audio/Popup"}); // a clip still missing is tried again on the next play
    audio->PlayPopup();
    EXPECT_EQ(played, std::vector<std::string>{"Audio/Popup"});
}

} // namespace
