#pragma once

#include "IRyCRT.h"

// An owned host string. The host may refuse to make one; isValid() tells, and
// every operation on an invalid string does nothing.
class CRyString {
public:
    // An empty host string.
    explicit CRyString(IRyCRT* crt)
        : m_string(crt != nullptr ? crt->createEmptyString() : nullptr)
    {
    }

    // A host string holding text (up to its terminator).
    CRyString(IRyCRT* crt, const char* text, const char* file, int line)
        : m_string(crt != nullptr ? crt->createString(text != nullptr ? text : "", -1, file, line) : nullptr)
    {
    }

    ~CRyString()
    {
        if (m_string != nullptr) {
            m_string->release();
        }
    }

    CRyString(const CRyString&) = delete;
    CRyString& operator=(const CRyString&) = delete;

    bool isValid() const { return m_string != nullptr; }

    IRyCRTString* host() const { return m_string; }

    // Copies at most maximum bytes, the terminator included; an invalid string
    // yields an empty text.
    void copyTo(int maximum, char* buffer) const
    {
        if (buffer == nullptr || maximum <= 0) {
            return;
        }
        buffer[0] = '\0';
        if (m_string != nullptr) {
            m_string->copyTo(maximum, buffer);
        }
    }

private:
    IRyCRTString* m_string;
};
