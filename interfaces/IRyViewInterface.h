#pragma once

#include <cstdint>

// Interface type codes a view answers in getInterface. A type the view does
// not serve yields null.
enum RyViewInterfaceType {
    RY_VIEW_INTERFACE_SCREEN = 1,        // IRyViewInterfaceScreen, every view
    RY_VIEW_INTERFACE_EXTERNAL_INIT = 2, // IRyViewInterfaceExternalInit, external view
    RY_VIEW_INTERFACE_EVENT_HANDLER = 3, // IRyViewEventHandler the host pushes events into, external view
    RY_VIEW_INTERFACE_EVENT_SINK = 4,    // IRyViewInterfaceEventSink, every view
    RY_VIEW_INTERFACE_WIN32 = 5,         // IRyViewInterfaceWin32, Win32 view
    RY_VIEW_INTERFACE_BITMAP_WIN32 = 6   // IRyViewInterfaceBitmapWin32, bitmap view
};

// The base of the typed interfaces a view hands out. The interface id
// follows the table of operations; callers verify it with the cast of the
// interface they expect. Interfaces that belong to a view keep a pointer to
// it in the derived class, after the id.
class IRyViewInterface {
public:
    virtual ~IRyViewInterface() {}  // slot 0

    int interfaceType() const { return m_interfaceType; }

protected:
    explicit IRyViewInterface(int interfaceType) : m_interfaceType(interfaceType) {}

private:
    std::int32_t m_interfaceType;
};
