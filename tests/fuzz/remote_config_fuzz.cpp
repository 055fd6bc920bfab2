// Feeds arbitrary bytes to the remote configuration as a fetched answer: the service fetches them
// from a file source in a temporary folder, and RemoteConfigControl activates, checks and caches
// the values as after a real fetch. The cache it writes must read back as the same values.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/remoteconfig/RemoteConfigService.h"

namespace {

using game::RemoteConfigControl;

std::string folder;
std::string answerFile;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

struct Values {
    int interval, minLevel, fallBreak;
    float threshold;
    std::string rateData;
    std::vector<int> rateLevels;
    bool operator==(const Values&) const = default;
};

Values Current() {
    return {RemoteConfigControl::interstitialAds_Interval,
            RemoteConfigControl::interstitialAds_MinLevel,
            RemoteConfigControl::levelUnlock_fallBreak,
            RemoteConfigControl::taichi_Threshold,
            RemoteConfigControl::levelRateData,
            RemoteConfigControl::rateLevels};
}

/// The threads of this process; a fetch's worker is gone once it no longer counts.
int Threads() {
    std::error_code ec;
    int n = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    engine::WallClock::SetOverride(engine::WallClock::TimePoint(std::chrono::hours(475000)));
    std::string name = (std::filesystem::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) {
        std::perror("remote_config_fuzz: no temporary folder");
        std::exit(1);
    }
    folder = name;
    answerFile = folder + "/answer.json";
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(answerFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
    RemoteConfigControl::ResetForTests();
    services::RemoteConfigService& service = services::RemoteConfigService::Instance();
    service.ResetForTests();
    services::RemoteConfigSettings source;
    source.kind = services::RemoteConfigSettings::Kind::File;
    source.source = answerFile;
    service.Configure(source);

    // With no engine running, the fetch's continuation comes on its worker. The worker still
    // frees the fetch after it: an input ends only once the worker has, or the leak check
    // would see the fetch half freed.
    const int threads = Threads();
    std::promise<services::TaskStatus> fetched;
    std::future<services::TaskStatus> status = fetched.get_future();
    service.FetchAsync(std::chrono::seconds(0),
                       [&fetched](services::TaskStatus s) { fetched.set_value(s); });
    const services::TaskStatus outcome = status.get();
    while (Threads() > threads) std::this_thread::sleep_for(std::chrono::microseconds(50));
    RemoteConfigControl control;
    control.FetchComplete(outcome);
    for (const std::string& key : service.Keys()) {
        services::ConfigValue v = service.GetValue(key);
        v.TryLongValue();
        v.TryDoubleValue();
        v.TryBooleanValue();
    }

    // A failed fetch takes and caches nothing.
    if (!engine::Prefs::HasKey(RemoteConfigControl::kRateDataKey)) return 0;
    const Values taken = Current();
    RemoteConfigControl::ResetForTests();
    RemoteConfigControl::LoadCachedData();
    if (!(Current() == taken)) std::abort();
    return 0;
}
