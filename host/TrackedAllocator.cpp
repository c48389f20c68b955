#include "host/TrackedAllocator.h"

#include "host/HostLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace qvethost {

namespace {

// Fresh memory is filled with this pattern so that code relying on zeroed
// allocations fails in tests instead of by luck.
constexpr unsigned char kFreshFill = 0xCD;

const char* familyAllocator(TrackedAllocator::Family family)
{
    return family == TrackedAllocator::Family::Plain ? "alloc" : "allocBlock";
}

const char* familyRelease(TrackedAllocator::Family family)
{
    return family == TrackedAllocator::Family::Plain ? "free" : "freeBlock";
}

std::string position(const char* file, int line)
{
    std::ostringstream text;
    text << (file ? file : "?") << '(' << line << ')';
    return text.str();
}

}  // namespace

TrackedAllocator::TrackedAllocator(HostLog& log) : log_(log) {}

TrackedAllocator::~TrackedAllocator()
{
    for (auto& entry : live_)
        std::free(const_cast<void*>(entry.first));
}

void* TrackedAllocator::allocate(std::size_t size, int pool, const char* file, int line, Family family)
{
    if (faults_.nextCallFails())
        return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        return nullptr;
    std::memset(block, kFreshFill, size);
    remember(block, Record{size, pool, file ? file : "", line, family, nextSerial_++});
    return block;
}

void* TrackedAllocator::reallocate(void* block, std::size_t size, int pool, const char* file, int line)
{
    if (!block)
        return allocate(size, pool, file, line, Family::Plain);
    if (faults_.nextCallFails())
        return nullptr;
    Record* record = checkReturned(block, pool, file, line, Family::Plain, "realloc");
    if (!record)
        return nullptr;
    // A zero size keeps a block: answering null here would read as a failure
    // while the old block had already gone.
    void* moved = std::realloc(block, size == 0 ? 1 : size);
    if (!moved)
        return nullptr;
    if (size > record->size)
        std::memset(static_cast<unsigned char*>(moved) + record->size, kFreshFill, size - record->size);

    Record updated = *record;
    updated.size = size;
    updated.file = file ? file : "";
    updated.line = line;
    if (moved != block) {
        live_.erase(block);
        departed_[block] = Departure{updated.file, line, true};
    }
    remember(moved, std::move(updated));
    return moved;
}

void TrackedAllocator::release(void* block, int pool, const char* file, int line, Family family)
{
    if (!block)
        return;
    if (!checkReturned(block, pool, file, line, family, familyRelease(family)))
        return;
    live_.erase(block);
    departed_[block] = Departure{file ? file : "", line, false};
    std::free(block);
}

std::vector<LiveBlock> TrackedAllocator::liveBlocks() const
{
    std::vector<std::pair<std::uint64_t, LiveBlock>> ordered;
    ordered.reserve(live_.size());
    for (const auto& entry : live_) {
        const Record& record = entry.second;
        ordered.push_back({record.serial, LiveBlock{entry.first, record.size, record.pool, record.file, record.line}});
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LiveBlock> blocks;
    blocks.reserve(ordered.size());
    for (auto& entry : ordered)
        blocks.push_back(std::move(entry.second));
    return blocks;
}

TrackedAllocator::Record* TrackedAllocator::checkReturned(const void* block, int pool, const char* file,
                                                          int line, Family family, const char* operation)
{
    std::ostringstream problem;
    auto found = live_.find(block);
    if (found == live_.end()) {
        auto gone = departed_.find(block);
        if (gone == departed_.end()) {
            problem << operation << " of unknown block " << block << " at " << position(file, line);
        } else {
            problem << operation << " of block " << block << " at " << position(file, line)
                    << ": double free, the block was already "
                    << (gone->second.moved ? "moved by realloc" : "freed") << " at "
                    << position(gone->second.file.c_str(), gone->second.line);
        }
        log_.misuse(problem.str());
        return nullptr;
    }
    Record& record = found->second;
    if (record.family != family) {
        problem << operation << " of block " << block << " at " << position(file, line)
                << ": the block came from " << familyAllocator(record.family) << " at "
                << position(record.file.c_str(), record.line) << " and goes back through "
                << familyRelease(record.family);
        log_.misuse(problem.str());
        return nullptr;
    }
    if (record.pool != pool) {
        problem << operation << " of block " << block << " at " << position(file, line)
                << " with pool " << pool << ": the block was allocated with pool " << record.pool
                << " at " << position(record.file.c_str(), record.line);
        log_.misuse(problem.str());
        return nullptr;
    }
    return &record;
}

void TrackedAllocator::remember(void* block, Record record)
{
    // The C heap hands freed addresses out again; such an address is a new
    // block, no longer a freed one.
    departed_.erase(block);
    live_[block] = std::move(record);
}

}  // namespace qvethost
