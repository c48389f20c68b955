#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/kernel32.h"

namespace qvet::platform {

// For the clipboard and the test hooks: the bytes of a live global block,
// without locking it; null for anything else.
const std::uint8_t* globalBlockBytes(HGLOBAL block, std::size_t* size);
bool isGlobalBlock(HGLOBAL block);

} // namespace qvet::platform
