#include "services/ads/LocalDirectAdsSdk.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/Engine.h"
#include "services/ads/ServedAd.h"

namespace services {
namespace {

using Shared = LocalDirectAdsSdk::Shared;

// Returns a reference to a function-local static, so Bind can assign through it and Current can
// read it. The pointer is not owned.
DirectAdsSdk*& Bound() {
    static DirectAdsSdk* bound = nullptr;
    return bound;
}

// Converts dollars to whole millionths: 0.0125 USD becomes 12500. Rounding instead of truncating
// keeps a product that lands just under a whole number from losing one unit.
AdValue ValueOf(const ServedAd& ad) {
    AdValue v;
    v.value = static_cast<std::int64_t>(std::llround(ad.revenueUsd * 1'000'000.0));
    v.precision = ad.precision;
    v.currencyCode = "USD";
    return v;
}

const AdError kNotInitialized{AdErrorCode::NotInitialized, "the SDK is not initialized"};

// Interstitial and rewarded objects: one load, one show. Every event is raised through a
// locked weak reference, so a handler that lets go of the object cannot free it mid-raise.
template <class Base, AdFormat kFormat>
class LocalFullScreenAd final
    : public Base,
      public std::enable_shared_from_this<LocalFullScreenAd<Base, kFormat>> {
public:
    // The object must be owned by a shared_ptr, as the factories arrange with make_shared;
    // otherwise weak_from_this is empty and its callbacks do nothing.
    LocalFullScreenAd(std::shared_ptr<Shared> shared, std::string unit)
        : shared_(std::move(shared)), unit_(std::move(unit)) {}
    ~LocalFullScreenAd() override { Destroy(); }

    const std::string& adUnitId() const override { return unit_; }

    void LoadAd(const DirectAdRequest&) override {
        LocalAdNetwork* net = shared_->network;
        // A call during a load, or once an ad is held, is ignored without an event. Show leaves
        // ad_ in place, so an object that has loaded once does not load again, while one whose
        // load failed may retry.
        if (destroyed_ || loading_ || ad_ || !net) return;
        std::weak_ptr<LocalFullScreenAd> weak = this->weak_from_this();
        loading_ = true;
        if (!shared_->initialized) {
            // The delay lets a handler attached right after LoadAd still hear the failure.
            // loading_ stays true meanwhile, so repeated calls in that time give one event.
            request_ = net->After(0, [weak] {
                if (auto self = weak.lock()) {
                    self->loading_ = false;
                    self->OnAdFailedToLoad.Raise(kNotInitialized);
                }
            });
            return;
        }
        request_ = net->Load(kFormat, unit_, [weak](const ServedAd* ad, const AdError& error) {
            auto self = weak.lock();
            if (!self) return;
            // Both fields are reset before the event because a failure handler may call LoadAd at
            // once; clearing request_ afterwards would lose the new timer's id, and Destroy could
            // not cancel it.
            self->loading_ = false;
            self->request_ = 0;
            if (!ad) {
                self->OnAdFailedToLoad.Raise(error);
                return;
            }
            // Stored before the event, so a handler can call Show straight from OnAdLoaded.
            self->ad_ = *ad;
            self->OnAdLoaded.Raise();
        });
    }

    bool IsLoaded() const override { return !destroyed_ && ad_.has_value(); }

    void Show() override {
        LocalAdNetwork* net = shared_->network;
        if (destroyed_ || !net) return;
        std::weak_ptr<LocalFullScreenAd> weak = this->weak_from_this();
        // A second Show ends here too, since shown_ is not reset: an ad whose display failed is
        // also used up and needs a new object.
        if (!ad_ || shown_) {
            net->After(0, [weak] {
                if (auto self = weak.lock())
                    self->OnAdFailedToShow.Raise({AdErrorCode::NotReady, "the ad is not loaded"});
            });
            return;
        }
        shown_ = true;
        ServedAd ad = *ad_;
        LocalAdNetwork::PresentHandlers h;
        // Each event takes its own lock, because the OnAdOpening handler may release the last
        // reference; the paid event is then skipped. The ad is captured by value because Destroy
        // clears ad_.
        h.displayed = [weak, ad] {
            if (auto self = weak.lock()) self->OnAdOpening.Raise();
            if (auto self = weak.lock()) self->OnPaidEvent.Raise(ValueOf(ad));
        };
        h.displayFailed = [weak](const AdError& error) {
            if (auto self = weak.lock()) self->OnAdFailedToShow.Raise(error);
        };
        h.rewarded = [weak]([[maybe_unused]] const AdReward& reward) {
            // For interstitials this branch is discarded at compile time, so their base class
            // needs no OnUserEarnedReward.
            if constexpr (kFormat == AdFormat::Rewarded) {
                if (auto self = weak.lock()) self->OnUserEarnedReward.Raise(reward);
            }
        };
        h.hidden = [weak] {
            if (auto self = weak.lock()) self->OnAdClosed.Raise();
        };
        presentation_ = net->Present(ad, std::move(h));
    }

    // Runs once, whether called by the game or by the destructor. It drops a pending load and
    // silences a running presentation, but an advert already on screen stays until it is closed. A
    // request_ that has already run is harmless to cancel, since the network ignores such ids.
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        ad_.reset();
        if (LocalAdNetwork* net = shared_->network) {
            net->Cancel(request_);
            if (presentation_) net->Detach(presentation_);
        }
    }

private:
    std::shared_ptr<Shared> shared_;
    std::string unit_;
    std::optional<ServedAd> ad_;
    bool loading_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    LocalAdNetwork::TimerId request_ = 0;
    LocalAdNetwork::PresentationId presentation_ = 0;
};

using LocalInterstitialAd = LocalFullScreenAd<DirectInterstitialAd, AdFormat::Interstitial>;
using LocalRewardedAd = LocalFullScreenAd<DirectRewardedAd, AdFormat::Rewarded>;

// Made only from a filled load, so it has no loading state and holds its ad from the start. It can
// be shown once.
class LocalAppOpenAd final : public DirectAppOpenAd,
                             public std::enable_shared_from_this<LocalAppOpenAd> {
public:
    LocalAppOpenAd(std::shared_ptr<Shared> shared, ServedAd ad)
        : shared_(std::move(shared)), ad_(std::move(ad)) {}
    ~LocalAppOpenAd() override { Destroy(); }

    void Show() override {
        LocalAdNetwork* net = shared_->network;
        if (destroyed_ || !net) return;
        std::weak_ptr<LocalAppOpenAd> weak = weak_from_this();
        if (shown_) {
            net->After(0, [weak] {
                if (auto self = weak.lock())
                    self->OnAdFailedToPresentFullScreenContent.Raise(
                        {AdErrorCode::NotReady, "the ad was already shown"});
            });
            return;
        }
        shown_ = true;
        LocalAdNetwork::PresentHandlers h;
        ServedAd ad = ad_;
        // One impression raises three events in this order: presented, impression recorded, paid.
        // The lock is taken anew for each, as a handler may let go of the ad.
        h.displayed = [weak, ad] {
            if (auto self = weak.lock()) self->OnAdDidPresentFullScreenContent.Raise();
            if (auto self = weak.lock()) self->OnAdDidRecordImpression.Raise();
            if (auto self = weak.lock()) self->OnPaidEvent.Raise(ValueOf(ad));
        };
        h.displayFailed = [weak](const AdError& error) {
            if (auto self = weak.lock()) self->OnAdFailedToPresentFullScreenContent.Raise(error);
        };
        h.hidden = [weak] {
            if (auto self = weak.lock()) self->OnAdDidDismissFullScreenContent.Raise();
        };
        presentation_ = net->Present(ad_, std::move(h));
    }

    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        if (LocalAdNetwork* net = shared_->network; net && presentation_)
            net->Detach(presentation_);
    }

private:
    std::shared_ptr<Shared> shared_;
    ServedAd ad_;
    bool shown_ = false;
    bool destroyed_ = false;
    LocalAdNetwork::PresentationId presentation_ = 0;
};

// Unlike the full-screen ads, a view can load again after a success, and the new ad then replaces
// the old strip.
class LocalBannerView final : public DirectBannerView,
                              public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(std::shared_ptr<Shared> shared, std::string unit)
        : shared_(std::move(shared)), unit_(std::move(unit)) {}
    ~LocalBannerView() override { Destroy(); }

    void LoadAd(const DirectAdRequest&) override {
        LocalAdNetwork* net = shared_->network;
        // banner_ is not checked here: the current strip stays up during a reload and is removed
        // in Attach only when a new ad arrives, so a failed reload leaves it in place.
        if (destroyed_ || loading_ || !net) return;
        std::weak_ptr<LocalBannerView> weak = weak_from_this();
        loading_ = true;
        if (!shared_->initialized) {
            request_ = net->After(0, [weak] {
                if (auto self = weak.lock()) {
                    self->loading_ = false;
                    self->OnAdFailedToLoad.Raise(kNotInitialized);
                }
            });
            return;
        }
        request_ =
            net->Load(AdFormat::Banner, unit_, [weak](const ServedAd* ad, const AdError& error) {
                auto self = weak.lock();
                if (!self) return;
                self->loading_ = false;
                self->request_ = 0;
                if (!ad) {
                    self->OnAdFailedToLoad.Raise(error);
                    return;
                }
                // Attached before OnAdLoaded is raised, so a Hide called from that handler already
                // reaches the new strip.
                self->Attach(*ad);
                if (auto again = weak.lock()) again->OnAdLoaded.Raise();
            });
    }

    // Before a banner has loaded, Show and Hide only record the wish in wanted_, which Attach
    // applies to the new strip.
    void Show() override {
        wanted_ = true;
        if (LocalAdNetwork* net = shared_->network; net && banner_)
            net->SetBannerVisible(banner_, true);
    }

    void Hide() override {
        wanted_ = false;
        if (LocalAdNetwork* net = shared_->network; net && banner_)
            net->SetBannerVisible(banner_, false);
    }

    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        if (LocalAdNetwork* net = shared_->network) {
            net->Cancel(request_);
            net->RemoveBanner(banner_);
        }
        // With the id cleared, a later Show or Hide no longer passes a removed banner to the
        // network.
        banner_ = 0;
    }

private:
    // Swaps the view's strip for one showing the given ad. The old strip goes first, so the view
    // owns at most one.
    void Attach(const ServedAd& ad) {
        LocalAdNetwork* net = shared_->network;
        if (!net) return;
        if (banner_) net->RemoveBanner(banner_);
        std::weak_ptr<LocalBannerView> weak = weak_from_this();
        LocalAdNetwork::BannerHandlers h;
        h.clicked = [weak] {
            if (auto self = weak.lock()) self->OnAdOpening.Raise();
        };
        h.returned = [weak] {
            if (auto self = weak.lock()) self->OnAdClosed.Raise();
        };
        // The value comes from the ad passed with each impression, not from the one first
        // attached.
        h.impression = [weak](const ServedAd& shown) {
            if (auto self = weak.lock()) self->OnPaidEvent.Raise(ValueOf(shown));
        };
        banner_ = net->AttachBanner(ad, std::move(h));
        // A loaded banner shows itself unless the game hid it.
        net->SetBannerVisible(banner_, wanted_);
    }

    std::shared_ptr<Shared> shared_;
    std::string unit_;
    bool loading_ = false;
    bool destroyed_ = false;
    bool wanted_ = true;
    LocalAdNetwork::TimerId request_ = 0;
    LocalAdNetwork::BannerId banner_ = 0;
};

}  // namespace

// A bound SDK takes precedence over the engine's own service; with neither a binding nor an engine
// the result is null.
DirectAdsSdk* DirectAdsSdk::Current() {
    if (Bound()) return Bound();
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->Service<LocalDirectAdsSdk>() : nullptr;
}

// The caller keeps ownership and must unbind with null before the object dies. Binding null brings
// the engine's service back.
void DirectAdsSdk::Bind(DirectAdsSdk* sdk) {
    Bound() = sdk;
}

LocalDirectAdsSdk::LocalDirectAdsSdk() : shared_(std::make_shared<Shared>()) {
    shared_->network = LocalAdNetwork::Instance();
    if (engine::Engine* e = engine::Engine::Current()) mainThread_ = e->mainThread();
}

LocalDirectAdsSdk::~LocalDirectAdsSdk() {
    // Ad objects still hold the shared block, so they see the null here and stop calling the
    // network.
    shared_->network = nullptr;
}

void LocalDirectAdsSdk::Initialize(std::function<void(const DirectInitializationStatus&)> done) {
    if (shared_->initialized) {
        if (done && shared_->network) shared_->network->After(0, [done] { done({true}); });
        return;
    }
    // Callers that arrive during the start only join the queue. Two calls before the start ends
    // cause one network start, then both callbacks run in call order. An empty callback is queued
    // too and skipped later.
    waiting_.push_back(std::move(done));
    if (initializing_ || !shared_->network) return;
    initializing_ = true;
    shared_->network->Initialize([this] {
        initializing_ = false;
        // Set before the callbacks run, so a callback can load ads at once, and a nested
        // Initialize takes the early path above instead of joining the queue.
        shared_->initialized = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& fn : waiting)
            if (fn) fn({true});
    });
}

void LocalDirectAdsSdk::ExecuteInUpdate(std::function<void()> action) {
    // Without an engine there is no queue, and the action is dropped.
    if (mainThread_) mainThread_->Post(std::move(action));
}

std::shared_ptr<DirectInterstitialAd> LocalDirectAdsSdk::CreateInterstitialAd(
    const std::string& unit) {
    return std::make_shared<LocalInterstitialAd>(shared_, unit);
}

std::shared_ptr<DirectRewardedAd> LocalDirectAdsSdk::CreateRewardedAd(const std::string& unit) {
    return std::make_shared<LocalRewardedAd>(shared_, unit);
}

void LocalDirectAdsSdk::LoadAppOpenAd(const std::string& unit, DirectScreenOrientation,
                                      const DirectAdRequest&, AppOpenLoaded done) {
    LocalAdNetwork* net = shared_->network;
    if (!net) return;
    if (!shared_->initialized) {
        net->After(0, [done] {
            if (done) done(nullptr, kNotInitialized);
        });
        return;
    }
    // The answer captures the shared block and not the SDK, because the new ad object needs the
    // block for its own Show and Destroy.
    std::shared_ptr<Shared> shared = shared_;
    net->Load(AdFormat::AppOpen, unit, [shared, done](const ServedAd* ad, const AdError& error) {
        if (!done) return;
        if (!ad) {
            done(nullptr, error);
            return;
        }
        // The callback receives the only reference: unless it keeps the pointer, the ad is
        // destroyed as soon as the callback returns. Success carries no error, and failure carries
        // a null ad.
        done(std::make_shared<LocalAppOpenAd>(shared, *ad), std::nullopt);
    });
}

std::shared_ptr<DirectBannerView> LocalDirectAdsSdk::CreateBannerView(const std::string& unit,
                                                                      DirectAdSize,
                                                                      DirectAdPosition) {
    // Size and position are ignored, so they have no effect on the strip.
    return std::make_shared<LocalBannerView>(shared_, unit);
}

}  // namespace services
