#include "services/ads/AdSettings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"

namespace services {
namespace {

using Json = nlohmann::json;

// The file is a handful of flat sections; anything nested deeper is not ours.
constexpr int kMaxDepth = 6;
constexpr double kMaxSeconds = 3600;
constexpr double kMaxRevenueUsd = 100;

class Reader {
public:
    explicit Reader(SettingsProblems& problems) : problems_(problems) {}

    void Problem(const std::string& path, std::string_view mustBe) {
        NoteBadValue(problems_, path, mustBe);
    }
    void Unknown(const Json* obj, std::initializer_list<std::string_view> known,
                 const std::string& prefix) {
        if (obj) NoteUnknownKeys(*obj, known, prefix, problems_);
    }

    const Json* Section(const Json& doc, const char* key) {
        auto it = doc.find(key);
        if (it == doc.end()) return nullptr;
        if (!it->is_object()) {
            Problem(key, "an object");
            return nullptr;
        }
        return &*it;
    }

    void Number(const Json* obj, const std::string& prefix, const char* key, double lo, double hi,
                double& out) {
        if (!obj) return;
        auto it = obj->find(key);
        if (it == obj->end()) return;
        if (it->is_number()) {
            double v = it->get<double>();
            if (std::isfinite(v) && v >= lo && v <= hi) {
                out = v;
                return;
            }
        }
        Problem(prefix + key, NumberRange(lo, hi));
    }

    void Seed(const Json* obj, const std::string& prefix, const char* key, std::uint32_t& out) {
        if (!obj) return;
        auto it = obj->find(key);
        if (it == obj->end()) return;
        if (it->is_number_unsigned() || it->is_number_integer()) {
            // Read through the widest type first: a value outside the range is refused, not
            // wrapped.
            if (it->is_number_unsigned()) {
                auto v = it->get<std::uint64_t>();
                if (v <= 0xFFFFFFFFull) {
                    out = static_cast<std::uint32_t>(v);
                    return;
                }
            } else {
                auto v = it->get<std::int64_t>();
                if (v >= 0 && v <= 0xFFFFFFFFll) {
                    out = static_cast<std::uint32_t>(v);
                    return;
                }
            }
        }
        Problem(prefix + key, "a whole number from 0 to 4294967295");
    }

    template <class Check>
    void Text(const Json* obj, const std::string& prefix, const char* key, Check valid,
              std::string_view mustBe, std::string& out) {
        if (!obj) return;
        auto it = obj->find(key);
        if (it == obj->end()) return;
        if (it->is_string()) {
            const auto& s = it->get_ref<const std::string&>();
            if (valid(s)) {
                out = s;
                return;
            }
        }
        Problem(prefix + key, mustBe);
    }

    void Format(const Json* formats, const char* key, AdFormatSettings& out) {
        if (!formats) return;
        auto it = formats->find(key);
        if (it == formats->end()) return;
        std::string prefix = std::string("formats.") + key;
        if (!it->is_object()) {
            Problem(prefix, "an object");
            return;
        }
        const Json* obj = &*it;
        prefix += ".";
        Unknown(obj, {"countdownSeconds", "closeAfterSeconds", "revenueUsd"}, prefix);
        AdFormatSettings next = out;
        Number(obj, prefix, "countdownSeconds", 0, kMaxSeconds, next.countdownSeconds);
        Number(obj, prefix, "closeAfterSeconds", 0, kMaxSeconds, next.closeAfterSeconds);
        if (next.closeAfterSeconds > next.countdownSeconds) {
            // A close button after the end would never be needed: it appears with the end.
            problems_.push_back({SettingsProblem::Kind::BadValue, prefix + "closeAfterSeconds",
                                 "must not be above countdownSeconds; the countdown is used", ""});
            next.closeAfterSeconds = next.countdownSeconds;
        }
        if (auto r = obj->find("revenueUsd"); r != obj->end()) {
            bool ok = r->is_array() && r->size() == 2 && (*r)[0].is_number() && (*r)[1].is_number();
            if (ok) {
                double lo = (*r)[0].get<double>(), hi = (*r)[1].get<double>();
                ok = std::isfinite(lo) && std::isfinite(hi) && lo >= 0 && lo <= hi &&
                     hi <= kMaxRevenueUsd;
                if (ok) {
                    next.revenueMinUsd = lo;
                    next.revenueMaxUsd = hi;
                }
            }
            if (!ok)
                Problem(prefix + "revenueUsd",
                        "[min, max] in dollars with 0 <= min <= max <= " +
                            std::to_string(static_cast<int>(kMaxRevenueUsd)));
        }
        out = next;
    }

private:
    SettingsProblems& problems_;
};

bool IsPrintableName(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

AdSettings LoadOver(const std::string& path, const AdSettings& base, SettingsProblems& problems) {
    bool ok = false;
    std::string text = ReadFile(path, ok);
    if (!ok) {
        problems.push_back(
            {SettingsProblem::Kind::Unreadable, "", "cannot be read; skipped", path});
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
    return interstitial;
}

AdFormatSettings& AdSettings::ForFormat(AdFormat format) {
    return const_cast<AdFormatSettings&>(static_cast<const AdSettings&>(*this).ForFormat(format));
}

bool AdSettings::FormatOfUnit(std::string_view unit, AdFormat& format) const {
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
    for (unsigned char c : unit)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

AdSettings AdSettings::Parse(std::string_view json, const AdSettings& base,
                             SettingsProblems& problems) {
    Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t, Json&) {
        return depth <= kMaxDepth;
    };
    Json doc = Json::parse(json.begin(), json.end(), depthLimit, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back(
            {SettingsProblem::Kind::Unreadable, "", "is not a JSON object; skipped", ""});
        return base;
    }
    AdSettings s = base;
    Reader r(problems);
    NoteUnknownKeys(doc, {"mediation", "direct", "network", "formats"}, "", problems);
    constexpr std::string_view kUnit =
        "an ad unit id: 1 to 128 printable characters without spaces";

    if (const Json* m = r.Section(doc, "mediation")) {
        r.Unknown(m, {"sdkKey", "interstitial", "rewarded", "banner"}, "mediation.");
        r.Text(m, "mediation.", "sdkKey", IsValidSdkKey,
               "86 letters, digits, '-' or '_' (the mediation SDK key)", s.mediationSdkKey);
        r.Text(m, "mediation.", "interstitial", IsValidUnitId, kUnit, s.mediationInterstitialUnit);
        r.Text(m, "mediation.", "rewarded", IsValidUnitId, kUnit, s.mediationRewardedUnit);
        r.Text(m, "mediation.", "banner", IsValidUnitId, kUnit, s.mediationBannerUnit);
    }
    if (const Json* d = r.Section(doc, "direct")) {
        r.Unknown(d, {"interstitial", "rewarded", "appOpen", "banner"}, "direct.");
        auto unitOrEmpty = [](std::string_view u) { return u.empty() || IsValidUnitId(u); };
        r.Text(d, "direct.", "interstitial", IsValidUnitId, kUnit, s.directInterstitialUnit);
        r.Text(d, "direct.", "rewarded", IsValidUnitId, kUnit, s.directRewardedUnit);
        r.Text(d, "direct.", "appOpen", IsValidUnitId, kUnit, s.directAppOpenUnit);
        r.Text(d, "direct.", "banner", unitOrEmpty, std::string(kUnit) + ", or \"\" for none",
               s.directBannerUnit);
    }
    if (const Json* n = r.Section(doc, "network")) {
        const std::string p = "network.";
        r.Unknown(n,
                  {"name", "initSeconds", "loadSeconds", "fillRate", "loadErrorRate",
                   "displayFailureRate", "bannerRefreshSeconds", "bannerRetrySeconds", "seed",
                   "precision", "headlessClose"},
                  p);
        r.Text(n, p, "name", IsPrintableName, "a name of 1 to 64 printable characters",
               s.networkName);
        r.Number(n, p, "initSeconds", 0, kMaxSeconds, s.initSeconds);
        r.Number(n, p, "loadSeconds", 0, kMaxSeconds, s.loadSeconds);
        r.Number(n, p, "fillRate", 0, 1, s.fillRate);
        r.Number(n, p, "loadErrorRate", 0, 1, s.loadErrorRate);
        r.Number(n, p, "displayFailureRate", 0, 1, s.displayFailureRate);
        r.Number(n, p, "bannerRefreshSeconds", 1, kMaxSeconds, s.bannerRefreshSeconds);
        r.Number(n, p, "bannerRetrySeconds", 0, kMaxSeconds, s.bannerRetrySeconds);
        r.Seed(n, p, "seed", s.seed);
        std::string precision = AdPrecisionName(s.precision);
        r.Text(
            n, p, "precision", [](std::string_view v) { return ParseAdPrecision(v).has_value(); },
            "\"Unknown\", \"Estimated\", \"PublisherProvided\" or \"Precise\"", precision);
        s.precision = ParseAdPrecision(precision).value_or(s.precision);
        std::string close = s.headlessClose == HeadlessClose::Watch   ? "watch"
                            : s.headlessClose == HeadlessClose::Early ? "early"
                                                                      : "manual";
        r.Text(
            n, p, "headlessClose",
            [](std::string_view v) { return v == "watch" || v == "early" || v == "manual"; },
            "\"watch\", \"early\" or \"manual\"", close);
        s.headlessClose = close == "watch"   ? HeadlessClose::Watch
                          : close == "early" ? HeadlessClose::Early
                                             : HeadlessClose::Manual;
    }
    if (const Json* f = r.Section(doc, "formats")) {
        r.Unknown(f, {"interstitial", "rewarded", "appOpen", "banner"}, "formats.");
        r.Format(f, "interstitial", s.interstitial);
        r.Format(f, "rewarded", s.rewarded);
        r.Format(f, "appOpen", s.appOpen);
        r.Format(f, "banner", s.banner);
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
