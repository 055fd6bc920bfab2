#include "game/ui/ToggleButton.h"

namespace game {

void ToggleButton::SetSelected(bool flag) {
    if (flag == isSelected) return;
    isSelected = flag;
    if (image) image->sprite = flag ? selectedSprite : normalSprite;
}

void ToggleButton::DeclareRefs(engine::RefList& refs) {
    refs(image);
}

}  // namespace game
