#pragma once

#include "BRyContextObserver.h"

class CRyWindow;

// The window's ear on the scene context of its main view: every notice sent
// to that context reaches the window's invalidation. Embedded in the window;
// the window attaches and detaches it.
class CRySceneContextObserver : public BRyContextObserver {
public:
    explicit CRySceneContextObserver(CRyWindow* window) : m_window(window) {}

    // Null notices and types outside 1..4 are ignored; type 0 is reported.
    int onNotify(int objectId, int contextId, const BRyNotifyReason* reason) override;

private:
    CRyWindow* m_window;
};
