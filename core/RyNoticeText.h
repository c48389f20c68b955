#pragma once

#include <cstdio>

// Notices carry the name of the operation that caused them in a field of
// 256 bytes: at most 255 characters, always terminated.
enum { RY_NOTICE_TEXT_SIZE = 256 };

inline void copyNoticeText(char (&field)[RY_NOTICE_TEXT_SIZE], const char* text)
{
    std::snprintf(field, sizeof field, "%s", text != nullptr ? text : "");
}
