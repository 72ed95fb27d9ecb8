// Delegate: a callable with an identity, so that listener lists and call queues can tell "the same
// listener" apart from "a different listener that happens to do the same thing". Copies share the
// identity of their source. A member function bound to an object and a plain function pointer are
// equal to any other delegate made from the same pair; a lambda or other callable is equal only to
// copies of the delegate it was wrapped in.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Kelmo::Utility {

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A plain function: its address is its identity.
    Delegate(R (*function)(Args...)) {
        if (!function) return;
        fn_ = function;
        SetKey(nullptr, &function, sizeof(function));
    }

    // Any other callable (lambdas, std::function): a fresh identity shared by copies.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_pointer_v<std::decay_t<F>> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    Delegate(F&& callable) {
        if constexpr (std::is_same_v<std::decay_t<F>, std::function<R(Args...)>>) {
            if (!callable) return;
        }
        fn_ = std::function<R(Args...)>(std::forward<F>(callable));
        token_ = std::make_shared<char>(0);
        SetKey(token_.get(), nullptr, 0);
    }

    // A member function on an object; equal to every delegate of the same object and function.
    template <class T, class M>
    static Delegate Bind(T* object, M T::*method) {
        Delegate d;
        if (!object || !method) return d;
        d.fn_ = [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); };
        d.SetKey(object, &method, sizeof(method));
        return d;
    }

    // A callable with an identity chosen by the caller: (owner, tag) pairs compare equal.
    template <class F>
    static Delegate Keyed(const void* owner, const void* tag, F&& callable) {
        Delegate d;
        d.fn_ = std::function<R(Args...)>(std::forward<F>(callable));
        d.SetKey(owner, &tag, sizeof(tag));
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }

    // Same identity (both empty counts as equal).
    bool operator==(const Delegate& other) const {
        if (!fn_ || !other.fn_) return !fn_ && !other.fn_;
        return object_ == other.object_ && key_size_ == other.key_size_ &&
               std::memcmp(key_.data(), other.key_.data(), key_size_) == 0;
    }
    // The object a bound member function runs on (nullptr for other callables).
    const void* Target() const { return token_ ? nullptr : object_; }

private:
    void SetKey(const void* object, const void* bytes, std::size_t size) {
        object_ = object;
        key_size_ = size < key_.size() ? size : key_.size();
        key_.fill(0);
        if (bytes && key_size_) std::memcpy(key_.data(), bytes, key_size_);
    }

    std::function<R(Args...)> fn_;
    std::shared_ptr<char> token_;  // identity of wrapped callables
    const void* object_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
    std::size_t key_size_ = 0;
};

using Action = Delegate<void()>;

}  // namespace Kelmo::Utility
