#pragma once

#include "IRyLayerInterfacePipe.h"
#include "standard/layers/CRyLayerDatasetTable.h"
#include "standard/layers/CRyLayerSimple.h"
#include "standard/layers/PipeDataset.h"

#include <cstdint>

class CRyLayerPipe;

// The pipe layer's typed interface, made on the first request for it: every
// slot goes to its owner.
class CRyLayerInterfacePipe : public IRyLayerInterfacePipe {
public:
    explicit CRyLayerInterfacePipe(CRyLayerPipe* owner) : m_owner(owner) {}
    ~CRyLayerInterfacePipe() override {}

    CRyLayerInterfacePipe(const CRyLayerInterfacePipe&) = delete;
    CRyLayerInterfacePipe& operator=(const CRyLayerInterfacePipe&) = delete;

    int createPipe(int* itemId, int materialId, const double start[3], const double end[3], double radius) override;
    int deletePipe(int itemId) override;
    int createPresentation(int* presentationId, const char* file, int line) override;
    int deletePresentation(int presentationId) override;
    int createStateBlock(int* stateBlockId) override;
    int deleteStateBlock(int stateBlockId) override;
    int setState(int stateBlockId, int itemId, int state) override;
    int getState(int stateBlockId, int itemId, int* state) override;
    int createMaterial(int* materialId, int unused1, int unused2) override;
    int setMaterialColor(int presentationId, int materialId, int state, const std::uint32_t* colour) override;
    int setMaterialShininess(int presentationId, int materialId, int state, int shininess) override;
    int setMaterialLineWidth(int presentationId, int materialId, int state, int width) override;

private:
    CRyLayerPipe* m_owner;
};

// The pipe layer (layer type 6): straight pipes in an octree index, drawn
// with the materials and states of a presentation renderer. Creating and
// deleting a pipe tells no window; a state change redraws the pipe's box
// ("setState").
class CRyLayerPipe : public CRyLayerSimple {
public:
    CRyLayerPipe(BRyRuntime* runtime, int id, int worldId);
    // Frees every pipe still held and the interface; then the renderer and
    // the index go.
    ~CRyLayerPipe() override;

    CRyLayerPipe(const CRyLayerPipe&) = delete;
    CRyLayerPipe& operator=(const CRyLayerPipe&) = delete;

    // False when the host refused the head or the pipe table.
    bool isValid() const;

    // Makes the index and renderer first when they do not exist yet, then
    // the interface object on its first request (null when either fails);
    // any type other than 6 is reported and answers null.
    IRyLayerInterface* getInterface(int interfaceType) override;

    // The operations of IRyLayerInterfacePipe that are not plain forwards.
    int createPipe(int* itemId, int materialId, const double start[3], const double end[3], double radius);
    int deletePipe(int itemId);
    int setState(int stateBlockId, int itemId, int state);
    int getState(int stateBlockId, int itemId, int* state);

    using CRyLayerSimple::forwardToRenderer;

    // The pipe with that id; null when the layer has none.
    PipeDataset* findPipe(int itemId) const;

private:
    void destroyPipe(PipeDataset* pipe, int line);
    // The renderer's presentation interface for the state operations; null
    // without a report of the layer's own when the world or the renderer is
    // gone.
    IRyRendererInterfacePresentation* stateRenderer(BRyWorld* world, int line) const;

    CRyLayerInterfacePipe* m_interface;
    CRyLayerDatasetTable m_pipes;
};
