#pragma once
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"
#include "platform/host/Host.h"
#include "platform/host/SaveActivity.h"
#include "platform/io/Folders.h"
#include "tests/platform/io/TempFolder.h"

// Answers one operation and records each reply with the frame it arrived in.
struct Receiver : Velmora::Platform::Component {
    std::string operation = "OnAndroidFilePicked";
    struct Reply {
        std::string text;
        std::uint64_t frame;
    };
    std::vector<Reply> replies;
    void OnCreate() override {
        AnswerMessage(operation, [this](const std::string& text) {
            replies.push_back({text, GetScene().FrameCount()});
        });
    }
};

// A scene with one receiving object, and the cache and gallery folders in a temporary folder.
struct HostFixture {
    TempFolder temp;
    Velmora::Platform::Scene scene;
    Receiver* receiver = nullptr;

    explicit HostFixture(std::string operation = "OnAndroidFilePicked") {
        using namespace Velmora::Platform;
        Folders::SetCache(temp / "cache");
        Folders::SetGallery(temp / "gallery");
        Host::SetCurrentActivity(std::make_shared<Activity>());
        FileChooser::ClearQueuedAnswers();
        FileChooser::SetScripted(false);
        FileChooser::Restart();
        SaveActivity::ClearQueuedAnswers();
        Object* pad = scene.CreateObject("Pad");
        auto r = std::make_unique<Receiver>();
        r->operation = std::move(operation);
        receiver = static_cast<Receiver*>(pad->AddComponent(std::move(r)));
    }
    ~HostFixture() {
        Velmora::Platform::Host::Shutdown();
        Velmora::Platform::Folders::Reset();
    }

    // Steps frames until a reply arrives (a chooser runs on its own thread), at most ~10 s.
    bool WaitForReply() {
        for (int i = 0; i < 2000 && receiver->replies.empty(); ++i) {
            scene.Step(1.0f / 60.0f);
            if (receiver->replies.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !receiver->replies.empty();
    }
};

// Puts a folder first on PATH for the test's life.
struct PathPrefix {
    std::string old;
    explicit PathPrefix(const std::string& folder) {
        const char* p = std::getenv("PATH");
        old = p ? p : "";
        setenv("PATH", (folder + ":" + old).c_str(), 1);
    }
    ~PathPrefix() { setenv("PATH", old.c_str(), 1); }
};
