#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "services/ads/ServedAd.h"

namespace services {

/// A placeholder banner advert: a strip at the bottom centre of the screen with the
/// product's icon, its name and an "open" button. Pressing anywhere on it is a click.
class BannerStrip : public engine::Component {
public:
    /// Canvas units of the strip.
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 84;
    static constexpr const char* kNodeName = "Banner";

    /// Builds the strip on the ad canvas's banner layer, hidden. Null without an engine.
    static BannerStrip* Create(const ServedAd& ad, std::function<void()> clicked);

    void SetVisible(bool visible);
    bool visible() const;
    /// The strip on the screen in pixels (origin bottom-left), laid out for this frame's
    /// screen size.
    engine::Rect ScreenRect() const;
    /// What a press on the strip does.
    void Press();
    const ServedAd& ad() const { return ad_; }

private:
    void Build();

    ServedAd ad_;
    std::function<void()> clicked_;
};

}  // namespace services
