#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class Material;
class Node;
class Text;
struct Sprite;
}  // namespace engine

namespace game {

class ActorUIFrame;
class CarInfoData;
class CarUIFrame;
class CustomizeColorUIController;
class CustomizeDecalUIController;
class CustomizeRimUIController;
class CustomizeUIController;
class ItemCustomize;
class Oscilation;

/// The garage: one still car model at a time on the platform, its name and rating bars, the
/// car list below and the ways to own a car (cash, diamonds, or a number of rewarded ads whose
/// progress the profile keeps per car). `Instance` is it from its Awake until it is destroyed.
/// The models are built from the vehicle package's templates (garage order) under `tfCar`;
/// the list entries are clones of `templateCarUI` under `tfCarUI`.
class GarageController : public engine::Component {
public:
    static GarageController* Instance() { return instance.get(); }
    static inline engine::Ref<GarageController> instance;

    /// List units between two neighbouring entries.
    static constexpr float kEntryPitch = 296;
    /// Entries the list shows at once; the scroll stops when the last of them is in view.
    static constexpr int kVisibleEntries = 5;

    /// The car models, same index as the templates.
    std::vector<engine::Ref<engine::Node>> listCars;
    engine::Ref<engine::Node> tfCar;
    engine::Ref<engine::Node> tfCarRoad;
    engine::Ref<engine::Text> textCarName;
    engine::Ref<engine::Text> textSpeed;
    engine::Ref<engine::Text> textPower;
    engine::Ref<engine::Text> textBrake;
    engine::Ref<engine::Text> textDrift;
    engine::Ref<engine::Image> fillSpeed;
    engine::Ref<engine::Image> fillPower;
    engine::Ref<engine::Image> fillBrake;
    engine::Ref<engine::Image> fillDrift;
    /// The entry of the car on display.
    engine::Ref<CarUIFrame> currentCarSelected;
    /// A car entry (an inactive node carrying a CarUIFrame).
    engine::Ref<engine::Node> templateCarUI;
    /// One extra entry after the last car, with no behaviour.
    engine::Ref<engine::Node> templateCarBackup;
    /// Content node of the car list; its anchored position scrolls the list.
    engine::Ref<engine::Node> tfCarUI;
    /// Picture of each car, same index as the templates; a missing one leaves the entry's.
    std::vector<std::shared_ptr<engine::Sprite>> arSpriteCarUI;
    std::vector<engine::Ref<CarUIFrame>> listCarUIFrames;
    engine::Ref<engine::Node> buttonPlay;
    engine::Ref<engine::Node> buttonReady;
    /// Child 0 of each carries the price label (a Text).
    engine::Ref<engine::Node> buttonUnlockCarCash;
    engine::Ref<engine::Node> buttonUnlockCarAds;
    engine::Ref<engine::Node> buttonUnlockCarDiamond;
    engine::Ref<engine::Node> goCustomizeCar;
    engine::Ref<engine::Node> goScrollCar;
    engine::Ref<engine::Node> goCarInfo;
    engine::Ref<engine::Node> buttonEquip;
    engine::Ref<engine::Node> buttonEquipped;
    engine::Ref<engine::Node> buttonPurchase;
    glm::vec4 currentCarColor{1};
    /// The displayed car's paint, for the customization panel.
    std::shared_ptr<engine::Material> currentCarMat;

    /// Shows car `id` and makes its entry current; an index outside the list changes nothing.
    void ShowSelectedCar(int id);
    void SetCarInfo(const CarInfoData& carData);
    /// Unlock buttons for a locked entry; Ready (garage opened from home) or Play otherwise.
    void UpdateCarFrameState(CarUIFrame* carUIFrame);
    /// Shows the buttons of the prices above 0 and writes the one label that applies.
    void SetButtonUnlockCar(int cash, int diamond, int ads);
    /// 0 = cash, 1 = diamonds, 2 = rewarded ads; for the current entry.
    void OnClickUnlockCar(int currencyType);
    void OnClickUnlockCarCash() { OnClickUnlockCar(0); }
    void OnClickUnlockCarDiamond() { OnClickUnlockCar(1); }
    void OnClickUnlockCarAds() { OnClickUnlockCar(2); }
    /// Grants the current entry's car.
    void UnlockCarInternal(int currencyType);
    /// Entry `carID` shows unlocked after the car was granted elsewhere (the daily reward).
    void UnlockCarExternal(int carID);
    /// Owns every car; refreshes nothing (a developer shortcut).
    void UnlockAllCar();
    void OnClickCustomize();
    void OnClickCustomizeBack();
    void SetButtonEquipItem(bool isUnlock, bool isEquip);
    void InitItemCustomize();
    /// Runs `action` once `delay` seconds of game time have passed (dropped with the garage).
    void DelayDoFunction(float delay, std::function<void()> action);

    // ------------------------------------------------ the driver strip
    /// A driver entry (an inactive node carrying an ActorUIFrame).
    engine::Ref<engine::Node> templateActorUI;
    /// Row the driver entries go in, one per catalogue driver.
    engine::Ref<engine::Node> tfActorUI;
    std::vector<engine::Ref<ActorUIFrame>> listActorUIFrames;
    /// Pitch between two driver entries (strip units).
    static constexpr float kActorPitch = 84;

    /// An owned driver becomes the one the cars wear; a locked one is bought, for cash when it
    /// is sold for cash, else for diamonds (a short purse opens the way to more and changes
    /// nothing), and then worn.
    void OnClickActor(int index);
    /// Stores driver `index` as the profile's chosen one and dresses the car on display in it.
    void SelectActor(int index);

    // ------------------------------------------------ the customization shop
    /// The 20 colour swatches of the customize panel, by item id.
    std::vector<engine::Ref<ItemCustomize>> listItemCustomize;
    engine::Ref<CustomizeUIController> customizeMenu;
    engine::Ref<CustomizeColorUIController> customizeColor;
    engine::Ref<CustomizeDecalUIController> customizeDecal;
    engine::Ref<CustomizeRimUIController> customizeRim;
    /// The spring the rim editor's suspension preview moves the body with.
    engine::Ref<Oscilation> suspensionSpring;
    /// The button that opens the shop; put away while the shop is open.
    engine::Ref<engine::Node> buttonCustomize;

    /// The car on display and its id; null and empty without one.
    engine::Node* CurrentCarModel() const;
    std::string CurrentCarId() const;
    /// Tints the displayed car's paint with a swatch (not stored).
    void PreviewSwatch(glm::vec4 colour);
    /// Makes swatch `itemID` the picked one and shows buy (with its price), equip or equipped.
    void SelectSwatch(int itemID);
    int selectedSwatch() const { return selectedSwatch_; }
    /// Buys the picked swatch for the car on display and puts it on; a short purse opens the
    /// way to more and changes nothing.
    void OnClickPurchaseItem();
    /// Puts the picked, bought swatch on the car on display.
    void OnClickEquipItem();
    /// The car's own colour back on its paint (what a swatch preview changed).
    void RestoreCarColor();
    /// The customize panel went away: its preview ends, and when the garage closed under it the
    /// garage comes back to its car list at the next opening.
    void OnCustomizeSessionLost();
    /// The back key in the shop: an open editor goes back to the menu, the menu back to the car
    /// list. False when the shop is not open (or a panel is still coming or going).
    bool BackFromCustomize();
    /// Open the editors for the car on display.
    void ShowCustomizeColor();
    void ShowCustomizeDecal();
    void ShowCustomizeRim();

    void Awake() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    void BuildCarModels();
    void BuildCarList();
    void BuildActorList();
    /// Builds car model `i` under tfCar in the driver worn now; null when the car cannot be built.
    engine::Node* BuildCarModel(int i);
    /// Rebuilds model `i` when it was built in another driver than the one worn now.
    void DressModel(int i);
    void RefreshActorFrames();
    void Unlock(CarUIFrame& entry, int currencyType);
    void OnRewardedAdWatched(const engine::Ref<CarUIFrame>& entry);
    static void SetLabel(engine::Node* button, const std::string& text);
    engine::Routine CleanUpParts(engine::Ref<engine::Node> car);
    engine::Routine Delay(float seconds, std::function<void()> action);
    /// What the customization shop needs of a garage model, found when the model is built.
    static void AttachCustomization(engine::Node& carRoot);
    void BeginCustomize();
    void EndCustomize();
    void RefreshSwatches();
    void ShowMenuAgain();

    engine::Tween scrollTween_;
    /// The driver each model was built in, same index as listCars.
    std::vector<std::string> modelDriver_;
    int selectedSwatch_ = -1;
    /// The paint colour the car wears, put back when a swatch preview ends.
    glm::vec4 ownColor_{1};
};

}  // namespace game
