#pragma once

#include <functional>
#include <string>

namespace engine {

/// The phone-style platform services: toast, opening a URL, the app's identity, the device id
/// and reachability. Desktop implementations here; a phone binds its own behind the same calls.
/// Main thread only.
class Platform {
public:
    /// The version from the build (the project version).
    static const std::string& AppVersion();
    /// The application id, as the store knows it ("com.korvane.stunt" unless set).
    static std::string PackageId();
    static void SetPackageId(std::string id);

    /// A random 128-bit id as 32 lowercase hex digits, made on first use and kept in the
    /// preferences under "device_id" (saved at once). Never derived from hardware.
    static std::string DeviceId();

    /// A short message to the player, through the handler the UI installed; logged when none.
    static void ShowToast(const std::string& text);
    /// Null returns to logging.
    static void SetToastHandler(std::function<void(const std::string&)> handler);

    /// Opens an http, https or market URL with the launcher; refuses (false, logged) any other
    /// scheme, control characters, whitespace and http(s) without a host. When no handler is
    /// there to open it, the URL is logged and shown as a toast (false when known at once; when
    /// the opener fails later, the toast comes through the engine's main-thread queue, or the
    /// URL is only logged when no engine runs).
    static bool OpenURL(const std::string& url);
    /// Replaces how an accepted URL is opened; the launcher returns false when it could not.
    /// Null returns to the default, which runs `xdg-open URL` and reaps it off the main thread.
    static void SetUrlLauncher(std::function<bool(const std::string&)> launcher);
    /// Whether `url` passes OpenURL's checks.
    static bool IsAcceptedUrl(const std::string& url);

    static bool IsNetworkReachable();
    static void SetNetworkReachable(bool reachable);
};

}  // namespace engine
