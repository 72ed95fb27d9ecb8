/*
 * Takes events from the analytics hub and hands them to two replaceable back ends, each through
 * its own listener. Both adapters keep their services in one AdapterState tied to the running
 * framework; without a framework, logging falls through to null services or returns early. The
 * service adapter reshapes names and fields and samples screen views, whereas the engine adapter
 * passes events on unchanged. Exceptions thrown while an event is being sent are logged here and
 * don't travel back to the hub.
 */
#include "kelmo/analytics/analytics_log.h"

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "kelmo/analytics/analytics_manager.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"
#include "math/random.h"

namespace Kelmo::AnalyticsLog {
namespace {

// Both service pointers are never null, because the setters put a null service in place of
// nullptr; Service() relies on this when it dereferences them. Remote settings may be absent, so
// their users test the pointer.
struct AdapterState {
    std::unique_ptr<IAnalyticsService> service = std::make_unique<NullAnalyticsService>();
    std::unique_ptr<IEngineAnalytics> engine_service = std::make_unique<NullEngineAnalytics>();
    std::unique_ptr<IRemoteSettings> remote_settings;
    int screenViewReduceFactor = ServiceAnalyticsLog::kDefaultScreenViewReduceFactor;
    bool collectScreenView = true;
};

AdapterState* State() { return KelmoRuntime::CurrentState<AdapterState>(); }

// Cuts UTF-8 text without splitting a character. Bytes of the form 10xxxxxx continue a character
// and aren't counted. For "aéb" (four bytes) and limit 2, the count reaches 2 at the first byte of
// "é", its second byte is skipped, and the cut falls before "b", leaving "aé".
std::string CutCodePoints(const std::string& s, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (count == limit) return s.substr(0, i);
        ++count;
    }
    return s;
}

std::string TrimText(const std::string& s) {
    const char* space = " \t\n\r\f\v";
    const std::size_t a = s.find_first_not_of(space);
    // Text of nothing but white space ends here, so the search from the back below is sure to find
    // a character.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(space) - a + 1);
}

void ServiceLogListener(const std::string& event, const OptionalFields& fields) { ServiceAnalyticsLog::Log(event, fields); }
void EngineLogListener(const std::string& event, const OptionalFields& fields) { EngineAnalyticsLog::Log(event, fields); }
void RefreshListener() { ServiceAnalyticsLog::RefreshCollectScreenViewEvent(); }

}  // namespace

// ---- ServiceAnalyticsLog --------------------------------------------------------------------------

void ServiceAnalyticsLog::StaticAwake() {
    KelmoDebugExtensions::Log(KelmoDebug::Analytics, "ServiceAnalyticsLog: initialized");
    // Removing the listener before adding it keeps a single subscription when start-up runs again;
    // otherwise each event would be sent twice.
    AnalyticsManager::RemoveOnLogEvent(&ServiceLogListener);
    AnalyticsManager::AddOnLogEvent(&ServiceLogListener);
    RefreshCollectScreenViewEvent();
    // Only settings already in place are hooked. SetRemoteSettings neither subscribes nor draws
    // again, so it has to be called before this for later updates to take effect.
    if (IRemoteSettings* settings = RemoteSettings()) settings->OnUpdated += &RefreshListener;
}

void ServiceAnalyticsLog::RefreshCollectScreenViewEvent() {
    AdapterState* s = State();
    if (!s) return;
    std::optional<int> f = s->remote_settings ? s->remote_settings->GetInt(kCuttingScreenViewEvent) : std::nullopt;
    const int factor = f.value_or(s->screenViewReduceFactor);
    // With a factor of 10 the draw is from 1 to 10 and only a 1 collects, one chance in ten. A
    // factor of 1 or less, including zero and negative values, collects without drawing, so the
    // random range is never empty.
    s->collectScreenView = factor <= 1 || math::DefaultRandom().RangeInclusive(1, factor) == 1;
}

std::optional<ParamValue> ServiceAnalyticsLog::ToParam(const FieldValue& value, std::string* error) {
    return std::visit(
        [error](const auto& v) -> std::optional<ParamValue> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // A field without a value is still sent, as the integer 0.
                return ParamValue(std::int32_t{0});
            } else if constexpr (std::is_same_v<T, int>) {
                return ParamValue(static_cast<std::int32_t>(v));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // The range is tested before the cast, which would otherwise change the number:
                // 3000000000 exceeds 2147483647 and is refused with a reason.
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                    if (error) *error = "OverflowException - Value was either too large or too small for an Int32.";
                    return std::nullopt;
                }
                return ParamValue(static_cast<std::int32_t>(v));
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return ParamValue(static_cast<double>(v));
            } else {
                // Trimming comes first, so that leading blanks don't use up the 100 characters.
                return ParamValue(CutCodePoints(TrimText(v), kParamTextLimit));
            }
        },
        value);
}

void ServiceAnalyticsLog::Log(const std::string& event, const OptionalFields& fields) {
    AdapterState* s = State();
    if (!s) return;
    const std::string name = CutCodePoints(event, AnalyticsManager::event_name_limit);
    try {
        // Events without fields leave before the screen-view handling, under their own name.
        if (!fields || fields->empty()) {
            s->service->LogEvent(name, {});
            return;
        }
        Params params;
        const bool screen = name == AnalyticsEventName(AnalyticsEvents::LogScreen);
        if (screen) {
            // On a device not picked for screen views the event is dropped altogether, not sent
            // under another name.
            if (!s->collectScreenView) return;
            const FieldValue* message = FindField(*fields, AnalyticsManager::default_field_name);
            params.emplace_back(std::string(IAnalyticsService::kScreenClassParam), std::string("game.scene"));
            params.emplace_back(std::string(IAnalyticsService::kScreenNameParam),
                                message ? FieldText(*message) : std::string());
        }
        for (const auto& [key, value] : *fields) {
            // The message has already gone out as the screen name, so it isn't repeated as a
            // parameter; other fields of a screen event are still added.
            if (screen && key == AnalyticsManager::default_field_name) continue;
            std::string why;
            auto param = ToParam(value, &why);
            // One field that can't be converted drops the whole event. Nothing has been sent by
            // then, as the service is called only after the loop.
            if (!param) {
                engine::Log::Error("ServiceAnalyticsLog: event " + name + " dropped, field " + key + ": " + why);
                return;
            }
            params.emplace_back(key, std::move(*param));
        }
        s->service->LogEvent(screen ? IAnalyticsService::kScreenViewEvent : std::string_view(name), params);
    } catch (...) {
        CatchedException::LogCurrent("ServiceAnalyticsLog " + name);
    }
}

int ServiceAnalyticsLog::screenViewReduceFactor() {
    AdapterState* s = State();
    return s ? s->screenViewReduceFactor : kDefaultScreenViewReduceFactor;
}

bool ServiceAnalyticsLog::collectScreenView() {
    AdapterState* s = State();
    // Answers true when no framework is running, the same as the initial value of the state.
    return !s || s->collectScreenView;
}

void ServiceAnalyticsLog::SetService(std::unique_ptr<IAnalyticsService> service) {
    if (AdapterState* s = State()) s->service = service ? std::move(service) : std::make_unique<NullAnalyticsService>();
}

IAnalyticsService& ServiceAnalyticsLog::Service() {
    // Stands in while no framework is running, so callers always get a usable reference.
    static NullAnalyticsService detached;
    AdapterState* s = State();
    return s ? *s->service : detached;
}

void ServiceAnalyticsLog::SetRemoteSettings(std::unique_ptr<IRemoteSettings> settings) {
    if (AdapterState* s = State()) s->remote_settings = std::move(settings);
}

IRemoteSettings* ServiceAnalyticsLog::RemoteSettings() {
    AdapterState* s = State();
    return s ? s->remote_settings.get() : nullptr;
}

// ---- EngineAnalyticsLog ---------------------------------------------------------------------------

void EngineAnalyticsLog::StaticAwake() {
    if (engine::Device::Current().PlatformName() == "iOS") {
        // These calls reach only the service in place at this moment; SetService doesn't repeat
        // them for one plugged in later.
        Service().SetLimitUserTracking(true);
        Service().SetDeviceStatsEnabled(false);
    }
    AnalyticsManager::RemoveOnLogEvent(&EngineLogListener);
    AnalyticsManager::AddOnLogEvent(&EngineLogListener);
}

void EngineAnalyticsLog::Log(const std::string& event, const OptionalFields& fields) {
    try {
        Service().CustomEvent(event, fields);
    } catch (...) {
        KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::Analytics, "EngineAnalyticsLog");
    }
}

void EngineAnalyticsLog::SetService(std::unique_ptr<IEngineAnalytics> service) {
    if (AdapterState* s = State())
        s->engine_service = service ? std::move(service) : std::make_unique<NullEngineAnalytics>();
}

IEngineAnalytics& EngineAnalyticsLog::Service() {
    static NullEngineAnalytics detached;
    AdapterState* s = State();
    return s ? *s->engine_service : detached;
}

}  // namespace Kelmo::AnalyticsLog
