#pragma once

#include "BRyDebugAttribute.h"
#include "CRyDebugNode.h"
#include "IRyCRT.h"

#include <cstdint>

// The head of every object the library hands out: its debug node, the empty
// "location" attribute on that node, its kind, id and world id. Kind bases
// name the node and add the subtype. The node is detached from its parent by
// the library before the object is destroyed.
class BRyExtensionObject {
public:
    virtual ~BRyExtensionObject() {}

    BRyExtensionObject(const BRyExtensionObject&) = delete;
    BRyExtensionObject& operator=(const BRyExtensionObject&) = delete;

    CRyDebugNode* debugNode() { return &m_node; }
    int kind() const { return m_kind; }
    int id() const { return m_id; }
    int worldId() const { return m_worldId; }

    // False when the host refused part of the debug node.
    bool isValid() const { return m_node.isValid(); }

protected:
    BRyExtensionObject(IRyCRT* crt, int kind, int id, int worldId)
        : m_node(crt), m_location(crt, &m_node, "location", ""), m_kind(kind), m_id(id), m_worldId(worldId)
    {
    }

private:
    // Declared in this order so that the attribute, built on the node, goes
    // before the node.
    CRyDebugNode m_node;
    CRyDebugAttributeStringReadOnly m_location;
    std::int32_t m_kind;
    std::int32_t m_id;
    std::int32_t m_worldId;
};
