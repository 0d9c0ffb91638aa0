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

// Get() needs no complete type, so a header may hold a Ref to a forward-declared class.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : pointer(object) {
        if (object) anchor = static_cast<const Object*>(object)->anchor;
    }
    template <class U>
    Ref(const Ref<U>& other) : anchor(other.anchor), pointer(other.pointer) {}

    T* Get() const { return anchor && anchor->object ? pointer : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        anchor.reset();
        pointer = nullptr;
    }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Anchor> anchor;
    T* pointer = nullptr;
};

}  // namespace platform
