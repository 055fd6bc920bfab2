#include "game/garage/GarageController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdManager.h"
#include "game/analytics/AnalyticsEnums.h"
#include "game/analytics/AppEventTracker.h"
#include "game/core/HandOff.h"
#include "game/garage/ActorUIFrame.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/customization/CustomizeColorUIController.h"
#include "game/garage/customization/CustomizeRimUIController.h"
#include "game/garage/customization/CustomizeUIController.h"
#include "game/garage/customization/ItemCustomize.h"
#include "game/profile/ActorData.h"
#include "game/profile/CarCatalogue.h"
#include "game/profile/CarCustomizeKeeper.h"
#include "game/profile/CarInfoData.h"
#include "game/profile/DriverCatalogue.h"
#include "game/profile/Purse.h"
#include "game/profile/UserData.h"
#include "game/profile/Utility.h"
#include "game/visuals/Oscilation.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/core/VehicleManager.h"

namespace game {
namespace {

using Analytics::BUTTON_NAME;

// These codes are also sent with the unlock event, so renumbering them would change what the
// reported data means.
constexpr int kCash = 0;
constexpr int kDiamond = 1;
constexpr int kAds = 2;

void SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->SetActive(active);
}

// Shows a rating as a number and as a share of kMaxRating. The cast makes half the maximum fill
// half the bar, where whole-number division would give 0.
void SetStat(const engine::Ref<engine::Text>& text, const engine::Ref<engine::Image>& fill,
             int value) {
    if (engine::Text* t = text.get()) t->text = std::to_string(value);
    if (engine::Image* f = fill.get())
        f->SetFillAmount(static_cast<float>(value) / CarCatalogue::kMaxRating);
}

// Ownership is matched by catalogue name, so renaming a car in the catalogue would lock it again
// for players who own it.
bool Owns(const UserData& profile, const std::string& id) {
    const auto& ids = profile.carData.carIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Every node of the subtree that is active in the hierarchy, the root included.
void CollectActive(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node->activeInHierarchy()) return;
    out.push_back(node);
    for (const auto& child : node->children()) CollectActive(child.get(), out);
}

// Entry k stands k pitches to the right of where its template stands.
void PlaceEntry(engine::Node* entry, int k) {
    if (auto* rect = entry->GetComponent<engine::RectTransform>()) {
        // Starts from the clone's own position, which is still the template's, so a second call on
        // the same entry would move it again.
        glm::vec2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition({p.x + GarageController::kEntryPitch * k, p.y});
    }
}

// The driver the profile has chosen now.
std::string WornId() {
    if (const UserData* profile = UserData::Current())
        return DriverCatalogue::CurrentId(profile->actorData);
    return ActorData::defaultActorIds.front();
}

bool OwnsActor(const UserData& profile, const std::string& id) {
    const auto& ids = profile.actorData.actorIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void GarageController::Awake() {
    instance = this;
    BuildCarModels();
    BuildCarList();
    BuildActorList();
    InitItemCustomize();
    int shown = 0;
    if (UserData* profile = UserData::Current()) shown = profile->currentCarSelected;
    if (shown < 0 || shown >= static_cast<int>(listCarUIFrames.size())) {
        engine::Log::Warning("garage: the selected car ", shown, " is not in the list; showing 0");
        shown = 0;
    }
    ShowSelectedCar(shown);
}

void GarageController::OnDestroy() {
    scrollTween_.Kill();
    // Another garage may have taken over instance by now; it is then left in place.
    if (instance.get() == this) instance.reset();
}

void GarageController::BuildCarModels() {
    if (!tfCar) {
        engine::Log::Warning("garage: no car stand (tfCar); no car models");
        return;
    }
    vehicle::VehicleManager& cars = vehicle::VehicleManager::Instance();
    if (const UserData* profile = UserData::Current())
        DriverCatalogue::WearCurrent(profile->actorData);
    const int count = static_cast<int>(cars.templates().size());
    for (int i = 0; i < count; ++i) {
        engine::Node* root = BuildCarModel(i);
        if (!root) continue;
        listCars.emplace_back(root);
        modelDriver_.push_back(WornId());
    }
}

engine::Node* GarageController::BuildCarModel(int i) {
    vehicle::CarController* car =
        vehicle::VehicleManager::Instance().BuildDisplayCar(i, tfCar.get());
    if (!car) return nullptr;
    engine::Node* root = car->node();
    root->transform().SetLocalScale(glm::vec3(1));
    car->KillEngine();
    car->SetEnabled(false);
    if (engine::RigidBody* body = root->GetComponent<engine::RigidBody>()) {
        body->drag = 1;
        body->angularDrag = 100;
    }
    CarInfoData* info = CarCatalogue::Attach(*root, i);
    // The garage previews edits on the model's own paint, so its look goes there.
    if (info && info->mainMaterial)
        CarCustomizeKeeper::DressMaterial(*root, info->name, *info->mainMaterial);
    AttachCustomization(*root);
    StartRoutine(CleanUpParts(root));
    root->SetActive(false);
    return root;
}

void GarageController::DressModel(int i) {
    if (i < 0 || i >= static_cast<int>(listCars.size()) ||
        i >= static_cast<int>(modelDriver_.size()) || !tfCar)
        return;
    const std::string worn = WornId();
    if (modelDriver_[i] == worn) return;
    // The rig is made with the model's look, so a new driver means a new model.
    if (engine::Node* rebuilt = BuildCarModel(i)) {
        if (engine::Node* old = listCars[i].get()) engine::Destroy(old);
        listCars[i] = rebuilt;
        modelDriver_[i] = worn;
    }
}

engine::Routine GarageController::CleanUpParts(engine::Ref<engine::Node> car) {
    co_await engine::Wait(1.0);
    engine::Node* root = car.get();
    if (!root) co_return;
    // Only what is active now is touched: the car on display. The others keep their parts.
    std::vector<engine::Node*> nodes;
    // The list is complete before anything changes: a particle node switched off in the loop would
    // otherwise hide its children from the walk, and their parts would be missed.
    CollectActive(root, nodes);
    for (engine::Node* n : nodes) {
        std::vector<vehicle::CarDamage*> parts = n->GetComponents<vehicle::CarDamage>();
        if (!parts.empty()) {
            for (vehicle::CarDamage* part : parts) part->SetEnabled(false);
            // Joints go before the body, so none is left on a node whose body is removed.
            for (engine::Joint* joint : n->GetComponents<engine::Joint>()) engine::Destroy(joint);
            // The car's own body carries the whole model; it stays.
            if (n != root)
                if (auto* body = n->GetComponent<engine::RigidBody>()) engine::Destroy(body);
        }
        if (n->GetComponent<engine::ParticleSystem>()) n->SetActive(false);
    }
}

void GarageController::BuildCarList() {
    if (!templateCarUI || !tfCarUI) {
        engine::Log::Warning("garage: no car entry template or list; no car list");
        return;
    }
    const UserData* profile = UserData::Current();
    // The click handlers hold this ref instead of a bare pointer, so a click after the garage is
    // gone does nothing.
    engine::Ref<GarageController> self(this);
    for (int i = 0; i < static_cast<int>(listCars.size()); ++i) {
        const CarInfoData* info = listCars[i] ? listCars[i]->GetComponent<CarInfoData>() : nullptr;
        engine::Node* entryNode = engine::Instantiate(*templateCarUI, tfCarUI.get());
        entryNode->SetName(info ? info->name : "car_" + std::to_string(i));
        entryNode->SetActive(true);
        PlaceEntry(entryNode, i);
        CarUIFrame* entry = entryNode->GetComponent<CarUIFrame>();
        if (!entry) entry = entryNode->AddComponent<CarUIFrame>();
        if (engine::Button* b = entry->button.get()) {
            b->onClick.Add([self, i] {
                if (GarageController* g = self.get()) g->ShowSelectedCar(i);
            });
        }
        entry->index = i;
        if (info) {
            entry->id = info->name;
            entry->costCash = info->priceCash;
            entry->costAds = info->priceAds;
            entry->costDiamond = info->priceDiamond;
        }
        if (i < static_cast<int>(arSpriteCarUI.size()) && arSpriteCarUI[i] && entry->imgCarFrame)
            entry->imgCarFrame->sprite = arSpriteCarUI[i];
        // Has to follow the id, by which ownership is looked up. Without a profile the entry is
        // locked.
        entry->SetLocked(!(profile && Owns(*profile, entry->id)));
        listCarUIFrames.emplace_back(entry);
    }
    if (templateCarBackup) {
        engine::Node* backup = engine::Instantiate(*templateCarBackup, tfCarUI.get());
        backup->SetActive(true);
        PlaceEntry(backup, static_cast<int>(listCarUIFrames.size()));
    }
}

void GarageController::ShowSelectedCar(int id) {
    if (id < 0 || id >= static_cast<int>(listCars.size()) ||
        id >= static_cast<int>(listCarUIFrames.size())) {
        engine::Log::Warning("garage: no car ", id, " to show");
        return;
    }
    for (const auto& car : listCars) SetActive(car, false);
    DressModel(id);
    engine::Node* car = listCars[id].get();
    if (car) car->SetActive(true);
    if (const CarInfoData* info = car ? car->GetComponent<CarInfoData>() : nullptr) {
        SetCarInfo(*info);
        currentCarMat = info->mainMaterial;
    }

    currentCarSelected = listCarUIFrames[id];
    for (const auto& entry : listCarUIFrames) {
        if (!entry) continue;
        entry->transform().SetLocalScale(glm::vec3(1));
        if (entry->imageBG) entry->imageBG->node()->SetActive(false);
        // A picture enlarged while its entry was current shrinks back with it.
        if (entry->imgCarFrame) entry->imgCarFrame->transform().SetLocalScale(glm::vec3(1));
    }
    if (CarUIFrame* current = currentCarSelected.get()) {
        if (current->imageBG) current->imageBG->node()->SetActive(true);
        current->transform().SetLocalScale(glm::vec3(1.15f));
        if (current->imgCarFrame) current->imgCarFrame->transform().SetLocalScale(glm::vec3(1.1f));
    }
    UpdateCarFrameState(currentCarSelected.get());

    // Entry id - 2 goes to the left edge; the scroll stops once the last entries are in view.
    const int entryCount = static_cast<int>(listCarUIFrames.size());
    float x = 0;
    if (id >= 2) x = -kEntryPitch * std::max(0, std::min(id - 2, entryCount - kVisibleEntries));
    if (engine::RectTransform* list =
            tfCarUI ? tfCarUI->GetComponent<engine::RectTransform>() : nullptr) {
        scrollTween_.Kill();
        scrollTween_ = engine::DOAnchorPos(list, {x, 0}, 0.3f);
    }

    // The car settles on the platform, then stays still.
    engine::Ref<engine::Node> shown(car);
    DelayDoFunction(1.0f, [shown] {
        if (engine::Node* n = shown.get())
            if (auto* body = n->GetComponent<engine::RigidBody>()) body->drag = 100;
    });
}

void GarageController::BuildActorList() {
    if (!templateActorUI || !tfActorUI) return;
    engine::Ref<GarageController> self(this);
    const auto& drivers = DriverCatalogue::Drivers();
    for (int i = 0; i < static_cast<int>(drivers.size()); ++i) {
        const DriverRecord& d = drivers[static_cast<std::size_t>(i)];
        engine::Node* n = engine::Instantiate(*templateActorUI, tfActorUI.get());
        n->SetName(d.id);
        n->SetActive(true);
        if (auto* rect = n->GetComponent<engine::RectTransform>()) {
            glm::vec2 p = rect->anchoredPosition();
            rect->SetAnchoredPosition({p.x + kActorPitch * static_cast<float>(i), p.y});
        }
        ActorUIFrame* entry = n->GetComponent<ActorUIFrame>();
        if (!entry) entry = n->AddComponent<ActorUIFrame>();
        entry->id = d.id;
        entry->index = i;
        entry->costCash = d.priceCash;
        entry->costDiamond = d.priceDiamond;
        // The face wears the driver's colours: helmet over suit, the skin where the visor is.
        if (engine::Node* suit = n->Find("Suit"))
            if (auto* img = suit->GetComponent<engine::Image>()) img->color = d.look.suit;
        if (engine::Node* helmet = n->Find("Helmet"))
            if (auto* img = helmet->GetComponent<engine::Image>()) img->color = d.look.helmet;
        if (engine::Node* face = n->Find("Face"))
            if (auto* img = face->GetComponent<engine::Image>()) img->color = d.look.skin;
        if (engine::Button* b = entry->button.get())
            b->onClick.Add([self, i] {
                if (GarageController* g = self.get()) g->OnClickActor(i);
            });
        listActorUIFrames.emplace_back(entry);
    }
    RefreshActorFrames();
}

void GarageController::RefreshActorFrames() {
    const UserData* profile = UserData::Current();
    const std::string worn = WornId();
    for (const auto& entry : listActorUIFrames) {
        if (!entry) continue;
        entry->SetLocked(!(profile && OwnsActor(*profile, entry->id)));
        entry->SetSelected(entry->id == worn);
        entry->SetShown(entry->id == worn, false);
    }
}

void GarageController::OnClickActor(int index) {
    if (index < 0 || index >= static_cast<int>(listActorUIFrames.size())) return;
    ActorUIFrame* entry = listActorUIFrames[static_cast<std::size_t>(index)].get();
    UserData* profile = UserData::Current();
    // The shop styles the model on display; building it again under an open shop would pull
    // the paint from under its preview.
    if (!entry || !profile || (goCustomizeCar && goCustomizeCar->activeSelf())) return;
    if (!OwnsActor(*profile, entry->id)) {
        // Cash first, as the price shows; a driver with neither price is never handed out.
        if (entry->costCash > 0) {
            if (profile->cash < entry->costCash) {
                Purse::ShortOf().Raise(Purse::Kind::Cash);
                return;
            }
            profile->cash -= entry->costCash;
            Purse::Changed().Raise(Purse::Kind::Cash);
        } else if (entry->costDiamond > 0) {
            if (profile->diamond < entry->costDiamond) {
                Purse::ShortOf().Raise(Purse::Kind::Diamond);
                return;
            }
            profile->diamond -= entry->costDiamond;
            Purse::Changed().Raise(Purse::Kind::Diamond);
        } else {
            return;
        }
        profile->actorData.AddActor(entry->id);
    }
    SelectActor(index);
}

void GarageController::SelectActor(int index) {
    if (index < 0 || index >= static_cast<int>(listActorUIFrames.size())) return;
    const ActorUIFrame* entry = listActorUIFrames[static_cast<std::size_t>(index)].get();
    UserData* profile = UserData::Current();
    if (!entry || !profile || !OwnsActor(*profile, entry->id)) return;
    ActorData& actors = profile->actorData;
    auto& selected = actors.selectedActorIds;
    auto at = std::find(selected.begin(), selected.end(), entry->id);
    if (at == selected.end()) {
        // An owned driver that fell out of the recent ones comes back as the newest.
        if (static_cast<int>(selected.size()) >= ActorData::maxSelectedActorCount)
            selected.erase(selected.begin());
        selected.push_back(entry->id);
        at = selected.end() - 1;
    }
    actors.currentActorShownIndex = static_cast<int>(at - selected.begin());
    UserData::MarkChanged();
    DriverCatalogue::WearCurrent(actors);
    RefreshActorFrames();
    if (const CarUIFrame* current = currentCarSelected.get()) {
        const int shown = current->index;
        DressModel(shown);
        if (shown >= 0 && shown < static_cast<int>(listCars.size())) {
            SetActive(listCars[static_cast<std::size_t>(shown)], true);
            if (const CarInfoData* info =
                    listCars[static_cast<std::size_t>(shown)]->GetComponent<CarInfoData>())
                currentCarMat = info->mainMaterial;
        }
    }
}

void GarageController::SetCarInfo(const CarInfoData& carData) {
    if (engine::Text* t = textCarName.get()) t->text = carData.name;
    SetStat(textSpeed, fillSpeed, carData.speed);
    SetStat(textPower, fillPower, carData.power);
    SetStat(textBrake, fillBrake, carData.brake);
    SetStat(textDrift, fillDrift, carData.drift);
}

void GarageController::UpdateCarFrameState(CarUIFrame* carUIFrame) {
    if (!carUIFrame) return;
    // A car is styled once it is the player's: paint bought for a car not owned would be
    // money spent on nothing the player can drive.
    SetActive(buttonCustomize, !carUIFrame->isLock);
    if (carUIFrame->isLock) {
        SetButtonUnlockCar(carUIFrame->costCash, carUIFrame->costDiamond, carUIFrame->costAds);
        return;
    }
    SetActive(buttonUnlockCarCash, false);
    SetActive(buttonUnlockCarAds, false);
    SetActive(buttonUnlockCarDiamond, false);
    SetActive(buttonReady, HandOff::isInGarageHome);
    SetActive(buttonPlay, !HandOff::isInGarageHome);
}

void GarageController::SetLabel(engine::Node* button, const std::string& text) {
    // Relies on the label being child 0, as BuildGarage arranges. A button without children is
    // left alone.
    if (!button || button->childCount() == 0) return;
    if (auto* label = button->GetChild(0)->GetComponent<engine::Text>()) label->text = text;
}

void GarageController::SetButtonUnlockCar(int cash, int diamond, int ads) {
    SetActive(buttonReady, false);
    SetActive(buttonPlay, false);
    SetActive(buttonUnlockCarCash, cash > 0);
    SetActive(buttonUnlockCarAds, ads > 0);
    SetActive(buttonUnlockCarDiamond, diamond > 0);
    if (cash > 0) {
        SetLabel(buttonUnlockCarCash.get(), Utility::Grouped(cash));
    } else if (ads > 0) {
        int watched = 0;
        if (const UserData* profile = UserData::Current(); profile && currentCarSelected)
            watched = profile->adsData.GetRewardedAdsCount(currentCarSelected->id);
        SetLabel(buttonUnlockCarAds.get(), std::to_string(watched) + "/" + std::to_string(ads));
    } else if (diamond > 0) {
        SetLabel(buttonUnlockCarDiamond.get(), Utility::Grouped(diamond));
    }
}

void GarageController::OnClickUnlockCar(int currencyType) {
    CarUIFrame* entry = currentCarSelected.get();
    UserData* profile = UserData::Current();
    // An owned car is never paid for again, and a price of 0 is a way that is not offered:
    // a stray call must not hand out a car for nothing.
    if (!entry || !profile || !entry->isLock) return;
    const int level = profile->currentTrackSelected + 1;
    const bool fromHome = HandOff::isInGarageHome;
    switch (currencyType) {
        case kAds: {
            if (entry->costAds <= 0) return;
            engine::Ref<GarageController> self(this);
            engine::Ref<CarUIFrame> watchedFor(entry);
            AdManager::Instance()->ShowRewardedAd(
                [self, watchedFor] {
                    if (GarageController* g = self.get()) g->OnRewardedAdWatched(watchedFor);
                },
                "unlock_car");
            break;
        }
        case kDiamond:
            if (entry->costDiamond <= 0) return;
            if (profile->diamond < entry->costDiamond) {
                Purse::ShortOf().Raise(Purse::Kind::Diamond);
                return;
            }
            profile->diamond -= entry->costDiamond;
            UserData::MarkChanged();
            Purse::Changed().Raise(Purse::Kind::Diamond);
            AppEventTracker::PushEvent_ClickButton(
                level, fromHome ? BUTTON_NAME::_unlock_car_diamond_garage
                                : BUTTON_NAME::_unlock_car_diamond_play);
            UnlockCarInternal(kDiamond);
            break;
        case kCash:
            if (entry->costCash <= 0) return;
            if (profile->cash < entry->costCash) {
                Purse::ShortOf().Raise(Purse::Kind::Cash);
                return;
            }
            profile->cash -= entry->costCash;
            UserData::MarkChanged();
            Purse::Changed().Raise(Purse::Kind::Cash);
            AppEventTracker::PushEvent_ClickButton(level, fromHome
                                                              ? BUTTON_NAME::_unlock_car_cash_garage
                                                              : BUTTON_NAME::_unlock_car_cash_play);
            UnlockCarInternal(kCash);
            break;
        default:
            break;
    }
}

void GarageController::OnRewardedAdWatched(const engine::Ref<CarUIFrame>& watchedFor) {
    CarUIFrame* entry = watchedFor.get();
    UserData* profile = UserData::Current();
    if (!entry || !profile) return;
    const int watched = profile->adsData.GetRewardedAdsCount(entry->id) + 1;
    // The count stays in the profile after the unlock.
    profile->adsData.AddRewardedAdsCount(entry->id, 1);
    if (watched < entry->costAds) {
        if (entry == currentCarSelected.get())
            SetLabel(buttonUnlockCarAds.get(),
                     std::to_string(watched) + "/" + std::to_string(entry->costAds));
        return;
    }
    if (!entry->isLock) return;
    Unlock(*entry, kAds);
    AppEventTracker::PushEvent_ClickButton(profile->currentTrackSelected + 1,
                                           HandOff::isInGarageHome
                                               ? BUTTON_NAME::_unlock_car_ads_garage
                                               : BUTTON_NAME::_unlock_car_ads_play);
}

void GarageController::UnlockCarInternal(int currencyType) {
    if (CarUIFrame* entry = currentCarSelected.get()) Unlock(*entry, currencyType);
}

void GarageController::Unlock(CarUIFrame& entry, int currencyType) {
    UserData* profile = UserData::Current();
    if (!profile) return;
    const CarInfoData* info = nullptr;
    if (entry.index >= 0 && entry.index < static_cast<int>(listCars.size()) &&
        listCars[entry.index])
        info = listCars[entry.index]->GetComponent<CarInfoData>();
    profile->carData.AddCar(info ? info->name : entry.id);
    profile->carData.currentCarShownIndex = entry.index;
    entry.SetLocked(false);
    // An ad that pays out after the player moved on leaves the other car's buttons alone.
    if (&entry == currentCarSelected.get()) UpdateCarFrameState(&entry);
    AppEventTracker::PushEvent_UnlockCar(currencyType, entry.id);
}

// Clears the entry's locked look without changing the profile or sending an event. The buttons are
// refreshed in case carID is the current car.
void GarageController::UnlockCarExternal(int carID) {
    if (carID < 0 || carID >= static_cast<int>(listCarUIFrames.size())) return;
    if (CarUIFrame* entry = listCarUIFrames[carID].get()) entry->SetLocked(false);
    UpdateCarFrameState(currentCarSelected.get());
}

void GarageController::UnlockAllCar() {
    UserData* profile = UserData::Current();
    if (!profile) return;
    for (const auto& car : listCars)
        if (const CarInfoData* info = car ? car->GetComponent<CarInfoData>() : nullptr)
            profile->carData.AddCar(info->name);
}

void GarageController::OnClickCustomize() {
    if (const CarUIFrame* current = currentCarSelected.get(); current && current->isLock) return;
    SetActive(goCarInfo, false);
    SetActive(goScrollCar, false);
    if (engine::Node* strip = tfActorUI ? tfActorUI->parent() : nullptr) strip->SetActive(false);
    SetActive(goCustomizeCar, true);
    BeginCustomize();
}

void GarageController::OnClickCustomizeBack() {
    EndCustomize();
    SetActive(goCarInfo, true);
    SetActive(goScrollCar, true);
    if (engine::Node* strip = tfActorUI ? tfActorUI->parent() : nullptr) strip->SetActive(true);
    SetActive(goCustomizeCar, false);
}

// Exactly one button shows: Purchase for a locked item whatever isEquip says, then Equip or
// Equipped for an unlocked one.
void GarageController::SetButtonEquipItem(bool isUnlock, bool isEquip) {
    SetActive(buttonPurchase, !isUnlock);
    SetActive(buttonEquip, isUnlock && !isEquip);
    SetActive(buttonEquipped, isUnlock && isEquip);
}

void GarageController::DelayDoFunction(float delay, std::function<void()> action) {
    StartRoutine(Delay(delay, std::move(action)));
}

// Both arguments are taken by value, as they have to outlast the caller while the routine waits.
// An empty action is skipped.
engine::Routine GarageController::Delay(float seconds, std::function<void()> action) {
    co_await engine::Wait(seconds);
    if (action) action();
}

void GarageController::DeclareRefs(engine::RefList& refs) {
    refs(listItemCustomize, customizeMenu, customizeColor, customizeDecal, customizeRim,
         suspensionSpring, buttonCustomize);
    refs(templateActorUI, tfActorUI, listActorUIFrames);
    refs(listCars, tfCar, tfCarRoad, textCarName, textSpeed, textPower, textBrake, textDrift,
         fillSpeed, fillPower, fillBrake, fillDrift, currentCarSelected, templateCarUI,
         templateCarBackup, tfCarUI, listCarUIFrames, buttonPlay, buttonReady, buttonUnlockCarCash,
         buttonUnlockCarAds, buttonUnlockCarDiamond, goCustomizeCar, goScrollCar, goCarInfo,
         buttonEquip, buttonEquipped, buttonPurchase);
}

}  // namespace game
