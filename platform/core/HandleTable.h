#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qvet::platform {

// The next handle value of the process. Values come from one counter for
// every kind of handle, so a handle is never reused and one kind never
// passes for another. They start above 0xFFFF, clear of atoms, resource
// ids and the small pseudo-handles such as (HBRUSH)(COLOR_WINDOW + 1).
std::uintptr_t allocateHandleValue();

// Objects of one kind by handle. The table shares ownership with whoever
// looks an object up, so an object removed while in use lives until its
// last user lets go, while its handle fails from the moment of removal.
template <class Object>
class HandleTable {
public:
    std::uintptr_t add(std::shared_ptr<Object> object)
    {
        const std::uintptr_t handle = allocateHandleValue();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_objects.emplace(handle, std::move(object));
        return handle;
    }

    // Registers an object under a handle allocated beforehand.
    void insert(std::uintptr_t handle, std::shared_ptr<Object> object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_objects[handle] = std::move(object);
    }

    std::shared_ptr<Object> find(std::uintptr_t handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_objects.find(handle);
        return found == m_objects.end() ? nullptr : found->second;
    }

    template <class Handle>
    std::shared_ptr<Object> find(Handle handle) const
    {
        return find(reinterpret_cast<std::uintptr_t>(handle));
    }

    std::shared_ptr<Object> remove(std::uintptr_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_objects.find(handle);
        if (found == m_objects.end()) {
            return nullptr;
        }
        std::shared_ptr<Object> object = std::move(found->second);
        m_objects.erase(found);
        return object;
    }

    template <class Handle>
    std::shared_ptr<Object> remove(Handle handle)
    {
        return remove(reinterpret_cast<std::uintptr_t>(handle));
    }

    // The live objects in handle order, that is in order of creation.
    std::vector<std::pair<std::uintptr_t, std::shared_ptr<Object>>> snapshot() const
    {
        std::vector<std::pair<std::uintptr_t, std::shared_ptr<Object>>> objects;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            objects.assign(m_objects.begin(), m_objects.end());
        }
        std::sort(objects.begin(), objects.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        return objects;
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_objects.size();
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> m_objects;
};

template <class Handle>
Handle toHandle(std::uintptr_t value)
{
    return reinterpret_cast<Handle>(value);
}

inline std::uintptr_t handleValue(const void* handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

} // namespace qvet::platform
