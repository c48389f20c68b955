#pragma once

#include "standard/presentation/RyMaterialRecord.h"

#include <cstdint>

class CRyDebugNode;
class CRyDebugAttributeStringReadOnly;

// The rows the presentation store keeps in the host's table store, with the
// column lists their tables are made with. Each row holds one field per
// column, in column order, without gaps: the host places fields by the
// column list alone. Fields are copied in and out, never referred to by
// address. Table and index handles are kept in pointer columns as
// pointer-wide integers.
struct RyPresentationRecords {
#pragma pack(push, 1)
    // One presentation of a world, with the table of its (material, state)
    // pairs.
    struct PresentationRow {
        std::int32_t worldId;
        std::int32_t presentationId;
        std::intptr_t materialTable;
        std::intptr_t materialIndex;
        CRyDebugNode* node;
        CRyDebugAttributeStringReadOnly* location;
    };

    // A world's pool of material definitions.
    struct PoolRow {
        std::int32_t worldId;
        std::int32_t nextDefinitionId;
        std::intptr_t definitionTable;
        std::intptr_t byId;
        std::intptr_t byProperties;
    };

    // One state block of a world, with the table of its item states.
    struct StateBlockRow {
        std::int32_t worldId;
        std::int32_t stateBlockId;
        std::intptr_t itemTable;
        std::intptr_t itemIndex;
    };

    // One (material, state) pair of a presentation.
    struct MaterialRow {
        std::int32_t materialId;
        std::int32_t state;
        std::int32_t definitionId;
        CRyDebugNode* node;
    };

    // One material definition of a pool, counted by the pairs using it.
    struct DefinitionRow {
        std::int32_t definitionId;
        std::int32_t references;
        RyMaterialProperties properties;
    };

    // The state of one item in a state block.
    struct ItemStateRow {
        std::int32_t itemId;
        std::int32_t state;
    };
#pragma pack(pop)

    static const int PRESENTATION_COLUMNS[];
    static const int POOL_COLUMNS[];
    static const int STATE_BLOCK_COLUMNS[];
    static const int MATERIAL_COLUMNS[];
    static const int DEFINITION_COLUMNS[];
    static const int ITEM_STATE_COLUMNS[];
};
