#pragma once

// The three functions libqvet.so exports. Everything else a host reaches
// through the interfaces of the objects these hand out.

#define QVET_EXPORT extern "C" __attribute__((visibility("default")))

QVET_EXPORT const char* getQvetVersion();
