// AnalyticsEvents: the framework's named analytics events; a member's name is the event's name.
// Fields: the named values an event carries, in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Kelmo {

enum class AnalyticsEvents : int {
    StartApplication = 0,
    CloseApplication = 1,
    LogScreen = 2,
    Promo = 3,
    VersionApplication = 4,
    Custom = 7,
    LevelComplete = 10,
    DownloadFromServer = 11,
    Notification = 12,
};

// "StartApplication" .. "Notification"; "" for values that are no member.
std::string_view AnalyticsEventName(AnalyticsEvents event);

// A field's value: none (monostate), an int, a long, a float, a double or a string.
using FieldValue = std::variant<std::monostate, int, std::int64_t, float, double, std::string>;
// Fields by name in the order they were given (an ordered map: a name appears once).
using Fields = std::vector<std::pair<std::string, FieldValue>>;
// An event's fields; an event may carry no map at all.
using OptionalFields = std::optional<Fields>;

// Sets name to value: in place when the name is there, else appended.
void SetField(Fields& fields, std::string name, FieldValue value);
// The field's value, or nullptr.
const FieldValue* FindField(const Fields& fields, std::string_view name);
// A value as text: decimal for numbers (the shortest form that reads back), the string itself,
// "" for none.
std::string FieldText(const FieldValue& value);

}  // namespace Kelmo
