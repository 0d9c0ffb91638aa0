#pragma once
// Engine objects carry an id; Ref<T> is a weak reference that reads empty once its
// object is destroyed (a stale reference is detected, never followed).
#include <cstdint>
#include <memory>

namespace platform {

class Object;
class Node;
class Component;
void Destroy(Node* node);
void Destroy(Component* component);

namespace detail {
struct Anchor {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t Id() const { return id; }
    // True once Destroy was called; the object itself goes away at the end of the frame.
    bool IsDestroying() const { return destroying; }

private:
    template <class T>
    friend class Ref;
    friend class Engine;
    friend class Node;
    friend void Destroy(Node*);
    friend void Destroy(Component*);
    uint64_t id;
    bool destroying = false;
    std::shared_ptr<detail::Anchor> anchor;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) anchor = static_cast<const Object*>(object)->anchor;
    }
    template <class U>
    Ref(const Ref<U>& other) : anchor(other.anchor) {
        static_assert(std::is_base_of_v<T, U>);
    }

    T* Get() const { return anchor && anchor->object ? static_cast<T*>(anchor->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() { anchor.reset(); }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Anchor> anchor;
};

}  // namespace platform
