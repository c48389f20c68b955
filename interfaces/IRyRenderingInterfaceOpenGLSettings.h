#pragma once

#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

#include <cstdint>

// The host's handle on how an OpenGL rendering-device context draws: the
// background (one colour, or a grid of colours shaded between its points),
// antialiasing, the outline of every redrawn region, the pixel-format
// switches "Hardware", "Double buffer" and "Partial updates" (changing one
// rebinds the context to its view at once), "Preemptive updates", and the
// statistics of the last executed frame.
//
// Every operation answers 0 unless said otherwise; getters write only their
// out-parameter. Interface id 8. The declaration order is the slot order.
class IRyRenderingInterfaceOpenGLSettings : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = TYPE_OPENGL_SETTINGS };

    // colour: the bytes R, G, B, A in memory order. Makes the background
    // one pixel of that colour.
    virtual int setBackgroundColor(const std::uint32_t* colour) = 0;                     // slot 1
    // The first pixel of the background, whatever its size.
    virtual int getBackgroundColor(std::uint32_t* colour) = 0;                           // slot 2
    // width x height pixels of four bytes R, G, B, A, row after row. 1, and
    // the old background kept, when the copy cannot be made.
    virtual int setBackgroundImage(int width, int height, const std::uint8_t* pixels) = 0; // slot 3
    virtual int setAntialiasing(bool on) = 0;                                            // slot 4
    virtual int getAntialiasing(bool* on) = 0;                                           // slot 5
    virtual int setShowRegions(bool on) = 0;                                             // slot 6
    virtual int getShowRegions(bool* on) = 0;                                            // slot 7
    virtual int setHardware(bool on) = 0;                                                // slot 8
    virtual int getHardware(bool* on) = 0;                                               // slot 9
    virtual int setDoubleBuffer(bool on) = 0;                                            // slot 10
    virtual int getDoubleBuffer(bool* on) = 0;                                           // slot 11
    virtual int setPartialUpdates(bool on) = 0;                                          // slot 12
    virtual int getPartialUpdates(bool* on) = 0;                                         // slot 13
    virtual int setPreemptiveUpdates(bool on) = 0;                                       // slot 14
    virtual int getPreemptiveUpdates(bool* on) = 0;                                      // slot 15
    // Counts and times of the last region drawn in the last executed frame;
    // collection and execution seconds span the whole frame.
    virtual int getStatistics(int* objects, int* reserved, int* lines, int* triangles,
                              double* collectionSeconds, double* executionSeconds, double* lineTime,
                              double* triangleTime, double* setupTime, double* edgeListTime,
                              double* meshTime, double* materialTime) = 0;               // slot 16
    // Rebinds the view with the pixel-format switches and publishes the
    // switches.
    virtual int applySettings() = 0;                                                     // slot 17
    // Told after antialiasing or the region outline changed.
    virtual int settingsChanged() = 0;                                                   // slot 18

    // Null for null; the interface when its id is 8; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceOpenGLSettings* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceOpenGLSettings*>(candidate);
    }

protected:
    IRyRenderingInterfaceOpenGLSettings() : IRyRenderingInterface(INTERFACE_ID) {}
};
