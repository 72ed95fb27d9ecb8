// RemoteConfig: values of the remote configuration by key, with defaults. The service behind it is
// made on first use: a ConfigService over the installed remote-configuration platform, or, where
// there is none, an InvalidService whose every lookup fails (so callers get their defaults). The
// service is a loadable: a scene may wait for the first update.
//
// A ConfigService asks the platform to activate the values stored on the device, then to fetch
// and activate the current ones. The platform answers on a worker thread; the service then only
// sets its done flag and hands the waiting update handlers to the next-frame queue (the one
// locked structure, NextFrameCall), so they run on the main thread at the next frame. Workers hand
// over to the most recently started framework, as NextFrameCall does for every worker.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kelmo/scene_management/loadable.h"
#include "kelmo/utility/delegate.h"
#include "math/result.h"

namespace engine {
class Engine;
}

namespace Kelmo::Services {

// The remote-configuration platform. Both completions may come on any thread.
class IRemoteConfigPlatform {
public:
    virtual ~IRemoteConfigPlatform() = default;
    virtual void ActivateStored(std::function<void()> done) = 0;
    virtual void FetchAndActivate(std::function<void()> done) = 0;
    // The active value of key as text; nullopt when there is none. Any thread.
    virtual std::optional<std::string> GetValue(std::string_view key) const = 0;
};

// The desktop platform: the "remote" is a local JSON object file. Activating the stored values
// keeps what was activated last (nothing in a fresh run); fetching reads the file. Each call
// completes on a worker thread of its own; the platform joins them when it goes. Strings are the
// values' texts, other JSON values their JSON text.
class LocalRemoteConfigFile final : public IRemoteConfigPlatform {
public:
    explicit LocalRemoteConfigFile(std::filesystem::path path);
    ~LocalRemoteConfigFile() override;

    void ActivateStored(std::function<void()> done) override;
    void FetchAndActivate(std::function<void()> done) override;
    std::optional<std::string> GetValue(std::string_view key) const override;

private:
    void RunOnWorker(std::function<void()> work);

    std::filesystem::path path_;
    mutable std::mutex lock_;
    std::map<std::string, std::string, std::less<>> active_;
    std::vector<std::thread> workers_;
    bool closing_ = false;
};

class IService : public SceneManagement::ILoadable {
public:
    // Handlers run once, on the main thread, after the service is done.
    virtual void AddOnUpdated(Utility::Action handler) = 0;
    virtual void RemoveOnUpdated(const Utility::Action& handler) = 0;
    virtual math::Result<std::string> GetString(std::string_view key) = 0;
    virtual math::Result<int> GetInt(std::string_view key) = 0;
    virtual math::Result<bool> GetBool(std::string_view key) = 0;
    virtual math::Result<std::map<std::string, std::string>> GetDictionary(std::string_view key) = 0;
};

class InvalidService final : public IService {
public:
    std::string identifier() const override { return "RemoteConfig update"; }
    bool isDone() const override { return true; }
    float progress() const override { return 1; }
    std::string GetProgressBytesString() const override { return ""; }
    std::shared_ptr<Utility::IEnumerator> GetEnumerator() override { return nullptr; }
    void Dispose() override {}
    void AddOnUpdated(Utility::Action) override {}
    void RemoveOnUpdated(const Utility::Action&) override {}
    math::Result<std::string> GetString(std::string_view key) override;
    math::Result<int> GetInt(std::string_view key) override;
    math::Result<bool> GetBool(std::string_view key) override;
    math::Result<std::map<std::string, std::string>> GetDictionary(std::string_view key) override;
};

class ConfigService final : public IService {
public:
    explicit ConfigService(std::shared_ptr<IRemoteConfigPlatform> remote);
    ~ConfigService() override;

    std::string identifier() const override { return "Remote Config update"; }
    bool isDone() const override { return shared_->isDone.load(std::memory_order_acquire); }
    float progress() const override { return isDone() ? 1.0f : 0.0f; }
    std::string GetProgressBytesString() const override { return ""; }
    // Waits while not done.
    std::shared_ptr<Utility::IEnumerator> GetEnumerator() override;
    void Dispose() override {}

    void AddOnUpdated(Utility::Action handler) override;
    void RemoveOnUpdated(const Utility::Action& handler) override;
    // Text; a boolean ("true"/"false"/"1"/"0", any case); a 64-bit integer narrowed to 32 bits;
    // the text as a JSON object of names to value texts.
    math::Result<std::string> GetString(std::string_view key) override;
    math::Result<int> GetInt(std::string_view key) override;
    math::Result<bool> GetBool(std::string_view key) override;
    math::Result<std::map<std::string, std::string>> GetDictionary(std::string_view key) override;

    // Adds handler unless done; true when it was added (under the same lock the worker takes).
    bool AddIfNotDone(Utility::Action handler);

private:
    struct Shared {
        std::mutex lock;
        std::atomic<bool> isDone{false};
        std::vector<Utility::Action> OnUpdated;
        bool closed = false;
        // The engine the service was made on (it must not outlive it): the platform completes on
        // its own threads, and the handlers go to that engine's next frame.
        engine::Engine* engine = nullptr;
    };
    static void Completed(Shared& shared);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<IRemoteConfigPlatform> remote_;
};

class RemoteConfig {
public:
    // The platform the service is made over; install it before the first lookup.
    static void SetPlatform(std::shared_ptr<IRemoteConfigPlatform> platform);
    // The service, made on first use.
    static std::shared_ptr<IService> GetService();

    static bool IsUpdated();
    // callback runs once the service is done: at the next frame after the update, or now.
    static void Update(Utility::Action callback);
    // Registers the service as a loadable of the scene loader.
    static void UpdateWhileSceneLoading();

    // The value of key; on any failure the failure when throwOnNotFound, else defaultValue.
    static math::Result<std::string> GetString(std::string_view key, std::string defaultValue,
                                                  bool throwOnNotFound = false);
    static math::Result<int> GetInt(std::string_view key, int defaultValue, bool throwOnNotFound = false);
    static math::Result<bool> GetBool(std::string_view key, bool defaultValue, bool throwOnNotFound = false);
    static math::Result<std::map<std::string, std::string>> GetDictionary(
        std::string_view key, std::map<std::string, std::string> defaultValue, bool throwOnNotFound = false);
};

}  // namespace Kelmo::Services
