#pragma once

#include "IRyTableStore.h"
#include "standard/presentation/RyMaterialRecord.h"
#include "standard/presentation/RyPresentationRecords.h"

#include <cstdint>

class CRyDebugNode;
class IRyCRT;

// How the store reaches the debug nodes of worlds, under which presentation
// nodes hang. Null for a world that is gone.
class IRyPresentationWorlds {
public:
    virtual ~IRyPresentationWorlds() {}
    virtual CRyDebugNode* worldNode(int worldId) = 0;
};

// The records of every presentation renderer of the process, kept in the
// host's table store: presentations with their (material, state) pairs, the
// pooled material definitions of each world, and state blocks. Every
// operation names the world it works in; presentations, pools and state
// blocks of other worlds are never seen.
//
// Presentation, state-block and material ids come from process-wide counters
// that are never reset, so ids stay unique across a closed and reopened
// store and across library restarts. Definition ids are per world; a
// world's definition 0 holds the defaults, is created with the world's first
// presentation and is never counted or removed.
//
// Operations answer 0 on success and 1 on failure, and report what failed
// through the host's printf and error.
class CRyPresentationStore {
public:
    static int nextPresentationId();
    static int nextStateBlockId();
    static int nextMaterialId();

    CRyPresentationStore() = default;
    CRyPresentationStore(const CRyPresentationStore&) = delete;
    CRyPresentationStore& operator=(const CRyPresentationStore&) = delete;

    // Creates the three process-wide tables. False, with nothing left
    // behind, when the host refuses one.
    bool open(IRyCRT* crt, IRyTableStore* tables, int pool, IRyPresentationWorlds* worlds);
    // Releases every record, reporting each presentation that was never
    // deleted together with where it was created.
    void close();
    bool isOpen() const { return m_open; }

    int createPresentation(int worldId, int* presentationId, const char* file, int line);
    int deletePresentation(int worldId, int presentationId);

    // Makes the (material, state) pair when it does not exist, on definition
    // 0, then lets change alter its properties and stores the result.
    template <class Change>
    int changeMaterial(int worldId, int presentationId, int materialId, int state, Change change)
    {
        // A pair that cannot be made is reported there and then fails the
        // read.
        ensurePair(worldId, presentationId, materialId, state);
        materialrecord_t record;
        if (readPair(worldId, presentationId, materialId, state, &record) != 0) {
            return reportFailedWrite(__LINE__);
        }
        change(record.properties);
        if (writePair(worldId, presentationId, record) != 0) {
            return reportFailedWrite(__LINE__);
        }
        return 0;
    }

    // The pair's current properties; 1 when the pair does not exist.
    int readPair(int worldId, int presentationId, int materialId, int state, materialrecord_t* record);

    int createStateBlock(int worldId, int* stateBlockId);
    int setState(int worldId, int stateBlockId, int itemId, int state);
    int getState(int worldId, int stateBlockId, int itemId, int* state);

    // What a renderer context binds: the material index of a presentation
    // and the item-state index of a state block of the world; 0 when there
    // is none. Only presentations report their absence.
    RyTableHandle findMaterialIndex(int worldId, int presentationId);
    RyTableHandle findItemStateIndex(int worldId, int stateBlockId);
    // The item's state through a bound item-state index; 0 without index or
    // entry.
    int itemState(RyTableHandle itemStateIndex, int itemId);
    // The definition id of a pair through a bound material index.
    bool pairDefinition(RyTableHandle materialIndex, int materialId, int state, int* definitionId);
    int copyDefinition(int worldId, int definitionId, materialdef_t* definition);

    // For tests and diagnostics: the reference count of a definition, -1
    // when the world has no such definition.
    int definitionReferences(int worldId, int definitionId);

private:
    using PresentationRow = RyPresentationRecords::PresentationRow;
    using PoolRow = RyPresentationRecords::PoolRow;
    using DefinitionRow = RyPresentationRecords::DefinitionRow;
    using StateBlockRow = RyPresentationRecords::StateBlockRow;

    bool findPresentation(int worldId, int presentationId, PresentationRow* row);
    bool findPool(int worldId, PoolRow* row);
    bool findStateBlock(int worldId, int stateBlockId, StateBlockRow* row);
    bool createPool(int worldId);
    bool ensurePair(int worldId, int presentationId, int materialId, int state);
    int writePair(int worldId, int presentationId, const materialrecord_t& record);
    // Takes one reference on the definition with these properties, making it
    // when it does not exist yet.
    bool acquireDefinition(PoolRow& pool, const RyMaterialProperties& properties, int* definitionId);
    void releasePresentationRecords(int worldId, const PresentationRow& row);
    void destroyPairNodes(RyTableHandle materialTable, CRyDebugNode* presentationNode);
    CRyDebugNode* newNode(const char* name);
    void deleteNode(CRyDebugNode* node);
    int reportFailedWrite(int line);
    void reset();

    IRyCRT* m_crt = nullptr;
    IRyTableStore* m_tables = nullptr;
    int m_pool = 0;
    IRyPresentationWorlds* m_worlds = nullptr;
    bool m_open = false;

    RyTableHandle m_presentations = 0;
    RyTableHandle m_presentationIndex = 0;
    RyTableHandle m_pools = 0;
    RyTableHandle m_poolIndex = 0;
    RyTableHandle m_stateBlocks = 0;
    RyTableHandle m_stateBlockIndex = 0;
};
