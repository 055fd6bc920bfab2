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
        if (item) item->transform().SetLocalScale(glm::vec3(1));
    transform().SetLocalScale(glm::vec3(kSelectedScale));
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
    if (goSelected) goSelected->SetActive(equipped);
}

void ItemCustomize::DeclareRefs(engine::RefList& refs) {
    refs(button, goSelected, textCost, imgColor);
}

}  // namespace game
