#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qvethost {

// A sorted sequence of distinct entries kept in blocks of up to Capacity
// entries each, in order, with the last entry of every block copied into one
// contiguous array. A search is a binary search over the block ends and then
// one within a block; an insert or removal moves entries within one block,
// and now and then splits a full block or merges a nearly empty one with a
// neighbour. Entries are small and trivially copyable (an index entry, a row
// handle); memory comes in slabs of whole blocks rather than one node per
// entry.
//
// Positions are plain (block, offset) pairs, good while version() stays as
// it was: the version changes whenever entries move, which is on every
// removal and on every insert but one after all entries (entries that come
// in order leave the positions taken before them alone).
template <class Entry, class Less, std::size_t Capacity>
class OrderedBlocks {
    static_assert(Capacity >= 8, "blocks need room to split and merge");

public:
    struct Position {
        std::size_t block;
        std::size_t offset;
    };

    explicit OrderedBlocks(Less less = Less()) : less_(less) {}

    std::size_t size() const { return size_; }
    std::size_t blockCount() const { return blocks_.size(); }
    std::uint64_t version() const { return version_; }

    Position begin() const { return Position{0, 0}; }
    bool atEnd(Position at) const { return at.block >= blocks_.size(); }
    const Entry& at(Position at) const { return blocks_[at.block]->entries[at.offset]; }
    // One past the last entry of the block a position is in: the entries
    // from at(position) up to it follow one another in memory.
    const Entry* blockEnd(Position at) const { return blocks_[at.block]->end(); }
    Position next(Position at) const
    {
        if (++at.offset == blocks_[at.block]->count)
            at = Position{at.block + 1, 0};
        return at;
    }

    // The first entry not before probe.
    Position lowerBound(const Entry& probe) const { return bound<false>(probe); }
    // The first entry after probe.
    Position upperBound(const Entry& probe) const { return bound<true>(probe); }

    // The entry must not be in the sequence yet. Entries after every other
    // (tables filled in key or place order) go onto the last block, or a
    // fresh one when it is full, so that entries that come in order fill
    // whole blocks and need no search. That path is inlined into the
    // caller, where the entry is still in registers.
    [[gnu::always_inline]] void insert(Entry entry)
    {
        if (blocks_.empty() || less_(lasts_.back(), entry)) {
            append(entry);
            return;
        }
        insertWithin(entry);
    }

    // Where an entry would go: the first entry not before it, found with the
    // same branching searches as an insert, or the end when it lies after
    // every entry (then without a search). insertAt puts an entry there,
    // provided nothing changed the sequence in between: a caller can look
    // at the neighbour the position shows (a unique index, for an equal
    // key) and then insert without searching again.
    Position placeOf(const Entry& probe) const
    {
        if (blocks_.empty() || less_(lasts_.back(), probe))
            return Position{blocks_.size(), 0};
        return placeWithinBlocks(probe);
    }
    // The entry must lie at the position placeOf gave for it (or for a probe
    // that orders like it) and not be in the sequence yet.
    void insertAt(Position at, Entry entry)
    {
        if (at.block == blocks_.size()) {
            append(entry);
            return;
        }
        placeWithin(at, entry);
    }

    // Removes the entry equal to the given one; false when there is none.
    bool erase(const Entry& entry)
    {
        Position at = lowerBound(entry);
        if (atEnd(at) || less_(entry, this->at(at)))
            return false;
        Block& from = *blocks_[at.block];
        std::copy(from.begin() + at.offset + 1, from.end(), from.begin() + at.offset);
        --from.count;
        --size_;
        ++version_;
        if (from.count == 0) {
            giveBack(blocks_[at.block]);
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(at.block));
            lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(at.block));
            return true;
        }
        lasts_[at.block] = from.entries[from.count - 1];
        if (from.count <= Capacity / 4) {
            if (at.block + 1 < blocks_.size() && fitsMerged(at.block))
                merge(at.block);
            else if (at.block > 0 && fitsMerged(at.block - 1))
                merge(at.block - 1);
        }
        return true;
    }

private:
    template <bool After>
    Position bound(const Entry& probe) const
    {
        std::size_t block = searchIn<After>(lasts_.data(), lasts_.size(), probe);
        if (block == blocks_.size())
            return Position{block, 0};
        const Block& found = *blocks_[block];
        fetch(found);
        return Position{block, searchIn<After>(found.begin(), found.count, probe)};
    }

    // The index of the first entry not before probe, or with After the
    // first after it: a binary search that halves the range by moving its
    // start, with no early exit, so that the compiler can keep it tight.
    template <bool After>
    std::size_t searchIn(const Entry* first, std::size_t count, const Entry& probe) const
    {
        // Whether an entry lies before the answer.
        auto before = [&](const Entry& entry) { return After ? !less_(probe, entry) : less_(entry, probe); };
        if (count == 0)
            return 0;
        const Entry* base = first;
        while (count > 1) {
            std::size_t half = count / 2;
            base = before(base[half - 1]) ? base + half : base;
            count -= half;
        }
        return static_cast<std::size_t>(base - first) + (before(*base) ? 1 : 0);
    }

    struct Block {
        std::size_t count = 0;
        std::array<Entry, Capacity> entries;

        Entry* begin() { return entries.data(); }
        Entry* end() { return entries.data() + count; }
        const Entry* begin() const { return entries.data(); }
        const Entry* end() const { return entries.data() + count; }
    };

    // Inserts an entry that lies before the last one.
    [[gnu::noinline]] void insertWithin(Entry entry) { placeWithin(placeWithinBlocks(entry), entry); }

    // The first entry not before a probe that the last entry is not before.
    // The searches branch rather than select: on random keys the branches
    // miss half the time, but speculation runs the loads ahead, where a
    // search that selects waits for each load in turn (and on keys that
    // come again the branches are learnt).
    Position placeWithinBlocks(const Entry& probe) const
    {
        std::size_t block =
            static_cast<std::size_t>(std::lower_bound(lasts_.begin(), lasts_.end(), probe, less_) - lasts_.begin());
        const Block& into = *blocks_[block];
        fetch(into);
        return Position{block, static_cast<std::size_t>(std::lower_bound(into.begin(), into.end(), probe, less_) -
                                                        into.begin())};
    }

    // Puts an entry at a position inside a block, splitting the block first
    // when it is full.
    void placeWithin(Position at, Entry entry)
    {
        if (blocks_[at.block]->count == Capacity) {
            split(at.block);
            // The upper half went to the next block: so does a position in
            // it, and the place just after the lower half's last entry,
            // which is the upper half's first place.
            if (at.offset >= Capacity / 2) {
                ++at.block;
                at.offset -= Capacity / 2;
            }
        }
        Block& into = *blocks_[at.block];
        Entry* place = into.begin() + at.offset;
        // The block's last entry changes only when the new one goes after
        // it; it is not read back from the entries just moved, a load that
        // would wait for the move's stores.
        if (place == into.end())
            lasts_[at.block] = entry;
        std::copy_backward(place, into.end(), into.end() + 1);
        *place = entry;
        ++into.count;
        ++size_;
        ++version_;
    }

    // Asks for every cache line of a block's entries at once. A search in
    // the block touches a handful of them one after another, each load
    // waiting on the one before; fetched together, they arrive in the time
    // of one, and an insert moves most of them anyway.
    void fetch(const Block& block) const
    {
        // A sequence of fewer blocks stays in the nearer caches, where the
        // fetches would only cost instructions.
        if (blocks_.size() < kFetchFromBlocks)
            return;
        const char* bytes = reinterpret_cast<const char*>(block.begin());
        const std::size_t size = block.count * sizeof(Entry);
        for (std::size_t line = 0; line < size; line += 64)
            __builtin_prefetch(bytes + line);
    }

    [[gnu::always_inline]] void append(Entry entry)
    {
        if (blocks_.empty() || blocks_.back()->count == Capacity)
            addBlock(blocks_.size());
        Block& into = *blocks_.back();
        into.entries[into.count++] = entry;
        lasts_.back() = entry;
        ++size_;
    }

    void addBlock(std::size_t block)
    {
        // The arrays over the blocks start with room for a few, rather than
        // growing one, two, four at a time.
        if (blocks_.capacity() == 0) {
            blocks_.reserve(kFirstBlocks);
            lasts_.reserve(kFirstBlocks);
        }
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block), newBlock());
        lasts_.insert(lasts_.begin() + static_cast<std::ptrdiff_t>(block), Entry());
    }

    // Moves the upper half of a full block into a new block after it.
    void split(std::size_t block)
    {
        addBlock(block + 1);
        Block& low = *blocks_[block];
        Block& high = *blocks_[block + 1];
        std::size_t kept = Capacity / 2;
        std::copy(low.begin() + kept, low.end(), high.begin());
        high.count = low.count - kept;
        low.count = kept;
        lasts_[block] = low.entries[low.count - 1];
        lasts_[block + 1] = high.entries[high.count - 1];
    }

    // Whether a block and the one after it fit in one, with room to spare
    // so that the next inserts do not split it again at once.
    bool fitsMerged(std::size_t block) const
    {
        return blocks_[block]->count + blocks_[block + 1]->count <= Capacity * 3 / 4;
    }

    // Moves the block after `block` to its end.
    void merge(std::size_t block)
    {
        Block& low = *blocks_[block];
        Block& high = *blocks_[block + 1];
        std::copy(high.begin(), high.end(), low.end());
        low.count += high.count;
        lasts_[block] = lasts_[block + 1];
        giveBack(blocks_[block + 1]);
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block + 1));
        lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(block + 1));
    }

    // An empty block: one given back by an erase or a merge, else the next
    // of the newest slab. A slab holds as many blocks as the sequence
    // holds, up to kLargestSlab: a filling sequence asks the
    // allocator for blocks a few at a time rather than on every split, and
    // leaves fewer than kLargestSlab of them unused. Blocks given back stay
    // with the sequence, as rows stay with their RowPool, until it goes.
    Block* newBlock()
    {
        Block* block = freeBlocks_;
        if (block) {
            std::memcpy(&freeBlocks_, block->entries.data(), sizeof freeBlocks_);
        } else {
            if (unusedInSlab_ == 0) {
                std::size_t slab = std::min<std::size_t>(std::max<std::size_t>(blocks_.size(), 1), kLargestSlab);
                // Default-initialised: only the counts are set; entries are
                // written before they are read.
                slabs_.emplace_back(new Block[slab]);
                nextInSlab_ = slabs_.back().get();
                unusedInSlab_ = slab;
            }
            block = nextInSlab_++;
            --unusedInSlab_;
        }
        block->count = 0;
        return block;
    }

    // Blocks given back are linked through the first bytes of their
    // entries, so that an erase allocates nothing.
    void giveBack(Block* block)
    {
        static_assert(sizeof(Block::entries) >= sizeof(Block*), "a block holds a link");
        std::memcpy(block->entries.data(), &freeBlocks_, sizeof freeBlocks_);
        freeBlocks_ = block;
    }

    Less less_;
    // Slabs stay a few kilobytes: large ones, freed together with the
    // sequence, merge into the allocator's top and are handed back to the
    // system, and a sequence filled again right after pays a page fault per
    // page.
    static constexpr std::size_t kLargestSlab = 8;
    static constexpr std::size_t kFirstBlocks = 8;
    static constexpr std::size_t kFetchFromBlocks = 256;

    std::vector<Block*> blocks_;  // in order, each in one of slabs_
    std::vector<std::unique_ptr<Block[]>> slabs_;
    Block* freeBlocks_ = nullptr;  // emptied or merged away, for reuse
    Block* nextInSlab_ = nullptr;
    std::size_t unusedInSlab_ = 0;
    std::vector<Entry> lasts_;  // the last entry of each block
    std::size_t size_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace qvethost
