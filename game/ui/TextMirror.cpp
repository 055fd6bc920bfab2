#include "game/ui/TextMirror.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace game {

void TextMirror::OnEnable() {
    Copy();
}

void TextMirror::LateUpdate() {
    Copy();
}

void TextMirror::Copy() {
    engine::Text* from = source.get();
    auto* to = node()->GetComponent<engine::Text>();
    // Compares first, so an unchanged label is not assigned every frame.
    if (from && to && to->text != from->text) to->text = from->text;
}

void TextMirror::DeclareRefs(engine::RefList& refs) {
    refs(source);
}

}  // namespace game
