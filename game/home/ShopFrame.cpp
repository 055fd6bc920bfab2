#include "game/home/ShopFrame.h"

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ShopFrame::DeclareRefs(engine::RefList& refs) {
    refs(uiRect, alphaGroup);
}

}  // namespace game
