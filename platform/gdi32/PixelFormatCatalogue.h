#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/gdi32.h"

namespace qvet::platform {

class DeviceContext;

using PixelFormatList = std::vector<PIXELFORMATDESCRIPTOR>;

// The pixel formats DCs offer, numbered from 1.
//
// The default list is made so that every combination of settings the
// library's format choice can ask for finds a format: accelerated window
// formats (double buffered with swap copy, with swap exchange, single
// buffered), the same three as generic formats, bitmap formats at 16, 24
// and 32 bits that cannot draw to a window, and an 8-bit palette format.
// Window formats are 32-bit RGBA; all have a 24-bit depth and 8-bit stencil
// buffer. Whatever a format says, GL draws into 8 bits per channel; a
// 16-bit DIB section gets its pixels converted when they are written back.
//
// Tests may replace the list for window DCs, memory DCs or one DC.
class PixelFormatCatalogue {
public:
    enum class Scope { AllDeviceContexts, WindowDeviceContexts, MemoryDeviceContexts };

    static PixelFormatCatalogue& instance();
    static const PixelFormatList& defaults();

    std::shared_ptr<const PixelFormatList> formatsFor(const DeviceContext& dc) const;
    void install(Scope scope, PixelFormatList formats);
    void reset();

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const PixelFormatList> m_windowFormats;
    std::shared_ptr<const PixelFormatList> m_memoryFormats;
};

} // namespace qvet::platform
