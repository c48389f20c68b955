#pragma once

#include "IRyDebugObserver.h"

#include <string>
#include <vector>

class BRyDebugAttribute;
class CRyDebugNode;

namespace qvethost {

// What a debug observer was told, in arrival order.
struct DebugTreeEvent {
    enum class Kind { Changed, ChildAdded, ChildRemoved, Destroyed };
    Kind kind;
    CRyDebugNode* node;
    CRyDebugNode* child;  // null for Changed and Destroyed
};

// A host-side observer of debug nodes: it records every notification of the
// nodes it is attached to. It does not detach itself; a node that is
// destroyed simply stops calling it.
class DebugTreeReader : public IRyDebugObserver {
public:
    DebugTreeReader() = default;
    DebugTreeReader(const DebugTreeReader&) = delete;
    DebugTreeReader& operator=(const DebugTreeReader&) = delete;

    void attach(CRyDebugNode* node);
    void detach(CRyDebugNode* node);

    void changed(CRyDebugNode* node) override;
    void childAdded(CRyDebugNode* node, CRyDebugNode* child) override;
    void childRemoved(CRyDebugNode* node, CRyDebugNode* child) override;
    void destroyed(CRyDebugNode* node) override;

    const std::vector<DebugTreeEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // How many events of one kind arrived.
    std::size_t count(DebugTreeEvent::Kind kind) const;

private:
    std::vector<DebugTreeEvent> events_;
};

// The node's name; empty for null.
std::string debugNodeName(const CRyDebugNode* node);

// "name=value": texts as stored, integers in decimal, floats as %g.
std::string debugAttributeText(const BRyDebugAttribute* attribute);

// The node and everything below it, one line each: the node's name, then
// its attributes ("name=value") and its children, each indented by two more
// blanks than its node.
std::string snapshotDebugTree(const CRyDebugNode* node);

}  // namespace qvethost
