#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "services/ads/AdSettings.h"
#include "services/ads/AdTypes.h"
#include "services/ads/ServedAd.h"

namespace services {

class BannerStrip;
class FullScreenAdvert;

/// The ad network both local SDKs serve from: it starts after a set time, fills loads after
/// a set time at a set rate, injects load and display failures as its settings say, puts
/// the adverts on the screen and values each impression. One per engine (an engine
/// service), so every test starts from a fresh network; its settings come from
/// AdSettings::Load and may be changed while it runs (the next draw uses them).
///
/// Everything runs on the main thread, on the engine's real clock: the waits go on while
/// the game's time is stopped, and headless runs repeat exactly.
class LocalAdNetwork {
public:
    LocalAdNetwork();
    ~LocalAdNetwork();
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    /// The current engine's network, made on first use; null without an engine.
    static LocalAdNetwork* Instance();

    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }
    /// Starts the draws again from `seed`.
    void Reseed(std::uint32_t seed);

    // ---- real-time timers ----
    using TimerId = std::uint64_t;
    /// Runs `fn` once `seconds` of real time have passed, at the start of a frame; never in
    /// the frame that asked, even for 0 s. Timers due in the same frame run in due order.
    TimerId After(double seconds, std::function<void()> fn);
    /// A timer that has not run yet is dropped; other ids are ignored.
    void Cancel(TimerId id);
    /// Real seconds of the engine.
    double now() const;

    // ---- start-up and loading ----
    /// Calls `done` once the network has started (settings' initSeconds).
    void Initialize(std::function<void()> done);

    /// `ad` is null when the load failed, and `error` says why.
    using LoadDone = std::function<void(const ServedAd* ad, const AdError& error)>;
    /// Asks for an ad of `format` for `unit`; `done` runs after the settings' loadSeconds.
    /// Fails with InvalidAdUnit for a unit the settings do not list for that format, with
    /// NetworkError when the platform reports no network or the error draw hits, and with
    /// NoFill when the fill draw misses. Cancel the returned timer to drop the answer.
    TimerId Load(AdFormat format, const std::string& unit, LoadDone done);

    // ---- full-screen adverts ----
    struct PresentHandlers {
        std::function<void()> displayed;
        std::function<void(const AdError&)> displayFailed;
        std::function<void()> clicked;
        std::function<void(const AdReward&)> rewarded;
        std::function<void()> hidden;
    };
    using PresentationId = std::uint64_t;
    /// Puts `ad` on the screen in the next frame and reports through `handlers`: displayed,
    /// then clicked / rewarded as they happen, then hidden; or only displayFailed, when
    /// another advert is on screen or the display failure draw hits.
    PresentationId Present(const ServedAd& ad, PresentHandlers handlers);
    /// Stops reporting to a presentation's handlers (its ad object is gone); an advert on
    /// screen stays until it is closed.
    void Detach(PresentationId id);
    /// A full-screen advert is on the screen or about to be.
    bool IsPresenting() const;
    /// The full-screen advert on the screen; null when none.
    FullScreenAdvert* currentAdvert() const;

    // ---- banners ----
    struct BannerHandlers {
        std::function<void()> clicked;
        /// The player came back from the page a click opened (half a second later).
        std::function<void()> returned;
        /// An impression of the banner: when it is shown, then every refresh while shown.
        std::function<void(const ServedAd&)> impression;
    };
    using BannerId = std::uint64_t;
    /// A banner strip for `ad`, hidden until SetBannerVisible.
    BannerId AttachBanner(const ServedAd& ad, BannerHandlers handlers);
    void SetBannerVisible(BannerId id, bool visible);
    void RemoveBanner(BannerId id);
    /// The banner strip on the screen; null when none is shown.
    BannerStrip* visibleBanner() const;
    /// The strip of banner `id` once it has been put on the screen; null before, or for an
    /// unknown id.
    BannerStrip* bannerStrip(BannerId id) const;

    /// What the network did so far, for diagnostics and tests.
    struct Stats {
        int loads = 0;
        int filled = 0;
        int noFill = 0;
        int loadErrors = 0;
        int displayed = 0;
        int displayFailures = 0;
        int clicks = 0;
        int rewards = 0;
        int bannerImpressions = 0;
    };
    const Stats& stats() const { return stats_; }

    /// A filled ad of `format` straight from the network, with no load and no unit (the
    /// developer's preview).
    ServedAd ServeTestAd(AdFormat format) { return Serve(format, "test"); }
    /// The preview's banner, 0 until it made one.
    BannerId testBanner = 0;

private:
    struct Timer {
        TimerId id;
        double due;
        std::function<void()> fn;
    };
    struct Presentation {
        PresentHandlers handlers;
        bool detached = false;
        /// The advert was put on the screen (it may have closed since).
        bool opened = false;
        engine::Ref<FullScreenAdvert> advert;
    };
    struct Banner {
        ServedAd ad;
        BannerHandlers handlers;
        bool visible = false;
        engine::Ref<BannerStrip> strip;
        TimerId refresh = 0;
    };

    void Tick();
    ServedAd Serve(AdFormat format, const std::string& unit);
    double Draw();
    void Open(PresentationId id, const ServedAd& ad);
    void Fail(PresentationId id, const AdError& error);
    Presentation* Find(PresentationId id);
    void BannerImpression(BannerId id);
    BannerStrip* StripOf(BannerId id);

    engine::Engine* engine_;
    engine::Engine::HookId hook_ = 0;
    AdSettings settings_;
    engine::Random random_;
    std::vector<Timer> timers_;
    TimerId nextTimer_ = 0;
    std::uint64_t nextAd_ = 0;
    std::map<PresentationId, Presentation> presentations_;
    PresentationId nextPresentation_ = 0;
    PresentationId onScreen_ = 0;
    std::map<BannerId, Banner> banners_;
    BannerId nextBanner_ = 0;
    Stats stats_;
};

}  // namespace services
