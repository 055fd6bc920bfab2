#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/remoteconfig/ConfigValue.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace services {

/// Outcome of the last fetch.
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
/// Why the last fetch failed; Invalid while none has failed.
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
/// How a fetch task ended, as its continuation sees it.
enum class TaskStatus { RanToCompletion = 0, Canceled = 1, Faulted = 2 };

const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

/// What is known about the last fetch.
struct ConfigInfo {
    using TimePoint = std::chrono::system_clock::time_point;

    services::LastFetchStatus lastFetchStatus = services::LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    /// Until when the source refused further fetches (after a throttled fetch).
    TimePoint throttledEndTime{};
    /// When the last successful fetch came back; the epoch before any.
    TimePoint fetchTime{};
};

/// A default for SetDefaultsAsync: an integer, a double, a text or a flag.
using DefaultValue = std::variant<std::int64_t, double, std::string, bool>;

/// The remote-configuration service: defaults, fetch from the configured source with a cache
/// expiration, activation of the fetched values, the last fetch's info and typed values.
/// The source is an http(s) URL answering a JSON object of key to value (or {"entries": {...}})
/// or a local JSON file of the same shape (RemoteConfigSettings). Fetches run on a worker
/// thread with connect and read timeouts and a deadline for the whole transfer, past which the
/// fetch fails as a timeout would (redirects are not followed: they could carry the headers
/// elsewhere); their completion runs on the engine's main thread.
/// With no source configured a fetch fails with reason Error. Main thread only, except that
/// the worker posts back.
class RemoteConfigService {
public:
    /// The service of the process; lives until exit.
    static RemoteConfigService& Instance();

    /// Where values come from from now on; the previous source's fetch, if one runs, is
    /// canceled.
    void Configure(RemoteConfigSettings settings);
    const RemoteConfigSettings& settings() const { return settings_; }

    /// Replaces the defaults (given in order; a later duplicate key wins).
    void SetDefaultsAsync(const std::vector<std::pair<std::string, DefaultValue>>& defaults);
    /// Fetches the values unless the last successful fetch is younger than `cacheExpiration`
    /// (then it completes at once with the values it has). `onMainThread` runs on the engine's
    /// main thread at the start of a later frame, after Info() describes the outcome; a fetch
    /// asked for while one runs joins it.
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(TaskStatus)> onMainThread);
    /// Makes the fetched values the active ones. Takes effect at once; `done` (when given)
    /// gets whether anything new was activated, on the main thread in a later frame.
    void ActivateAsync(std::function<void(bool)> done = {});

    const ConfigInfo& Info() const { return info_; }
    /// The active value of `key`, else its default, else the empty static value.
    ConfigValue GetValue(const std::string& key) const;
    /// Every key that has an active value or a default.
    std::vector<std::string> Keys() const;

    /// True while a fetch is under way.
    bool fetchInProgress() const;
    /// Cancels a fetch under way (its continuation gets Canceled) and waits a short while for
    /// its worker; a worker stuck in a connect is left to finish on its own. Quit calls it.
    void Shutdown();
    /// Forgets defaults, fetched and active values and the info, and cancels a fetch (tests).
    void ResetForTests();

    RemoteConfigService();
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    /// The state a fetch worker shares with the service; defined in the source file.
    struct FetchJob;

private:
    void Complete(const std::shared_ptr<FetchJob>& job);

    RemoteConfigSettings settings_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool fetchedPending_ = false;
    ConfigInfo info_;
    std::shared_ptr<FetchJob> job_;
};

}  // namespace services
