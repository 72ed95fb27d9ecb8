// RemoteCallRegistry: remote-call handlers by name, per component type. A call that reaches an
// object runs every registered handler of that name on the object's components whose type
// matches, with the arguments converted to the handler's parameter types; arguments of the wrong
// number or type drop the call with a warning (the server already checks them against the
// schema, so this only guards against a schema that differs from the handlers).
//
//   RemoteCallRegistry::Register("SpawnObjectMaster", &GameManager::SpawnObjectMaster);
//   void GameManager::SpawnObjectMaster(std::string name, math::Vec3 pos, math::Quat rot);
//
// A handler may take a trailing `const RemoteCallInfo&` to learn the server-stamped sender.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "math/quat.h"
#include "math/vec3.h"
#include "net/protocol.h"
#include "net/value.h"

namespace engine {

struct RemoteCallInfo {
    net::ActorId sender = 0;  // 0 for calls made offline by the local game
    net::ObjectId view_id = 0;
};

namespace detail {

template <class T>
bool FromValue(const net::Value& v, T& out) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, net::Value>) {
        out = v;
        return true;
    } else if constexpr (std::is_same_v<U, int>) {
        if (auto* p = v.get_if<std::int32_t>()) return out = *p, true;
        if (auto* b = v.get_if<std::uint8_t>()) return out = *b, true;
        return false;
    } else {
        if (auto* p = v.get_if<U>()) {
            out = *p;
            return true;
        }
        return false;
    }
}

template <class T>
net::Value ToValue(T&& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>) return net::Value(static_cast<std::int32_t>(v));
    else return net::Value(std::forward<T>(v));
}

template <class... A>
struct LastIsInfo : std::false_type {};
template <class A0, class... A>
struct LastIsInfo<A0, A...>
    : std::is_same<std::remove_cvref_t<std::tuple_element_t<sizeof...(A), std::tuple<A0, A...>>>, RemoteCallInfo> {};

template <class Tuple, std::size_t... I>
bool ConvertAll(const net::ValueArray& args, Tuple& out, std::index_sequence<I...>) {
    return (FromValue(args[I], std::get<I>(out)) && ...);
}

}  // namespace detail

class RemoteCallRegistry {
public:
    using Handler = std::function<bool(Component&, const net::ValueArray&, const RemoteCallInfo&)>;

    // Registers a member function of a component type as the handler of `name`.
    template <class C, class... A>
    static void Register(const std::string& name, void (C::*method)(A...)) {
        using Decayed = std::tuple<std::remove_cvref_t<A>...>;
        constexpr bool kWithInfo = detail::LastIsInfo<A...>::value;
        Add(name, [method, name](Component& c, const net::ValueArray& args, const RemoteCallInfo& info) -> bool {
            C* target = dynamic_cast<C*>(&c);
            if (!target) return false;
            return Invoke<C, kWithInfo>(*target, method, args, info, name, static_cast<Decayed*>(nullptr));
        });
    }

    // Runs `name` on the components of an object; false when no component handled it.
    static bool Dispatch(GameObject& object, const std::string& name, const net::ValueArray& args,
                         const RemoteCallInfo& info);
    static bool IsRegistered(const std::string& name);

private:
    static void Add(const std::string& name, Handler handler);
    static void WarnArguments(const std::string& name, std::size_t got, std::size_t want);

    template <class C, bool kWithInfo, class Method, class... D>
    static bool Invoke(C& target, Method method, const net::ValueArray& args, const RemoteCallInfo& info,
                       const std::string& name, std::tuple<D...>*) {
        constexpr std::size_t kArgs = kWithInfo ? sizeof...(D) - 1 : sizeof...(D);
        if (args.size() != kArgs) {
            WarnArguments(name, args.size(), kArgs);
            return true;  // the type matched; the call is dropped
        }
        std::tuple<D...> values;
        if (!detail::ConvertAll(args, values, std::make_index_sequence<kArgs>{})) {
            WarnArguments(name, args.size(), kArgs);
            return true;
        }
        if constexpr (kWithInfo) std::get<sizeof...(D) - 1>(values) = info;
        std::apply([&](auto&... a) { (target.*method)(a...); }, values);
        return true;
    }
};

}  // namespace engine
