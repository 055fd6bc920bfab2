#include "game/garage/customization/ItemCustomize.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garage/GarageController.h"

namespace game {

void ItemCustomize::Awake() {
    if (engine::Button* b = button.get()) {
        engine::Ref<ItemCustomize> self(this);
        b->onClick.Add([self] {
            if (self) self->OnClickSelectItem();
        });
    }
}

void ItemCustomize::OnClickSelectItem() {
    GarageController* garage = GarageController::Instance();
    if (!garage) return;
    for (const auto& item : garage->listItemCustomize)
        if (item) item->SetPicked(false);
    SetPicked(true);
    garage->PreviewSwatch(imgColor ? imgColor->color : color);
    garage->SelectSwatch(itemID);
}

void ItemCustomize::SetItemStatus(bool unlocked, bool equipped) {
    if (textCost) {
        // The price hides with the strip it sits on.
        engine::Node* price = textCost->node();
        if (price->parent() && price->parent() != node()) price = price->parent();
        price->SetActive(!unlocked);
    }
    if (goEquipped) goEquipped->SetActive(equipped);
}

void ItemCustomize::SetPicked(bool picked) {
    transform().SetLocalScale(glm::vec3(picked ? kSelectedScale : 1));
    if (goSelected) goSelected->SetActive(picked);
}

void ItemCustomize::DeclareRefs(engine::RefList& refs) {
    refs(button, goSelected, goEquipped, textCost, imgColor);
}

}  // namespace game
