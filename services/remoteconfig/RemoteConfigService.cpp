#include "services/remoteconfig/RemoteConfigService.h"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/WallClock.h"
#include "services/storage/ServiceSettings.h"

namespace services {
namespace {

using engine::Log;
using Json = nlohmann::json;
using Clock = std::chrono::system_clock;
using SteadyClock = std::chrono::steady_clock;

// A configuration is a few hundred bytes; a source that sends more is not one.
constexpr std::size_t kMaxBodyBytes = 1 << 20;
constexpr int kMaxDepth = 16;
// How long Shutdown waits for a canceled worker before leaving it to finish alone.
constexpr auto kShutdownWait = std::chrono::milliseconds(250);

// How a worker's fetch ended. Throttled and Error both reach the callers as Faulted, but only
// Throttled sets a time before which no new fetch starts.
enum class Outcome { Ok, Throttled, Error, Canceled };

std::string NumberText(double d) {
    // Enough for the shortest form of a double, which takes at most 24 characters; 0.5 gives
    // "0.5".
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

/// The values of a configuration document: a JSON object of key to value, or one with an
/// "entries" object. Texts stay as they are; numbers and flags become their text; nested
/// arrays and objects their JSON text; nulls are left out. False when the text is no such
/// object.
bool ParseValues(const std::string& body, std::map<std::string, std::string>& out,
                 std::string& error) {
    Json doc = ParseLimitedJson(body, kMaxDepth);
    // A discarded document is one that did not parse; an array or a bare value at the top is
    // refused as well.
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the answer is not a JSON object";
        return false;
    }
    const Json* values = &doc;
    // With {"entries": {"a": 1}, "b": 2} only a is read, as "1". An "entries" that is not an
    // object counts as an ordinary key.
    if (auto it = doc.find("entries"); it != doc.end() && it->is_object()) values = &*it;
    for (const auto& [key, value] : values->items()) {
        if (key.empty()) continue;
        // The order of the tests matters: is_number_integer is also true for unsigned numbers, so
        // those are taken first and 18446744073709551615 keeps its digits instead of turning
        // negative. For nested values, the replace handler keeps dump from throwing on invalid
        // UTF-8.
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_boolean())
            out[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_number_integer() && value.is_number_unsigned())
            out[key] = std::to_string(value.get<std::uint64_t>());
        else if (value.is_number_integer())
            out[key] = std::to_string(value.get<std::int64_t>());
        else if (value.is_number_float())
            out[key] = NumberText(value.get<double>());
        else if (!value.is_null())
            out[key] = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return true;
}

// Defaults take the same text form as fetched values, so ConfigValue reads both alike: true
// becomes "true" and 0.5 becomes "0.5".
std::string DefaultText(const DefaultValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) return NumberText(*d);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::get<std::string>(v);
}

/// Splits "scheme://user:pw@host:port/path?query" into what httplib takes.
struct UrlParts {
    std::string schemeHostPort;
    // Stays "/" when nothing but a fragment follows the host.
    std::string target = "/";
    std::string user, password;
};

UrlParts SplitUrl(const std::string& url) {
    UrlParts parts;
    // The text must contain "://": the authority is taken from three characters past that
    // position.
    std::size_t schemeEnd = url.find("://");
    std::string scheme = url.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t start = schemeEnd + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last @ ends the user info and the first colon splits it, so a password may hold both
    // characters: "u:a:b@c@h" gives user "u", password "a:b@c" and host "h".
    if (std::size_t at = authority.rfind('@'); at != std::string::npos) {
        std::string userinfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        std::size_t colon = userinfo.find(':');
        parts.user = userinfo.substr(0, colon);
        if (colon != std::string::npos) parts.password = userinfo.substr(colon + 1);
    }
    parts.schemeHostPort = scheme + "://" + authority;
    if (end != std::string::npos) {
        std::string rest = url.substr(end);
        // A fragment is not part of a request, so it is cut off. A rest of "?x=1#f" becomes the
        // target "/?x=1".
        rest = rest.substr(0, rest.find('#'));
        if (!rest.empty() && rest.front() == '?') rest = "/" + rest;
        if (!rest.empty()) parts.target = rest;
    }
    return parts;
}

// A request may write to a socket the other end has already closed. That must fail the fetch,
// not end the game, so a broken pipe is ignored unless the application handles it itself.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        // The signal disposition belongs to the whole process, so it is changed only while it is
        // still the default.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

std::pair<time_t, time_t> SecUsec(double seconds) {
    // 2.5 seconds becomes 2 seconds and 500000 microseconds.
    double whole = std::floor(seconds);
    return {static_cast<time_t>(whole), static_cast<time_t>((seconds - whole) * 1e6)};
}

}  // namespace

struct RemoteConfigService::FetchJob {
    RemoteConfigSettings settings;
    // Null when no engine ran at the time of the call; the completion then runs on the worker.
    std::shared_ptr<engine::MainThreadQueue> queue;

    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool canceled = false;      // guarded by mutex
    bool finished = false;      // guarded by mutex
    bool requestEnded = false;  // guarded by mutex; the watchdog stops watching
    bool pastDeadline = false;  // guarded by mutex; the watchdog cut the request off
    std::condition_variable requestEndedChanged;
    httplib::Client* client = nullptr;     // guarded by mutex; set while a request runs
    RemoteConfigService* owner = nullptr;  // guarded by mutex; null once the service is gone

    // Written by the worker before `finished`, read on the main thread after.
    Outcome outcome = Outcome::Error;
    std::map<std::string, std::string> values;
    double retryAfterSeconds = 0;
    std::string message;  // what to log about a failure; never holds secrets

    // Main thread only.
    std::vector<std::function<void(TaskStatus)>> continuations;

    void Run();
    void FetchHttp();
    void Watch(SteadyClock::time_point deadline);
    void FetchFile();
};

void RemoteConfigService::FetchJob::Run() {
    // A fetch that returns early leaves the outcome at its initial Error, so only success and
    // throttling set it.
    if (settings.kind == RemoteConfigSettings::Kind::Http)
        FetchHttp();
    else
        FetchFile();
    {
        std::lock_guard lock(mutex);
        // Cancellation wins even over a finished download, so callers are not told of a success
        // the service will not take in.
        if (canceled) outcome = Outcome::Canceled;
        finished = true;
    }
    // Wakes a Shutdown that is waiting for this job.
    finishedChanged.notify_all();
}

void RemoteConfigService::FetchJob::FetchHttp() {
    IgnoreBrokenPipes();
    UrlParts url = SplitUrl(settings.source);
    httplib::Client client(url.schemeHostPort);
    if (!client.is_valid()) {
        message = "cannot reach " + settings.Describe();
        return;
    }
    auto [cs, cu] = SecUsec(settings.connectTimeoutSeconds);
    auto [rs, ru] = SecUsec(settings.readTimeoutSeconds);
    client.set_connection_timeout(cs, cu);
    client.set_read_timeout(rs, ru);
    client.set_write_timeout(rs, ru);
    // A redirect could carry the key headers to another host, or HTTPS down to HTTP.
    client.set_follow_location(false);
    client.set_keep_alive(false);
    if (!url.user.empty()) client.set_basic_auth(url.user, url.password);
    httplib::Headers headers;
    for (const auto& [name, value] : settings.headers) headers.emplace(name, value);
    headers.emplace("Accept", "application/json");
    {
        std::lock_guard lock(mutex);
        if (canceled) return;
        this->client = &client;  // for Shutdown's stop()
    }
    // The read timeout bounds each read, not the whole: a source that sends a byte now and then
    // would keep the fetch pending all session. The watchdog closes the socket at the deadline.
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(settings.fetchDeadlineSeconds));
    // However the request ends, the socket is no longer to be closed and the watch is over.
    struct Watchdog {
        FetchJob& job;
        std::thread thread;
        bool End() {
            bool cutOff;
            {
                std::lock_guard lock(job.mutex);
                job.client = nullptr;
                job.requestEnded = true;
                cutOff = job.pastDeadline;
            }
            job.requestEndedChanged.notify_all();
            if (thread.joinable()) thread.join();
            return cutOff;
        }
        ~Watchdog() { End(); }
    } watchdog{*this, {}};
    try {
        watchdog.thread = std::thread([this, deadline] { Watch(deadline); });
    } catch (const std::exception&) {
        // Without it the answer's body is still cut off at the deadline below.
    }
    std::string body;
    bool tooLarge = false;
    bool tooSlow = false;
    httplib::Result result =
        client.Get(url.target, headers, [&](const char* data, std::size_t length) {
            if (SteadyClock::now() >= deadline) {
                tooSlow = true;
                return false;
            }
            if (body.size() + length > kMaxBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
    tooSlow = watchdog.End() || tooSlow;
    if (tooSlow) {
        message = "no whole answer from " + settings.Describe() + " within " +
                  NumberText(settings.fetchDeadlineSeconds) + " s";
        return;
    }
    if (!result) {
        message = tooLarge ? "the answer from " + settings.Describe() + " is too large"
                           : "no answer from " + settings.Describe() + " (" +
                                 httplib::to_string(result.error()) + ")";
        return;
    }
    int status = result->status;
    if (status == 429) {
        outcome = Outcome::Throttled;
        retryAfterSeconds = settings.throttleSeconds;
        std::string retry = result->get_header_value("Retry-After");
        long long seconds = 0;
        auto [end, ec] = std::from_chars(retry.data(), retry.data() + retry.size(), seconds);
        if (!retry.empty() && ec == std::errc() && end == retry.data() + retry.size() &&
            seconds >= 0 && seconds <= 86400)
            retryAfterSeconds = static_cast<double>(seconds);
        return;
    }
    if (status < 200 || status > 299) {
        message = settings.Describe() + " answered HTTP " + std::to_string(status);
        return;
    }
    std::string error;
    if (!ParseValues(body, values, error)) {
        values.clear();
        message = settings.Describe() + ": " + error;
        return;
    }
    outcome = Outcome::Ok;
}

void RemoteConfigService::FetchJob::Watch(SteadyClock::time_point deadline) {
    std::unique_lock lock(mutex);
    if (requestEndedChanged.wait_until(lock, deadline, [&] { return requestEnded; })) return;
    pastDeadline = true;
    // A request still connecting has no socket to close yet: ask again until it ends.
    while (!requestEnded) {
        if (client) client->stop();
        requestEndedChanged.wait_for(lock, std::chrono::milliseconds(5),
                                     [&] { return requestEnded; });
    }
}

void RemoteConfigService::FetchJob::FetchFile() {
    std::string text, error;
    if (!engine::ReadRegularFile(settings.source, kMaxBodyBytes, text, error)) {
        message = settings.Describe() + " " + error;
        return;
    }
    if (!ParseValues(text, values, error)) {
        values.clear();
        message = settings.Describe() + ": " + (error.empty() ? "unreadable" : error);
        return;
    }
    outcome = Outcome::Ok;
}

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "?";
}

RemoteConfigService& RemoteConfigService::Instance() {
    // Never destroyed: a fetch worker left running at exit may still post to it.
    static RemoteConfigService* instance = new RemoteConfigService();
    return *instance;
}

RemoteConfigService::RemoteConfigService() = default;

RemoteConfigService::~RemoteConfigService() {
    // Cuts the worker's link to this object, so a fetch that ends later does not call into it.
    Shutdown();
}

void RemoteConfigService::Configure(RemoteConfigSettings settings) {
    // Comes first so that an answer from the old source cannot arrive under the new settings.
    // Values already fetched or activated, and a running throttle, are kept.
    Shutdown();
    settings_ = std::move(settings);
}

void RemoteConfigService::SetDefaultsAsync(
    const std::vector<std::pair<std::string, DefaultValue>>& defaults) {
    // Replaces the whole set at once, without a worker. A key given twice keeps its last value.
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = DefaultText(value);
}

void RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiration,
                                     std::function<void(TaskStatus)> onMainThread) {
    // A call during a fetch joins it: its callback gets the same result, and its cacheExpiration
    // is not looked at.
    if (job_) {
        if (onMainThread) job_->continuations.push_back(std::move(onMainThread));
        return;
    }
    std::shared_ptr<engine::MainThreadQueue> queue;
    if (engine::Engine* e = engine::Engine::Current()) queue = e->mainThread();
    // Answers known at once still come in a later frame, as a fetch's would.
    auto answer = [&](TaskStatus status) {
        // The callback is moved out, so this may run only once per call; the branches below return
        // right after it.
        if (!onMainThread) return;
        if (queue)
            queue->Post([fn = std::move(onMainThread), status] { fn(status); });
        else
            onMainThread(status);
    };
    auto now = engine::WallClock::Now();
    // The default time point stands for no successful fetch yet, so a first call cannot count as
    // cached.
    bool haveFetched = info_.fetchTime != ConfigInfo::TimePoint{};
    // With an expiration of 3600 seconds, a call 3599 seconds after the last success is answered
    // without a fetch and one at 3600 is not. Zero skips the cache.
    if (haveFetched && cacheExpiration.count() > 0 && now < info_.fetchTime + cacheExpiration) {
        info_.lastFetchStatus = LastFetchStatus::Success;
        answer(TaskStatus::RanToCompletion);
        return;
    }
    // Comes after the cache test, so values that are fresh enough still count as a success during
    // a throttle.
    if (now < info_.throttledEndTime) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Throttled;
        answer(TaskStatus::Faulted);
        return;
    }
    if (settings_.kind == RemoteConfigSettings::Kind::None) {
        Log::WarningOnce("remote-config-no-source",
                         "remote config: no source configured; the game runs on its own values");
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        answer(TaskStatus::Faulted);
        return;
    }

    auto job = std::make_shared<FetchJob>();
    // The worker reads its own copy, so settings_ can change while it runs.
    job->settings = settings_;
    job->queue = queue;
    job->owner = this;
    if (onMainThread) job->continuations.push_back(std::move(onMainThread));
    info_.lastFetchStatus = LastFetchStatus::Pending;
    // Set before the thread starts, so a completion finds its job registered here.
    job_ = job;
    try {
        std::thread([job] {
            job->Run();
            // The completion holds the job, never the service, which may be gone by then.
            auto finish = [job] {
                RemoteConfigService* owner;
                {
                    std::lock_guard lock(job->mutex);
                    // Read under the mutex because Shutdown clears it there.
                    owner = job->owner;
                }
                if (owner) {
                    owner->Complete(job);
                    return;
                }
                // The service has let go of the job, so its callers are told here and no service
                // state is touched.
                auto continuations = std::move(job->continuations);
                for (auto& fn : continuations) fn(TaskStatus::Canceled);
            };
            // Moved out, so that a queue never run again (the engine is gone) frees the job and
            // the job does not keep the queue.
            if (std::shared_ptr<engine::MainThreadQueue> q = std::move(job->queue))
                q->Post(finish);
            else
                finish();  // no engine: the caller chose to be called back on this thread
        }).detach();
    } catch (const std::exception& e) {
        // Creating a thread can throw. Clearing job_ lets the next call try again instead of
        // joining a fetch that never runs.
        Log::Error("remote config: no worker thread (", e.what(), ")");
        job_.reset();
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        for (auto& fn : job->continuations)
            if (queue) queue->Post([fn] { fn(TaskStatus::Faulted); });
    }
}

void RemoteConfigService::Complete(const std::shared_ptr<FetchJob>& job) {
    // Only the job still registered may change the service's state; another one just reports
    // Canceled to its callers.
    bool current = job_ == job;
    if (current) {
        // Cleared before the callbacks run, so that one of them can start a new fetch.
        job_.reset();
        auto now = engine::WallClock::Now();
        switch (job->outcome) {
            case Outcome::Ok:
                // Replaces the previous fetch but stays invisible to GetValue until ActivateAsync.
                fetched_ = std::move(job->values);
                fetchedPending_ = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.fetchTime = now;
                break;
            case Outcome::Throttled:
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                // A wait of 120 seconds makes FetchAsync fail as throttled until 120 seconds from
                // now. The fetch time stays as it was, so the cache age still counts from the last
                // success.
                info_.throttledEndTime =
                    now + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(job->retryAfterSeconds));
                break;
            case Outcome::Error:
            case Outcome::Canceled:
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                break;
        }
        if (!job->message.empty()) Log::Warning("remote config: ", job->message);
    }
    TaskStatus status = job->outcome == Outcome::Ok         ? TaskStatus::RanToCompletion
                        : job->outcome == Outcome::Canceled ? TaskStatus::Canceled
                                                            : TaskStatus::Faulted;
    if (!current) status = TaskStatus::Canceled;
    // Moved to a local first, so the loop does not depend on the job's list while callbacks run.
    auto continuations = std::move(job->continuations);
    for (auto& fn : continuations) fn(status);
}

void RemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
    // True only when a fetch has succeeded since the last activation; a second call in a row
    // answers false.
    bool activated = fetchedPending_;
    if (fetchedPending_) {
        // The set is replaced, not merged: a key missing from the new configuration falls back to
        // its default. The values change during this call, and only the callback waits for a later
        // frame.
        active_ = fetched_;
        fetchedPending_ = false;
    }
    if (!done) return;
    if (engine::Engine* e = engine::Engine::Current())
        e->mainThread()->Post([done = std::move(done), activated] { done(activated); });
    else
        done(activated);
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) const {
    // An activated value wins even when its text is empty; only a missing key falls through to the
    // defaults, and then to the empty static value.
    if (auto it = active_.find(key); it != active_.end())
        return ConfigValue(it->second, ValueSource::RemoteValue);
    if (auto it = defaults_.find(key); it != defaults_.end())
        return ConfigValue(it->second, ValueSource::DefaultValue);
    return ConfigValue();
}

std::vector<std::string> RemoteConfigService::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : active_) keys.push_back(k);
    // Keys present in both maps are already listed, so each appears once.
    for (const auto& [k, v] : defaults_)
        if (!active_.count(k)) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool RemoteConfigService::fetchInProgress() const {
    return static_cast<bool>(job_);
}

void RemoteConfigService::Shutdown() {
    // Detached from the service first, so fetchInProgress is false from here on and a second
    // Shutdown returns at once.
    std::shared_ptr<FetchJob> job = std::exchange(job_, nullptr);
    if (!job) return;
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    std::unique_lock lock(job->mutex);
    // Set under the mutex, so the worker sees it either before it publishes its client or when it
    // finishes.
    job->canceled = true;
    // Closing the socket ends a request waiting on the network at once. A request that had not
    // opened its socket yet when asked is asked again until it ends or the wait is over.
    auto deadline = std::chrono::steady_clock::now() + kShutdownWait;
    while (!job->finished && std::chrono::steady_clock::now() < deadline) {
        if (job->client) job->client->stop();
        // Waiting releases the mutex, which the worker needs to clear its client and to finish.
        // Waking every 5 milliseconds repeats the stop about 50 times at most within the 250
        // allowed.
        job->finishedChanged.wait_for(lock, std::chrono::milliseconds(5),
                                      [&] { return job->finished; });
    }
    // From here its completion, whenever it comes, only tells its callers it was canceled.
    job->owner = nullptr;
    if (!job->finished) Log::Info("remote config: a fetch still connecting was left to time out");
}

void RemoteConfigService::ResetForTests() {
    // Must precede the clearing of info_, because stopping a running fetch writes a failure there.
    // The settings are kept.
    Shutdown();
    defaults_.clear();
    fetched_.clear();
    active_.clear();
    fetchedPending_ = false;
    info_ = ConfigInfo{};
}

}  // namespace services
