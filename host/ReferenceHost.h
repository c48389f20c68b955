#pragma once

#include "IRyCRT.h"
#include "IRyTableStore.h"
#include "host/HostLog.h"
#include "host/StoreOrder.h"
#include "host/TrackedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRyDebugNode;

namespace qvethost {

class HostServices;
class TableStore;

// A complete host for the library: the services (IRyCRT) and the table store
// (IRyTableStore) a host application hands to initializeQvet, instrumented so
// that tests can read what the library printed and reported, see which
// memory, strings, vectors, timers, tables and cursors it still holds, and
// make allocations and store calls fail on purpose.
//
// The host must outlive the library's use of it; whatever the library still
// holds when the host goes is reclaimed with it.
class ReferenceHost {
public:
    using ErrorReport = qvethost::ErrorReport;
    using LiveBlock = qvethost::LiveBlock;

    // The table store keeps the order QVET_TABLE_STORE selects
    // (StoreOrder::modeFromEnvironment), or the one given.
    ReferenceHost();
    explicit ReferenceHost(StoreOrder::Mode order);
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    IRyCRT* services();
    IRyTableStore* tables();

    // Output: one entry per IRyCRT::printf call, already formatted.
    const std::vector<std::string>& printed() const;
    std::string printedText() const;
    void clearPrinted();
    const std::vector<ErrorReport>& errors() const;
    void clearErrors();
    // Echo printf output, error reports and misuses to stderr. On by default
    // only when stderr is a terminal.
    void setEcho(bool on);

    // Blocks from alloc, realloc and allocBlock not yet given back, oldest first.
    std::vector<LiveBlock> liveBlocks() const;
    std::size_t liveBlockCount() const;
    std::size_t liveStrings() const;
    std::size_t liveVectors() const;
    std::size_t liveTimers() const;
    // Tables not destroyed and cursors not closed.
    std::size_t liveTables() const;
    std::size_t openCursors() const;
    // One line per live block ("file(line): size bytes, pool N"), then one per
    // live string, vector and timer, then the open tables and cursors.
    std::string leakReport() const;
    // Wrong frees and other abuses of host services, recorded instead of
    // crashing: unknown block, double free, wrong pool, free/freeBlock mix-up,
    // vector indexes out of range, unknown vectors.
    const std::vector<std::string>& misuses() const;
    void clearMisuses();

    // Fault injection. Counts are 1-based from the call: failAllocation(1)
    // makes the next allocation fail; with andEveryAfter every later one too.
    long allocationCalls() const;
    void failAllocation(long nth, bool andEveryAfter = false);
    void clearAllocationFailures();
    long tableCalls() const;
    // The failing call answers its failure value (0 handle, non-zero code)
    // and changes nothing.
    void failTableCall(long nth, bool andEveryAfter = false);
    void clearTableFailures();
    // A refused createTimer answers no timer, as a host without stopwatches
    // does.
    long timerCalls() const;
    void failTimer(long nth, bool andEveryAfter = false);
    void clearTimerFailures();

    // IRyCRT::getTime stamps and timers read this clock, in nanoseconds; an
    // empty function restores std::chrono::steady_clock.
    void setClock(std::function<std::int64_t()> nanosecondsNow);

    CRyDebugNode* debugRoot() const;

    // The concrete store, for tests that look at record layouts and row
    // counts.
    TableStore& tableStore();

private:
    std::unique_ptr<HostServices> services_;
    std::unique_ptr<TableStore> tables_;
};

}  // namespace qvethost
