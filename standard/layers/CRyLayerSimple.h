#pragma once

#include "BRyLayer.h"
#include "IRyRendererInterfacePresentation.h"

#include <cstdint>

class BRyDataset;

class BRyRuntime;
class BRyWorld;
class IRyIndexInterfaceOctree;

// What the standard layers share: one (octree index, presentation
// renderer) pair that comes into being on the first request for the typed
// interface, the lookups through the world on every use, and the
// invalidation notices of item changes.
//
// Lookups take the caller's source position, so that an error report
// names the operation that could not reach its index or renderer.
class CRyLayerSimple : public BRyLayer {
public:
    // Index and renderer subtypes the pair is made of.
    enum { OCTREE_INDEX = 1, PRESENTATION_RENDERER = 3 };

    // How the layer answers for its one position while the pair is
    // missing: the point and pipe layers always count one position (whose
    // getIndex answers 1, leaving the outputs), the library layers count
    // none (and getIndex answers 1 with both outputs 0).
    enum PairForm { ONE_POSITION_ALWAYS, NO_POSITION_UNTIL_MADE };

    // One position, whose pair exists once both ids are non-zero.
    int getIndexCount(int* count) override;
    int getIndex(int position, int* indexId, int* rendererId) override;
    int sceneAttach(int sceneId, int sceneContextId) override;

    bool isCreated() const { return m_created; }
    int indexId() const { return m_indexId; }
    int rendererId() const { return m_rendererId; }

protected:
    CRyLayerSimple(BRyRuntime* runtime, int type, int id, int worldId, PairForm form = ONE_POSITION_ALWAYS);
    // Deletes the renderer, then the index, through the world. A subclass
    // frees its items first, in its own destructor.
    ~CRyLayerSimple() override;

    BRyRuntime* runtime() const { return m_runtime; }
    IRyCRT* crt() const;
    int pool() const;
    // Null when the world has gone.
    BRyWorld* world() const;
    void reportError(const char* file, int line) const;

    // Makes the index and the renderer unless they exist; 0 when both do.
    // A failed attempt deletes what it made, so the next one starts afresh.
    int initIndexAndRenderer(const char* file, int line);

    // The index's octree interface; null when the index is gone or has none,
    // with a report for an interface of another type.
    IRyIndexInterfaceOctree* octree(BRyWorld* world, const char* file, int line) const;
    // The renderer's presentation interface; null with a report when the
    // renderer or the interface is missing.
    IRyRendererInterfacePresentation* presentationRenderer(BRyWorld* world, const char* file, int line) const;

    // A presentation-renderer operation with its answer; 1 when the world
    // has gone, and 1 with a report naming file and line when the renderer
    // or its interface is missing.
    template <class... Params, class... Args>
    int forwardToRenderer(const char* file, int line, int (IRyRendererInterfacePresentation::*operation)(Params...),
                          Args... args)
    {
        IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), file, line);
        return renderer != nullptr ? (renderer->*operation)(args...) : 1;
    }

    // The value under which the octree keeps a dataset.
    static std::intptr_t asItem(BRyDataset* dataset) { return reinterpret_cast<std::intptr_t>(dataset); }
    // True, after "**Error: invalid bounding box size" and a report naming
    // file and line, for a box the octree cannot place: a diagonal below
    // 1e-8, or corners that are not numbers.
    bool refuseBox(const double minimum[3], const double maximum[3], const char* file, int line) const;

    // Tells the windows that show this layer that the box must be redrawn;
    // text names the operation.
    void notifyVolume(BRyWorld* world, const double minimum[3], const double maximum[3], const char* text);

private:
    void deletePair(BRyWorld* world);

    BRyRuntime* m_runtime;
    PairForm m_form;
    bool m_created;
    std::int32_t m_indexId;
    std::int32_t m_rendererId;
};
