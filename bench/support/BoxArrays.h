#pragma once

#include <cstdint>

namespace qvetbench {

// A unit box as indexed arrays: 8 vertices, 6 face normals, 24 corners of
// (normal, vertex), 12 triangles.
struct BoxArrays {
    float normals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    std::uint16_t corners[24][2];
    std::uint16_t triangles[12][3];

    BoxArrays()
    {
        // Corner i of the box takes the high end on the axes whose bit is set.
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (int f = 0; f < 6; ++f) {
            for (int k = 0; k < 4; ++k) {
                corners[4 * f + k][0] = static_cast<std::uint16_t>(f);
                corners[4 * f + k][1] = static_cast<std::uint16_t>(faces[f][k]);
            }
            const std::uint16_t c = static_cast<std::uint16_t>(4 * f);
            triangles[2 * f][0] = c;
            triangles[2 * f][1] = static_cast<std::uint16_t>(c + 1);
            triangles[2 * f][2] = static_cast<std::uint16_t>(c + 2);
            triangles[2 * f + 1][0] = c;
            triangles[2 * f + 1][1] = static_cast<std::uint16_t>(c + 2);
            triangles[2 * f + 1][2] = static_cast<std::uint16_t>(c + 3);
        }
    }
};

} // namespace qvetbench
