#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "actions/ClickHook.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/render/PixelReadback.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Avatar {
class BodyAvatar;
}

namespace Velmora::Actions {

// One saved wardrobe of the suitcase ("builtin" stands for the built-in pack's wardrobe).
struct MaletaRecord {
    std::string id;
    bool builtin = false;

    template <class V> void VisitFields(V& v) {
        v("id", id);
        v("builtin", builtin);
    }
    bool operator==(const MaletaRecord&) const = default;
};

// "VelmoraMaletas/index.json": the records in slot order, newest first.
struct MaletaFile {
    std::vector<MaletaRecord> slots;

    template <class V> void VisitFields(V& v) { v("slots", slots); }
};

class SaveMaletaSlot;

// The suitcase (衣柜) on the pad page "SaveMaleta": up to six saved wardrobes with previews, each
// a snapshot of the player's imported clothes and the outfit worn. Lives on "Page2", the
// history page; "Page1" is the save page.
class SaveMaletaHistory : public Platform::Component {
  public:
    static constexpr int PreviewSize = 180;
    static constexpr int SlotCount = 6;
    static constexpr const char* BuiltinId = "builtin";
    static constexpr const char* ChangeHome = "我的衣柜";
    static constexpr const char* ChangeFull = "衣柜已满，请先删除";
    static constexpr const char* FolderName = "VelmoraMaletas";
    static constexpr const char* IndexName = "index.json";
    static constexpr const char* PreviewName = "preview.png";
    static constexpr const char* RunnerName = "SaveMaletaRunner";
    static constexpr const char* SavingToast = "正在储存...";
    static constexpr Platform::Color FrameColor{0.72f, 0.32f, 0.12f, 1};

    template <class V> void VisitFields(V&) {}

    // ---- Store
    static std::filesystem::path Root();
    static std::filesystem::path IndexPath();
    // Only for ids a record may carry: "builtin" or 32 lower-case hex digits; empty otherwise,
    // so no name read from a file ever becomes part of a path.
    static std::filesystem::path SlotFolder(std::string_view id);
    static bool IsValidRecord(const MaletaRecord& record);

    void LoadRecords();
    bool WriteIndex();
    bool HasRoom() const;
    Platform::Routine SaveCurrent();
    static int CaptureSize(const Avatar::BodyAvatar& avatar);
    static std::vector<std::uint8_t> FitPreview(std::vector<std::uint8_t> png);
    // The preview PNG of read capture pixels; safe on any thread. Empty when encoding fails.
    static std::vector<std::uint8_t> PreviewPng(Platform::PixelReadback::Pixels pixels);
    void Open();
    void Delete();

    const std::vector<MaletaRecord>& Records() const { return records; }
    bool Saving() const { return saving; }

    // ---- Page
    static SaveMaletaHistory* Wire();
    static Platform::Object* FindNamed(std::string_view objectName);
    void Bind();
    void SaveNow();
    void ClearWorking();
    void ShowHistory();
    void OpenPad();
    void Back();
    void ClosePad();
    void Select(Platform::Button* slot);
    void Paint();
    void SetChange(const std::string& message);
    void ClearSelection();

    Platform::Button* Selected() const { return selected.Get(); }
    const std::vector<Platform::Handle<Platform::Button>>& Slots() const { return slots; }
    Platform::Object* Frame() const { return frame.Get() ? &frame.Get()->GetObject() : nullptr; }
    static Platform::Handle<Platform::Sprite> FrameSprite();

  protected:
    void OnEnable() override;
    void OnDestroy() override;

  private:
    static void EnsureSixSlots(Platform::Object* grid);
    void CaptureBuiltinArt();
    Platform::Image* EnsurePreview(Platform::Button& slot);
    static Platform::Image* FindPreview(Platform::Button& slot);
    static Platform::Handle<Platform::Sprite> LoadPreview(std::string_view id);
    static Platform::Handle<Platform::Sprite> SpriteFromPng(const std::vector<std::uint8_t>& png);
    void DestroySprite(Platform::Handle<Platform::Sprite> sprite) const;
    void EnsureFrame();
    void SetActions(bool on);
    void RememberLabel(Platform::Button* button);
    void DimLabel(Platform::Button* button, bool on);
    int SelectedIndex() const;
    Platform::Component* Runner();
    bool KeepDamagedIndex(const std::filesystem::path& index, bool readInPart);
    std::vector<std::string> UnlistedSlots(const std::unordered_set<std::string>& listed);
    void SweepUnlisted();

    std::unordered_map<std::uint64_t, Platform::Color> labelColors; // by button id
    std::vector<Platform::Handle<Platform::Button>> slots;
    std::vector<MaletaRecord> records;
    std::vector<Platform::Handle<Platform::Sprite>> runtimeSprites;
    Platform::Handle<Platform::Button> backButton, openButton, deleteButton;
    Platform::Handle<Platform::Button> selected;
    Platform::Handle<Platform::Image> frame;
    Platform::Handle<Platform::Text> changeText;
    Platform::Handle<Platform::Sprite> builtinArt;
    bool ready = false;
    bool saving = false;
    bool indexHeld = false; // a damaged index could not be kept aside: it is not written over
    ClickHook backClick, openClick, deleteClick, saveNowClick, clearClick, historyClick, padClick;
};

// Forwards a slot button's click to the suitcase page.
class SaveMaletaSlot : public Platform::Component {
  public:
    Platform::Handle<SaveMaletaHistory> owner;
    void Bind(SaveMaletaHistory* history);
    void Click();

  protected:
    void OnDestroy() override { click.Unhook(); }

  private:
    ClickHook click;
};

// Carries the save routine on an object of its own at the scene's root, so that hiding the pages
// or closing the pad never stops a save.
class SaveMaletaRunner : public Platform::Component {};

} // namespace Velmora::Actions
