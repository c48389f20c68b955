/*
 * Forwards a test's questions and orders to two owned objects, the host services and the table
 * store. Printed output, errors and misuses are read from the services' log, blocks from their
 * allocator, and strings, vectors and timers from their object records, while tables and cursors
 * are counted by the store. Allocations, table calls and timers each have their own fault counter,
 * so arming or clearing one leaves the others alone. Only the leak report draws on both objects at
 * once.
 */
#include "host/ReferenceHost.h"

#include "host/HostServices.h"
#include "host/TableStore.h"

#include <sstream>
#include <utility>

namespace qvethost {

ReferenceHost::ReferenceHost() : ReferenceHost(StoreOrder::modeFromEnvironment()) {}

ReferenceHost::ReferenceHost(StoreOrder::Mode order)
    : services_(std::make_unique<HostServices>()), tables_(std::make_unique<TableStore>(order))
{
}

// The table store goes first: it uses nothing of the services.
ReferenceHost::~ReferenceHost()
{
    // This is also the order implicit destruction would take, as tables_ is declared after
    // services_, but written out it survives a reordering of the members. Both types are
    // incomplete in the header, so the destructor has to be defined here.
    tables_.reset();
    services_.reset();
}

// The host keeps ownership of both interfaces; the pointers die with it and must not be deleted by
// the caller.
IRyCRT* ReferenceHost::services() { return services_.get(); }
IRyTableStore* ReferenceHost::tables() { return tables_.get(); }

const std::vector<std::string>& ReferenceHost::printed() const { return services_->log().printed(); }
std::string ReferenceHost::printedText() const { return services_->log().printedText(); }
void ReferenceHost::clearPrinted() { services_->log().clearPrinted(); }
const std::vector<ErrorReport>& ReferenceHost::errors() const { return services_->log().errors(); }
void ReferenceHost::clearErrors() { services_->log().clearErrors(); }
void ReferenceHost::setEcho(bool on) { services_->log().setEcho(on); }

std::vector<LiveBlock> ReferenceHost::liveBlocks() const { return services_->allocator().liveBlocks(); }
std::size_t ReferenceHost::liveBlockCount() const { return services_->allocator().liveBlockCount(); }
std::size_t ReferenceHost::liveStrings() const { return services_->objects().liveStrings(); }
std::size_t ReferenceHost::liveVectors() const { return services_->objects().liveVectors(); }
std::size_t ReferenceHost::liveTimers() const { return services_->objects().liveTimers(); }
std::size_t ReferenceHost::liveTables() const { return tables_->tableCount(); }
std::size_t ReferenceHost::openCursors() const { return tables_->openCursorCount(); }

std::string ReferenceHost::leakReport() const
{
    std::ostringstream report;
    for (const LiveBlock& block : liveBlocks())
        report << block.file << '(' << block.line << "): " << block.size << " bytes, pool " << block.pool << '\n';
    for (const std::string& line : services_->objects().describeLive())
        report << line << '\n';
    for (const std::string& line : tables_->describeOpen())
        report << line << '\n';
    return report.str();
}

const std::vector<std::string>& ReferenceHost::misuses() const { return services_->log().misuses(); }
void ReferenceHost::clearMisuses() { services_->log().clearMisuses(); }

long ReferenceHost::allocationCalls() const { return services_->allocator().faults().calls(); }
void ReferenceHost::failAllocation(long nth, bool andEveryAfter)
{
    services_->allocator().faults().failNth(nth, andEveryAfter);
}
void ReferenceHost::clearAllocationFailures() { services_->allocator().faults().clear(); }

long ReferenceHost::tableCalls() const { return tables_->faults().calls(); }
void ReferenceHost::failTableCall(long nth, bool andEveryAfter) { tables_->faults().failNth(nth, andEveryAfter); }
void ReferenceHost::clearTableFailures() { tables_->faults().clear(); }

long ReferenceHost::timerCalls() const { return services_->timerFaults().calls(); }
void ReferenceHost::failTimer(long nth, bool andEveryAfter) { services_->timerFaults().failNth(nth, andEveryAfter); }
void ReferenceHost::clearTimerFailures() { services_->timerFaults().clear(); }

void ReferenceHost::setClock(std::function<std::int64_t()> nanosecondsNow)
{
    // Whatever the function captures by reference must stay alive until another clock is set or
    // the host is gone.
    services_->clock().set(std::move(nanosecondsNow));
}

CRyDebugNode* ReferenceHost::debugRoot() const { return services_->storedDebugRoot(); }

TableStore& ReferenceHost::tableStore() { return *tables_; }

}  // namespace qvethost
