#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace services::test {

/// Waits `total` in short steps; false as soon as `stopping` is set.
inline bool SleepUnlessStopping(const std::atomic<bool>& stopping,
                                std::chrono::milliseconds total) {
    auto until = std::chrono::steady_clock::now() + total;
    while (std::chrono::steady_clock::now() < until) {
        if (stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping;
}

/// A configuration server on 127.0.0.1 at a port the system picks, answering GET /config with
/// whatever the test set last. Stops with the object.
class LocalConfigServer {
public:
    struct Answer {
        int status = 200;
        std::string body = "{}";
        std::string retryAfter;  ///< sent as Retry-After when not empty
    };

    LocalConfigServer() {
        server_.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            std::lock_guard lock(mutex_);
            lastApiKey_ = req.get_header_value("X-Api-Key");
            res.status = answer_.status;
            if (!answer_.retryAfter.empty()) res.set_header("Retry-After", answer_.retryAfter);
            if (!drip_) {
                res.set_content(answer_.body, "application/json");
                return;
            }
            // Ends with the body, or at once when the client hangs up or the server stops.
            auto sent = std::make_shared<std::size_t>(0);
            res.set_chunked_content_provider(
                "application/json",
                [this, body = answer_.body, sent](std::size_t, httplib::DataSink& sink) {
                    if (*sent >= body.size()) {
                        sink.done();
                        return true;
                    }
                    if (!SleepUnlessStopping(stopping_, std::chrono::seconds(1))) return false;
                    if (!sink.write(body.data() + *sent, 1)) return false;
                    ++*sent;
                    return true;
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the listening loop began would not end it.
        for (int i = 0; i < 2000 && port_ > 0 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalConfigServer() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Set(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
        drip_ = false;
    }
    void SetBody(std::string body) { Set({200, std::move(body), {}}); }
    /// Answers 200 with `body` sent one byte a second, each in its own chunk, so that no read
    /// ever times out.
    void SetDrip(std::string body) {
        Set({200, std::move(body), {}});
        std::lock_guard lock(mutex_);
        drip_ = true;
    }
    std::string Url(const std::string& suffix = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/config" + suffix;
    }
    int port() const { return port_; }
    int requests() const { return requests_; }
    std::string lastApiKey() {
        std::lock_guard lock(mutex_);
        return lastApiKey_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    Answer answer_;
    bool drip_ = false;
    std::string lastApiKey_;
};

/// A socket listening on a free port of 127.0.0.1, `port` set to it; -1 (or `port` left alone)
/// when the kernel refuses.
inline int ListenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, 16) != 0)
        return fd;
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

/// A TCP port on 127.0.0.1 that takes connections (the kernel completes them) and never
/// answers: a source that hangs until the read timeout.
class SilentPort {
public:
    SilentPort() { fd_ = ListenOnLoopback(port_); }
    ~SilentPort() {
        if (fd_ >= 0) close(fd_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// A TCP port on 127.0.0.1 that answers each connection with a whole HTTP answer sent one
/// byte a second from its status line on, so that no read ever times out. The answer ends,
/// the client hangs up or the object goes, whichever comes first.
class DripPort {
public:
    DripPort() {
        fd_ = ListenOnLoopback(port_);
        if (fd_ < 0 || port_ == 0) return;
        thread_ = std::thread([this] { Serve(); });
    }
    ~DripPort() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    DripPort(const DripPort&) = delete;
    DripPort& operator=(const DripPort&) = delete;

    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    void Serve() {
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 8\r\n"
            "Connection: close\r\n\r\n{\"a\": 1}";
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            for (char c : answer)
                if (!SleepUnlessStopping(stopping_, std::chrono::seconds(1)) ||
                    send(client, &c, 1, MSG_NOSIGNAL) != 1)
                    break;
            close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace services::test
