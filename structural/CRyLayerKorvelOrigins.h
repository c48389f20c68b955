#pragma once

#include <cstdint>

class IRyCRT;

// The origins of a structural-objects layer. Structural coordinates are
// stored as floats relative to a nearby origin kept in double precision, so
// that members of a model far from the world origin keep their precision.
// Objects within 500 units of an origin share it; a layer holds at most 64
// origins and never removes one.
class CRyLayerKorvelOrigins {
public:
    static constexpr int kMaxOrigins = 64;
    static constexpr double kShareDistance = 500.0;

    CRyLayerKorvelOrigins();

    // The index of the origin nearest to point when it lies within the share
    // distance, else of a new origin at point. With every origin in use the
    // nearest one is taken however far it is, and the shortage is reported
    // through crt.
    int addOrigin(IRyCRT* crt, const double point[3]);

    // The origin with that index; an index that names no slot gives origin 0.
    void getOrigin(int index, double origin[3]) const;

    int count() const { return m_count; }

private:
    std::int32_t m_count;
    double m_origins[kMaxOrigins][3];
};
