#include "services/ads/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Window.h"
#include "services/ads/AdCreative.h"
#include "services/ads/BannerStrip.h"
#include "services/ads/FullScreenAdvert.h"

namespace services {

// Without an engine no hook is added, so Tick is not driven and the timers do not run.
LocalAdNetwork::LocalAdNetwork()
    : engine_(engine::Engine::Current()), settings_(AdSettings::Load()) {
    random_.InitState(settings_.seed);
    if (engine_) hook_ = engine_->AddHook(engine::FramePhase::BeginFrame, [this] { Tick(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    // The hook captures this, so it must not outlive the network.
    if (engine_) engine_->RemoveHook(hook_);
}

LocalAdNetwork* LocalAdNetwork::Instance() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->Service<LocalAdNetwork>() : nullptr;
}

void LocalAdNetwork::Reseed(std::uint32_t seed) {
    random_.InitState(seed);
}

// ---------------------------------------------------------------- timers

double LocalAdNetwork::now() const {
    return engine_ ? engine_->time().unscaledTime : 0.0;
}

// A negative delay counts as 0. Ids rise with each timer, and Tick relies on that to order equal
// due times and to recognise new timers.
LocalAdNetwork::TimerId LocalAdNetwork::After(double seconds, std::function<void()> fn) {
    TimerId id = ++nextTimer_;
    timers_.push_back({id, now() + std::max(seconds, 0.0), std::move(fn)});
    return id;
}

void LocalAdNetwork::Cancel(TimerId id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

// Runs due timers by due time, then by id: at t = 1.2, timers 2 and 3 due at 1.0 and timer 4 due
// at 0.5 run as 4, 2, 3. The search starts afresh each round because a callback may add or cancel
// timers, which invalidates iterators.
void LocalAdNetwork::Tick() {
    const double t = now();
    // Timers made while this runs wait for the next frame, so a 0 s timer never runs in the
    // frame that made it and a chain of them cannot spin.
    const TimerId newest = nextTimer_;
    constexpr double kSlack = 1e-9;
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->id > newest || it->due > t + kSlack) continue;
            if (next == timers_.end() || it->due < next->due ||
                (it->due == next->due && it->id < next->id))
                next = it;
        }
        if (next == timers_.end()) break;
        // Taken out and erased before the call, as the callback may change timers_.
        auto fn = std::move(next->fn);
        timers_.erase(next);
        if (fn) fn();
    }
}

// ---------------------------------------------------------------- loading

double LocalAdNetwork::Draw() {
    // value() spans [0, 1]; a draw of exactly 1 must miss a rate of 1, never hit it.
    return std::min(static_cast<double>(random_.value()), std::nextafter(1.0, 0.0));
}

void LocalAdNetwork::Initialize(std::function<void()> done) {
    After(settings_.initSeconds, std::move(done));
}

// Takes two values from the random sequence, first the creative and then the revenue, so swapping
// them changes what a seed yields. Revenue lies between the limits: 0.01 to 0.03 with a draw of
// 0.5 gives 0.02.
ServedAd LocalAdNetwork::Serve(AdFormat format, const std::string& unit) {
    ServedAd ad;
    ad.id = ++nextAd_;
    ad.format = format;
    ad.unit = unit;
    ad.creative = static_cast<std::size_t>(random_.Range(0, static_cast<int>(AdCreative::Count())));
    const AdFormatSettings& f = settings_.ForFormat(format);
    ad.revenueUsd = f.revenueMinUsd + (f.revenueMaxUsd - f.revenueMinUsd) * Draw();
    ad.precision = settings_.precision;
    return ad;
}

// The request is counted now, but the unit, the network and the draws are looked at when the timer
// fires. A wrong unit or a missing connection is decided without a draw.
LocalAdNetwork::TimerId LocalAdNetwork::Load(AdFormat format, const std::string& unit,
                                             LoadDone done) {
    ++stats_.loads;
    return After(settings_.loadSeconds, [this, format, unit, done = std::move(done)] {
        AdError error;
        AdFormat configured{};
        if (!settings_.FormatOfUnit(unit, configured) || configured != format) {
            error = {AdErrorCode::InvalidAdUnit,
                     unit.empty() ? std::string("no ad unit id")
                                  : "ad unit " + unit + " does not serve " + AdFormatName(format)};
        } else if (!engine::Platform::IsNetworkReachable()) {
            error = {AdErrorCode::NetworkError, "no network connection"};
        } else {
            // Both draws are made on every load, so one rate's change leaves the other's
            // sequence where it was.
            const bool networkError = Draw() < settings_.loadErrorRate;
            // Comparing with "less than" makes a rate of 0 never hit and a rate of 1 always hit.
            const bool filled = Draw() < settings_.fillRate;
            if (networkError)
                error = {AdErrorCode::NetworkError, "the ad request timed out"};
            else if (!filled)
                error = {AdErrorCode::NoFill, "no fill"};
        }
        if (error.code != 0) {
            // No fill has its own counter; a wrong unit counts as a load error, like a network
            // failure.
            ++(error.code == AdErrorCode::NoFill ? stats_.noFill : stats_.loadErrors);
            if (done) done(nullptr, error);
            return;
        }
        ++stats_.filled;
        ServedAd ad = Serve(format, unit);
        // The pointer is to a local, so the receiver has to copy the ad to keep it.
        if (done) done(&ad, error);
    });
}

// ---------------------------------------------------------------- full-screen adverts

LocalAdNetwork::Presentation* LocalAdNetwork::Find(PresentationId id) {
    auto it = presentations_.find(id);
    return it == presentations_.end() ? nullptr : &it->second;
}

bool LocalAdNetwork::IsPresenting() const {
    auto it = presentations_.find(onScreen_);
    if (it == presentations_.end()) return false;
    // About to open, or open and not closed. An advert destroyed under us (the engine is
    // going away) no longer counts.
    const Presentation& p = it->second;
    return !p.opened || (p.advert && !p.advert->isClosed());
}

FullScreenAdvert* LocalAdNetwork::currentAdvert() const {
    auto it = presentations_.find(onScreen_);
    if (it == presentations_.end() || !it->second.advert) return nullptr;
    return it->second.advert->isClosed() ? nullptr : it->second.advert.get();
}

// Each outcome is put off to a later Tick, so the caller holds the id before any handler runs.
LocalAdNetwork::PresentationId LocalAdNetwork::Present(const ServedAd& ad,
                                                       PresentHandlers handlers) {
    PresentationId id = ++nextPresentation_;
    presentations_[id].handlers = std::move(handlers);
    if (IsPresenting()) {
        After(0, [this, id] {
            Fail(id, {AdErrorCode::AlreadyShowing, "another ad is on screen"});
        });
        return id;
    }
    if (Draw() < settings_.displayFailureRate) {
        After(0, [this, id] {
            Fail(id, {AdErrorCode::DisplayFailed, "the ad could not be shown"});
        });
        return id;
    }
    // Claimed now, not in Open, so a second Present before the advert opens is refused.
    onScreen_ = id;
    After(0, [this, id, ad] { Open(id, ad); });
    return id;
}

void LocalAdNetwork::Fail(PresentationId id, const AdError& error) {
    ++stats_.displayFailures;
    Presentation* p = Find(id);
    if (!p) return;
    auto handlers = std::move(p->handlers);
    bool detached = p->detached;
    presentations_.erase(id);
    if (onScreen_ == id) onScreen_ = 0;
    if (!detached && handlers.displayFailed) handlers.displayFailed(error);
}

void LocalAdNetwork::Open(PresentationId id, const ServedAd& ad) {
    if (!Find(id)) return;
    // Nobody can press a close button without a window: the advert ends as the settings say.
    std::optional<HeadlessClose> autoClose;
    if (!engine::Window::Current()) autoClose = settings_.headlessClose;
    FullScreenAdvert::Callbacks callbacks;
    callbacks.clicked = [this, id] {
        ++stats_.clicks;
        Presentation* p = Find(id);
        if (p && !p->detached && p->handlers.clicked) p->handlers.clicked();
    };
    callbacks.rewardEarned = [this, id] {
        ++stats_.rewards;
        Presentation* p = Find(id);
        if (p && !p->detached && p->handlers.rewarded) p->handlers.rewarded({"reward", 1});
    };
    callbacks.closed = [this, id] {
        Presentation* p = Find(id);
        if (!p) return;
        auto handlers = std::move(p->handlers);
        bool detached = p->detached;
        presentations_.erase(id);
        if (onScreen_ == id) onScreen_ = 0;
        if (!detached && handlers.hidden) handlers.hidden();
    };
    FullScreenAdvert* advert = FullScreenAdvert::Open(ad, settings_.ForFormat(ad.format), autoClose,
                                                      settings_.networkName, std::move(callbacks));
    if (!advert) {
        Fail(id, {AdErrorCode::Internal, "no screen to show the ad on"});
        return;
    }
    ++stats_.displayed;
    Presentation* p = Find(id);
    p->opened = true;
    p->advert = advert;
    if (!p->detached && p->handlers.displayed) p->handlers.displayed();
}

// Silences the ad without closing it. The entry stays, so the ad still opens, is counted and holds
// the screen until it closes.
void LocalAdNetwork::Detach(PresentationId id) {
    if (Presentation* p = Find(id)) {
        p->detached = true;
        p->handlers = {};
    }
}

// ---------------------------------------------------------------- banners

LocalAdNetwork::BannerId LocalAdNetwork::AttachBanner(const ServedAd& ad, BannerHandlers handlers) {
    BannerId id = ++nextBanner_;
    Banner& b = banners_[id];
    b.ad = ad;
    b.handlers = std::move(handlers);
    return id;
}

// Creates the strip on first use.
BannerStrip* LocalAdNetwork::StripOf(BannerId id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return nullptr;
    Banner& b = it->second;
    if (!b.strip) {
        b.strip = BannerStrip::Create(b.ad, [this, id] {
            auto found = banners_.find(id);
            if (found == banners_.end()) return;
            ++stats_.clicks;
            if (found->second.handlers.clicked) found->second.handlers.clicked();
            // The simulated return from the ad's page comes half a second later, and the banner
            // may have been removed meanwhile.
            After(0.5, [this, id] {
                auto back = banners_.find(id);
                if (back != banners_.end() && back->second.handlers.returned)
                    back->second.handlers.returned();
            });
        });
    }
    return b.strip.get();
}

void LocalAdNetwork::SetBannerVisible(BannerId id, bool visible) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    Banner& b = it->second;
    if (visible) {
        if (BannerStrip* strip = StripOf(id)) strip->SetVisible(true);
    } else if (b.strip) {
        b.strip->SetVisible(false);
    }
    // A repeated call stops here, so showing a visible banner neither adds an impression nor
    // restarts its refresh.
    if (visible == b.visible) return;
    b.visible = visible;
    Cancel(b.refresh);
    b.refresh = 0;
    if (visible) BannerImpression(id);
}

// Schedules itself again while the banner is visible. With a refresh of 30 s, a banner shown at 0,
// hidden at 40 and shown at 50 counts at 0, 30, 50 and 80.
void LocalAdNetwork::BannerImpression(BannerId id) {
    auto it = banners_.find(id);
    if (it == banners_.end() || !it->second.visible) return;
    Banner& b = it->second;
    // Each refresh is a new impression of the same creative, valued afresh.
    const AdFormatSettings& f = settings_.banner;
    ServedAd shown = b.ad;
    shown.revenueUsd = f.revenueMinUsd + (f.revenueMaxUsd - f.revenueMinUsd) * Draw();
    shown.precision = settings_.precision;
    b.refresh = After(settings_.bannerRefreshSeconds, [this, id] { BannerImpression(id); });
    ++stats_.bannerImpressions;
    // Copied, with the next refresh already stored, because the handler may remove the banner and
    // its entry with it.
    auto impression = b.handlers.impression;
    if (impression) impression(shown);
}

// The refresh is cancelled and the strip destroyed first, as both are reached through the entry.
void LocalAdNetwork::RemoveBanner(BannerId id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    Cancel(it->second.refresh);
    if (it->second.strip) engine::Destroy(it->second.strip->node());
    banners_.erase(it);
}

BannerStrip* LocalAdNetwork::bannerStrip(BannerId id) const {
    auto it = banners_.find(id);
    return it == banners_.end() ? nullptr : it->second.strip.get();
}

BannerStrip* LocalAdNetwork::visibleBanner() const {
    for (const auto& [id, b] : banners_)
        if (b.visible && b.strip && b.strip->visible()) return b.strip.get();
    return nullptr;
}

}  // namespace services
