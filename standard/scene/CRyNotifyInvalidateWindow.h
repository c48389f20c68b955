#pragma once

#include "IRyNotifyReasonInvalidateWindow.h"
#include "core/RyNoticeText.h"

// The window notice: the scene state of a scene context changed, so every
// window showing that context redraws all of it. The text is the name of the
// operation that changed the state. A setter builds it on its stack for one
// notification; observers must not keep the pointer.
class CRyNotifyInvalidateWindow : public IRyNotifyReasonInvalidateWindow {
public:
    explicit CRyNotifyInvalidateWindow(const char* text) { copyNoticeText(m_text, text); }

    const char* text() const override { return m_text; }

private:
    char m_text[RY_NOTICE_TEXT_SIZE];
};
