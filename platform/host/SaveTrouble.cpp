/*
 * Shows the save-failure toast at most once until Reset, using a flag in the engine's state.
 * Register makes failed settings saves call Tell, so a run of failures shows one toast.
 */
#include "platform/host/SaveTrouble.h"

#include "platform/core/Engine.h"
#include "platform/host/Toast.h"
#include "platform/io/Settings.h"

namespace Velmora::Platform {

namespace {

struct ToldState {
    bool told = false;
};

} // namespace

void SaveTrouble::Tell() {
    bool& told = Engine::Get().State<ToldState>().told;
    if (told) return;
    told = true;
    Toast::Show(Message, true);
}

bool SaveTrouble::Told() {
    return Engine::Get().State<ToldState>().told;
}

void SaveTrouble::Reset() {
    Engine::Get().State<ToldState>().told = false;
}

void SaveTrouble::Register() {
    Settings::OnSaveFailed([](const std::string&) { Tell(); });
}

} // namespace Velmora::Platform
