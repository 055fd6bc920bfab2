#pragma once

#include <cstddef>

#include "engine/core/Component.h"

namespace engine {

/// Lays the active children of its node out in a row, left to right, each at its own width,
/// vertically centred, and sizes the node to hold them: the content of a horizontal list.
/// It lays out when the row changes (a child added, removed, shown or hidden) and on request.
class HorizontalLayoutGroup : public Component {
public:
    /// Canvas units before the first child and after the last.
    float padding = 0;
    float spacing = 0;

    /// Places the children now.
    void Rebuild();

    void OnEnable() override;
    void LateUpdate() override;

private:
    std::size_t laidOut_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
