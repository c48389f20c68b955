#pragma once

#include <cstdint>

// The walk over an edge list (IRyRenderingInterfaceStd3d::drawEdgeList)
// that every drawing interface makes: silhouette edges where exactly one of
// the two faces looks at the viewer, feature edges where either does (or
// always, with featuresAlways), and lines, each handed to emit(p0, p1).
// Both facing tests of an edge are made at its first vertex with
// faces(point, normal). An edge whose indices lie beyond the counts given
// is left out; the walk answers whether one was. Negative counts count as 0.
template <class Faces, class Emit>
bool walkEdgeList(int vertexCount, int normalCount, int silhouetteCount, int featureCount, int lineCount,
                  const float vertices[][3], const float normals[][3], const std::uint16_t edges[],
                  bool featuresAlways, Faces faces, Emit emit)
{
    const int vertexLimit = vertexCount > 0 && vertices != nullptr ? vertexCount : 0;
    const int normalLimit = normalCount > 0 && normals != nullptr ? normalCount : 0;
    bool badIndex = false;
    const std::uint16_t* record = edges;
    if (record == nullptr) {
        return false;
    }
    for (int i = 0; i < silhouetteCount; ++i, record += 4) {
        if (record[0] >= vertexLimit || record[1] >= vertexLimit || record[2] >= normalLimit ||
            record[3] >= normalLimit) {
            badIndex = true;
            continue;
        }
        const float* p0 = vertices[record[0]];
        if (faces(p0, normals[record[2]]) != faces(p0, normals[record[3]])) {
            emit(p0, vertices[record[1]]);
        }
    }
    for (int i = 0; i < featureCount; ++i, record += 4) {
        if (record[0] >= vertexLimit || record[1] >= vertexLimit) {
            badIndex = true;
            continue;
        }
        const float* p0 = vertices[record[0]];
        if (!featuresAlways) {
            if (record[2] >= normalLimit || record[3] >= normalLimit) {
                badIndex = true;
                continue;
            }
            if (!faces(p0, normals[record[2]]) && !faces(p0, normals[record[3]])) {
                continue;
            }
        }
        emit(p0, vertices[record[1]]);
    }
    for (int i = 0; i < lineCount; ++i, record += 2) {
        if (record[0] >= vertexLimit || record[1] >= vertexLimit) {
            badIndex = true;
            continue;
        }
        emit(vertices[record[0]], vertices[record[1]]);
    }
    return badIndex;
}
