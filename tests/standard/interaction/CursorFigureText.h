#pragma once

// The figure a window handed a recording device's cursor, read back from the
// lines it drew, as a short text in the words of the window cursor's
// operations: "clear", "arrow style x0 y0 x1 y1", "rectangle style l t r b",
// "cross style centre axis1 axis2", "polyline style n points...".
//
// The window draws an arrow as its shaft, a square of 3 pixels about the
// start and two barbs (a shaft shorter than 5 pixels as the 5-pixel square
// alone), a line like an arrow, a rectangle as its four sides from the top
// left corner clockwise, a cross as three 200-unit lines through the centre
// (the two axes and their normal) and a polyline as its segments; 3D lines
// relative to the origin the call names. An empty polyline draws nothing,
// like a cleared cursor.
#include "tests/standard/interaction/LoggingUserHandler.h"
#include "tests/support/RecordingRenderingInterfaces.h"

#include <cmath>
#include <sstream>
#include <string>

namespace interactortest {

inline std::string cursorFigureText(const qvettest::RecordedRenderingCall& call)
{
    // updateCursor's arguments: projection, eye, direction, up, field of
    // view, ortho height, line width, origin.
    const int style = static_cast<int>(call.arguments.at(12));
    const double origin[3] = {call.arguments.at(13), call.arguments.at(14), call.arguments.at(15)};
    const auto& flat = call.cursorLines2D;
    const auto& solid = call.cursorLines3D;
    if (flat.empty() && solid.empty()) {
        return "clear";
    }
    if (solid.empty() && flat.size() == 7) {
        return line("arrow", style, flat[0].x0, flat[0].y0, flat[0].x1, flat[0].y1);
    }
    if (solid.empty() && flat.size() == 4) {
        // The square of a short arrow starts at its right edge going left;
        // a rectangle's top side goes right.
        if (flat[0].x0 > flat[0].x1) {
            return line("short arrow", style, flat[0].x0 - 5.0f, flat[0].y0 - 5.0f);
        }
        return line("rectangle", style, flat[0].x0, flat[0].y0, flat[1].x1, flat[1].y1);
    }
    if (!flat.empty()) {
        return line("unknown 2D figure of", flat.size(), "lines");
    }
    auto from = [&](std::size_t i, int axis) {
        const float v[3] = {solid[i].x0, solid[i].y0, solid[i].z0};
        return origin[axis] + v[axis];
    };
    auto to = [&](std::size_t i, int axis) {
        const float v[3] = {solid[i].x1, solid[i].y1, solid[i].z1};
        return origin[axis] + v[axis];
    };
    auto isCrossLine = [&](std::size_t i) {
        double lengthSquared = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double d = to(i, axis) - from(i, axis);
            lengthSquared += d * d;
            if (std::fabs((from(i, axis) + to(i, axis)) - (from(0, axis) + to(0, axis))) > 1e-3) {
                return false;
            }
        }
        return std::fabs(std::sqrt(lengthSquared) - 200.0) < 1e-3;
    };
    std::ostringstream out;
    if (solid.size() == 3 && isCrossLine(0) && isCrossLine(1) && isCrossLine(2)) {
        out << "cross " << style;
        for (int axis = 0; axis < 3; ++axis) {
            out << " " << (from(0, axis) + to(0, axis)) / 2.0;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                out << " " << (to(i, axis) - from(i, axis)) / 200.0;
            }
        }
        return out.str();
    }
    out << "polyline " << style << " " << solid.size();
    for (std::size_t i = 0; i < solid.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            out << " " << from(i, axis);
        }
        for (int axis = 0; axis < 3; ++axis) {
            out << " " << to(i, axis);
        }
    }
    return out.str();
}

} // namespace interactortest
