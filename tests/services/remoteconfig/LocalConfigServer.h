#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace services::test {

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
            res.set_content(answer_.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the listening loop began would not end it.
        for (int i = 0; i < 2000 && port_ > 0 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalConfigServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Set(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    void SetBody(std::string body) { Set({200, std::move(body), {}}); }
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
    std::mutex mutex_;
    Answer answer_;
    std::string lastApiKey_;
};

/// A TCP port on 127.0.0.1 that takes connections (the kernel completes them) and never
/// answers: a source that hangs until the read timeout.
class SilentPort {
public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(fd_, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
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

}  // namespace services::test
