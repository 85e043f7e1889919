#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/ClothingCatalog.h"
#include "import/InputPadMenu.h"
#include "import/PsdClothingBuilder.h"
#include "import/layered/PsdGroups.h"
#include "platform/core/Component.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/image/Sprite.h"

namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Platform {
class Button;
class Image;
class Text;
} // namespace Velmora::Platform

namespace Velmora::Import {

// The import pad: lives on "ButtonInput", opens the pad host's page "InputPad" and walks the
// player through its steps to the file picker, then runs the import the picked file asks for.
class PlayerImportButton : public Platform::Component {
  public:
    enum class Step { Modes = 0, Auto = 1, ManualPair = 2, Manual = 3, PictureCategory = 4 };
    enum class SelectRole { None = 0, Auto = 1, Manual = 2, Category = 3, Clear = 4 };

    static constexpr const char* PromptManualMode = "请选择导入模式";
    static constexpr const char* UnsortedTag = "未分类";
    static constexpr const char* SureDone = "已完成";
    static constexpr const char* Importing = "正在导入...";
    static constexpr const char* NoMatch = "数据不匹配，请手动导入";
    static constexpr const char* PsdUnreadable = "读不了这个 PSD：";
    static constexpr const char* NoLayers = "这份 PSD 里没有图层。";
    static constexpr const char* PictureUnreadable = "这张图读不了。";
    static constexpr const char* PickPsdOrPng = "请选 psd 或 png。";
    static constexpr const char* StoreChanged =
        "导入时衣柜变了（打开了已存的衣柜、清空或删除了衣服），这次导入没有保存，请重新导入。";
    static constexpr const char* Interrupted = "导入被打断了，请重新导入。";

    // The step's name, as the scene's PageStates name how the pad's keys stand in it.
    static const char* StepName(Step step);

    // Start-up: "ButtonInput" gets its controller.
    static void EnsureOnInput(Platform::Scene& scene);

    // Clicks and steps.
    void OpenChoice();
    void OnCancel();
    void OnSure();
    void BeginAuto();
    void BeginManual();
    void BeginPng();
    void BeginManualDual() { EnterManualTags(false); }
    void BeginManualMerged() { EnterManualTags(true); }
    void EnterManualTags(bool eachLayer);
    void OnLeaf(const std::string& category);
    void ResetImport();
    void ClearWardrobe();
    void RestoreInitialWardrobe();

    // Texts.
    void SetChoose(const std::string& message);
    void SetCaution(const std::string& message);
    void SetSure(const std::string& text);
    void SetCancel(const std::string& text);
    void NotifyStorage(const std::string& message);
    std::string Choose(const ImportPadCopy::Situation* situation) const;
    std::string Caution(const ImportPadCopy::Situation* situation) const;

    // Picker replies and the import routes.
    void OnAndroidFilePicked(const std::string& message) { HandlePickedFile(message); }
    void OnWebFilePicked(const std::string& message) { HandlePickedFile(message); }
    void HideWebFileInput() {}
    void HandlePickedFile(const std::string& message);
    void ImportFromPath(const std::string& path);
    Platform::Routine ImportTemplate(std::string path);
    Platform::Routine ImportGrouped(std::string path, std::string tagName, bool eachLayer);
    Platform::Routine BuildGroupedItems(const std::vector<PsdGarment>* garments, PsdDocument* doc,
                                        std::string tagName, PsdClothingBuilder::Items* items,
                                        ImportProgress* progress);
    Platform::Routine ImportMergedPicture(std::string path);
    // The picture's sprite from what the route's worker read, or the prompt to show when the file
    // could not be read or decoded.
    struct PickedPicture;
    Platform::Result<Platform::Handle<Platform::Sprite>> MakePictureSprite(PickedPicture& picked);
    // The prompt for picture bytes that do not decode: the size when that is what is wrong.
    static std::string PictureProblem(std::span<const std::uint8_t> bytes);
    float CanvasSize();
    static int CountMatched(const PsdDocument& doc, const TemplateLayerMap::Map& map);
    std::string MatchGroupTag(const PsdGarment* garment);
    std::string MatchGroupName(const std::string& groupName);
    std::string LayerToTagName(const std::string& layerName);
    static std::string MismatchText();
    void MarkFinished();

    // Temporary copies and the desktop route.
    static void ReleaseWebFile(const std::string& path);
    // Whether `path` is one of the game's own import copies, which may be deleted after use.
    static bool IsOwnImportCopy(const std::string& path);
    static std::string PickFile(const std::string& title, const std::string& extension);
    void ImportChosenCategory();

    // The progress bar.
    void BeginProgressUi();
    void EndProgressUi();
    void SetProgress(float value);
    std::unique_ptr<ImportProgress> NewProgress();
    void OnImportProgress(const std::string& tag, int done, int total);
    void SetProgressIcon(const std::string& tag);
    bool TryFindTagIcon(const std::string& tag, Platform::Handle<Platform::Sprite>& sprite);

    // Read by tests and the scripted checks.
    Step CurrentStep() const { return step; }
    bool Busy() const { return busy; }
    bool Finished() const { return finished; }
    const std::string& ChosenTag() const { return chosenTag; }
    bool EachLayer() const { return manualEachLayer; }
    std::string PromptText() const;
    std::string CautionText() const;
    const std::vector<Platform::Handle<Platform::Button>>& SelectButtons() const { return selectButtons; }
    float ProgressValue() const { return progressValue; }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    struct RouteGuard;

    void BindScene(Platform::Object* root);
    static SelectRole RoleOf(Platform::Object* key);
    static std::string FirstLabel(Platform::Object* key);
    static Platform::Text* FirstTextUnder(Platform::Object* o);
    void BindSelectPad();
    void WireSelectPad(bool pairing);
    static void SetCaption(Platform::Object* key, const std::string& text);
    void BindPress(Platform::Object* root);
    static void BindPressOn(Platform::Object* page, bool gray, bool shiftContent);
    static bool IsPlainClick(Platform::Button* button);
    static void LockLabelSize(Platform::Object* key);
    void ResetPresses();
    void BindConfirm(Platform::Object* root);
    void ShowConfirm(bool home);
    void BringChromeForward();
    void ResolveTargets();
    void ShowModeSelect();
    void PresentPad();
    void HideCategoryPages();
    void SetNamed(const char* name, bool active);
    void ShakeChoose();
    Platform::Routine Shake();
    void HidePad();
    // The prompt the current step opens with, none on the mode and pairing steps.
    const ImportPadCopy::Situation* StepCopy() const;
    bool StepEntry(); // shared start of every step entry; false when refused
    void BindProcessBar(Platform::Object* root);
    void BuildTagIconMap(Platform::Object* root);
    void CollectTagIcons(Platform::Object* page);
    static Platform::Handle<Platform::Sprite> ReadIconSprite(Platform::Object* key);
    // How a route ended, for FinishRoute.
    struct RouteEnd {
        std::string failure;      // the reader's or a builder's message, after "读不了这个 PSD："
        std::string fixedText;    // a reason that stopped the route before it built anything
        std::string emptyText;    // nothing was built and no other reason is known
        bool templateIds = false; // re-equip replaced worn items and bring back deleted ids
        bool mismatches = false;  // name misaligned layers after "已完成"
    };
    // Every route's ending: the picked copy released, the items registered (or discarded), the
    // pad usable again and the outcome on the prompt line.
    void FinishRoute(RouteGuard* guard, const std::string& path, PsdClothingBuilder::Items& items,
                     const RouteEnd& end, int epoch, const ImportProgress& progress);
    // Registers a finished route's items, or explains why not; returns the prompt to show.
    std::string Register(PsdClothingBuilder::Items& items, bool reequip, bool forgetDeleted, int epoch,
                         const ImportProgress& progress);
    Platform::Object* PadRoot() const;

    Platform::Handle<Platform::Button> button;
    Platform::Handle<InputPadMenu> pad;
    Platform::Handle<Platform::Text> chooseText;
    Platform::Handle<Platform::Text> choosePictureText;
    Platform::Handle<Platform::Object> caution;
    Platform::Handle<Platform::Object> selectPad;
    Platform::Handle<Platform::Object> picturePage;
    Platform::Handle<Platform::Button> cancelButton;
    Platform::Handle<Platform::Button> sureButton;
    Platform::Handle<Platform::Text> sureLabel;
    Platform::Handle<Platform::Text> cancelLabel;
    Platform::Handle<Platform::Text> cautionLabel;
    std::string sureHome;
    bool finished = false;
    Platform::RoutineHandle shake;
    float shakeRestX = 0;
    Platform::Handle<Platform::Image> padImage;
    Platform::Handle<ImportPadCopy> copy;
    Step step = Step::Modes;
    std::string chosenTag;
    bool manualEachLayer = false;
    bool busy = false;
    std::vector<Platform::Handle<Platform::Button>> selectButtons;
    std::vector<std::string> selectCaptions;
    std::vector<SelectRole> selectRoles;
    std::vector<Platform::EventHandlerId> selectHandlers;
    Platform::Handle<Data::ClothingCatalog> catalog;
    Platform::Handle<Avatar::BodyAvatar> avatar;
    Platform::Handle<Platform::Object> processBar;
    Platform::Handle<Platform::Image> processFillImage;
    Platform::Handle<Platform::Object> processFill;
    Platform::Handle<Platform::Object> processIcon;
    Platform::Handle<Platform::Image> processIconImage;
    float progressValue = 0;
    std::map<std::string, Platform::Handle<Platform::Sprite>> tagIcons;
    std::string lastProgressTag;

    Platform::EventHandlerId padClosedId = 0, clickId = 0, leafId = 0, cancelId = 0, sureId = 0,
                             storageId = 0;
};

} // namespace Velmora::Import
