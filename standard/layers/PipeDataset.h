#pragma once

#include "BRyDataset.h"

// One straight pipe: two end points and a radius in world coordinates. It is
// drawn as a closed tube with flat end caps whose side count follows the
// pipe's measured size on screen, or as its axis line when it is small.
class PipeDataset : public BRyDataset {
public:
    // The most sides a tube gets, whatever its size on screen.
    static const int MAX_SIDES = 20;

    PipeDataset(int itemId, int materialId, const double start[3], const double end[3], double radius);
    ~PipeDataset() override {}

    // Draws nothing: a pipe has no edges of its own.
    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    // The axis-aligned box of both end points grown by the radius.
    void bounds(double minimum[3], double maximum[3]) const;
    static void boxOf(const double start[3], const double end[3], double radius, double minimum[3],
                      double maximum[3]);
    // The number of sides for a measure (scale x threshold) of the pipe:
    // measure / 4 to the nearest integer, halves away from zero, at most 20.
    // Fewer than 2 draw the axis line, as a ring of one offset encloses
    // nothing.
    static int sidesFor(float measure);

    const double* start() const { return m_start; }
    const double* end() const { return m_end; }
    double radius() const { return m_radius; }

private:
    double m_start[3];
    double m_end[3];
    double m_radius;
};
