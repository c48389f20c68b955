#pragma once

#include "IRyCRT.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// A growing array of plain records in one block of the host allocator, as
// the templates keep their triangles, textured triangles and lines. It
// grows by whole steps through the host's reallocation, with every size
// worked out in size_t so that no count wraps on 32-bit builds; a refused
// growth leaves the array as it was.
template <class Record>
class RyRecordArray {
    static_assert(std::is_trivially_copyable<Record>::value, "records are moved by reallocation");

public:
    RyRecordArray() = default;
    RyRecordArray(const RyRecordArray&) = delete;
    RyRecordArray& operator=(const RyRecordArray&) = delete;

    // Room for more records beyond the count, in whole steps; false (and
    // nothing changed) when the host refuses or the size has no int32 count.
    bool reserve(IRyCRT* crt, int pool, std::size_t more, int step, const char* file, int line)
    {
        const std::size_t needed = static_cast<std::size_t>(m_count) + more;
        if (needed <= static_cast<std::size_t>(m_capacity)) {
            return true;
        }
        const std::size_t steps = (needed + static_cast<std::size_t>(step) - 1) / static_cast<std::size_t>(step);
        const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
        if (crt == nullptr || steps > limit / static_cast<std::size_t>(step) ||
            steps * static_cast<std::size_t>(step) > std::numeric_limits<std::size_t>::max() / sizeof(Record)) {
            return false;
        }
        const std::size_t capacity = steps * static_cast<std::size_t>(step);
        void* grown = crt->realloc(m_records, capacity * sizeof(Record), pool, file, line);
        if (grown == nullptr) {
            return false;
        }
        m_records = static_cast<Record*>(grown);
        m_capacity = static_cast<std::int32_t>(capacity);
        return true;
    }

    // Only after reserve made room.
    void append(const Record& record) { m_records[m_count++] = record; }
    // Drops the records from count on.
    void truncate(int count) { m_count = count < m_count ? count : m_count; }

    void release(IRyCRT* crt, int pool, const char* file, int line)
    {
        if (m_records != nullptr && crt != nullptr) {
            crt->free(m_records, pool, file, line);
        }
        m_records = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    Record* data() { return m_records; }
    const Record* data() const { return m_records; }
    Record& operator[](int i) { return m_records[i]; }
    const Record& operator[](int i) const { return m_records[i]; }

private:
    Record* m_records = nullptr;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
};
