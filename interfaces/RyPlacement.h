#pragma once

#include "IRyCRT.h"

#include <new>
#include <type_traits>
#include <utility>

// Objects live in blocks of the host allocator. Constructors cannot throw, so
// a class whose constructor may be refused a host resource answers
// isValid() == false; such an object is destroyed again and its block goes
// back with the same pool, file and line as its allocation.

namespace ryplacement {

template <class T, class = void>
struct HasIsValid : std::false_type {};

template <class T>
struct HasIsValid<T, decltype(void(std::declval<const T&>().isValid()))> : std::true_type {};

} // namespace ryplacement

template <class T, class... Args>
T* ryPlacementNew(IRyCRT* crt, int pool, const char* file, int line, Args&&... args)
{
    if (crt == nullptr) {
        return nullptr;
    }
    void* block = crt->alloc(sizeof(T), pool, file, line);
    if (block == nullptr) {
        return nullptr;
    }
    T* object = new (block) T(std::forward<Args>(args)...);
    if constexpr (ryplacement::HasIsValid<T>::value) {
        if (!object->isValid()) {
            object->~T();
            crt->free(block, pool, file, line);
            return nullptr;
        }
    }
    return object;
}

// Runs the destructor without freeing, then returns the block to the host.
// A polymorphic object is destroyed through its virtual destructor and the
// block given back is that of the whole object, wherever T lies inside it.
template <class T>
void ryPlacementDelete(IRyCRT* crt, T* object, int pool, const char* file, int line)
{
    if (crt == nullptr || object == nullptr) {
        return;
    }
    void* block = object;
    if constexpr (std::is_polymorphic<T>::value) {
        block = dynamic_cast<void*>(object);
    }
    object->~T();
    crt->free(block, pool, file, line);
}
