#pragma once

#include <cstddef>
#include <cstdint>

class IRyAutoVectorCB;
class CRyDebugNode;

// The host services the library runs on: memory, strings, vectors, output,
// error reports, time and the debug root. Implemented by the host and handed
// to initializeQvet. The declaration order is the slot order hosts compiled
// elsewhere rely on; slots the library never calls keep their place.
//
// For authors of hosts:
// - Slot 0 of IRyCRT, IRyCRTString, IRyCRTVector and IRyCRTTimer (as of
//   IRyTableStore and IRyDebugObserver) is a virtual destructor. Declare it as
//   one, not as an ordinary virtual function: under the Itanium C++ ABI (GCC
//   and Clang on Linux) a virtual destructor fills two entries of the
//   operation table, so slot n (n >= 1) is entry n + 1, and a host that put
//   an ordinary function in slot 0 would have every later slot one entry off.
//   A host that builds the tables by hand lays slot 0 out as those two
//   entries.
// - Sizes of blocks (alloc, realloc, allocBlock) are std::size_t, as wide as
//   a pointer: 8 bytes on x86-64, 4 on i386. Every other size, length and
//   count (strlen, copyString, formatString, createString, createVector, the
//   vector's size and indexes) is a 32-bit int on both.
// - Records handed to the table store hold their fields without gaps; see
//   IRyTableStore.h.

// A host-owned text. Owned by CRyString.
class IRyCRTString {
public:
    virtual ~IRyCRTString() {}                                                   // slot 0
    virtual void reservedSlot1() {}                                              // slot 1
    virtual void release() = 0;                                                  // slot 2
    virtual void set(const char* text, int length, const char* file, int line) = 0;    // slot 3
    virtual void assign(const IRyCRTString* other) = 0;                          // slot 4
    virtual void append(const char* text, int length, const char* file, int line) = 0; // slot 5
    virtual void reservedSlot6() {}                                              // slot 6
    virtual void appendInt(int value) = 0;                                       // slot 7
    virtual void reservedSlot8() {}                                              // slot 8
    virtual void reservedSlot9() {}                                              // slot 9
    virtual void reservedSlot10() {}                                             // slot 10
    // Copies at most maximum bytes, the terminator included, into buffer.
    virtual void copyTo(int maximum, char* buffer) const = 0;                    // slot 11
};

// A host-owned vector of fixed-size elements handled through IRyAutoVectorCB.
// Owned by CRyAutoVector.
class IRyCRTVector {
public:
    virtual ~IRyCRTVector() {}                                                   // slot 0
    virtual void clear() = 0;                                                    // slot 1
    virtual void pushBack(const void* element, const char* file, int line) = 0;  // slot 2
    virtual int size() const = 0;                                                // slot 3
    // The element's storage; valid until the vector changes.
    virtual void* at(int index) = 0;                                             // slot 4
    virtual void erase(int index) = 0;                                           // slot 5
};

// A stopwatch: reset, then start/stop pairs, then elapsed after a stop.
class IRyCRTTimer {
public:
    virtual ~IRyCRTTimer() {}                                                    // slot 0
    virtual void reset() = 0;                                                    // slot 1
    virtual void start() = 0;                                                    // slot 2
    virtual void stop() = 0;                                                     // slot 3
    virtual double elapsed() const = 0;                                          // slot 4, seconds
    virtual void release() = 0;                                                  // slot 5
};

// An 8-byte time stamp whose meaning belongs to the host; compare stamps only
// through IRyCRT::elapsed.
typedef std::int64_t RyTimeStamp;

class IRyCRT {
public:
    virtual ~IRyCRT() {}                                                                  // slot 0
    virtual void* alloc(std::size_t size, int pool, const char* file, int line) = 0;      // slot 1
    virtual void* realloc(void* block, std::size_t size, int pool, const char* file, int line) = 0; // slot 2
    virtual void free(void* block, int pool, const char* file, int line) = 0;             // slot 3
    virtual void* allocBlock(std::size_t size, int pool, const char* file, int line) = 0; // slot 4
    virtual void freeBlock(void* block, int pool, const char* file, int line) = 0;        // slot 5
    virtual int strlen(const char* text) = 0;                                             // slot 6
    // Copies at most maximum bytes, always terminated when maximum > 0.
    virtual char* copyString(char* destination, const char* source, int maximum) = 0;     // slot 7
    virtual const char* strstr(const char* text, const char* pattern) = 0;                // slot 8
    // printf-style into destination, at most size bytes, terminated.
    virtual int formatString(char* destination, int size, const char* format, ...) = 0;   // slot 9
    // length -1: up to the terminator.
    virtual IRyCRTString* createString(const char* text, int length, const char* file, int line) = 0; // slot 10
    virtual IRyCRTString* createEmptyString() = 0;                                        // slot 11
    virtual IRyCRTVector* createVector(IRyAutoVectorCB* callbacks, int elementSize) = 0;  // slot 12
    virtual void destroyVector(IRyCRTVector* vector) = 0;                                 // slot 13
    virtual void reservedSlot14() {}                                                      // slot 14
    virtual void printf(const char* format, ...) = 0;                                     // slot 15
    virtual void reservedSlot16() {}                                                      // slot 16
    // Records a failure at the given source position and returns.
    virtual void error(const char* file, int line) = 0;                                   // slot 17
    virtual void getTime(RyTimeStamp* stamp) = 0;                                         // slot 18
    // Seconds from earlier to later.
    virtual double elapsed(const RyTimeStamp* earlier, const RyTimeStamp* later) = 0;     // slot 19
    virtual void reservedSlot20() {}                                                      // slot 20
    virtual void reservedSlot21() {}                                                      // slot 21
    virtual void reservedSlot22() {}                                                      // slot 22
    virtual IRyCRTTimer* createTimer() = 0;                                               // slot 23
    // The node last passed to setDebugRoot.
    virtual CRyDebugNode* debugRoot() = 0;                                                // slot 24
    virtual void setDebugRoot(CRyDebugNode* node) = 0;                                    // slot 25
};
