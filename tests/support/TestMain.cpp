// Every test runs in an engine of its own, made before its fixture and destroyed after it, filled
// as the program fills its engine: nothing one test registers or leaves behind reaches the next.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppTypes.h"
#include "platform/core/Engine.h"

namespace {

class EnginePerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        engine_ = std::make_unique<Velmora::Platform::Engine>();
        Velmora::App::RegisterAllTypes(*engine_);
    }
    void OnTestEnd(const testing::TestInfo&) override { engine_.reset(); }

    std::unique_ptr<Velmora::Platform::Engine> engine_;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new EnginePerTest);
    return RUN_ALL_TESTS();
}
