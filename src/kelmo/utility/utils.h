// Utils: the framework's shared helpers: the device's persistent identifier, MD5, day timers kept
// in preferences, list and random helpers, text helpers and the opacity fade routine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "math/result.h"
#include "math/random.h"
#include "math/vec3.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Kelmo::Utility {

// What an opacity fade drives: a getter and setter of the opacity, and the object to switch on and
// off with it. The UI layer's canvas group fits here.
struct OpacityTarget {
    std::function<float()> get;
    std::function<void(float)> set;
    engine::Ref<engine::GameObject> object;
};

class Utils {
public:
    static constexpr std::string_view kUidPref = "UID";

    // The stored "UID"; when absent, the device's unique id as a lower-case 8-4-4-4-12 GUID,
    // stored (installs that made their own random "UID" before keep it).
    static std::string GetUID();
    // MD5 of the UTF-8 bytes as 32 lower-case hex digits.
    static std::string Md5Sum(std::string_view strToEncrypt);
    // SHA-256 of the bytes as 64 lower-case hex digits ("" when the digest is unavailable).
    static std::string Sha256Hex(std::string_view bytes);

    // Stores the current date and time under prefKey (written at the next frame).
    static void SetCurrentTimeToPref(std::string_view prefKey);
    // defVal when the key is absent, empty or unreadable; else whether now is later than the stored
    // moment + delay.
    static bool HasTimePassed(std::string_view prefKey, std::chrono::system_clock::duration delay, bool defVal);
    static bool HasTimePassed(std::string_view prefKey, double days, bool defVal);

    static bool RandomBool();
    // With lo, hi the smaller and larger bound and a the camera aspect clamped to them:
    // (a − lo) / (hi − lo); 0 without a camera.
    static float GetAspectDelta(float min_aspect, float max_aspect, std::optional<float> camera_aspect);
    // |target − current| / duration; 0 for a zero duration.
    static float CalcMultiplier(float current, float target, float duration);
    static float CalcMultiplier(math::Vec3 current, math::Vec3 target, float duration);
    // Seconds of the animator's clip named exactly clipName; 0, with the error "Animator [<name>]
    // have no clip with name: <clipName>", when it has none.
    static float GetClipLength(const engine::Animator& animator, std::string_view clipName);
    // Removes every numeric character reference "&#...;"; an "&#" without a ';' after it stays, with
    // the rest of the text.
    static std::string UnencodeHtml(std::string_view str);

    // A routine fading target's opacity to `target` over duration seconds of real time (at once for
    // duration <= 0), switching its object on first (target > 0.99) or off at the end (< 0.01) when
    // toggle_object; then callback.
    static engine::Routine FadeAction(OpacityTarget group, float target, float duration, std::function<void()> callback,
                                      bool toggle_object);

    // Logs e with the prefix (see CatchedException).
    static void LogException(const std::exception& e, std::string_view prefix);

    // ---- enumerations, by an explicit table of members ----
    template <class E>
    using Members = std::vector<std::pair<std::string_view, E>>;
    template <class E>
    static void Add(std::set<std::string>& set, E value, const Members<E>& members) {
        for (const auto& [name, member] : members)
            if (member == value) set.emplace(name);
    }
    // The member named value (case ignored), or the member whose number value is; else defaultValue.
    template <class E>
    static E ToEnum(std::string_view value, E defaultValue, const Members<E>& members) {
        for (const auto& [name, member] : members)
            if (EqualsIgnoreCase(name, value)) return member;
        long long number = 0;
        if (ParseInteger(value, number))
            for (const auto& [name, member] : members)
                if (static_cast<long long>(member) == number) return member;
        return defaultValue;
    }
    template <class E>
    static E GetRandomEnum(const Members<E>& members) {
        return members[static_cast<std::size_t>(math::DefaultRandom().Range(0, static_cast<int>(members.size())))]
            .second;
    }

    // ---- lists ----
    // For n from the count down to 2: swaps n − 1 with a uniform j in 0..n − 1.
    template <class T>
    static void ShuffleThis(std::vector<T>& list) {
        for (std::size_t n = list.size(); n > 1; --n) {
            const auto j = static_cast<std::size_t>(math::DefaultRandom().Range(0, static_cast<int>(n)));
            std::swap(list[n - 1], list[j]);
        }
    }
    template <class T>
    static std::vector<T> Shuffle(std::vector<T>& list, bool create_copy) {
        if (!create_copy) {
            ShuffleThis(list);
            return list;
        }
        std::vector<T> copy = list;
        ShuffleThis(copy);
        return copy;
    }
    template <class T>
    static std::vector<T> CopyAndAddToEnd(const std::vector<T>& array, T element) {
        std::vector<T> out = array;
        out.push_back(std::move(element));
        return out;
    }
    // A plain copy for an index outside the array.
    template <class T>
    static std::vector<T> CopyAndRemoveAt(const std::vector<T>& array, int index) {
        std::vector<T> out = array;
        if (index >= 0 && index < static_cast<int>(out.size())) out.erase(out.begin() + index);
        return out;
    }
    template <class T>
    static std::vector<T> CopyList(const std::vector<T>& list) {
        return list;
    }
    // A uniformly chosen element; an error for an empty list.
    template <class T>
    static math::Result<T> GetRandomElement(const std::vector<T>& list) {
        if (list.empty()) return math::Error::InvalidArgument("Get Random Element from empty list", "list");
        return list[static_cast<std::size_t>(math::DefaultRandom().Range(0, static_cast<int>(list.size())))];
    }
    // From a uniform start, walking forward cyclically, the first index whose element satisfies
    // predicate; the start index when none does. An error for an empty list.
    template <class T>
    static math::Result<int> GetRandomIndex(const std::vector<T>& list, const std::function<bool(const T&)>& predicate) {
        if (list.empty()) return math::Error::InvalidArgument("Get Random Element from empty list", "list");
        const int count = static_cast<int>(list.size());
        const int start = math::DefaultRandom().Range(0, count);
        for (int k = 0; k < count; ++k) {
            const int i = (start + k) % count;
            if (!predicate || predicate(list[static_cast<std::size_t>(i)])) return i;
        }
        return start;
    }
    template <class T>
    static math::Result<T> GetRandomElement(const std::vector<T>& list, const std::function<bool(const T&)>& predicate) {
        auto index = GetRandomIndex(list, predicate);
        if (!index) return index.error();
        return list[static_cast<std::size_t>(*index)];
    }
    // From a random child of container, walking the children cyclically, the first result that
    // predicate gives; nullopt when none does or there are no children.
    template <class R>
    static std::optional<R> GetRandomElement(const engine::Transform& container,
                                             const std::function<std::optional<R>(engine::Transform&)>& predicate) {
        const int count = ChildCount(container);
        if (count == 0 || !predicate) return std::nullopt;
        const int start = math::DefaultRandom().Range(0, count);
        for (int k = 0; k < count; ++k)
            if (auto r = predicate(*Child(container, (start + k) % count))) return r;
        return std::nullopt;
    }

    // "Length = " + count, a line break, then index + ":\t" + element + line break per element.
    template <class T>
    static std::string ConvertToString(const std::vector<T>& list) {
        std::ostringstream out;
        out << "Length = " << list.size() << "\n" << EnumerableToString(list);
        return out.str();
    }
    template <class K, class V>
    static std::string ConvertToString(const std::map<K, V>& dictionary) {
        std::ostringstream out;
        out << "Length = " << dictionary.size() << "\n";
        for (const auto& [key, value] : dictionary) out << key << ":\t" << value << "\n";
        return out.str();
    }
    template <class Seq>
    static std::string EnumerableToString(const Seq& sequence) {
        std::ostringstream out;
        int i = 0;
        for (const auto& e : sequence) out << i++ << ":\t" << e << "\n";
        return out.str();
    }

private:
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static bool ParseInteger(std::string_view text, long long& out);
    static int ChildCount(const engine::Transform& t);
    static engine::Transform* Child(const engine::Transform& t, int index);
};

}  // namespace Kelmo::Utility
