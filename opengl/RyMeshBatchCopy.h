#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The two inner loops of filling the mesh batch: one 24-byte vertex (normal,
// then position) per corner, and the mesh's 16-bit corner indices widened
// to 32-bit batch indices. Both run once per corner or index of everything
// drawn, so they move whole vectors where SSE2 is there; the results are
// the same either way.
namespace RyMeshBatchCopy {

// The exponent bits of x plus one in the exponent's lowest bit: the sign
// bit of the result is set for infinities and NaNs only.
inline std::uint32_t exponentCarry(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) + 0x00800000u;
}

struct CornerCopy {
    bool badIndex;   // some corner's vertex or normal index lay beyond its array
    bool notFinite;  // some coordinate copied was infinite or NaN
};

// Writes out[c] = {normals[corner c's normal], vertices[corner c's vertex]}
// for every corner; a corner with an index beyond its array is written as
// zeros. out must have room for one float beyond its last vertex: the
// vector path writes 16 bytes where a corner's position is 12.
inline CornerCopy copyCorners(float (*out)[6], const std::uint16_t (*corners)[2], std::uint32_t cornerCount,
                              const float (*vertices)[3], std::uint32_t vertexLimit, const float (*normals)[3],
                              std::uint32_t normalLimit)
{
    bool badIndex = false;
    std::uint32_t carry = 0;
#if defined(__SSE2__)
    // An exponent with every bit set, in the three lanes that hold a
    // coordinate; the fourth lane (the next element's first coordinate)
    // never compares equal.
    const __m128i exponentMask = _mm_setr_epi32(0x7f800000, 0x7f800000, 0x7f800000, 0);
    const __m128i exponentFull = _mm_setr_epi32(0x7f800000, 0x7f800000, 0x7f800000, -1);
    __m128i notFinite = _mm_setzero_si128();
#endif
    for (std::uint32_t c = 0; c < cornerCount; ++c) {
        const std::uint32_t vertex = corners[c][0];
        const std::uint32_t normal = corners[c][1];
        float* target = out[c];
        if (vertex >= vertexLimit || normal >= normalLimit) {
            badIndex = true;
            std::memset(target, 0, sizeof out[c]);
            continue;
        }
        const float* n = normals[normal];
        const float* v = vertices[vertex];
#if defined(__SSE2__)
        // Four floats are read where the element is not its array's last.
        if (vertex + 1 < vertexLimit && normal + 1 < normalLimit) {
            const __m128 n4 = _mm_loadu_ps(n);
            const __m128 v4 = _mm_loadu_ps(v);
            // The position's store covers the normal's fourth float; the
            // next corner's store covers the position's.
            _mm_storeu_ps(target, n4);
            _mm_storeu_ps(target + 3, v4);
            const __m128i nBits = _mm_and_si128(_mm_castps_si128(n4), exponentMask);
            const __m128i vBits = _mm_and_si128(_mm_castps_si128(v4), exponentMask);
            notFinite = _mm_or_si128(notFinite, _mm_or_si128(_mm_cmpeq_epi32(nBits, exponentFull),
                                                             _mm_cmpeq_epi32(vBits, exponentFull)));
            continue;
        }
#endif
        for (int k = 0; k < 3; ++k) {
            target[k] = n[k];
            target[3 + k] = v[k];
            carry |= exponentCarry(n[k]) | exponentCarry(v[k]);
        }
    }
    bool anyNotFinite = (carry & 0x80000000u) != 0;
#if defined(__SSE2__)
    anyNotFinite = anyNotFinite || _mm_movemask_epi8(notFinite) != 0;
#endif
    return {badIndex, anyNotFinite};
}

// target[i] = base + indices[i] for i < count. False, with target written
// only in part, when some index is cornerCount or more.
inline bool widenIndices(std::uint32_t* target, const std::uint16_t* indices, std::uint32_t count,
                         std::uint32_t base, std::uint32_t cornerCount)
{
    if (cornerCount == 0) {
        return count == 0;
    }
    const std::uint16_t highest = static_cast<std::uint16_t>(cornerCount > 0xffffu ? 0xffffu : cornerCount - 1);
    std::uint32_t i = 0;
    bool inside = true;
#if defined(__SSE2__)
    // An index beyond the highest leaves something after a saturating
    // subtraction of the highest.
    const __m128i highest8 = _mm_set1_epi16(static_cast<short>(highest));
    const __m128i base4 = _mm_set1_epi32(static_cast<int>(base));
    const __m128i zero = _mm_setzero_si128();
    __m128i beyond = zero;
    for (; i + 8 <= count; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        beyond = _mm_or_si128(beyond, _mm_subs_epu16(eight, highest8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_add_epi32(_mm_unpacklo_epi16(eight, zero), base4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 4),
                         _mm_add_epi32(_mm_unpackhi_epi16(eight, zero), base4));
    }
    inside = _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) == 0xffff;
#endif
    for (; i < count; ++i) {
        const std::uint16_t index = indices[i];
        inside = inside && index <= highest;
        target[i] = base + index;
    }
    return inside;
}

} // namespace RyMeshBatchCopy
