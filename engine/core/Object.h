#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Shared by an object and every Ref to it; cleared when the object is destroyed, so a Ref
/// reads as null afterwards instead of pointing at freed memory.
struct LifeToken {
    bool alive = true;
};

/// Base of scene objects and components: a unique id and a life token.
/// Copying an Object (as instantiation does) gives the copy a new id and a new token.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t id() const { return id_; }
    /// False once the object has been destroyed (end of frame, or at once by DestroyImmediate).
    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    /// Called by the engine when the object is destroyed; Refs go null from here on.
    void MarkDead() { token_->alive = false; }
    friend class Engine;
    friend class Node;

private:
    std::uint64_t id_;
    std::shared_ptr<LifeToken> token_;
};

/// A weak reference to a Node or Component that reads as null once its target is destroyed
/// (the engine's equivalent of a destroyed object comparing equal to null).
namespace detail {
/// While set, each Ref copied on this thread adds its address here: the clone check compares
/// the Refs a component's copy holds with those it declares.
inline constinit thread_local std::vector<const void*>* copiedRefs = nullptr;
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), token_(object ? object->lifeToken() : nullptr) {}
    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_) {
        if (detail::copiedRefs) detail::copiedRefs->push_back(this);
    }
    Ref(Ref&&) noexcept = default;
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
