#pragma once

#include "IRyCRT.h"
#include "host/FaultSchedule.h"
#include "host/HostClock.h"
#include "host/HostLog.h"
#include "host/HostObjectTracker.h"
#include "host/TrackedAllocator.h"

namespace qvethost {

// The reference implementation of IRyCRT: tracked memory, recorded output and
// error reports, host strings, vectors and timers, time stamps and the debug
// root. Null arguments are answered with the neutral result of each
// operation (empty text, no match, nothing written) rather than a crash.
class HostServices final : public IRyCRT {
public:
    HostServices();
    ~HostServices() override;
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    void* alloc(std::size_t size, int pool, const char* file, int line) override;
    void* realloc(void* block, std::size_t size, int pool, const char* file, int line) override;
    void free(void* block, int pool, const char* file, int line) override;
    void* allocBlock(std::size_t size, int pool, const char* file, int line) override;
    void freeBlock(void* block, int pool, const char* file, int line) override;
    int strlen(const char* text) override;
    char* copyString(char* destination, const char* source, int maximum) override;
    const char* strstr(const char* text, const char* pattern) override;
    // Answers what vsnprintf answers: the length the full text would have.
    int formatString(char* destination, int size, const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    IRyCRTString* createString(const char* text, int length, const char* file, int line) override;
    IRyCRTString* createEmptyString() override;
    IRyCRTVector* createVector(IRyAutoVectorCB* callbacks, int elementSize) override;
    void destroyVector(IRyCRTVector* vector) override;
    void printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void error(const char* file, int line) override;
    // Stamps are nanoseconds of the host clock.
    void getTime(RyTimeStamp* stamp) override;
    double elapsed(const RyTimeStamp* earlier, const RyTimeStamp* later) override;
    IRyCRTTimer* createTimer() override;
    CRyDebugNode* debugRoot() override { return debugRoot_; }
    void setDebugRoot(CRyDebugNode* node) override { debugRoot_ = node; }

    HostLog& log() { return log_; }
    const HostLog& log() const { return log_; }
    TrackedAllocator& allocator() { return allocator_; }
    const TrackedAllocator& allocator() const { return allocator_; }
    const HostObjectTracker& objects() const { return objects_; }
    HostClock& clock() { return clock_; }
    // Decides which createTimer calls answer no timer.
    FaultSchedule& timerFaults() { return timerFaults_; }
    const FaultSchedule& timerFaults() const { return timerFaults_; }
    CRyDebugNode* storedDebugRoot() const { return debugRoot_; }

private:
    // Declared in the order they must be built: the objects hold references
    // to the log and the clock, and are reclaimed before those go.
    HostLog log_;
    HostClock clock_;
    TrackedAllocator allocator_;
    HostObjectTracker objects_;
    FaultSchedule timerFaults_;
    CRyDebugNode* debugRoot_ = nullptr;
};

}  // namespace qvethost
