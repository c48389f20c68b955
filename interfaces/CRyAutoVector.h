#pragma once

#include "IRyAutoVectorCB.h"
#include "IRyCRT.h"

#include <new>
#include <type_traits>

// A vector of fixed-size elements kept in a host vector. The host calls back
// through IRyAutoVectorCB to construct, destroy and copy elements in its own
// storage. Scalars (ids, pointers) need no construction or destruction; other
// element types are built with their default constructor, so a type that
// wants its elements zeroed (CRyVector4d) says so in that constructor.
template <class T>
class CRyAutoVector : public IRyAutoVectorCB {
public:
    explicit CRyAutoVector(IRyCRT* crt)
        : m_crt(crt),
          m_vector(crt != nullptr ? crt->createVector(this, static_cast<int>(sizeof(T))) : nullptr)
    {
    }

    ~CRyAutoVector() override
    {
        if (m_vector != nullptr) {
            m_crt->destroyVector(m_vector);
        }
    }

    CRyAutoVector(const CRyAutoVector&) = delete;
    CRyAutoVector& operator=(const CRyAutoVector&) = delete;

    bool isValid() const { return m_vector != nullptr; }

    int size() const { return m_vector != nullptr ? m_vector->size() : 0; }

    // A pointer into the host's storage, valid until the vector changes; null
    // outside 0..size()-1.
    T* at(int index)
    {
        if (m_vector == nullptr || index < 0 || index >= m_vector->size()) {
            return nullptr;
        }
        return static_cast<T*>(m_vector->at(index));
    }

    const T* at(int index) const { return const_cast<CRyAutoVector*>(this)->at(index); }

    void add(const T& element, const char* file, int line)
    {
        if (m_vector != nullptr) {
            m_vector->pushBack(&element, file, line);
        }
    }

    void clear()
    {
        if (m_vector != nullptr) {
            m_vector->clear();
        }
    }

    void erase(int index)
    {
        if (m_vector != nullptr && index >= 0 && index < m_vector->size()) {
            m_vector->erase(index);
        }
    }

    // Erases the first element equal to value; nothing when none is.
    void remove(const T& value)
    {
        static_assert(std::is_scalar<T>::value, "remove compares ids and pointers only");
        const int count = size();
        for (int index = 0; index < count; ++index) {
            if (*static_cast<T*>(m_vector->at(index)) == value) {
                m_vector->erase(index);
                return;
            }
        }
    }

    void construct(void* element) override
    {
        if (!std::is_scalar<T>::value && element != nullptr) {
            new (element) T();
        }
    }

    void destroy(void* element) override
    {
        if (!std::is_trivially_destructible<T>::value && element != nullptr) {
            static_cast<T*>(element)->~T();
        }
    }

    void copy(void* destination, const void* source) override
    {
        if (destination != nullptr && source != nullptr) {
            *static_cast<T*>(destination) = *static_cast<const T*>(source);
        }
    }

private:
    IRyCRT* m_crt;
    IRyCRTVector* m_vector;
};
