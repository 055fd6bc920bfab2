#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#ifndef KORVANE_APP_VERSION
#error "KORVANE_APP_VERSION comes from engine/platform/CMakeLists.txt"
#endif

extern char** environ;

namespace engine {
namespace {

constexpr const char* kDeviceIdKey = "device_id";

std::string g_packageId = "com.korvane.stunt";
std::function<void(const std::string&)> g_toastHandler;
std::function<bool(const std::string&)> g_urlLauncher;
std::atomic<bool> g_reachable{true};

bool IsDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::string NewDeviceId() {
    std::uint32_t words[4];
    try {
        std::random_device device;
        for (auto& w : words) w = device();
    } catch (const std::exception& e) {
        // No entropy source: a clock-seeded id is still unique enough and never hardware-bound.
        Log::Warning("platform: no random device (", e.what(), "); device id from the clock");
        auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                           static_cast<std::uint32_t>(getpid())};
        std::mt19937 gen(seed);
        for (auto& w : words) w = gen();
    }
    // Four words of eight digits and the terminator. Without the zero padding, a word such as 0x1f
    // would shorten the id, and IsDeviceId would reject it at the next read.
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
    return text;
}

// A refused URL may hold line breaks that would forge log lines.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
    return text;
}

// Logged, then shown, so that the player can at least read where the link goes.
void ReportNoHandler(const std::string& url) {
    Log::Warning("platform: no application opened ", url);
    Platform::ShowToast(url);
}

bool LaunchWithXdgOpen(const std::string& url) {
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Fetched on the calling thread and shared with the watcher, so the queue object stays alive
    // through the wait even if the engine goes away first.
    std::shared_ptr<MainThreadQueue> queue;
    if (Engine* engine = Engine::Current()) queue = engine->mainThread();
    // xdg-open reports a missing handler only by its exit status; waiting for it here would
    // stall the frame.
    try {
        std::thread([pid, url, queue] {
            int status = 0;
            pid_t reaped;
            // A signal can interrupt the wait with EINTR; without the retry the child would stay
            // unreaped and its result unknown.
            do reaped = waitpid(pid, &status, 0);
            while (reaped < 0 && errno == EINTR);
            // A child ended by a signal has no exit status and is reported like a non-zero one.
            if (reaped != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
            if (queue)
                queue->Post([url] { ReportNoHandler(url); });
            else
                Log::Warning("platform: no application opened ", url);
        }).detach();
    } catch (const std::exception& e) {
        Log::Warning("platform: cannot watch xdg-open (", e.what(), ")");
    }
    return true;
}

}  // namespace

const std::string& Platform::AppVersion() {
    static const std::string version = KORVANE_APP_VERSION;
    return version;
}

std::string Platform::PackageId() {
    return g_packageId;
}

void Platform::SetPackageId(std::string id) {
    g_packageId = std::move(id);
}

std::string Platform::DeviceId() {
    std::string id = Prefs::GetString(kDeviceIdKey);
    if (IsDeviceId(id)) return id;
    // A first run fails the check above too, but it has no key and so gets its id without a
    // warning.
    if (Prefs::HasKey(kDeviceIdKey))
        Log::Warning("platform: the stored device id is not 32 hex digits; replaced");
    id = NewDeviceId();
    Prefs::SetString(kDeviceIdKey, id);
    Prefs::Save();
    return id;
}

void Platform::ShowToast(const std::string& text) {
    if (g_toastHandler)
        g_toastHandler(text);
    else
        Log::Info("toast: ", text);
}

void Platform::SetToastHandler(std::function<void(const std::string&)> handler) {
    g_toastHandler = std::move(handler);
}

bool Platform::IsAcceptedUrl(const std::string& url) {
    // Read as unsigned, so that UTF-8 bytes above 0x7f pass; as negative chars they would count as
    // control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    std::size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string_view rest = std::string_view(url).substr(colon + 1);
    if (scheme == "market") return !rest.empty();
    if (scheme != "http" && scheme != "https") return false;
    if (rest.substr(0, 2) != "//") return false;
    // For "//user@host:80/x" this is "user@host:80". When no "/", "?" or "#" follows, the search
    // gives npos, and npos - 2 is still long enough to take everything to the end.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        // An address in brackets needs something between them: in "[]" the closing bracket is at
        // 1, so it is refused.
        return close != std::string_view::npos && close > 1;
    }
    return !host.substr(0, host.find(':')).empty();
}

bool Platform::OpenURL(const std::string& url) {
    if (!IsAcceptedUrl(url)) {
        Log::Warning("platform: refused to open '", Printable(url), "'");
        return false;
    }
    bool launched = g_urlLauncher ? g_urlLauncher(url) : LaunchWithXdgOpen(url);
    if (!launched) ReportNoHandler(url);
    return launched;
}

void Platform::SetUrlLauncher(std::function<bool(const std::string&)> launcher) {
    g_urlLauncher = std::move(launcher);
}

bool Platform::IsNetworkReachable() {
    return g_reachable;
}

void Platform::SetNetworkReachable(bool reachable) {
    g_reachable = reachable;
}

}  // namespace engine
