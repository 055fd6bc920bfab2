#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

/// Shows what another text shows: a second place on screen for a label that one controller
/// writes (the currencies over both the home panel and the garage).
class TextMirror : public engine::Component {
public:
    engine::Ref<engine::Text> source;

    void OnEnable() override;
    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Copy();
};

}  // namespace game
