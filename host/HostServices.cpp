/*
 * Implements the host's services as thin fronts over a tracked allocator, a log, an object tracker
 * and a clock. Memory calls go to the allocator with the caller's pool and source position, while
 * strings, vectors and timers are created with the shared object tracker. Bad arguments mostly
 * yield null, zero or an empty result; the vector calls also record a misuse in the log.
 */
#include "host/HostServices.h"

#include "host/HostString.h"
#include "host/HostTimer.h"
#include "host/HostVector.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvethost {

HostServices::HostServices() : allocator_(log_) {}

HostServices::~HostServices() = default;

void* HostServices::alloc(std::size_t size, int pool, const char* file, int line)
{
    // The family passed here matches the one in free; allocBlock and freeBlock pair up on Block in
    // the same way.
    return allocator_.allocate(size, pool, file, line, TrackedAllocator::Family::Plain);
}

void* HostServices::realloc(void* block, std::size_t size, int pool, const char* file, int line)
{
    return allocator_.reallocate(block, size, pool, file, line);
}

void HostServices::free(void* block, int pool, const char* file, int line)
{
    allocator_.release(block, pool, file, line, TrackedAllocator::Family::Plain);
}

void* HostServices::allocBlock(std::size_t size, int pool, const char* file, int line)
{
    return allocator_.allocate(size, pool, file, line, TrackedAllocator::Family::Block);
}

void HostServices::freeBlock(void* block, int pool, const char* file, int line)
{
    allocator_.release(block, pool, file, line, TrackedAllocator::Family::Block);
}

int HostServices::strlen(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

char* HostServices::copyString(char* destination, const char* source, int maximum)
{
    if (!destination || maximum <= 0)
        return destination;
    // The maximum includes the terminator: with maximum 4, "abcdef" gives count 3, so "abc" is
    // copied and the zero lands at index 3. strnlen stops at that bound, so a longer source needs
    // no terminator within it.
    std::size_t count = source ? strnlen(source, static_cast<std::size_t>(maximum) - 1) : 0;
    // memmove: a caller shortening a text in place passes overlapping ranges.
    std::memmove(destination, source ? source : "", count);
    destination[count] = '\0';
    return destination;
}

const char* HostServices::strstr(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    return std::strstr(text, pattern);
}

int HostServices::formatString(char* destination, int size, const char* format, ...)
{
    // A null destination or negative size becomes size 0, which makes vsnprintf only measure.
    if (!destination || size < 0)
        size = 0;
    if (!format) {
        if (size > 0)
            destination[0] = '\0';
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(size > 0 ? destination : nullptr, static_cast<std::size_t>(size), format, arguments);
    va_end(arguments);
    // This is the untruncated length: "abcdef" into size 4 stores "abc" and returns 6. A negative
    // value means formatting failed.
    return length;
}

IRyCRTString* HostServices::createString(const char* text, int length, const char* file, int line)
{
    return new HostString(objects_, text, length, file, line);
}

IRyCRTString* HostServices::createEmptyString()
{
    return new HostString(objects_, "", -1, nullptr, 0);
}

IRyCRTVector* HostServices::createVector(IRyAutoVectorCB* callbacks, int elementSize)
{
    // The callbacks are dereferenced below, so null has to be turned away first.
    if (!callbacks || elementSize <= 0) {
        log_.misuse("createVector with " + std::string(callbacks ? "" : "no element callbacks and ") +
                    "element size " + std::to_string(elementSize));
        return nullptr;
    }
    return new HostVector(objects_, log_, *callbacks, static_cast<std::size_t>(elementSize));
}

void HostServices::destroyVector(IRyCRTVector* vector)
{
    if (!vector)
        return;
    // The lookup goes by address alone, so a foreign pointer is reported instead of deleted.
    HostVector* own = objects_.findVector(vector);
    if (!own) {
        log_.misuse("destroyVector of a vector this host does not hold");
        return;
    }
    delete own;
}

void HostServices::printf(const char* format, ...)
{
    if (!format) {
        log_.print(std::string());
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // The measuring pass uses up its argument list, so it works on a copy and leaves the original
    // for the second pass.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The extra byte is for the terminator, which falls on the string's own closing zero. When
        // length is zero or negative this is skipped and an empty text is logged.
        std::vsnprintf(&text[0], text.size() + 1, format, arguments);
    }
    va_end(arguments);
    log_.print(std::move(text));
}

void HostServices::error(const char* file, int line) { log_.error(file, line); }

void HostServices::getTime(RyTimeStamp* stamp)
{
    if (stamp)
        *stamp = clock_.now();
}

double HostServices::elapsed(const RyTimeStamp* earlier, const RyTimeStamp* later)
{
    if (!earlier || !later)
        return 0.0;
    // Stamps hold the clock's nanoseconds, so a difference of 2500000000 gives 2.5 seconds.
    return static_cast<double>(*later - *earlier) * 1e-9;
}

IRyCRTTimer* HostServices::createTimer()
{
    // Each request counts towards the fault schedule, so an armed one makes the chosen call return
    // null before any timer exists.
    if (timerFaults_.nextCallFails()) {
        return nullptr;
    }
    return new HostTimer(objects_, clock_);
}

}  // namespace qvethost
