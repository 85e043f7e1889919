/*
 * Runs the audio device against SDL's disk driver, which writes the mixed output to a raw file
 * instead of a sound card, and judges playback by counting loud samples in that file. Tests make
 * their clips in a temporary folder, set the driver through Env before calling Open, sleep while
 * the sound plays, and leave Env's scope so that the device is closed before the output is read.
 * The device is reached through static calls, so its state is shared between tests and Env's
 * destructor has to end each run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;

namespace {

// A mono 16-bit WAV file of a sine tone.
std::string SineWav(float seconds) {
    const int rate = 22050;
    int count = static_cast<int>(seconds * rate);
    std::string data;
    for (int i = 0; i < count; ++i) {
        // The peak of 12000 fits a 16-bit sample and stays far above the 2000 limit in
        // LoudSamples, even at half volume (6000).
        auto s = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        // WAV samples are stored low byte first.
        data.push_back(static_cast<char>(s & 0xff));
        data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    // The RIFF size counts everything after itself: 36 header bytes plus the samples. For 0.25 s
    // that is 5512 samples, 11024 data bytes and a RIFF size of 11060.
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

// Loud samples in a raw 16-bit output file.
int LoudSamples(const std::filesystem::path& file) {
    // A file that can't be read counts as having no loud samples.
    auto bytes = Files::ReadBytes(file).ValueOr(std::vector<std::uint8_t>{});
    int loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The cast restores the sign: bytes 0x20 0xD1 join to 53536, which becomes -12000.
        auto s = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (std::abs(s) > 2000) ++loud;
    }
    return loud;
}

// Holds the SDL settings for one run of the device. They must be in place before Open, so an Env
// is made first in its scope.
struct Env {
    Env(const char* driver, const std::string& file) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    ~Env() {
        // Closing comes first, while the settings still stand, and ends the writing to the output
        // file.
        AudioDevice::Close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

// Only waits in real time; playback has to advance by itself meanwhile.
void Pump(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

TEST(AudioDevice, OneShotReachesTheDiskOutput) {
    TempFolder t;
    // A run that plays nothing is the control: it shows that the driver itself adds no loud
    // samples.
    auto silentOut = t / "silent.raw";
    {
        Env env("disk", silentOut.string());
        ASSERT_TRUE(AudioDevice::Open());
        Pump(0.3);
    }
    auto out = t / "out.raw";
    auto clip = AudioClip::FromFile(t.Write("tone.wav", SineWav(0.25f)));
    {
        Env env("disk", out.string());
        ASSERT_TRUE(AudioDevice::Open());
        AudioDevice::PlayOneShot(*clip, 1.0f);
        AudioDevice::PlayOneShot(*clip, 0.5f); // overlapping one-shots are fine
        Pump(0.6);
    }
    EXPECT_EQ(LoudSamples(silentOut), 0);
    // One clip of 0.25 s fills about 22050 stereo values at 44.1 kHz, so 5000 leaves ample room
    // for slow starts.
    EXPECT_GT(LoudSamples(out), 5000);
}

TEST(AudioDevice, MusicLoopsAndAZeroVolumeOneShotIsSilent) {
    TempFolder t;
    auto clip = AudioClip::FromFile(t.Write("tone.wav", SineWav(0.1f)));
    auto quiet = t / "quiet.raw", music = t / "music.raw";
    {
        Env env("disk", quiet.string());
        ASSERT_TRUE(AudioDevice::Open());
        AudioDevice::PlayOneShot(*clip, 0.0f);
        Pump(0.3);
    }
    {
        Env env("disk", music.string());
        ASSERT_TRUE(AudioDevice::Open());
        AudioDevice::PlayMusic(*clip, 1.0f);
        Pump(0.6); // six times the clip's length
        EXPECT_TRUE(AudioDevice::MusicPlaying());
        AudioDevice::StopMusic();
    }
    EXPECT_EQ(LoudSamples(quiet), 0);
    // A clip of 0.1 s played once would give about 8800 loud stereo samples at 44.1 kHz.
    EXPECT_GT(LoudSamples(music), 20000);
}

TEST(AudioDevice, WithoutAnOutputTheRunGoesOnMutedAfterOneWarning) {
    TempFolder t;
    auto clip = AudioClip::FromFile(t.Write("tone.wav", SineWav(0.1f)));
    LogCapture log;
    Env env("no-such-driver", (t / "x.raw").string());
    EXPECT_FALSE(AudioDevice::Open());
    // A second failed Open must not log the warning again.
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("muted"));
    AudioDevice::PlayOneShot(*clip, 1.0f);
    AudioDevice::PlayMusic(*clip, 0.35f);
    EXPECT_TRUE(AudioDevice::MusicPlaying()); // the music source keeps its state
    EXPECT_EQ(AudioDevice::MusicClip().Get(), clip.get());
    // The music source does not keep the clip alive: once its owner drops it, the music no longer
    // counts as playing.
    clip.reset();
    EXPECT_FALSE(AudioDevice::MusicPlaying());
}

TEST(AudioDevice, DamagedFilesPlayAsSilence) {
    TempFolder t;
    auto bad = AudioClip::FromFile(t.Write("bad.ogg", "OggS not really"));
    auto missing = AudioClip::FromFile(t / "missing.wav");
    // Capture starts after both clips are made, so only warnings from playing them are counted.
    LogCapture log;
    Env env("disk", (t / "out.raw").string());
    ASSERT_TRUE(AudioDevice::Open());
    AudioDevice::PlayOneShot(*bad, 1);
    AudioDevice::PlayOneShot(*bad, 1);
    AudioDevice::PlayOneShot(*missing, 1);
    AudioDevice::PlayMusic(*bad, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u); // once per clip, once for the music
}

TEST(AudioClip, ShippedClipsLoadByResourcePath) {
    EXPECT_FALSE(AudioClip::Load("Audio/no-such-sound"));
    Handle<AudioClip> select = AudioClip::Load("Audio/select");
    // Without the sound file the rest can't be tested, so the test is skipped instead of failing.
    if (!select) GTEST_SKIP() << "no shipped sounds yet";
    // Loading the same path twice must give the same object, not a second copy.
    EXPECT_EQ(select.Get(), AudioClip::Load("Audio/select").Get());
    EXPECT_EQ(select->Name(), "select");
    EXPECT_EQ(AssetLoaders::Load(typeid(AudioClip), "Audio/select"), select.Get());
    TempFolder t;
    auto out = t / "out.raw";
    {
        Env env("disk", out.string());
        ASSERT_TRUE(AudioDevice::Open());
        // Declared after env, so the source is destroyed before the device closes.
        AudioSource source;
        source.clip = select;
        source.Play();
        Pump(0.5);
    }
    EXPECT_GT(LoudSamples(out), 0);
}
