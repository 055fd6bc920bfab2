#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/ads/AdSettings.h"
#include "services/ads/ServedAd.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace services {

/// A placeholder advert over the whole screen: the product, a countdown, a call-to-action
/// button, and a close button that appears once the countdown allows. A rewarded advert pays
/// out only when its countdown has run to the end. Everything runs on real time, so a paused
/// game does not stop it.
class FullScreenAdvert : public engine::Component {
public:
    struct Callbacks {
        /// The call-to-action (or the product) was pressed.
        std::function<void()> clicked;
        /// A rewarded advert ran to its end; at most once.
        std::function<void()> rewardEarned;
        /// The advert left the screen; exactly once.
        std::function<void()> closed;
    };

    /// Builds the advert on the ad canvas, above anything on it, and starts its countdown.
    /// With `autoClose` it closes by itself as that mode says (no window to press in).
    /// Null without an engine.
    static FullScreenAdvert* Open(const ServedAd& ad, const AdFormatSettings& timing,
                                  std::optional<HeadlessClose> autoClose,
                                  const std::string& networkName, Callbacks callbacks);

    /// What the close button does; false (nothing happens) while it is not shown yet.
    bool PressClose();
    /// What the call-to-action button does.
    void PressAction();

    AdFormat format() const { return ad_.format; }
    /// Real seconds since it opened.
    double elapsed() const;
    bool closeShown() const { return closeShown_; }
    bool rewardEarned() const { return rewardEarned_; }
    bool isClosed() const { return closed_; }

    void Update() override;
    void OnDestroy() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Build(const std::string& networkName);
    void Refresh();
    void Close();

    ServedAd ad_;
    AdFormatSettings timing_;
    std::optional<HeadlessClose> autoClose_;
    Callbacks callbacks_;
    double openedAt_ = 0;
    bool closeShown_ = false;
    bool rewardEarned_ = false;
    bool closed_ = false;
    engine::Ref<engine::Image> timerRing_;
    engine::Ref<engine::Text> timerText_;
    engine::Ref<engine::Node> timer_;
    engine::Ref<engine::Node> closeButton_;
    engine::Ref<engine::Text> rewardText_;
    engine::Ref<engine::Image> progress_;
};

}  // namespace services
