/*
 * Keeps a selected flag and swaps the image's sprite when it changes; without an image only the
 * flag changes.
 */
#include "game/ui/ToggleButton.h"

#include "engine/core/Prefab.h"

namespace game {

void ToggleButton::SetSelected(bool flag) {
    if (flag == isSelected) return;
    isSelected = flag;
    if (image) image->sprite = flag ? selectedSprite : normalSprite;
}

void ToggleButton::RemapRefs(const engine::CloneMap& map) {
    map.Remap(image);
}

}  // namespace game
