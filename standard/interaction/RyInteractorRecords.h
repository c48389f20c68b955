#pragma once

#include "IRyCRT.h"

#include <cstddef>
#include <cstdint>

// A window attached to an interactor, as a row of the interactor's window
// table: the window, the last mouse position in it, its flags and the time
// of its previous navigation step.
#pragma pack(push, 1)
struct interactorwindowrecord_t {
    enum { FLAG_ACTIVE = 1 };

    std::int32_t windowId;
    std::int32_t mouseX;
    std::int32_t mouseY;
    std::int32_t flags;
    RyTimeStamp stamp; // an IRyCRT::getTime value, kept as 8 bytes
};
#pragma pack(pop)

// Its columns; the time stamp is a byte field of the stamp's size.
extern const int kInteractorWindowColumns[];
// The table description.
extern const int kInteractorWindowTable[2];
