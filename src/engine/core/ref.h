#pragma once
// Weak references to objects and components. A reference reads as absent (nullptr) once its
// target has been destroyed, never dangling. Targets are owned by their scene through shared
// pointers; a reference only watches the owner's control block.
#include <memory>
#include <type_traits>

namespace vt {

class GameObject;
class Component;

// The untyped part: what the target is and whether it is still alive. Instantiate remaps these.
class RefBase {
public:
    enum class Kind : unsigned char { none, object, component };

    bool alive() const { return base_ != nullptr && !watch_.expired(); }
    Kind kind() const { return kind_; }
    GameObject* object_base() const { return kind_ == Kind::object && alive() ? static_cast<GameObject*>(base_) : nullptr; }
    Component* component_base() const { return kind_ == Kind::component && alive() ? static_cast<Component*>(base_) : nullptr; }

    // Points this reference at another target of the same kind (used when copying object trees).
    void rebind(GameObject* target);
    void rebind(Component* target);
    void reset() {
        watch_.reset();
        base_ = nullptr;
    }

protected:
    std::weak_ptr<const void> watch_;
    void* base_ = nullptr;
    Kind kind_ = Kind::none;
};

template <class T>
class Ref : public RefBase {
    static constexpr bool is_object = std::is_same_v<std::remove_const_t<T>, GameObject>;

public:
    Ref() { kind_ = is_object ? Kind::object : Kind::component; }
    Ref(std::nullptr_t) : Ref() {}
    Ref(T* target) : Ref() {
        if (target) rebind(const_cast<std::remove_const_t<T>*>(target));
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!alive()) return nullptr;
        if constexpr (is_object)
            return static_cast<GameObject*>(base_);
        else
            return static_cast<T*>(static_cast<Component*>(base_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return alive(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Ref& operator=(T* target) {
        reset();
        if (target) rebind(const_cast<std::remove_const_t<T>*>(target));
        return *this;
    }

    using RefBase::rebind;
    using RefBase::reset;
};

}  // namespace vt
