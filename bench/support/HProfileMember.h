#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace qvetbench {

// One H-profile member as the drawing benchmarks draw it: 0.9 units along
// x, an H section of 0.3 x 0.4 in the (y, z) plane, in three segments
// along its length, 84 triangles. Positions are relative to the member's
// start; normals point away from the section's centre.
struct HProfileMember {
    static constexpr int kRings = 4;       // three segments along the member
    static constexpr int kOutline = 12;    // corners of the H section
    static constexpr int kVertices = kRings * kOutline;
    static constexpr float kLength = 0.9f;
    static constexpr float kHalfWidth = 0.15f;

    float positions[kVertices][3];
    float normals[kVertices][3];
    // Mesh corners as the drawing interface takes them: (vertex, normal).
    std::uint16_t corners[kVertices][2];
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> wideIndices;
    // The edge list as the drawing interface takes it: silhouette edges
    // along the member, then the outlines of both ends as feature edges,
    // each (vertex 0, vertex 1, normal 0, normal 1).
    std::vector<std::uint16_t> edges;
    int silhouettes = 0;
    int features = 0;

    HProfileMember()
    {
        // The H section, counter-clockwise.
        static const float section[kOutline][2] = {
            {-0.15f, -0.2f}, {0.15f, -0.2f},  {0.15f, -0.17f},  {0.01f, -0.17f},  {0.01f, 0.17f},  {0.15f, 0.17f},
            {0.15f, 0.2f},   {-0.15f, 0.2f},  {-0.15f, 0.17f},  {-0.01f, 0.17f},  {-0.01f, -0.17f}, {-0.15f, -0.17f},
        };
        for (int ring = 0; ring < kRings; ++ring) {
            for (int k = 0; k < kOutline; ++k) {
                const int v = ring * kOutline + k;
                positions[v][0] = kLength / (kRings - 1) * ring;
                positions[v][1] = section[k][0];
                positions[v][2] = section[k][1];
                const float length = std::sqrt(section[k][0] * section[k][0] + section[k][1] * section[k][1]);
                normals[v][0] = 0.0f;
                normals[v][1] = section[k][0] / length;
                normals[v][2] = section[k][1] / length;
                corners[v][0] = static_cast<std::uint16_t>(v);
                corners[v][1] = static_cast<std::uint16_t>(v);
            }
        }
        auto triangle = [this](int a, int b, int c) {
            for (int v : {a, b, c}) {
                indices.push_back(static_cast<std::uint16_t>(v));
                wideIndices.push_back(static_cast<std::uint32_t>(v));
            }
        };
        // The sides as quads between rings.
        for (int ring = 0; ring + 1 < kRings; ++ring) {
            for (int k = 0; k < kOutline; ++k) {
                const int a = ring * kOutline + k;
                const int b = ring * kOutline + (k + 1) % kOutline;
                triangle(a, b, b + kOutline);
                triangle(a, b + kOutline, a + kOutline);
            }
        }
        // Both ends as the three rectangles of the H, facing outwards.
        const int rectangles[3][4] = {{0, 1, 2, 11}, {10, 3, 4, 9}, {8, 5, 6, 7}};
        for (int end : {0, kRings - 1}) {
            const int base = end * kOutline;
            for (const auto& r : rectangles) {
                if (end == 0) {
                    triangle(base + r[0], base + r[2], base + r[1]);
                    triangle(base + r[0], base + r[3], base + r[2]);
                } else {
                    triangle(base + r[0], base + r[1], base + r[2]);
                    triangle(base + r[0], base + r[2], base + r[3]);
                }
            }
        }
        auto edge = [this](int v0, int v1, int n0, int n1) {
            for (int i : {v0, v1, n0, n1}) {
                edges.push_back(static_cast<std::uint16_t>(i));
            }
        };
        for (int k = 0; k < kOutline; ++k) {
            edge(k, (kRings - 1) * kOutline + k, k, (k + 1) % kOutline);
            ++silhouettes;
        }
        for (int end : {0, kRings - 1}) {
            for (int k = 0; k < kOutline; ++k) {
                const int a = end * kOutline + k;
                edge(a, end * kOutline + (k + 1) % kOutline, a, a);
                ++features;
            }
        }
    }

    int triangles() const { return static_cast<int>(indices.size() / 3); }

    // Normals and 32-bit indices of `members` members whose positions lie
    // one after the other, for one glDrawElements over all of them.
    void groupArrays(int members, std::vector<float>& groupNormals, std::vector<std::uint32_t>& groupIndices) const
    {
        groupNormals.clear();
        groupIndices.clear();
        for (int m = 0; m < members; ++m) {
            groupNormals.insert(groupNormals.end(), &normals[0][0], &normals[0][0] + kVertices * 3);
            for (std::uint32_t index : wideIndices) {
                groupIndices.push_back(index + static_cast<std::uint32_t>(m * kVertices));
            }
        }
    }
};

} // namespace qvetbench
