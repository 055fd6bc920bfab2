#pragma once

#include <functional>

#include "game/garage/customization/CustomizePanel.h"

namespace game {

/// The customize menu: the colour swatches and the ways to the paint, decal and rim editors.
class CustomizeUIController : public CustomizePanel {
public:
    /// Set by the owner of the editors; each shows its editor.
    std::function<void()> OnCustomizeColorShow;
    std::function<void()> OnCustomizeDecalShow;
    std::function<void()> OnCustomizeRimShow;

    void OpenCustomizeColor();
    void OpenCustomizeDecal();
    void OpenCustomizeRim();

private:
    void Open(const std::function<void()>& show);
};

}  // namespace game
