#pragma once

#include "tests/support/RecordingStd3d.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

// Checks of an indexed triangle list as a solid: its positions welded, every
// edge must be used exactly twice, once in each direction (closed and
// consistently wound), and the signed volume tells whether the winding faces
// outward.
struct KorvelSolid {
    std::vector<std::array<double, 3>> positions;
    std::vector<std::array<double, 3>> normals;
    std::vector<std::uint32_t> indices;

    // The solid of one drawIndexedTriangles call, positions in the frame of
    // the call's origin.
    static KorvelSolid of(const qvettest::RecordedStd3dCall& call);

    // The volume enclosed, positive when the triangles face outward
    // (counter-clockwise seen from outside).
    double signedVolume() const;
    // Success when every index is below the vertex count and every edge of
    // the welded positions is used once each way, triangles that welding
    // collapses left out.
    ::testing::AssertionResult isClosed(double weldTolerance = 1e-3) const;
    // The triangle's geometric unit normal from its winding.
    std::array<double, 3> faceNormal(std::size_t triangle) const;
};

double dot3(const std::array<double, 3>& a, const std::array<double, 3>& b);
double length3(const std::array<double, 3>& a);
