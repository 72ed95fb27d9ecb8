// nlohmann-json stays in the analytics files that read and write JSON.
#include "kelmo/analytics/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/utility/catched_exception.h"
#include "kelmo/utility/enumerator.h"

namespace Kelmo::Services {
namespace {

using math::Error;
using math::ErrorCode;

Error KeyNotFound(std::string_view key) {
    return {ErrorCode::NotFound, "Key not found: " + std::string(key), std::string(key)};
}

Error NotA(std::string_view what, std::string_view key, const std::string& text) {
    return {ErrorCode::InvalidData, "The value of " + std::string(key) + " is not " + std::string(what) + ": " + text,
            std::string(key)};
}

// Gives an empty string for blank text. For " 42\n" the first kept index is 1 and the last is 2,
// so the length is 2 - 1 + 1 = 2.
std::string Trimmed(const std::string& s) {
    const char* space = " \t\n\r\f\v";
    const std::size_t a = s.find_first_not_of(space);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(space) - a + 1);
}

math::Result<bool> ParseBool(std::string_view key, const std::string& text) {
    std::string t = Trimmed(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which non-ASCII bytes can be where char is signed.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return NotA("a boolean", key, text);
}

math::Result<int> ParseInt(std::string_view key, const std::string& text) {
    const std::string t = Trimmed(text);
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be consumed: "12.5" stops at the point and fails, as do "+5" and a
    // number beyond 64 bits.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return NotA("a whole number", key, text);
    // Values beyond 32 bits wrap instead of failing: 4294967301 is 2^32 + 5 and gives 5.
    return static_cast<int>(static_cast<std::int32_t>(v));  // narrowed, as the platform's long is
}

math::Result<std::map<std::string, std::string>> ParseDictionary(std::string_view key, const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return NotA("a JSON object", key, text);
    std::map<std::string, std::string> out;
    // Strings are taken without their quotes and everything else as JSON text, so {"a": "x", "b":
    // [1, 2]} gives a = x and b = [1,2].
    for (const auto& [name, value] : j.items()) out[name] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

// The predicate is taken by value so that the coroutine frame owns it; a reference could dangle
// while the wait is suspended.
Utility::Enumerator WaitUntilDone(std::function<bool()> done) { co_yield Utility::Yield::Until(std::move(done)); }

struct RemoteConfigState {
    std::shared_ptr<IRemoteConfigPlatform> platform;  // declared first: goes after the service
    std::shared_ptr<IService> service;
};

}  // namespace

// ---- LocalRemoteConfigFile --------------------------------------------------------------------------

LocalRemoteConfigFile::LocalRemoteConfigFile(std::filesystem::path path) : path_(std::move(path)) {}

// Sets closing_ under the lock, so a worker that asks for another one while being joined gets
// none. The threads are swapped out and joined without the lock, because a fetching worker needs
// lock_ to publish its values and would otherwise never finish. The loop ends once no workers are
// left.
LocalRemoteConfigFile::~LocalRemoteConfigFile() {
    for (;;) {
        std::vector<std::thread> joining;
        {
            std::lock_guard guard(lock_);
            closing_ = true;
            joining.swap(workers_);
        }
        if (joining.empty()) break;
        for (std::thread& t : joining) t.join();
    }
}

// After closing_ is set the work is dropped and its done is never called. Finished threads stay in
// workers_ until the destructor joins them.
void LocalRemoteConfigFile::RunOnWorker(std::function<void()> work) {
    std::lock_guard guard(lock_);
    if (closing_) return;
    workers_.emplace_back(std::move(work));
}

void LocalRemoteConfigFile::ActivateStored(std::function<void()> done) {
    RunOnWorker([done = std::move(done)] {
        if (done) done();
    });
}

void LocalRemoteConfigFile::FetchAndActivate(std::function<void()> done) {
    // Capturing this is sound because the destructor joins the worker before the members go.
    RunOnWorker([this, done = std::move(done)] {
        std::map<std::string, std::string, std::less<>> fetched;
        std::ifstream in(path_, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
            if (j.is_object()) {
                for (const auto& [key, value] : j.items())
                    fetched[key] = value.is_string() ? value.get<std::string>() : value.dump();
            } else {
                engine::Log::Warning("RemoteConfig: " + path_.string() + " is not a JSON object; no values");
            }
        }
        {
            // The file is read without the lock, so GetValue waits only for the move. The whole
            // map is replaced: a missing or unusable file leaves no values, not the previous ones.
            std::lock_guard guard(lock_);
            active_ = std::move(fetched);
        }
        // Called after the new values are in place and the lock is released, so done may call
        // GetValue and sees them.
        if (done) done();
    });
}

std::optional<std::string> LocalRemoteConfigFile::GetValue(std::string_view key) const {
    std::lock_guard guard(lock_);
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

// ---- InvalidService ----------------------------------------------------------------------------------

math::Result<std::string> InvalidService::GetString(std::string_view key) { return KeyNotFound(key); }
math::Result<int> InvalidService::GetInt(std::string_view key) { return KeyNotFound(key); }
math::Result<bool> InvalidService::GetBool(std::string_view key) { return KeyNotFound(key); }
math::Result<std::map<std::string, std::string>> InvalidService::GetDictionary(std::string_view key) {
    return KeyNotFound(key);
}

// ---- ConfigService -----------------------------------------------------------------------------------

ConfigService::ConfigService(std::shared_ptr<IRemoteConfigPlatform> remote) : remote_(std::move(remote)) {
    if (!remote_) throw std::invalid_argument("ConfigService needs a remote-configuration platform");
    shared_->engine = engine::Engine::Current();
    std::shared_ptr<Shared> shared = shared_;
    // A raw pointer, since a shared one held by a worker could become the last owner there, and
    // the platform's destructor would then join its own thread. The Shared block is held by
    // shared_ptr instead, so a late completion can still read closed.
    IRemoteConfigPlatform* platform = remote_.get();  // joins its workers before it goes
    remote_->ActivateStored([shared, platform] {
        std::lock_guard guard(shared->lock);
        if (shared->closed) return;
        // The lock is held during this call and Completed takes it too, so the completion must
        // arrive on another thread, as LocalRemoteConfigFile's does.
        platform->FetchAndActivate([shared] { Completed(*shared); });
    });
}

// Once closed is set, a pending completion does nothing. The guard is released before remote_ is
// destroyed, so workers being joined at that point can still take the lock.
ConfigService::~ConfigService() {
    std::lock_guard guard(shared_->lock);
    shared_->closed = true;
}

void ConfigService::Completed(Shared& shared) {
    std::lock_guard guard(shared.lock);
    if (shared.closed) return;
    std::optional<engine::Engine::Scope> scope;
    if (shared.engine) scope.emplace(*shared.engine);
    // Handlers are queued, not called, so none of them runs under the lock or on the worker
    // thread.
    for (Utility::Action& handler : shared.OnUpdated) NextFrameCall::Add(std::move(handler));
    shared.OnUpdated.clear();
    // Set under the lock AddIfNotDone takes, so a handler is either in the list before the
    // hand-over or refused. The release store pairs with the acquire loads made without the lock.
    shared.isDone.store(true, std::memory_order_release);
}

std::shared_ptr<Utility::IEnumerator> ConfigService::GetEnumerator() {
    // The wait holds the Shared block rather than the service, so the enumerator may outlive it.
    std::shared_ptr<Shared> shared = shared_;
    return Utility::Share(WaitUntilDone([shared] { return shared->isDone.load(std::memory_order_acquire); }));
}

bool ConfigService::AddIfNotDone(Utility::Action handler) {
    std::lock_guard guard(shared_->lock);
    if (shared_->isDone.load(std::memory_order_acquire) || !handler) return false;
    // An equal handler already waiting is not added twice, yet the result is still true because it
    // will run.
    if (std::find(shared_->OnUpdated.begin(), shared_->OnUpdated.end(), handler) == shared_->OnUpdated.end())
        shared_->OnUpdated.push_back(std::move(handler));
    return true;
}

void ConfigService::AddOnUpdated(Utility::Action handler) { AddIfNotDone(std::move(handler)); }

// Works only until completion; handlers already passed to NextFrameCall are no longer in this
// list.
void ConfigService::RemoveOnUpdated(const Utility::Action& handler) {
    std::lock_guard guard(shared_->lock);
    std::erase(shared_->OnUpdated, handler);
}

math::Result<std::string> ConfigService::GetString(std::string_view key) {
    auto value = remote_->GetValue(key);
    if (!value) return KeyNotFound(key);
    return *value;
}

math::Result<int> ConfigService::GetInt(std::string_view key) {
    auto value = remote_->GetValue(key);
    if (!value) return KeyNotFound(key);
    return ParseInt(key, *value);
}

math::Result<bool> ConfigService::GetBool(std::string_view key) {
    auto value = remote_->GetValue(key);
    if (!value) return KeyNotFound(key);
    return ParseBool(key, *value);
}

math::Result<std::map<std::string, std::string>> ConfigService::GetDictionary(std::string_view key) {
    auto value = remote_->GetValue(key);
    if (!value) return KeyNotFound(key);
    return ParseDictionary(key, *value);
}

// ---- RemoteConfig --------------------------------------------------------------------------------

void RemoteConfig::SetPlatform(std::shared_ptr<IRemoteConfigPlatform> platform) {
    // Changes only what a later first GetService will use; a service already made keeps its own
    // platform.
    if (auto* s = KelmoRuntime::CurrentState<RemoteConfigState>()) s->platform = std::move(platform);
}

std::shared_ptr<IService> RemoteConfig::GetService() {
    auto* s = KelmoRuntime::CurrentState<RemoteConfigState>();
    // Without a runtime state the fallback is new on each call. With one, the chosen service is
    // cached, even an InvalidService made because no platform was installed or the ConfigService
    // constructor threw.
    if (!s) return std::make_shared<InvalidService>();
    if (s->service) return s->service;
    if (s->platform) {
        try {
            s->service = std::make_shared<ConfigService>(s->platform);
        } catch (...) {
            CatchedException::LogCurrent("RemoteConfig");
        }
    }
    if (!s->service) s->service = std::make_shared<InvalidService>();
    return s->service;
}

bool RemoteConfig::IsUpdated() {
    auto* s = KelmoRuntime::CurrentState<RemoteConfigState>();
    // Does not create the service, so it is false until something else has asked for it.
    return s && s->service && s->service->isDone();
}

void RemoteConfig::Update(Utility::Action callback) {
    std::shared_ptr<IService> service = GetService();
    // Passes a copy, because callback is still needed when the add is refused. A refusal from a
    // finished service, or an InvalidService, which is always done, leads to the direct call
    // below.
    if (auto* config = dynamic_cast<ConfigService*>(service.get()); config && config->AddIfNotDone(callback)) return;
    if (!service->isDone()) {
        service->AddOnUpdated(std::move(callback));
        return;
    }
    if (callback) callback();
}

void RemoteConfig::UpdateWhileSceneLoading() { SceneManagement::SceneLoaderBase::AddLoadable(GetService()); }

namespace {

template <class T>
math::Result<T> OrDefault(math::Result<T> found, T defaultValue, bool throwOnNotFound) {
    // Any failure counts, not just a missing key: the text "abc" read by GetInt with default 5
    // gives 5. With throwOnNotFound the error is returned in the Result; nothing is thrown here.
    if (found || throwOnNotFound) return found;
    return defaultValue;
}

}  // namespace

math::Result<std::string> RemoteConfig::GetString(std::string_view key, std::string defaultValue,
                                                     bool throwOnNotFound) {
    return OrDefault(GetService()->GetString(key), std::move(defaultValue), throwOnNotFound);
}

math::Result<int> RemoteConfig::GetInt(std::string_view key, int defaultValue, bool throwOnNotFound) {
    return OrDefault(GetService()->GetInt(key), defaultValue, throwOnNotFound);
}

math::Result<bool> RemoteConfig::GetBool(std::string_view key, bool defaultValue, bool throwOnNotFound) {
    return OrDefault(GetService()->GetBool(key), defaultValue, throwOnNotFound);
}

math::Result<std::map<std::string, std::string>> RemoteConfig::GetDictionary(
    std::string_view key, std::map<std::string, std::string> defaultValue, bool throwOnNotFound) {
    return OrDefault(GetService()->GetDictionary(key), std::move(defaultValue), throwOnNotFound);
}

}  // namespace Kelmo::Services
