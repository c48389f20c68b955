#pragma once

#include "BRyDataset.h"
#include "IRyLayerInterfacePoint.h"
#include "standard/layers/CRyLayerDatasetTable.h"
#include "standard/layers/CRyLayerSimple.h"

#include <cstdint>

class CRyLayerPoint;

// One point set: its points as single-precision offsets from a
// double-precision origin, so that points far from the world's zero keep
// their precision on the way to the drawing interface.
class PointDataset : public BRyDataset {
public:
    // Copies points[i] - origin into the offsets, from the host allocator.
    PointDataset(IRyCRT* crt, int pool, int itemId, int materialId, const double origin[3], int count,
                 const double points[][3]);
    ~PointDataset() override;

    PointDataset(const PointDataset&) = delete;
    PointDataset& operator=(const PointDataset&) = delete;

    // False when the host refused the offsets.
    bool isValid() const { return m_count == 0 || m_offsets != nullptr; }

    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    const double* origin() const { return m_origin; }
    int count() const { return m_count; }
    const float (*offsets() const)[3] { return m_offsets; }

    // The box of the offsets, in single precision as they are stored, each
    // corner added to the origin; both corners are the origin for an empty
    // set. A set with a point that is not finite, or too far from the origin
    // for a float, has NaN corners: it has no box.
    void bounds(double minimum[3], double maximum[3]) const;
    // Moves the whole set; the offsets stay as they are.
    void translate(const double offset[3]);

private:
    double m_origin[3];
    std::int32_t m_count;
    float (*m_offsets)[3];
    float m_lowest[3];
    float m_highest[3];
    bool m_finite;
    IRyCRT* m_crt;
    int m_pool;
};

// The point layer's typed interface, embedded in the layer: every slot goes
// to its owner.
class CRyLayerInterfacePoint : public IRyLayerInterfacePoint {
public:
    explicit CRyLayerInterfacePoint(CRyLayerPoint* owner) : m_owner(owner) {}
    ~CRyLayerInterfacePoint() override {}

    CRyLayerInterfacePoint(const CRyLayerInterfacePoint&) = delete;
    CRyLayerInterfacePoint& operator=(const CRyLayerInterfacePoint&) = delete;

    int createPointSet(int* itemId, int materialId, int count, const double points[][3]) override;
    int deletePointSet(int itemId) override;
    int createPresentation(int* presentationId, const char* file, int line) override;
    int deletePresentation(int presentationId) override;
    int createMaterial(int* materialId, int unused1, int unused2) override;
    int setPointMaterialColor(int presentationId, int materialId, int state, const std::uint32_t* colour) override;
    int movePointSet(int itemId, const double offset[3]) override;

private:
    CRyLayerPoint* m_owner;
};

// The point layer (layer type 8): point sets in an octree index, drawn with
// the materials of a presentation renderer. The first point of the first set
// becomes the layer's origin for good, and every later set is stored
// relative to it.
//
// Every change of a set tells the windows that show the layer, with the
// set's box and the operation's name: "createPointSet", "deletePointSet",
// and "movePointSet (old)" before and "movePointSet (new)" after a move.
class CRyLayerPoint : public CRyLayerSimple {
public:
    CRyLayerPoint(BRyRuntime* runtime, int id, int worldId);
    // Frees every set still held; then the renderer and the index go.
    ~CRyLayerPoint() override;

    // False when the host refused the head or the point-set table.
    bool isValid() const;

    // Makes the index and renderer first when they do not exist yet (null
    // when that fails); type 8 is the point interface, any other type is
    // reported and answers null.
    IRyLayerInterface* getInterface(int interfaceType) override;

    // The operations of IRyLayerInterfacePoint.
    int createPointSet(int* itemId, int materialId, int count, const double points[][3]);
    int deletePointSet(int itemId);
    int movePointSet(int itemId, const double offset[3]);
    int createPresentation(int* presentationId, const char* file, int line);
    int deletePresentation(int presentationId);
    int createMaterial(int* materialId, int unused1, int unused2);
    int setPointMaterialColor(int presentationId, int materialId, int state, const std::uint32_t* colour);

    bool hasOrigin() const { return m_hasOrigin; }
    const double* origin() const { return m_origin; }
    // The set with that id; null when the layer has none.
    PointDataset* findPointSet(int itemId) const;

private:
    void destroyPointSet(PointDataset* dataset, int line);

    CRyLayerInterfacePoint m_interface;
    bool m_hasOrigin;
    double m_origin[3];
    CRyLayerDatasetTable m_pointSets;
};
