#pragma once

#include "BRyResource.h"
#include "IRyCRT.h"

#include <cstdint>

// A texture resource (interface id 1), as the texture manager reads it.
// Formats: 1 two bytes per pixel, 2 red, green, blue, 3 red, green, blue,
// alpha; 0 marks an unusable texture. Results are 0 on success, 1 on
// failure. The declaration order is the slot order.
class IRyResourceTexture : public BRyResource {
public:
    enum { INTERFACE_ID = 1 };
    enum { DEFAULT_FILTER = 2 };

    virtual int getTextureSize(std::int32_t* width, std::int32_t* height) = 0;   // slot 1
    virtual int getTextureFormat(std::int32_t* format) = 0;                      // slot 2
    virtual int getTextureFilter(std::int32_t* filter) = 0;                      // slot 3
    virtual int setTextureFilter(std::int32_t filter) = 0;                       // slot 4
    // Converts the pixels into buffer, which holds width * height pixels of
    // the wanted format, rows bottom-up. A wanted format other than 1 to 3
    // writes nothing.
    virtual int getTexturePixels(std::int32_t wantedFormat, std::int32_t width, std::int32_t height,
                                 void* buffer) = 0;                              // slot 5
    // Replaces the pixels (same size and format) and raises the change count.
    virtual int setTexturePixels(const void* pixels) = 0;                        // slot 6
    // Differs from the last value read whenever the pixels were replaced
    // since, so that an uploaded copy is known to be stale.
    virtual int getTextureChangeCount(std::int32_t* count) = 0;                  // slot 7

    // Null for null; the texture when the resource's id is 1; otherwise an
    // error report here and null.
    static IRyResourceTexture* cast(IRyCRT* crt, BRyResource* candidate)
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
        return static_cast<IRyResourceTexture*>(candidate);
    }

protected:
    IRyResourceTexture() : BRyResource(INTERFACE_ID) {}
};
