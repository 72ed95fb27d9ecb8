// nlohmann-json stays in the analytics files that read and write JSON.
#include "kelmo/analytics/analytics_platforms.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Kelmo::AnalyticsLog {

LocalEventLog::LocalEventLog(std::filesystem::path path) : path_(std::move(path)) {}

// The file is opened on the first event, not in the constructor, so a log that gets no events
// creates no file. Once failed_ is set, it stays set for the life of the object.
void LocalEventLog::LogEvent(std::string_view name, const Params& params) {
    if (failed_) return;
    if (!out_.is_open()) {
        std::error_code ec;
        // The error code only keeps this call from throwing; a folder that could not be made shows
        // up as a failed open just below.
        if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
        out_.open(path_, std::ios::app | std::ios::binary);
        if (!out_) {
            failed_ = true;
            engine::Log::Warning("Analytics: cannot write the event log " + path_.string() + "; events are dropped");
            return;
        }
    }
    nlohmann::json p = nlohmann::json::object();
    // Each value keeps its own JSON type, and a key given twice keeps the later value.
    for (const auto& [key, value] : params)
        std::visit([&p, &key](const auto& v) { p[key] = v; }, value);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    nlohmann::json line = {{"time", now}, {"event", std::string(name)}, {"params", p}};
    // Invalid UTF-8 in a name or text is written as U+FFFD instead of failing the event.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing after each event hands the line to the system at once and lets the test below
    // notice a failed write.
    out_.flush();
    if (!out_) {
        failed_ = true;
        engine::Log::Warning("Analytics: writing the event log " + path_.string() + " failed; events are dropped");
    }
}

LocalRemoteSettings::LocalRemoteSettings(std::filesystem::path path) : path_(std::move(path)) {
    std::map<std::string, int, std::less<>> values;
    std::ifstream in(path_, std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, broken text gives a discarded value, which is not an object and so
        // ends in the same warning.
        nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
        if (!j.is_object()) {
            engine::Log::Warning("Analytics: remote settings " + path_.string() + " are not a JSON object; ignored");
        } else {
            // Fractions, texts and numbers outside the int range are skipped one by one, so
            // 3000000000 is left out while its neighbours are kept.
            for (const auto& [key, value] : j.items())
                if (value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
                    value.get<std::int64_t>() <= INT32_MAX)
                    values[key] = static_cast<int>(value.get<std::int64_t>());
        }
    }
    values_ = std::move(values);
}

std::optional<int> LocalRemoteSettings::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void LocalRemoteSettings::Reload() {
    // The constructor does the reading, so a file that has gone missing leaves no settings. The
    // values are replaced before the notice, so handlers read the new ones.
    LocalRemoteSettings fresh(path_);
    values_ = std::move(fresh.values_);
    OnUpdated.Invoke();
}

}  // namespace Kelmo::AnalyticsLog
