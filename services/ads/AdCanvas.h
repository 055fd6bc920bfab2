#pragma once

#include "engine/core/Component.h"

namespace engine {
class Node;
}

namespace services {

/// The canvas the adverts are drawn on: above every canvas of the game, kept across scene
/// loads. Its banner layer sits under its full-screen layer, so a full-screen advert also
/// covers the banner.
class AdCanvas : public engine::Component {
public:
    /// Above any canvas the game makes.
    static constexpr int kSortOrder = 30000;
    static constexpr const char* kNodeName = "AdCanvas";

    /// The current engine's ad canvas, made on first use; null without an engine.
    static AdCanvas* Instance();

    /// Parent of the banner strip.
    engine::Node* bannerLayer() const;
    /// Parent of full-screen adverts.
    engine::Node* fullScreenLayer() const;

    /// The adverts are laid out for 16:9; a narrower screen keeps the reference width and a
    /// wider one its height, so an advert fits whole from 4:3 to 21:9.
    void LateUpdate() override;
};

}  // namespace services
