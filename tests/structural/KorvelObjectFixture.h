#pragma once

#include "KorvelTestMeshes.h"
#include "structural/CRyDatasetKorvelObject.h"
#include "structural/CRyLayerKorvelOrigins.h"
#include "tests/support/HostTest.h"

#include <array>
#include <memory>
#include <vector>

// Structural objects on a fresh reference host, with the extension's runtime
// pointing at it and a layer's origins for the objects to take theirs from.
class KorvelObjectTest : public HostTest {
protected:
    void SetUp() override;

    // An object whose origin is taken at origin (by default the world's).
    std::unique_ptr<CRyDatasetKorvelObject> makeObject(const std::array<double, 3>& origin = {0, 0, 0});

    CRyLayerKorvelOrigins origins;
    int nextItemId = 1;
};

// Adds every triangle and line of mesh; false when one was refused.
bool feed(CRyDatasetKorvelObject& object, const korveltest::Mesh& mesh);

// What a packed block says, resolved back into positions and normals.
struct ResolvedTriangle {
    korveltest::Vec3 position[3];
    korveltest::Vec3 normal[3];
};
struct ResolvedEdge {
    korveltest::Vec3 p0, p1, n0, n1;
};

std::vector<ResolvedTriangle> resolveTriangles(const compiledobject_t& block);
std::vector<ResolvedEdge> resolveSilhouetteEdges(const compiledobject_t& block);
std::vector<ResolvedEdge> resolveFeatureEdges(const compiledobject_t& block);
// Plain lines with zero normals.
std::vector<ResolvedEdge> resolveLines(const compiledobject_t& block);

// Success when the resolved geometry is the records', in record order, each
// coordinate within the welding distance.
::testing::AssertionResult sameTriangles(const std::vector<objecttriangle_t>& records,
                                         const std::vector<ResolvedTriangle>& resolved);
::testing::AssertionResult sameEdges(const std::vector<objectline_t>& records,
                                     const std::vector<ResolvedEdge>& resolved);
