/*
 * Gives events their names and handles the field lists they carry. A list is a plain vector
 * searched from the front, which keeps the order of the fields and suits short lists; names stay
 * unique only if fields are added through SetField.
 */
#include "kelmo/analytics/analytics_events.h"

#include <array>
#include <charconv>

namespace Kelmo {

// The enum's numbers have gaps, so a cast from an int such as 5 matches no case and falls through
// to the empty name.
std::string_view AnalyticsEventName(AnalyticsEvents event) {
    switch (event) {
        case AnalyticsEvents::StartApplication: return "StartApplication";
        case AnalyticsEvents::CloseApplication: return "CloseApplication";
        case AnalyticsEvents::LogScreen: return "LogScreen";
        case AnalyticsEvents::Promo: return "Promo";
        case AnalyticsEvents::VersionApplication: return "VersionApplication";
        case AnalyticsEvents::Custom: return "Custom";
        case AnalyticsEvents::LevelComplete: return "LevelComplete";
        case AnalyticsEvents::DownloadFromServer: return "DownloadFromServer";
        case AnalyticsEvents::Notification: return "Notification";
    }
    return "";
}

void SetField(Fields& fields, std::string name, FieldValue value) {
    for (auto& [n, v] : fields) {
        if (n == name) {
            v = std::move(value);
            return;
        }
    }
    fields.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into the list itself, so it is good only until the list is changed or
// destroyed.
const FieldValue* FindField(const Fields& fields, std::string_view name) {
    for (const auto& [n, v] : fields)
        if (n == name) return &v;
    return nullptr;
}

namespace {

// Works on the value's own type, so 0.1f gives "0.1" without the extra digits a detour through
// double would add. The result does not depend on the locale.
template <class T>
std::string Chars(T value) {
    // Ample room: the longest 64-bit integer takes 20 characters, sign included.
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace

std::string FieldText(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                return Chars(v);
            }
        },
        value);
}

}  // namespace Kelmo
