#include "services/ads/LocalMediationSdk.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/ads/AdCreative.h"
#include "services/ads/AdSettings.h"
#include "services/ads/BannerStrip.h"

namespace services {
namespace {

// The one place the bound pointer lives; returning a reference lets Bind write it and Current read
// it.
MediationSdk*& Bound() {
    static MediationSdk* bound = nullptr;
    return bound;
}

}  // namespace

// A bound SDK wins over the engine's service. Null means there is neither a binding nor an engine.
MediationSdk* MediationSdk::Current() {
    if (Bound()) return Bound();
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->Service<LocalMediationSdk>() : nullptr;
}

// Stores the pointer without owning it, so the caller must bind null before destroying the object.
void MediationSdk::Bind(MediationSdk* sdk) {
    Bound() = sdk;
}

LocalMediationSdk::LocalMediationSdk() : network_(LocalAdNetwork::Instance()) {}

LocalMediationSdk::~LocalMediationSdk() {
    // The network outlives this SDK within the engine: drop what it would still call.
    if (!network_) return;
    // No check for a pending request is needed: the network ignores ids of timers that have
    // already run.
    for (auto& [unit, slot] : slots_) network_->Cancel(slot.request);
    for (auto& [unit, b] : banners_) {
        // For a banner this id is either the running load or the wait before the next retry, and
        // both would call back into this object.
        network_->Cancel(b.request);
        network_->RemoveBanner(b.banner);
    }
}

void LocalMediationSdk::SetSdkKey(const std::string& key) {
    // The key is checked again at each load, so one set after the start still takes effect.
    sdkKey_ = key;
}

void LocalMediationSdk::InitializeSdk() {
    if (initializing_ || initialized_ || !network_) return;
    initializing_ = true;
    // A malformed key only warns. The start still completes and raises its event, and the loads
    // are what fail.
    if (!AdSettings::IsValidSdkKey(sdkKey_))
        engine::Log::Warning("mediation SDK: the SDK key is not valid; no ad will load");
    network_->Initialize([this] {
        // The flags change before the event, so a handler can load ads directly from it.
        initializing_ = false;
        initialized_ = true;
        OnSdkInitializedEvent.Raise(SdkConfiguration{true});
    });
}

// Revenue is filled in only on request: load events and banner clicks report 0, while full-screen
// show events and banner impressions carry the ad's value.
AdInfo LocalMediationSdk::Info(const ServedAd& ad, bool withRevenue) const {
    AdInfo info;
    info.adUnitIdentifier = ad.unit;
    info.adFormat = AdFormatName(ad.format);
    info.networkName = network_ ? network_->settings().networkName : "";
    info.creativeIdentifier = AdCreative::At(ad.creative).id;
    info.revenue = withRevenue ? ad.revenueUsd : 0.0;
    info.revenuePrecision = AdPrecisionName(ad.precision);
    return info;
}

// Any format but Interstitial goes to the rewarded events, which holds because Load is called with
// those two formats only.
void LocalMediationSdk::RaiseLoadFailed(AdFormat format, const std::string& unit,
                                        const AdError& error) {
    if (format == AdFormat::Interstitial)
        Interstitial.OnAdLoadFailedEvent.Raise(unit, error);
    else
        Rewarded.OnAdLoadFailedEvent.Raise(unit, error);
}

// ---------------------------------------------------------------- interstitial and rewarded

void LocalMediationSdk::Load(AdFormat format, const std::string& unit) {
    if (!network_) return;
    // Slots are keyed by the unit alone, not by format, so interstitial and rewarded ads need
    // different unit ids.
    Slot& slot = slots_[unit];
    if (slot.loading || slot.ad) return;
    if (!initialized_ || !AdSettings::IsValidSdkKey(sdkKey_)) {
        AdError error = initialized_
                            ? AdError{AdErrorCode::InvalidSdkKey, "the SDK key is not valid"}
                            : AdError{AdErrorCode::NotInitialized, "the SDK is not initialized"};
        // Marking the slot as loading while the refusal waits merges repeated calls: three loads
        // in one frame before the start give one NotInitialized event.
        slot.loading = true;
        slot.request = network_->After(0, [this, format, unit, error] {
            // Cleared before the event, so the failure handler can ask for another load at once.
            slots_[unit].loading = false;
            RaiseLoadFailed(format, unit, error);
        });
        return;
    }
    slot.loading = true;
    slot.request = network_->Load(format, unit,
                                  [this, format, unit](const ServedAd* ad, const AdError& error) {
                                      Slot& s = slots_[unit];
                                      s.loading = false;
                                      s.request = 0;
                                      if (!ad) {
                                          RaiseLoadFailed(format, unit, error);
                                          return;
                                      }
                                      // The ad is stored before the event, so a handler may show
                                      // it right away. That empties the slot, which is why the
                                      // slot is not touched after the raise.
                                      s.ad = *ad;
                                      AdInfo info = Info(*ad, false);
                                      if (format == AdFormat::Interstitial)
                                          Interstitial.OnAdLoadedEvent.Raise(unit, info);
                                      else
                                          Rewarded.OnAdLoadedEvent.Raise(unit, info);
                                  });
}

bool LocalMediationSdk::IsReady(const std::string& unit) const {
    // Uses find so that asking about an unknown unit does not create a slot.
    auto it = slots_.find(unit);
    return it != slots_.end() && it->second.ad.has_value();
}

void LocalMediationSdk::Show(AdFormat format, const std::string& unit) {
    if (!network_) return;
    const bool rewarded = format == AdFormat::Rewarded;
    auto it = slots_.find(unit);
    if (it == slots_.end() || !it->second.ad) {
        // With no ad to describe, the info holds just the unit and the format.
        AdInfo info;
        info.adUnitIdentifier = unit;
        info.adFormat = AdFormatName(format);
        network_->After(0, [this, rewarded, unit, info] {
            AdError error{AdErrorCode::NotReady, "no ad is loaded for this unit"};
            if (rewarded)
                Rewarded.OnAdDisplayFailedEvent.Raise(unit, error, info);
            else
                Interstitial.OnAdDisplayFailedEvent.Raise(unit, error, info);
        });
        return;
    }
    ServedAd ad = *it->second.ad;
    // The slot is emptied before presenting, so the next ad for this unit can load while this one
    // is on screen. An ad whose display fails is spent as well.
    it->second.ad.reset();
    // Captured by value in the handlers below: the slot may already hold the next ad by the time
    // this one is clicked or hidden.
    const AdInfo info = Info(ad, true);
    LocalAdNetwork::PresentHandlers h;
    // Each display raises two events, displayed first and then the revenue for that same
    // impression.
    h.displayed = [this, rewarded, unit, info] {
        if (rewarded) {
            Rewarded.OnAdDisplayedEvent.Raise(unit, info);
            Rewarded.OnAdRevenuePaidEvent.Raise(unit, info);
        } else {
            Interstitial.OnAdDisplayedEvent.Raise(unit, info);
            Interstitial.OnAdRevenuePaidEvent.Raise(unit, info);
        }
    };
    h.displayFailed = [this, rewarded, unit, info](const AdError& error) {
        if (rewarded)
            Rewarded.OnAdDisplayFailedEvent.Raise(unit, error, info);
        else
            Interstitial.OnAdDisplayFailedEvent.Raise(unit, error, info);
    };
    h.clicked = [this, rewarded, unit, info] {
        if (rewarded)
            Rewarded.OnAdClickedEvent.Raise(unit, info);
        else
            Interstitial.OnAdClickedEvent.Raise(unit, info);
    };
    h.rewarded = [this, unit, info](const AdReward& reward) {
        Rewarded.OnAdReceivedRewardEvent.Raise(unit, reward, info);
    };
    h.hidden = [this, rewarded, unit, info] {
        if (rewarded)
            Rewarded.OnAdHiddenEvent.Raise(unit, info);
        else
            Interstitial.OnAdHiddenEvent.Raise(unit, info);
    };
    network_->Present(ad, std::move(h));
}

void LocalMediationSdk::LoadInterstitial(const std::string& unit) {
    Load(AdFormat::Interstitial, unit);
}

bool LocalMediationSdk::IsInterstitialReady(const std::string& unit) const {
    return IsReady(unit);
}

void LocalMediationSdk::ShowInterstitial(const std::string& unit) {
    Show(AdFormat::Interstitial, unit);
}

void LocalMediationSdk::LoadRewardedAd(const std::string& unit) {
    Load(AdFormat::Rewarded, unit);
}

bool LocalMediationSdk::IsRewardedAdReady(const std::string& unit) const {
    return IsReady(unit);
}

void LocalMediationSdk::ShowRewardedAd(const std::string& unit) {
    Show(AdFormat::Rewarded, unit);
}

// ---------------------------------------------------------------- banner

void LocalMediationSdk::CreateBanner(const std::string& unit, BannerPosition) {
    if (!network_) return;
    BannerSlot& slot = banners_[unit];
    // The slot may already exist because of an earlier ShowBanner or HideBanner, so created, not
    // the slot's presence, tells whether loading has begun. Later calls do nothing.
    if (slot.created) return;
    slot.created = true;
    LoadBanner(unit);
}

// Called by CreateBanner and then by each retry, so the start and the key are checked anew every
// time. A banner created too early therefore loads on the first retry after the start, given a
// valid key.
void LocalMediationSdk::LoadBanner(const std::string& unit) {
    BannerSlot& slot = banners_[unit];
    slot.loading = true;
    auto done = [this, unit](const ServedAd* ad, const AdError& error) {
        BannerSlot& b = banners_[unit];
        b.loading = false;
        b.request = 0;
        if (!ad) {
            // The reference b stays usable after the raise even if a handler adds other units,
            // because inserting into a std::map does not move its elements and banners_ is never
            // erased from here.
            Banner.OnAdLoadFailedEvent.Raise(unit, error);
            // Banners keep trying by themselves; the game never reloads them.
            b.request = network_->After(network_->settings().bannerRetrySeconds,
                                        [this, unit] { LoadBanner(unit); });
            return;
        }
        b.ad = *ad;
        LocalAdNetwork::BannerHandlers h;
        h.clicked = [this, unit] {
            auto it = banners_.find(unit);
            if (it != banners_.end())
                Banner.OnAdClickedEvent.Raise(unit, Info(it->second.ad, false));
        };
        h.impression = [this, unit](const ServedAd& shown) {
            Banner.OnAdRevenuePaidEvent.Raise(unit, Info(shown, true));
        };
        // The id is stored before OnAdLoaded is raised, so ShowBanner or HideBanner called from a
        // handler already acts on the strip. The strip starts hidden, and wanted is read after the
        // event to respect such a call.
        b.banner = network_->AttachBanner(*ad, std::move(h));
        Banner.OnAdLoadedEvent.Raise(unit, Info(*ad, false));
        // Raising may have changed the map; look the slot up again.
        auto it = banners_.find(unit);
        if (it != banners_.end() && it->second.wanted)
            network_->SetBannerVisible(it->second.banner, true);
    };
    if (!initialized_ || !AdSettings::IsValidSdkKey(sdkKey_)) {
        AdError error = initialized_
                            ? AdError{AdErrorCode::InvalidSdkKey, "the SDK key is not valid"}
                            : AdError{AdErrorCode::NotInitialized, "the SDK is not initialized"};
        // Refusals go through the same callback as network answers, so they raise the failure
        // event and schedule a retry too.
        slot.request = network_->After(0, [done, error] { done(nullptr, error); });
        return;
    }
    slot.request = network_->Load(AdFormat::Banner, unit, done);
}

// Visibility asked for before the banner exists is kept and applied once it has loaded.
void LocalMediationSdk::ShowBanner(const std::string& unit) {
    BannerSlot& slot = banners_[unit];
    slot.wanted = true;
    if (slot.banner && network_) network_->SetBannerVisible(slot.banner, true);
}

void LocalMediationSdk::HideBanner(const std::string& unit) {
    // Hiding leaves the strip attached and any load or retry running, so a later ShowBanner needs
    // no new load.
    BannerSlot& slot = banners_[unit];
    slot.wanted = false;
    if (slot.banner && network_) network_->SetBannerVisible(slot.banner, false);
}

engine::Rect LocalMediationSdk::BannerScreenRect(const std::string& unit) const {
    auto it = banners_.find(unit);
    if (it == banners_.end() || !it->second.banner || !network_) return {};
    const BannerStrip* strip = network_->bannerStrip(it->second.banner);
    return strip && strip->visible() ? strip->ScreenRect() : engine::Rect{};
}

bool LocalMediationSdk::IsBannerShown(const std::string& unit) const {
    auto it = banners_.find(unit);
    // Reports the wish, not the screen: it is true from ShowBanner on, even while the banner is
    // still loading.
    return it != banners_.end() && it->second.wanted;
}

}  // namespace services
