#pragma once

#include "CRyAutoVector.h"
#include "IRyCRT.h"
#include "RyPlacement.h"

// The owned list of a draw request's regions or of a region's layers:
// elements made in host blocks (each built with (crt, pool)), appended in
// order, deleted the last first. Asking for the last element of an empty
// list is an error of the caller: it is reported at the caller's file and
// line and answered with a fallback element that the list owns until clear,
// so that the caller's writes go somewhere harmless.
template <class T>
class RyOwnedList {
public:
    RyOwnedList(IRyCRT* crt, int pool) : m_elements(crt), m_fallback(nullptr), m_crt(crt), m_pool(pool) {}
    ~RyOwnedList() { clear(); }

    RyOwnedList(const RyOwnedList&) = delete;
    RyOwnedList& operator=(const RyOwnedList&) = delete;

    bool isValid() const { return m_elements.isValid(); }
    int size() const { return m_elements.size(); }

    // Null outside 0..size()-1.
    T* at(int i) const
    {
        T* const* element = m_elements.at(i);
        return element != nullptr ? *element : nullptr;
    }

    // A new element appended; null with an error report when the host
    // refuses it.
    T* add()
    {
        T* element = ryPlacementNew<T>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
        if (element == nullptr) {
            report(__FILE__, __LINE__);
            return nullptr;
        }
        const int before = m_elements.size();
        m_elements.add(element, __FILE__, __LINE__);
        if (m_elements.size() != before + 1) {
            report(__FILE__, __LINE__);
            ryPlacementDelete(m_crt, element, m_pool, __FILE__, __LINE__);
            return nullptr;
        }
        return element;
    }

    // The last element; with none, an error report at file and line and the
    // fallback, the same one until clear. Null only when the host refuses
    // memory for the fallback.
    T* last(const char* file, int line)
    {
        const int count = m_elements.size();
        if (count > 0) {
            return at(count - 1);
        }
        report(file, line);
        if (m_fallback == nullptr) {
            m_fallback = ryPlacementNew<T>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
        }
        return m_fallback;
    }

    // Deletes the elements, the last first, and the fallback.
    void clear()
    {
        for (int i = m_elements.size() - 1; i >= 0; --i) {
            ryPlacementDelete(m_crt, at(i), m_pool, __FILE__, __LINE__);
        }
        m_elements.clear();
        ryPlacementDelete(m_crt, m_fallback, m_pool, __FILE__, __LINE__);
        m_fallback = nullptr;
    }

private:
    void report(const char* file, int line)
    {
        if (m_crt != nullptr) {
            m_crt->error(file, line);
        }
    }

    CRyAutoVector<T*> m_elements;
    T* m_fallback;
    IRyCRT* m_crt;
    int m_pool;
};
