#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyLayerInterface;

// The base of layers. The subtype is the layer type, which is also the id of
// the layer's typed interface. A layer may hold (index, renderer) pairs at a
// number of positions; a position whose pair does not exist yet answers 1.
class BRyLayer : public BRyExtensionObject {
public:
    // Layer types.
    enum {
        TYPE_OBJECT_LIBRARY = 2,
        TYPE_SYMBOL_LIBRARY = 3,
        TYPE_STRUCTURAL_OBJECTS = 4,
        TYPE_REINFORCING_BARS = 5,
        TYPE_PIPE = 6,
        TYPE_BOLTS = 7,
        TYPE_POINT = 8
    };

    virtual int getIndexCount(int* count) = 0;                                // slot 1
    virtual int getIndex(int position, int* indexId, int* rendererId) = 0;   // slot 2
    // The layer joined a scene, or its scene received a context.
    virtual int sceneAttach(int sceneId, int sceneContextId) = 0;            // slot 3
    // Null for an id other than the layer type.
    virtual IRyLayerInterface* getInterface(int interfaceType) = 0;          // slot 4

    int layerType() const { return subtype(); }

    int subtype() const { return m_subtype; }

protected:
    BRyLayer(IRyCRT* crt, int type, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_LAYER, id, worldId), m_subtype(type)
    {
        debugNode()->composeName(crt, "Layer ", typeWord(type), id);
    }

    // The word of the layer type in node names ("Layer (Point) 12").
    static const char* typeWord(int type)
    {
        switch (type) {
        case TYPE_OBJECT_LIBRARY: return "(ObjectLibrary) ";
        case TYPE_SYMBOL_LIBRARY: return "(SymbolLibrary) ";
        case TYPE_STRUCTURAL_OBJECTS: return "(Korvel) ";
        case TYPE_REINFORCING_BARS: return "(Rebar) ";
        case TYPE_PIPE: return "(Pipe) ";
        case TYPE_BOLTS: return "(Bolt) ";
        case TYPE_POINT: return "(Point) ";
        default: return nullptr;
        }
    }

private:
    std::int32_t m_subtype;
};
