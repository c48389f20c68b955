#include "structural/CRyLayerKorvelOrigins.h"

#include "IRyCRT.h"

#include <cmath>

CRyLayerKorvelOrigins::CRyLayerKorvelOrigins()
    : m_count(0), m_origins{}
{
}

int CRyLayerKorvelOrigins::addOrigin(IRyCRT* crt, const double point[3])
{
    // Only a strictly nearer origin replaces the best so far, so the first
    // of equally near origins wins.
    int nearest = -1;
    double nearestDistance = 1e10;
    for (int i = 0; i < m_count; ++i) {
        const double dx = m_origins[i][0] - point[0];
        const double dy = m_origins[i][1] - point[1];
        const double dz = m_origins[i][2] - point[2];
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = i;
        }
    }
    if (nearest >= 0 && nearestDistance <= kShareDistance) {
        return nearest;
    }
    if (m_count < kMaxOrigins) {
        m_origins[m_count][0] = point[0];
        m_origins[m_count][1] = point[1];
        m_origins[m_count][2] = point[2];
        return m_count++;
    }
    if (crt != nullptr) {
        crt->printf("Too many layer origins\n");
        crt->error(__FILE__, __LINE__);
    }
    // A point beyond 1e10 of every origin has no nearest one; origin 0 is as
    // good as any then.
    return nearest >= 0 ? nearest : 0;
}

void CRyLayerKorvelOrigins::getOrigin(int index, double origin[3]) const
{
    if (index < 0 || index >= kMaxOrigins) {
        index = 0;
    }
    origin[0] = m_origins[index][0];
    origin[1] = m_origins[index][1];
    origin[2] = m_origins[index][2];
}
