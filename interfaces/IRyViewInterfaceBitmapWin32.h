#pragma once

#include "IRyCRT.h"
#include "IRyViewInterface.h"
#include "platform/win32/gdi32.h"

#include <cstdint>

// What the host asks of an off-screen view drawn into a DIB section
// (interface id 6). Results are 0 for done, 1 for refused; out-parameters
// are left untouched when a pointer is null and zeroed on other failures.
class IRyViewInterfaceBitmapWin32 : public IRyViewInterface {
public:
    enum { INTERFACE_ID = RY_VIEW_INTERFACE_BITMAP_WIN32 };

    // Both positive multiples of 32. Re-creates the bitmap (its pixels are
    // lost) and tells the registered handler the new size.
    virtual std::int32_t setSize(std::int32_t width, std::int32_t height) = 0;        // slot 1
    virtual std::int32_t getSize(std::int32_t* width, std::int32_t* height) = 0;      // slot 2
    // 16 (X1R5G5B5) or 24 (blue, green, red). Re-creates the bitmap.
    virtual std::int32_t setBitsPerPixel(std::int32_t bits) = 0;                      // slot 3
    virtual std::int32_t getBitsPerPixel(std::int32_t* bits) = 0;                     // slot 4
    // y counts from the top of the image.
    virtual std::int32_t getPixel(std::int32_t x, std::int32_t y, std::uint8_t* red, std::uint8_t* green,
                                  std::uint8_t* blue) = 0;                            // slot 5
    // A Windows BMP file of the bitmap's depth, rows bottom-up.
    virtual std::int32_t writeFile(const char* path) = 0;                             // slot 6
    // The image as CF_DIB, with a CF_TEXT note beside it.
    virtual std::int32_t copyToClipboard() = 0;                                       // slot 7
    // A full repaint through the registered handler (pre-emption allowed).
    virtual std::int32_t render() = 0;                                                // slot 8
    // The DIB section's memory and its bitmap information, both the view's.
    virtual std::int32_t getBits(void** pixels, BITMAPINFO** info) = 0;               // slot 9

    // Null for null; the interface when its id is 6; otherwise an error
    // report here and null.
    static IRyViewInterfaceBitmapWin32* cast(IRyCRT* crt, IRyViewInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyViewInterfaceBitmapWin32*>(candidate);
    }

protected:
    IRyViewInterfaceBitmapWin32() : IRyViewInterface(INTERFACE_ID) {}
};
