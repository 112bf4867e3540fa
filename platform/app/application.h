// Application and device information: the build's version, product name and bundle
// identifier, the persistent data folder, the system language, device model and operating
// system, internet reachability, the target frame rate, the render scale, and the quit
// notification.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/system_language.h"
#include "platform/core/event.h"

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

const char* NetworkReachabilityName(NetworkReachability reachability);

struct ApplicationConfig {
    // Persistent data folder; empty: DefaultPersistentDataPath of the product.
    std::filesystem::path dataDir{};
    // Empty: the values baked into the build.
    std::string version{};
    std::string productName{};
    std::string bundleIdentifier{};
};

// One network interface as the reachability rule sees it.
struct NetworkInterfaceInfo {
    std::string name{};
    bool up = false;
    bool running = false;
    bool loopback = false;
    // Holds an IPv4 or IPv6 address that is not link-local.
    bool hasAddress = false;
};

class Application {
public:
    explicit Application(const ApplicationConfig& config = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& Version() const { return version_; }
    const std::string& ProductName() const { return productName_; }
    const std::string& BundleIdentifier() const { return bundleIdentifier_; }
    // The folder for files that outlive the run. It is not created here.
    const std::filesystem::path& PersistentDataPath() const { return dataPath_; }
    // The user's language by the locale variables (see system_language.h), read at creation:
    // the first of SystemLanguages.
    engine::SystemLanguage SystemLanguage() const { return systemLanguages_.front(); }
    // The user's languages, most wanted first (PreferredLanguages of the locale variables);
    // never empty.
    const std::vector<engine::SystemLanguage>& SystemLanguages() const { return systemLanguages_; }
    // Replaces the languages read at creation with one or a list of them (tests, tools); an
    // empty list reads as English. SystemLanguageCode stays.
    void SetSystemLanguage(engine::SystemLanguage language) { systemLanguages_ = {language}; }
    void SetSystemLanguages(std::vector<engine::SystemLanguage> languages) {
        systemLanguages_ =
            languages.empty() ? std::vector<engine::SystemLanguage>{engine::SystemLanguage::English}
                              : std::move(languages);
    }
    // Two- or three-letter lower-case language code of the same locale ("fr"), "en" by default.
    const std::string& SystemLanguageCode() const { return systemLanguageCode_; }
    const std::string& DeviceModel() const { return deviceModel_; }
    // "sysname release machine", e.g. "Linux 6.1.0-18-amd64 x86_64".
    const std::string& OperatingSystem() const { return operatingSystem_; }

    bool IsEditor() const { return false; }
    bool IsPlaying() const { return true; }

    // Frames per second the front end aims at; -1 (the default) lets the platform decide.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // The share of the screen's size at which the 3D scene is drawn before it is scaled up
    // under the 2D layer, which always has the full size: from kMinRenderScale to 1, 1 by
    // default. The quality tier sets it (SetRenderScale); a fixed choice of the user's
    // (SetRenderScaleOverride, the command line) wins over it. Values outside the range are
    // clamped into it; a value that is not a number leaves the setting as it was.
    static constexpr float kMinRenderScale = 0.25f;
    float RenderScale() const { return renderScaleOverride_.value_or(renderScale_); }
    void SetRenderScale(float scale);
    void SetRenderScaleOverride(std::optional<float> scale);
    static float ClampRenderScale(float scale);

    // From the network interfaces (asked again when the last answer is a second old), unless an
    // override is set.
    NetworkReachability InternetReachability() const;
    // Fixes the answer of InternetReachability (tests, tools); nullopt returns to the system.
    void SetReachabilityOverride(std::optional<NetworkReachability> reachability);

    // Fired once, when the application is about to quit.
    Event<> Quitting;
    // Fires Quitting the first time it is called; later calls (also from a listener) do nothing.
    void NotifyQuit();
    bool IsQuitting() const { return quitting_; }

    // $XDG_DATA_HOME/<product> when that variable holds an absolute path, else
    // ~/.local/share/<product>.
    static std::filesystem::path DefaultPersistentDataPath(std::string_view productName);
    // The same for the product name baked into the build: the folder an Application made
    // without a data folder uses.
    static std::filesystem::path DefaultPersistentDataPath();
    // The same rule on given values; null or empty means unset. Without a home folder the
    // path is relative to the working folder.
    static std::filesystem::path DefaultPersistentDataPath(std::string_view productName,
                                                           const char* xdgDataHome,
                                                           const char* home);
    // The language code of the messages locale (MessagesLocale of LANGUAGE, LC_ALL,
    // LC_MESSAGES and LANG): "fr_FR.UTF-8" gives "fr"; "C", "POSIX", a malformed value or
    // none gives "en". The three-argument form leaves LANGUAGE unset.
    static std::string LanguageFromLocale(const char* language, const char* lcAll,
                                          const char* lcMessages, const char* lang);
    static std::string LanguageFromLocale(const char* lcAll, const char* lcMessages,
                                          const char* lang);
    // An interface that is up and running, not loopback, with an address: a local area network,
    // or the carrier data network for a mobile broadband interface ("ww..."), the local area
    // network winning when both are present.
    static NetworkReachability ReachabilityOf(const std::vector<NetworkInterfaceInfo>& interfaces);
    static std::vector<NetworkInterfaceInfo> ListNetworkInterfaces();

private:
    std::string version_;
    std::string productName_;
    std::string bundleIdentifier_;
    std::filesystem::path dataPath_;
    std::vector<engine::SystemLanguage> systemLanguages_;
    std::string systemLanguageCode_;
    std::string deviceModel_;
    std::string operatingSystem_;
    int targetFrameRate_ = -1;
    float renderScale_ = 1.0f;
    std::optional<float> renderScaleOverride_;
    mutable std::mutex reachabilityMutex_;
    std::optional<NetworkReachability> reachabilityOverride_;
    // The interfaces are asked at most once a second: every analytics event reads this.
    mutable std::optional<NetworkReachability> cachedReachability_;
    mutable std::chrono::steady_clock::time_point cachedAt_{};
    std::atomic<bool> quitting_{false};
};

inline float Application::ClampRenderScale(float scale) {
    return std::clamp(scale, kMinRenderScale, 1.0f);
}

inline void Application::SetRenderScale(float scale) {
    if (!std::isnan(scale)) renderScale_ = ClampRenderScale(scale);
}

inline void Application::SetRenderScaleOverride(std::optional<float> scale) {
    if (scale && std::isnan(*scale)) return;
    renderScaleOverride_ = scale ? std::optional<float>(ClampRenderScale(*scale)) : std::nullopt;
}

}  // namespace engine
