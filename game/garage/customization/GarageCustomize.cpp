// The garage's side of the customization shop: the swatches of the customize panel, the
// editors' start values for the car on display, and what a purchase or an apply stores in the
// car's look record.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/GarageController.h"
#include "game/garage/customization/CarVisualKeeper.h"
#include "game/garage/customization/ColorPicker.h"
#include "game/garage/customization/CustomizeCatalogue.h"
#include "game/garage/customization/CustomizeColorUIController.h"
#include "game/garage/customization/CustomizeRimUIController.h"
#include "game/garage/customization/CustomizeUIController.h"
#include "game/garage/customization/ItemCustomize.h"
#include "game/garage/customization/SelectOptionPanel.h"
#include "game/profile/CarInfoData.h"
#include "game/profile/CarLooks.h"
#include "game/profile/Constants.h"
#include "game/profile/Purse.h"
#include "game/profile/UserData.h"
#include "game/profile/Utility.h"
#include "game/ui/SimpleSlider.h"
#include "game/visuals/Oscilation.h"
#include "vehicle/look/CarStyling.h"

namespace game {
namespace {

using vehicle::CarStyling;

void SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->SetActive(active);
}

bool Flag(const std::vector<bool>& flags, int i) {
    return i >= 0 && i < static_cast<int>(flags.size()) && flags[i];
}

// The id of the decal whose mask the paint shows; empty for none.
std::string WornDecal(const engine::Material& paint) {
    const auto mask = paint.GetTexture(CarStyling::kMainTex);
    const auto& decals = CarStyling::DecalIds();
    for (int k = 0; mask && k < static_cast<int>(decals.size()); ++k)
        if (CarStyling::DecalTexture(k) == mask) return decals[k];
    return {};
}

// The record of the car on display, marked as the player's own look; the caller changes it and
// then calls Stored. A car customized for the first time starts from what it wears now (its
// paint, decal and wheels as shown), not from the record's blank defaults, so buying one thing
// keeps the rest of its look.
CarLooks::Entry& LookOf(const std::string& carId, engine::Node* car,
                        const engine::Material* paint) {
    CarLooks::Entry& entry = CarLooks::Current().For(carId);
    if (entry.look.carId.empty()) entry.look.carId = carId;
    if (entry.colorUnlocked.size() < static_cast<std::size_t>(Constants::TOTAL_ITEM_COLOR))
        entry.colorUnlocked.resize(Constants::TOTAL_ITEM_COLOR, false);
    if (!entry.customized) {
        if (paint) {
            entry.look.mainColor = paint->GetColor(CarStyling::kMainColor);
            entry.look.decorColor = paint->GetColor(CarStyling::kDecalColor);
            entry.look.decalTextureId = WornDecal(*paint);
        }
        if (car) {
            const auto [rim, tyre] = CarStyling::Wheels(*car);
            const auto& rims = CarStyling::RimIds();
            const auto& tyres = CarStyling::TyreIds();
            if (rim >= 0 && rim < static_cast<int>(rims.size())) entry.look.rimId = rims[rim];
            if (tyre >= 0 && tyre < static_cast<int>(tyres.size())) entry.look.tireId = tyres[tyre];
        }
        entry.look.suspension = 0;
    }
    entry.customized = true;
    return entry;
}

// On disk at the end of the frame, with the purse it was paid from.
void Stored() {
    CarLooks::Current().MarkChanged();
    UserData::MarkChanged();
}

void SetButtonLabel(engine::Node* button, const std::string& text) {
    if (!button) return;
    if (engine::Node* label = button->Find("Label"))
        if (auto* t = label->GetComponent<engine::Text>()) t->text = text;
}

}  // namespace

void GarageController::AttachCustomization(engine::Node& carRoot) {
    CarVisualKeeper::Attach(carRoot);
}

engine::Node* GarageController::CurrentCarModel() const {
    const CarUIFrame* entry = currentCarSelected.get();
    if (!entry || entry->index < 0 || entry->index >= static_cast<int>(listCars.size()))
        return nullptr;
    return listCars[entry->index].get();
}

std::string GarageController::CurrentCarId() const {
    const CarUIFrame* entry = currentCarSelected.get();
    return entry ? entry->id : std::string();
}

void GarageController::InitItemCustomize() {
    const std::vector<SwatchOffer>& offers = CustomizeCatalogue::Swatches();
    for (const auto& item : listItemCustomize) {
        if (!item || item->itemID < 0 || item->itemID >= static_cast<int>(offers.size())) continue;
        const SwatchOffer& offer = offers[item->itemID];
        item->color = offer.color;
        if (item->imgColor) item->imgColor->color = offer.color;
        if (engine::Text* cost = item->textCost.get()) {
            cost->text = Utility::Grouped(offer.price);
            engine::Node* strip = cost->node()->parent();
            if (engine::Node* icon = strip ? strip->Find("Icon") : nullptr)
                if (auto* image = icon->GetComponent<engine::Image>())
                    image->sprite = engine::UiSprites::Icon(
                        offer.currency == SwatchOffer::Currency::Cash ? "coin" : "diamond");
        }
    }
    engine::Ref<GarageController> self(this);
    auto back = [self] {
        if (self) self->ShowMenuAgain();
    };
    if (CustomizeUIController* menu = customizeMenu.get()) {
        menu->OnCustomizeColorShow = [self] {
            if (self) self->ShowCustomizeColor();
        };
        menu->OnCustomizeDecalShow = [self] {
            if (self) self->ShowCustomizeDecal();
        };
        menu->OnCustomizeRimShow = [self] {
            if (self) self->ShowCustomizeRim();
        };
    }
    if (CustomizeColorUIController* paint = customizeColor.get()) {
        paint->OnHide = back;
        paint->OnColorApplied = [self](glm::vec4 colour) {
            if (!self) return;
            CarLooks::Entry& entry =
                LookOf(self->CurrentCarId(), self->CurrentCarModel(), self->currentCarMat.get());
            entry.look.mainColor = colour;
            // A colour of the picker is no swatch.
            entry.colorEquipped = -1;
            self->ownColor_ = colour;
            Stored();
        };
    }
    if (CustomizeDecalUIController* decal = customizeDecal.get()) {
        decal->OnHide = back;
        decal->OnApply = [self](glm::vec4 colour, int index) {
            if (!self) return;
            CarLooks::Entry& entry =
                LookOf(self->CurrentCarId(), self->CurrentCarModel(), self->currentCarMat.get());
            entry.look.decorColor = colour;
            entry.look.decalTextureId = CustomizeDecalUIController::DecalIdAt(index);
            Stored();
        };
    }
    if (CustomizeRimUIController* rim = customizeRim.get()) {
        rim->OnHide = back;
        rim->OnApply = [self](int rimIndex, int tyreIndex, float suspension) {
            if (!self) return;
            CarLooks::Entry& entry =
                LookOf(self->CurrentCarId(), self->CurrentCarModel(), self->currentCarMat.get());
            const auto& rims = CarStyling::RimIds();
            const auto& tyres = CarStyling::TyreIds();
            if (rimIndex >= 0 && rimIndex < static_cast<int>(rims.size()))
                entry.look.rimId = rims[rimIndex];
            if (tyreIndex >= 0 && tyreIndex < static_cast<int>(tyres.size()))
                entry.look.tireId = tyres[tyreIndex];
            entry.look.suspension = std::clamp(suspension, 0.0f, 1.0f);
            Stored();
        };
    }
}

void GarageController::BeginCustomize() {
    selectedSwatch_ = -1;
    if (currentCarMat) ownColor_ = currentCarMat->GetColor(CarStyling::kMainColor);
    SetActive(buttonPurchase, false);
    SetActive(buttonEquip, false);
    SetActive(buttonEquipped, false);
    RefreshSwatches();
    // The garage's own buttons stand where the shop's column is: away while it is open (on a
    // taller screen they would show under it).
    for (const auto* button : {&buttonCustomize, &buttonReady, &buttonPlay, &buttonUnlockCarCash,
                               &buttonUnlockCarAds, &buttonUnlockCarDiamond})
        SetActive(*button, false);
    if (CustomizeUIController* menu = customizeMenu.get()) menu->Show();
}

void GarageController::EndCustomize() {
    RestoreCarColor();
    SetActive(buttonCustomize, true);
    UpdateCarFrameState(currentCarSelected.get());
    // Whatever was open is put away (each undoes its own preview as it goes), so the next
    // opening starts at the menu.
    for (BaseUIController* panel : {static_cast<BaseUIController*>(customizeMenu.get()),
                                    static_cast<BaseUIController*>(customizeColor.get()),
                                    static_cast<BaseUIController*>(customizeDecal.get()),
                                    static_cast<BaseUIController*>(customizeRim.get())})
        if (panel) panel->SetActive(false);
}

bool GarageController::BackFromCustomize() {
    if (!goCustomizeCar || !goCustomizeCar->activeInHierarchy()) return false;
    for (BaseUIController* editor : {static_cast<BaseUIController*>(customizeColor.get()),
                                     static_cast<BaseUIController*>(customizeDecal.get()),
                                     static_cast<BaseUIController*>(customizeRim.get())}) {
        if (editor && editor->IsActive()) {
            editor->Hide();
            return true;
        }
    }
    OnClickCustomizeBack();
    return true;
}

void GarageController::OnCustomizeSessionLost() {
    RestoreCarColor();
    if (!goCustomizeCar || !goCustomizeCar->activeSelf()) return;  // its back button: done
    // The garage closed with the panel open. The panel's tree is being put away now, so the
    // garage goes back to its list a frame later, before anyone can open it again.
    engine::Ref<GarageController> self(this);
    DelayDoFunction(0, [self] {
        if (self && self->goCustomizeCar && !self->goCustomizeCar->activeInHierarchy() &&
            self->goCustomizeCar->activeSelf())
            self->OnClickCustomizeBack();
    });
}

void GarageController::ShowMenuAgain() {
    // Back from an editor: the menu as it was opened, its swatch marks up to date.
    if (!goCustomizeCar || !goCustomizeCar->activeInHierarchy()) return;
    selectedSwatch_ = -1;
    if (currentCarMat) ownColor_ = currentCarMat->GetColor(CarStyling::kMainColor);
    SetActive(buttonPurchase, false);
    SetActive(buttonEquip, false);
    SetActive(buttonEquipped, false);
    RefreshSwatches();
    if (CustomizeUIController* menu = customizeMenu.get()) menu->Show();
}

void GarageController::RefreshSwatches() {
    const CarLooks::Entry* entry = CarLooks::Current().Find(CurrentCarId());
    for (const auto& item : listItemCustomize) {
        if (!item) continue;
        item->SetPicked(false);
        const bool unlocked = entry && Flag(entry->colorUnlocked, item->itemID);
        const bool equipped = entry && entry->colorEquipped == item->itemID;
        item->SetItemStatus(unlocked, equipped);
    }
}

void GarageController::PreviewSwatch(glm::vec4 colour) {
    if (currentCarMat) currentCarMat->SetVector(CarStyling::kMainColor, colour);
}

void GarageController::RestoreCarColor() {
    if (currentCarMat) currentCarMat->SetVector(CarStyling::kMainColor, ownColor_);
}

void GarageController::SelectSwatch(int itemID) {
    if (itemID < 0 || itemID >= Constants::TOTAL_ITEM_COLOR) return;
    selectedSwatch_ = itemID;
    const CarLooks::Entry* entry = CarLooks::Current().Find(CurrentCarId());
    const bool unlocked = entry && Flag(entry->colorUnlocked, itemID);
    const bool equipped = entry && entry->colorEquipped == itemID;
    SetButtonEquipItem(unlocked, equipped);
    if (!unlocked) {
        const SwatchOffer& offer = CustomizeCatalogue::Swatches()[itemID];
        engine::Node* buy = buttonPurchase.get();
        SetButtonLabel(buy, "BUY " + Utility::Grouped(offer.price));
        if (engine::Node* icon = buy ? buy->Find("Icon") : nullptr)
            if (auto* image = icon->GetComponent<engine::Image>())
                image->sprite = engine::UiSprites::Icon(
                    offer.currency == SwatchOffer::Currency::Cash ? "coin" : "diamond");
    }
}

void GarageController::OnClickPurchaseItem() {
    UserData* profile = UserData::Current();
    const std::string carId = CurrentCarId();
    if (!profile || carId.empty() || selectedSwatch_ < 0) return;
    const CarLooks::Entry* known = CarLooks::Current().Find(carId);
    if (known && Flag(known->colorUnlocked, selectedSwatch_)) return;  // bought already
    const SwatchOffer& offer = CustomizeCatalogue::Swatches()[selectedSwatch_];
    const bool cash = offer.currency == SwatchOffer::Currency::Cash;
    int& purse = cash ? profile->cash : profile->diamond;
    const Purse::Kind kind = cash ? Purse::Kind::Cash : Purse::Kind::Diamond;
    if (purse < offer.price) {
        Purse::ShortOf().Raise(kind);
        return;
    }
    purse -= offer.price;
    CarLooks::Entry& entry = LookOf(carId, CurrentCarModel(), currentCarMat.get());
    entry.colorUnlocked[selectedSwatch_] = true;
    Purse::Changed().Raise(kind);
    OnClickEquipItem();
    Stored();
}

void GarageController::OnClickEquipItem() {
    const std::string carId = CurrentCarId();
    if (carId.empty() || selectedSwatch_ < 0) return;
    const CarLooks::Entry* known = CarLooks::Current().Find(carId);
    if (!known || !Flag(known->colorUnlocked, selectedSwatch_)) return;
    const glm::vec4 colour = CustomizeCatalogue::Swatches()[selectedSwatch_].color;
    CarLooks::Entry& entry = LookOf(carId, CurrentCarModel(), currentCarMat.get());
    entry.colorEquipped = selectedSwatch_;
    entry.look.mainColor = colour;
    ownColor_ = colour;
    PreviewSwatch(colour);
    Stored();
    RefreshSwatches();
    if (selectedSwatch_ >= 0 && selectedSwatch_ < static_cast<int>(listItemCustomize.size()))
        if (ItemCustomize* item = listItemCustomize[selectedSwatch_].get()) item->SetPicked(true);
    SetButtonEquipItem(true, true);
}

void GarageController::ShowCustomizeColor() {
    RestoreCarColor();
    CustomizeColorUIController* paint = customizeColor.get();
    if (!paint) return;
    paint->carId = CurrentCarId();
    paint->material = currentCarMat;
    paint->Show();
}

void GarageController::ShowCustomizeDecal() {
    RestoreCarColor();
    CustomizeDecalUIController* decal = customizeDecal.get();
    if (!decal) return;
    decal->carId = CurrentCarId();
    decal->material = currentCarMat;
    // The decal the car shows now: its record's, or for a car never customized its own.
    const CarLooks::Entry* entry = CarLooks::Current().Find(decal->carId);
    std::string decalId;
    if (entry && entry->customized)
        decalId = entry->look.decalTextureId;
    else if (currentCarMat)
        decalId = WornDecal(*currentCarMat);
    if (SelectOptionPanel* panel = decal->selectDecalPanel.get())
        panel->SetIndex(CustomizeDecalUIController::PanelIndexOf(decalId),
                        CustomizeDecalUIController::OptionCount());
    decal->Show();
}

void GarageController::ShowCustomizeRim() {
    RestoreCarColor();
    CustomizeRimUIController* rim = customizeRim.get();
    engine::Node* car = CurrentCarModel();
    if (!rim || !car) return;
    const CarLooks::Entry* entry = CarLooks::Current().Find(CurrentCarId());
    rim->carId = CurrentCarId();
    rim->carCustomizeProperty = entry ? entry->look : CarCustomizeProperty{};
    rim->carCustomizeProperty.carId = rim->carId;
    rim->carObject = car;
    const auto [rimIndex, tyreIndex] = CarStyling::Wheels(*car);
    rim->wheelIndex = std::max(0, rimIndex);
    rim->tireIndex = std::max(0, tyreIndex);
    rim->suspensionDirection = {0, 1, 0};
    engine::Node* chassis = CarStyling::Chassis(*car);
    rim->chassis = chassis;
    if (chassis) {
        // Where the body stands at suspension 0, measured rather than assumed.
        const float lift =
            rim->carCustomizeProperty.suspension * CarCustomizeProperty::maxSuspensionDistance;
        CarStyling::SetLift(*car, 0);
        rim->chassisStartPosition = chassis->transform().position();
        CarStyling::SetLift(*car, lift);
        if (Oscilation* spring = suspensionSpring.get()) {
            spring->transform().SetPosition(chassis->transform().position());
            spring->SetTarget(chassis);
            rim->oscilation = spring;
        }
    }
    if (SelectOptionPanel* rims = rim->selectWheelPanel.get())
        rims->SetIndex(rim->wheelIndex, static_cast<int>(CarStyling::RimIds().size()));
    if (SelectOptionPanel* tyres = rim->selectTirePanel.get())
        tyres->SetIndex(rim->tireIndex, static_cast<int>(CarStyling::TyreIds().size()));
    if (SimpleSlider* slider = rim->distanceSlider.get())
        slider->SetNormalizedValue(rim->carCustomizeProperty.suspension);
    rim->Show();
}

}  // namespace game
