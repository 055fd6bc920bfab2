#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/Parameter.h"
#include "services/attribution/AttributionService.h"

namespace services {

/// The local services' SQLite database (`services.db` in the game's data directory): the
/// analytics events, the user properties and the ad-revenue reports. Callers on any thread
/// queue rows; one worker thread owns the connection and writes whatever is queued in one
/// transaction, so a caller pays for a lock and a move, never for the disk. The file runs in
/// WAL mode with synchronous=NORMAL: a killed game keeps every committed batch (a power cut
/// may lose the last few, which for analytics is acceptable). Every event has a unique id, so
/// a batch retried after a failed commit is never stored twice. The events table is bounded:
/// the oldest rows go once it holds more than kMaxStoredEvents.
class ServiceDatabase {
public:
    static constexpr const char* kFileName = "services.db";
    static constexpr std::int64_t kMaxStoredEvents = 200000;
    /// Rows waiting for the disk beyond this are dropped, oldest first (a stuck disk must not
    /// eat the memory).
    static constexpr std::size_t kMaxQueuedRows = 50000;

    static std::string FileIn(const std::string& dataDir) { return dataDir + "/" + kFileName; }

    struct Options {
        /// The events table keeps at most this many rows, dropping the oldest.
        std::int64_t maxStoredEvents = kMaxStoredEvents;
        /// How long the worker waits for another process that holds the file locked before a
        /// commit fails (and is retried later).
        int busyTimeoutMs = 2000;
    };

    /// Opens or creates the database at `path` (its folder must exist). A file that is not a
    /// usable database is renamed to `<path>.broken-<unix seconds>` and a fresh one starts.
    /// Null when it cannot be opened at all (logged).
    static std::unique_ptr<ServiceDatabase> Open(const std::string& path);
    static std::unique_ptr<ServiceDatabase> Open(const std::string& path, const Options& options);
    /// A database that lives in memory only (tests, and a game whose data folder failed).
    static std::unique_ptr<ServiceDatabase> OpenInMemory();

    /// The database of the process: the installed one, else an in-memory one made on first use.
    static ServiceDatabase& Current();
    /// Installs `db` as the process's database (null: a fresh in-memory one on next use). The
    /// previous one is flushed and closed.
    static void Install(std::unique_ptr<ServiceDatabase> db);

    /// Flushes and closes.
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    struct EventRow {
        std::string uid;
        std::int64_t timeMs = 0;
        std::string session;
        std::string userId;
        std::string name;
        std::vector<Parameter> parameters;
    };
    struct PropertyRow {
        std::string name;
        std::string value;
        std::int64_t timeMs = 0;
        std::string session;
        std::string userId;
    };
    struct RevenueRow {
        std::string uid;
        std::int64_t timeMs = 0;
        std::string session;
        std::string source;
        std::optional<double> amount;
        std::string currency;
        std::string network;
        std::string unit;
        std::string placement;
        std::string appToken;
        std::string environment;
    };

    /// Queue a row for the worker. Any thread.
    void Enqueue(EventRow row);
    void Enqueue(PropertyRow row);
    void Enqueue(RevenueRow row);

    /// Blocks until every row queued before the call is committed, or `limit` has passed. False
    /// when a commit failed or the disk did not answer in time (the rows stay queued and are
    /// tried again), so a pause or quit is never held up by a stuck disk for long.
    bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(3));
    /// Rows queued and not yet committed.
    std::size_t queuedRows() const;
    /// Commits that failed since the database was opened.
    std::size_t failedCommits() const;

    /// Counts one more session and returns its number (1 for the first session ever stored).
    /// Waits for the worker.
    std::int64_t NextSessionNumber();

    /// Reading, for tools and tests; each flushes first and waits for the worker.
    std::vector<RecordedEvent> ReadEvents(const std::optional<std::string>& name = {});
    std::vector<std::pair<std::string, std::string>> ReadUserProperties();
    std::vector<RecordedAdRevenue> ReadAdRevenue();

    const std::string& path() const { return path_; }

    /// The worker, its queue and its connection; defined in the source file.
    struct Worker;

private:
    ServiceDatabase(std::string path, std::unique_ptr<Worker> worker);

    std::string path_;
    std::unique_ptr<Worker> worker_;
};

/// A fresh unique id: 32 lowercase hex digits from a per-process random generator. Any thread.
std::string NewUniqueId();
/// Milliseconds since 1970-01-01 UTC of the engine's wall clock (tests may pin it).
std::int64_t WallClockMs();

}  // namespace services
