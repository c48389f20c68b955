#pragma once

#include <cstddef>

// Drawing memory a layer keeps for its items: one host block, grown to the
// largest request up to kLimit and reused by every later drawing, so that
// drawing a bar asks the host for nothing once the block has its size.
// Larger requests are the caller's to allocate for that one drawing. The
// library runs on the host's one thread, so one block per layer serves
// every drawing in turn.
class CRyKorvelScratch {
public:
    static constexpr std::size_t kLimit = 0x100000;

    CRyKorvelScratch();
    ~CRyKorvelScratch();

    CRyKorvelScratch(const CRyKorvelScratch&) = delete;
    CRyKorvelScratch& operator=(const CRyKorvelScratch&) = delete;

    // At least bytes of memory, valid until the next call; null for more
    // than kLimit or when the host refused a larger block.
    void* take(std::size_t bytes);

private:
    void* m_block;
    std::size_t m_size;
};
