/*
 * Records what debug nodes report and, separately, renders nodes as text. The observer callbacks
 * append to one event vector in arrival order, which count scans and clear empties.
 * snapshotDebugTree recurses through appendSnapshot, which builds its lines from debugNodeName and
 * debugAttributeText and leaves the recorded events alone.
 */
#include "host/DebugTreeReader.h"

#include "BRyDebugAttribute.h"
#include "CRyDebugNode.h"

#include <algorithm>
#include <cstdio>

namespace qvethost {

namespace {

// Names are host strings; 1024 bytes is far beyond any name the library
// makes.
constexpr int kNameBufferSize = 1024;

void appendSnapshot(const CRyDebugNode* node, int depth, std::string& text)
{
    // Two blanks per level: a node at depth 1 is indented by two, its attributes and its children
    // by four.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    text += indent + debugNodeName(node) + "\n";
    for (int index = 0; index < node->attributeCount(); ++index) {
        text += indent + "  " + debugAttributeText(node->attribute(index)) + "\n";
    }
    for (int index = 0; index < node->childCount(); ++index) {
        if (const CRyDebugNode* child = node->child(index)) {
            appendSnapshot(child, depth + 1, text);
        }
    }
}

}  // namespace

// A null node is ignored, here and in detach. The node is handed this reader's address, so a
// reader that goes before its node must be detached first.
void DebugTreeReader::attach(CRyDebugNode* node)
{
    if (node)
        node->addObserver(this, __FILE__, __LINE__);
}

void DebugTreeReader::detach(CRyDebugNode* node)
{
    if (node)
        node->removeObserver(this);
}

void DebugTreeReader::changed(CRyDebugNode* node)
{
    events_.push_back({DebugTreeEvent::Kind::Changed, node, nullptr});
}

void DebugTreeReader::childAdded(CRyDebugNode* node, CRyDebugNode* child)
{
    events_.push_back({DebugTreeEvent::Kind::ChildAdded, node, child});
}

void DebugTreeReader::childRemoved(CRyDebugNode* node, CRyDebugNode* child)
{
    events_.push_back({DebugTreeEvent::Kind::ChildRemoved, node, child});
}

// The event keeps a bare pointer: it still identifies the node afterwards but must not be
// followed.
void DebugTreeReader::destroyed(CRyDebugNode* node)
{
    events_.push_back({DebugTreeEvent::Kind::Destroyed, node, nullptr});
}

std::size_t DebugTreeReader::count(DebugTreeEvent::Kind kind) const
{
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(),
                                                  [kind](const DebugTreeEvent& event) { return event.kind == kind; }));
}

std::string debugNodeName(const CRyDebugNode* node)
{
    if (!node)
        return std::string();
    char buffer[kNameBufferSize];
    node->copyName(kNameBufferSize, buffer);
    return buffer;
}

std::string debugAttributeText(const BRyDebugAttribute* attribute)
{
    if (!attribute)
        return std::string();
    std::string text = std::string(attribute->name()) + "=";
    char number[64];
    // The type tag alone selects the downcast, and static_cast does not check it, so tag and class
    // must agree. An unlisted type gives "name=?".
    switch (attribute->type()) {
    case RY_DEBUG_ATTRIBUTE_STRING:
        text += static_cast<const CRyDebugAttributeStringReadOnly*>(attribute)->value();
        break;
    case RY_DEBUG_ATTRIBUTE_INT32:
        std::snprintf(number, sizeof number, "%d", static_cast<const CRyDebugAttributeInt32ReadOnly*>(attribute)->value());
        text += number;
        break;
    case RY_DEBUG_ATTRIBUTE_FLOAT:
        // %g keeps six significant digits, so 1234567 appears as 1.23457e+06.
        std::snprintf(number, sizeof number, "%g",
                      static_cast<double>(static_cast<const CRyDebugAttributeFloatReadOnly*>(attribute)->value()));
        text += number;
        break;
    default:
        text += "?";
        break;
    }
    return text;
}

std::string snapshotDebugTree(const CRyDebugNode* node)
{
    std::string text;
    if (node)
        appendSnapshot(node, 0, text);
    return text;
}

}  // namespace qvethost
