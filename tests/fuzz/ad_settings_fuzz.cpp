// Feeds arbitrary bytes to the ad settings reader as the text of content/config/ads.json. The
// settings it gives keep the local network's rates within 0..1 and each close button within its
// advert's countdown.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "services/ads/AdSettings.h"

namespace {

bool Share(double v) {
    return v >= 0 && v <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    services::SettingsProblems problems;
    const services::AdSettings s =
        services::AdSettings::Parse(text, services::AdSettings{}, problems);
    if (!Share(s.fillRate) || !Share(s.loadErrorRate) || !Share(s.displayFailureRate)) std::abort();
    for (const services::AdFormatSettings* f : {&s.interstitial, &s.rewarded, &s.appOpen})
        if (!(f->closeAfterSeconds <= f->countdownSeconds)) std::abort();
    for (const services::SettingsProblem& problem : problems) problem.Message();
    return 0;
}
