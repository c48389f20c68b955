#include "structural/CRyKorvelScratch.h"

#include "IRyCRT.h"
#include "core/CRyModuleHost.h"
#include "structural/CRyLibExtKorvel.h"

#include <algorithm>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

// The first block is large enough for a few ordinary bars.
const std::size_t kFirstSize = 0x4000;

} // namespace

CRyKorvelScratch::CRyKorvelScratch() : m_block(nullptr), m_size(0) {}

CRyKorvelScratch::~CRyKorvelScratch()
{
    if (m_block != nullptr) {
        if (IRyCRT* crt = KorvelHost::services()) {
            crt->free(m_block, KorvelHost::pool(), __FILE__, __LINE__);
        }
    }
}

void* CRyKorvelScratch::take(std::size_t bytes)
{
    if (bytes > kLimit) {
        return nullptr;
    }
    if (bytes <= m_size) {
        return m_block;
    }
    IRyCRT* crt = KorvelHost::services();
    if (crt == nullptr) {
        return nullptr;
    }
    // Doubling keeps the number of regrowths small; the old contents are
    // not needed, so the old block goes before the new one is asked for.
    const std::size_t size = std::min(kLimit, std::max({bytes, kFirstSize, 2 * m_size}));
    if (m_block != nullptr) {
        crt->free(m_block, KorvelHost::pool(), __FILE__, __LINE__);
        m_block = nullptr;
        m_size = 0;
    }
    m_block = crt->alloc(size, KorvelHost::pool(), __FILE__, __LINE__);
    if (m_block == nullptr) {
        return nullptr;
    }
    m_size = size;
    return m_block;
}
