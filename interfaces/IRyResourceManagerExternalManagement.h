#pragma once

#include "IRyCRT.h"
#include "IRyResourceManagerInterface.h"

#include <cstdint>

// How the host makes and feeds the texture resources of an external
// resource manager (interface id 2). Every resource gets a resource id that
// is unique in the library. Results are 0 on success and 1 on failure; an
// id that names no texture of this manager fails. The declaration order is
// the slot order.
class IRyResourceManagerExternalManagement : public IRyResourceManagerInterface {
public:
    enum { INTERFACE_ID = 2 };

    // A texture read from a 16- or 24-bit BMP file, again on every pixel read.
    virtual int createFileResource(const char* path, std::int32_t* resourceId) = 0;          // slot 1
    // A texture over a copy of width * height pixels of the given format.
    virtual int createDataResource(std::int32_t format, std::int32_t width, std::int32_t height,
                                   const void* pixels, std::int32_t* resourceId) = 0;        // slot 2
    virtual int setTexturePixels(std::int32_t resourceId, const void* pixels) = 0;           // slot 3
    virtual int reservedSlot4(std::int32_t unused) = 0;                                      // slot 4, answers 0
    virtual int getTextureFormat(std::int32_t resourceId, std::int32_t* format) = 0;         // slot 5
    virtual int getTextureSize(std::int32_t resourceId, std::int32_t* width, std::int32_t* height) = 0; // slot 6
    // The texture's pixels in its own format; a buffer smaller than the
    // whole texture gets as many leading bytes as it holds.
    virtual int getPixels(std::int32_t resourceId, void* buffer, std::int32_t bufferSize) = 0; // slot 7
    virtual int setTextureFilter(std::int32_t resourceId, std::int32_t filter) = 0;          // slot 8

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyResourceManagerExternalManagement* cast(IRyCRT* crt, IRyResourceManagerInterface* candidate)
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
        return static_cast<IRyResourceManagerExternalManagement*>(candidate);
    }

protected:
    IRyResourceManagerExternalManagement() : IRyResourceManagerInterface(INTERFACE_ID) {}
};
