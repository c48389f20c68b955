#include "platform/core/HandleTable.h"

#include <atomic>

namespace qvet::platform {

std::uintptr_t allocateHandleValue()
{
    // Steps of 4 keep the values looking like aligned pointers in traces.
    static std::atomic<std::uintptr_t> next{0x10000};
    return next.fetch_add(4);
}

} // namespace qvet::platform
