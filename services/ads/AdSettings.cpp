#include "services/ads/AdSettings.h"

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"

namespace services {
namespace {

using Json = nlohmann::json;

// The file is a handful of flat sections; anything nested deeper is not ours.
constexpr int kMaxDepth = 6;
// Upper bound for every duration read here, one hour inclusive.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxRevenueUsd = 100;

/// The checked reader with what the ads' settings need on top: the seed and a format's
/// section with its countdown and revenue checks.
class Reader {
public:
    explicit Reader(SettingsProblems& problems)
        : problems_(problems), sink_(SettingsSink(problems)) {}

    engine::JsonFields Top(const Json& doc) const { return engine::JsonFields(doc, "", sink_); }

    void Seed(const engine::JsonFields& f, const char* key, std::uint32_t& out) const {
        std::int64_t v = 0;
        if (f.ReadInteger(key, v, 0, 0xFFFFFFFFll)) out = static_cast<std::uint32_t>(v);
    }

    void Format(const engine::JsonFields& formats, const char* key, AdFormatSettings& out) {
        std::optional<engine::JsonFields> f = formats.Section(key);
        if (!f) return;
        const std::string prefix = f->path() + ".";
        f->NoteUnknownKeys({"countdownSeconds", "closeAfterSeconds", "revenueUsd"});
        AdFormatSettings next = out;
        f->Read("countdownSeconds", next.countdownSeconds, 0, kMaxSeconds);
        f->Read("closeAfterSeconds", next.closeAfterSeconds, 0, kMaxSeconds);
        if (next.closeAfterSeconds > next.countdownSeconds) {
            // A close button after the end would never be needed: it appears with the end.
            problems_.push_back({SettingsProblem::Kind::BadValue, prefix + "closeAfterSeconds",
                                 "must not be above countdownSeconds; the countdown is used", ""});
            next.closeAfterSeconds = next.countdownSeconds;
        }
        if (const Json* r = f->Find("revenueUsd")) {
            bool ok = r->is_array() && r->size() == 2;
            std::optional<double> lo = ok ? engine::JsonFields::Number((*r)[0]) : std::nullopt;
            std::optional<double> hi = ok ? engine::JsonFields::Number((*r)[1]) : std::nullopt;
            ok = lo && hi && *lo >= 0 && *lo <= *hi && *hi <= kMaxRevenueUsd;
            if (ok) {
                next.revenueMinUsd = *lo;
                next.revenueMaxUsd = *hi;
            } else {
                f->Note("revenueUsd", "[min, max] in dollars with 0 <= min <= max <= " +
                                          std::to_string(static_cast<int>(kMaxRevenueUsd)));
            }
        }
        out = next;
    }

private:
    SettingsProblems& problems_;
    engine::JsonProblemSink sink_;
};

// The limit of 64 counts bytes, not characters. Reading them as unsigned lets UTF-8 bytes of 0x80
// and above pass; as signed values they would be negative and fail the control character test.
bool IsPrintableName(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

AdSettings LoadOver(const std::string& path, const AdSettings& base, SettingsProblems& problems) {
    std::string text, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kSettings, text, error)) {
        problems.push_back({SettingsProblem::Kind::Unreadable, "", error + "; skipped", path});
        return base;
    }
    SettingsProblems found;
    AdSettings s = AdSettings::Parse(text, base, found);
    AddFileProblems(path, std::move(found), problems);
    return s;
}

}  // namespace

const AdFormatSettings& AdSettings::ForFormat(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::Banner:
            return banner;
        case AdFormat::AppOpen:
            return appOpen;
    }
    // Reached only by a value outside the enum, which gets the interstitial settings.
    return interstitial;
}

AdFormatSettings& AdSettings::ForFormat(AdFormat format) {
    // Casting const away is sound because this overload runs only on a non-const object; it keeps
    // the switch in one place.
    return const_cast<AdFormatSettings&>(static_cast<const AdSettings&>(*this).ForFormat(format));
}

bool AdSettings::FormatOfUnit(std::string_view unit, AdFormat& format) const {
    // A unit left unconfigured is an empty string, as the direct banner is by default, so an empty
    // id would otherwise match it.
    if (unit.empty()) return false;
    const struct {
        const std::string& id;
        AdFormat format;
    } units[] = {
        {mediationInterstitialUnit, AdFormat::Interstitial},
        {mediationRewardedUnit, AdFormat::Rewarded},
        {mediationBannerUnit, AdFormat::Banner},
        {directInterstitialUnit, AdFormat::Interstitial},
        {directRewardedUnit, AdFormat::Rewarded},
        {directAppOpenUnit, AdFormat::AppOpen},
        {directBannerUnit, AdFormat::Banner},
    };
    // The first match wins, so an id configured twice takes the format listed earlier, mediation
    // units before direct ones.
    for (const auto& u : units)
        if (u.id == unit) {
            format = u.format;
            return true;
        }
    return false;
}

bool AdSettings::IsValidSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool AdSettings::IsValidUnitId(std::string_view unit) {
    if (unit.empty() || unit.size() > 128) return false;
    // Space is 0x20 and is refused with the control characters; anything from 0x7F up is refused
    // too, so an id is plain ASCII.
    for (unsigned char c : unit)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

AdSettings AdSettings::Parse(std::string_view json, const AdSettings& base,
                             SettingsProblems& problems) {
    Json doc = engine::JsonFields::ParseDroppingDeeper(json, kMaxDepth);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back(
            {SettingsProblem::Kind::Unreadable, "", "is not a JSON object; skipped", ""});
        return base;
    }
    AdSettings s = base;
    Reader r(problems);
    engine::JsonFields top = r.Top(doc);
    top.NoteUnknownKeys({"mediation", "direct", "network", "formats"});
    constexpr std::string_view kUnit =
        "an ad unit id: 1 to 128 printable characters without spaces";

    if (std::optional<engine::JsonFields> m = top.Section("mediation")) {
        m->NoteUnknownKeys({"sdkKey", "interstitial", "rewarded", "banner"});
        m->ReadText("sdkKey", s.mediationSdkKey, IsValidSdkKey,
                    "86 letters, digits, '-' or '_' (the mediation SDK key)");
        m->ReadText("interstitial", s.mediationInterstitialUnit, IsValidUnitId, kUnit);
        m->ReadText("rewarded", s.mediationRewardedUnit, IsValidUnitId, kUnit);
        m->ReadText("banner", s.mediationBannerUnit, IsValidUnitId, kUnit);
    }
    if (std::optional<engine::JsonFields> d = top.Section("direct")) {
        d->NoteUnknownKeys({"interstitial", "rewarded", "appOpen", "banner"});
        auto unitOrEmpty = [](std::string_view u) { return u.empty() || IsValidUnitId(u); };
        d->ReadText("interstitial", s.directInterstitialUnit, IsValidUnitId, kUnit);
        d->ReadText("rewarded", s.directRewardedUnit, IsValidUnitId, kUnit);
        d->ReadText("appOpen", s.directAppOpenUnit, IsValidUnitId, kUnit);
        d->ReadText("banner", s.directBannerUnit, unitOrEmpty,
                    std::string(kUnit) + ", or \"\" for none");
    }
    if (std::optional<engine::JsonFields> n = top.Section("network")) {
        n->NoteUnknownKeys({"name", "initSeconds", "loadSeconds", "fillRate", "loadErrorRate",
                            "displayFailureRate", "bannerRefreshSeconds", "bannerRetrySeconds",
                            "seed", "precision", "headlessClose"});
        n->ReadText("name", s.networkName, IsPrintableName,
                    "a name of 1 to 64 printable characters");
        n->Read("initSeconds", s.initSeconds, 0, kMaxSeconds);
        n->Read("loadSeconds", s.loadSeconds, 0, kMaxSeconds);
        n->Read("fillRate", s.fillRate, 0, 1);
        n->Read("loadErrorRate", s.loadErrorRate, 0, 1);
        n->Read("displayFailureRate", s.displayFailureRate, 0, 1);
        n->Read("bannerRefreshSeconds", s.bannerRefreshSeconds, 1, kMaxSeconds);
        n->Read("bannerRetrySeconds", s.bannerRetrySeconds, 0, kMaxSeconds);
        r.Seed(*n, "seed", s.seed);
        std::string precision = AdPrecisionName(s.precision);
        n->ReadText(
            "precision", precision,
            [](std::string_view v) { return ParseAdPrecision(v).has_value(); },
            "\"Unknown\", \"Estimated\", \"PublisherProvided\" or \"Precise\"");
        s.precision = ParseAdPrecision(precision).value_or(s.precision);
        std::string close = s.headlessClose == HeadlessClose::Watch   ? "watch"
                            : s.headlessClose == HeadlessClose::Early ? "early"
                                                                      : "manual";
        n->ReadText(
            "headlessClose", close,
            [](std::string_view v) { return v == "watch" || v == "early" || v == "manual"; },
            "\"watch\", \"early\" or \"manual\"");
        s.headlessClose = close == "watch"   ? HeadlessClose::Watch
                          : close == "early" ? HeadlessClose::Early
                                             : HeadlessClose::Manual;
    }
    if (std::optional<engine::JsonFields> f = top.Section("formats")) {
        f->NoteUnknownKeys({"interstitial", "rewarded", "appOpen", "banner"});
        r.Format(*f, "interstitial", s.interstitial);
        r.Format(*f, "rewarded", s.rewarded);
        r.Format(*f, "appOpen", s.appOpen);
        r.Format(*f, "banner", s.banner);
    }
    return s;
}

AdSettings AdSettings::Load(SettingsProblems& problems) {
    AdSettings s = LoadOver(engine::ContentPaths::File("config/ads.json"), AdSettings{}, problems);
    if (const char* path = std::getenv(kOverrideEnv); path && *path)
        s = LoadOver(path, s, problems);
    return s;
}

AdSettings AdSettings::Load() {
    SettingsProblems problems;
    AdSettings s = Load(problems);
    for (const SettingsProblem& p : problems)
        engine::Log::WarningOnce("ads.settings." + p.file + "." + p.key, "ad settings in ", p.file,
                                 ": ", p.Message());
    return s;
}

}  // namespace services
