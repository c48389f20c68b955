#pragma once

#include "BRyDebugAttribute.h"
#include "CRyDebugNode.h"
#include "IRyCRT.h"

#include <cstdint>

// The head of every context: its debug node with the empty "location"
// attribute, the kind of its parent object, its own id, the parent's id and
// the world id. The node hangs under the parent object's node.
class BRyContext {
public:
    virtual ~BRyContext() {}

    BRyContext(const BRyContext&) = delete;
    BRyContext& operator=(const BRyContext&) = delete;

    CRyDebugNode* debugNode() { return &m_node; }
    int kind() const { return m_kind; }
    int id() const { return m_id; }
    int parentId() const { return m_parentId; }
    int worldId() const { return m_worldId; }

    bool isValid() const { return m_node.isValid(); }

protected:
    BRyContext(IRyCRT* crt, int kind, int id, int parentId, int worldId)
        : m_node(crt), m_location(crt, &m_node, "location", ""),
          m_kind(kind), m_id(id), m_parentId(parentId), m_worldId(worldId)
    {
    }

private:
    CRyDebugNode m_node;
    CRyDebugAttributeStringReadOnly m_location;
    std::int32_t m_kind;
    std::int32_t m_id;
    std::int32_t m_parentId;
    std::int32_t m_worldId;
};
