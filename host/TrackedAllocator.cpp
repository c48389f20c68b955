#include "host/TrackedAllocator.h"

#include "host/AddressSanitizer.h"
#include "host/HostLog.h"

#include <cstring>
#include <limits>
#include <optional>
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

// Header check words: a header is taken as one only when its check word is
// one of these mixed with its own address, which arbitrary data in front of
// a pointer the caller made up does not match. They differ in both halves,
// so that they stay apart where a pointer has 32 bits.
constexpr std::uintptr_t kLive = static_cast<std::uintptr_t>(0x6c6976656c697665ULL);
constexpr std::uintptr_t kDeparted = static_cast<std::uintptr_t>(0x676f6e65676f6e65ULL);
static_assert(kLive != kDeparted, "live and departed headers must be told apart");

std::uintptr_t addressOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Under the address sanitizer every block is followed by bytes marked
// unusable, as the C heap's own blocks are, so that a write past a block's
// end is caught instead of landing in the next block's header.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kRedZone = 16;
#else
constexpr std::size_t kRedZone = 0;
#endif

}  // namespace

TrackedAllocator::TrackedAllocator(HostLog& log) : log_(log) {}

// The arena releases every slot, live or not.
TrackedAllocator::~TrackedAllocator() = default;

TrackedAllocator::Header* TrackedAllocator::headerOf(const void* block) const
{
    std::uintptr_t at = addressOf(block);
    if (at % BlockArena::kAlignment != 0 || at < sizeof(Header))
        return nullptr;
    std::uintptr_t headerAt = at - sizeof(Header);
    if (arena_.inChunk(block, sizeof(Header))) {
        // The address lies in the arena, so the bytes in front of it are the
        // arena's to read; whether they are a header their check word says.
        const void* candidate = reinterpret_cast<const void*>(headerAt);
        if (!BlockArena::readable(candidate, sizeof(Header)))
            return nullptr;
        Header* header = reinterpret_cast<Header*>(headerAt);
        if (header->check != (kLive ^ headerAt) && header->check != (kDeparted ^ headerAt))
            return nullptr;
        return header;
    }
    if (arena_.isLarge(reinterpret_cast<const void*>(headerAt)))
        return reinterpret_cast<Header*>(headerAt);
    return nullptr;
}

bool TrackedAllocator::isLive(const Header& header) const { return header.check == (kLive ^ addressOf(&header)); }

void TrackedAllocator::link(Header* header, Header* before)
{
    header->next = before;
    header->previous = before ? before->previous : last_;
    (header->previous ? header->previous->next : first_) = header;
    (before ? before->previous : last_) = header;
    ++liveCount_;
}

void TrackedAllocator::unlink(Header* header)
{
    (header->previous ? header->previous->next : first_) = header->next;
    (header->next ? header->next->previous : last_) = header->previous;
    --liveCount_;
}

TrackedAllocator::Header* TrackedAllocator::fresh(std::size_t size, int pool, const std::string* file, int line,
                                                  Family family, std::uint64_t serial)
{
    if (size > std::numeric_limits<std::size_t>::max() - sizeof(Header) - kRedZone)
        return nullptr;
    BlockArena::Slot slot = arena_.take(sizeof(Header) + size + kRedZone);
    if (!slot.address)
        return nullptr;
    auto* header = static_cast<Header*>(slot.address);
    if (slot.capacity > BlockArena::kLargestClass)
        departedLarge_.erase(payload(header));
    *header = Header{kLive ^ addressOf(header), size, slot.capacity, serial, file, line, pool, family, false,
                     nullptr, nullptr};
    QVET_POISON(payload(header) + size, slot.capacity - sizeof(Header) - size);
    return header;
}

void TrackedAllocator::depart(Header* header, const std::string* file, int line, bool moved)
{
    unlink(header);
    BlockArena::Slot slot{header, header->capacity};
    QVET_UNPOISON(payload(header), slot.capacity - sizeof(Header));
    if (slot.capacity > BlockArena::kLargestClass) {
        departedLarge_[payload(header)] = Departure{file, line, moved};
    } else {
        header->check = kDeparted ^ addressOf(header);
        header->file = file;
        header->line = line;
        header->moved = moved;
    }
    arena_.give(slot, sizeof(Header));
}

void* TrackedAllocator::allocate(std::size_t size, int pool, const char* file, int line, Family family)
{
    if (faults_.nextCallFails())
        return nullptr;
    Header* header = fresh(size, pool, files_.intern(file), line, family, nextSerial_++);
    if (!header)
        return nullptr;
    link(header, nullptr);
    std::memset(payload(header), kFreshFill, size);
    return payload(header);
}

void* TrackedAllocator::reallocate(void* block, std::size_t size, int pool, const char* file, int line)
{
    if (!block)
        return allocate(size, pool, file, line, Family::Plain);
    if (faults_.nextCallFails())
        return nullptr;
    Header* header = checkReturned(block, pool, file, line, Family::Plain, "realloc");
    if (!header)
        return nullptr;
    const std::string* name = files_.intern(file);
    std::size_t oldSize = header->size;
    // A zero size keeps a block: answering null here would read as a failure
    // while the old block had already gone.
    std::size_t room = header->capacity - sizeof(Header);
    if (size <= room - kRedZone) {
        QVET_UNPOISON(payload(header), size);
        QVET_POISON(payload(header) + size, room - size);
        if (size > oldSize)
            std::memset(payload(header) + oldSize, kFreshFill, size - oldSize);
        header->size = size;
        header->file = name;
        header->line = line;
        return block;
    }
    Header* moved = fresh(size, header->pool, name, line, Family::Plain, header->serial);
    if (!moved)
        return nullptr;
    std::memcpy(payload(moved), block, oldSize);
    std::memset(payload(moved) + oldSize, kFreshFill, size - oldSize);
    // The moved block keeps the old one's place in the allocation order.
    link(moved, header->next);
    depart(header, name, line, true);
    return payload(moved);
}

void TrackedAllocator::release(void* block, int pool, const char* file, int line, Family family)
{
    if (!block)
        return;
    Header* header = checkReturned(block, pool, file, line, family, familyRelease(family));
    if (!header)
        return;
    depart(header, files_.intern(file), line, false);
}

std::vector<LiveBlock> TrackedAllocator::liveBlocks() const
{
    std::vector<LiveBlock> blocks;
    blocks.reserve(liveCount_);
    for (Header* header = first_; header; header = header->next)
        blocks.push_back(LiveBlock{payload(header), header->size, header->pool, *header->file, header->line});
    return blocks;
}

TrackedAllocator::Header* TrackedAllocator::checkReturned(const void* block, int pool, const char* file,
                                                          int line, Family family, const char* operation)
{
    // The text is built only for a misuse: a stream is costly to make.
    Header* header = headerOf(block);
    if (!header || !isLive(*header)) {
        std::optional<Departure> gone;
        if (header)
            gone = Departure{header->file, header->line, header->moved};
        else if (auto found = departedLarge_.find(block); found != departedLarge_.end())
            gone = found->second;
        std::ostringstream problem;
        if (!gone) {
            problem << operation << " of unknown block " << block << " at " << position(file, line);
        } else {
            problem << operation << " of block " << block << " at " << position(file, line)
                    << ": double free, the block was already " << (gone->moved ? "moved by realloc" : "freed")
                    << " at " << position(gone->file->c_str(), gone->line);
        }
        log_.misuse(problem.str());
        return nullptr;
    }
    if (header->family != family) {
        std::ostringstream problem;
        problem << operation << " of block " << block << " at " << position(file, line)
                << ": the block came from " << familyAllocator(header->family) << " at "
                << position(header->file->c_str(), header->line) << " and goes back through "
                << familyRelease(header->family);
        log_.misuse(problem.str());
        return nullptr;
    }
    if (header->pool != pool) {
        std::ostringstream problem;
        problem << operation << " of block " << block << " at " << position(file, line) << " with pool " << pool
                << ": the block was allocated with pool " << header->pool << " at "
                << position(header->file->c_str(), header->line);
        log_.misuse(problem.str());
        return nullptr;
    }
    return header;
}

}  // namespace qvethost
