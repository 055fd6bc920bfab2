#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// The references a component names in DeclareRefs, handed one at a time to a walker
/// (Instantiate points them into the copied tree). A field is listed as `refs(a, b, c)`: a Ref,
/// a raw pointer, a std::vector or std::array of them, or a struct (or a list of structs) with
/// its own `void DeclareRefs(RefList&)`. The types the fields point at must be complete where
/// the list is written.
class RefList {
public:
    /// One declared reference, read and written as an Object whatever its type.
    struct Slot {
        void* field;
        Object* (*get)(const void* field);
        /// Points the field at `target`; false, and the field unchanged, when it is not of the
        /// field's type.
        bool (*set)(void* field, Object* target);
    };

    virtual ~RefList() = default;

    template <class... Fields>
    RefList& operator()(Fields&... fields) {
        (Add(fields), ...);
        return *this;
    }

protected:
    virtual void Visit(const Slot& slot) = 0;

    /// Set by a walker that needs an element in every declared list (the clone check fills
    /// each list with one).
    bool growEmptyLists_ = false;

private:
    template <class T>
    void Add(Ref<T>& ref) {
        static_assert(std::is_base_of_v<Object, T>, "a Ref points at a Node or a Component");
        Visit({&ref, [](const void* f) -> Object* { return static_cast<const Ref<T>*>(f)->get(); },
               [](void* f, Object* target) {
                   auto* t = dynamic_cast<T*>(target);
                   if (!t) return false;
                   *static_cast<Ref<T>*>(f) = Ref<T>(t);
                   return true;
               }});
    }
    template <class T>
    void Add(T*& pointer) {
        static_assert(std::is_polymorphic_v<T>, "a raw reference points at a polymorphic type");
        Visit({&pointer,
               [](const void* f) -> Object* {
                   T* p = *static_cast<T* const*>(f);
                   if constexpr (std::is_base_of_v<Object, T>) {
                       return p;
                   } else {
                       return dynamic_cast<Object*>(p);
                   }
               },
               [](void* f, Object* target) {
                   auto* t = dynamic_cast<T*>(target);
                   if (!t) return false;
                   *static_cast<T**>(f) = t;
                   return true;
               }});
    }
    template <class E>
    void Add(std::vector<E>& list) {
        if (list.empty() && growEmptyLists_) list.emplace_back();
        for (E& e : list) Add(e);
    }
    template <class E, std::size_t N>
    void Add(std::array<E, N>& list) {
        for (E& e : list) Add(e);
    }
    template <class S>
    requires requires(S& s, RefList& refs) { s.DeclareRefs(refs); }
    void Add(S& fields) { fields.DeclareRefs(*this); }
};

}  // namespace engine
