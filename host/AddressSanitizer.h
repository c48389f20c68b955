#pragma once

// Marks memory the host keeps for reuse as unusable while it is free, so
// that the address sanitizer catches a use after free in its pools as it
// would in the C heap. Without the sanitizer the marks cost nothing.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QVET_POISON(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define QVET_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define QVET_POISON(address, bytes) ((void)(address), (void)(bytes))
#define QVET_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif
