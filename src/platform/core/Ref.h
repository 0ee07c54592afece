/*
 * Wraps a std::shared_ptr, so copies share ownership and the object is freed along with its last
 * handle. The -> and * operators check for an empty pointer first and throw NilObjectException.
 * get, shared, IsNil and the bool conversion look at the pointer without throwing. New builds the
 * object with make_shared.
 */
#pragma once
// fw::Ref<T>: the shared, reference-counted handle through which program objects are passed around.
// Dereferencing an empty Ref throws fw::NilObjectException instead of being undefined behaviour.

#include <memory>
#include <utility>

#include "platform/core/Exceptions.h"

namespace fw {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.shared()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(std::shared_ptr<U> other) : p_(std::move(other)) {}

    T* operator->() const {
        if (!p_) throw NilObjectException();
        return p_.get();
    }
    T& operator*() const {
        if (!p_) throw NilObjectException();
        return *p_;
    }
    explicit operator bool() const { return static_cast<bool>(p_); }
    bool IsNil() const { return !p_; }
    T* get() const { return p_.get(); }
    const std::shared_ptr<T>& shared() const { return p_; }
    void reset() { p_.reset(); }

    // Uses dynamic_pointer_cast, so a handle whose object is not a U gives an empty Ref, which
    // throws only when dereferenced.
    template <class U>
    Ref<U> As() const { return Ref<U>(std::dynamic_pointer_cast<U>(p_)); }

    // Compares the pointers held, not the objects, so two empty Refs are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.p_; }

private:
    std::shared_ptr<T> p_;
};

template <class T, class... Args>
Ref<T> New(Args&&... args) {
    return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

} // namespace fw
