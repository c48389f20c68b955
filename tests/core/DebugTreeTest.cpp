// Host-backed containers and the debug tree, on the reference host's
// services alone (no library initialisation).

#include "BRyDebugAttribute.h"
#include "CRyAutoVector.h"
#include "CRyDebugNode.h"
#include "CRyString.h"
#include "CRyVector4d.h"
#include "host/DebugTreeReader.h"
#include "tests/support/HostTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using qvethost::DebugTreeEvent;
using qvethost::DebugTreeReader;
using Kind = qvethost::DebugTreeEvent::Kind;

namespace {

// Copies the elements out so that a whole vector can be compared in one expectation.
std::vector<int> contents(CRyAutoVector<int>& vector)
{
    std::vector<int> values;
    for (int index = 0; index < vector.size(); ++index)
        values.push_back(*vector.at(index));
    return values;
}

// Records, in one shared log, which observer heard what, so that the order
// between two observers is visible.
struct OrderedObserver : IRyDebugObserver {
    // Inside the parentheses the names mean the parameters, so the reference binds to the caller's
    // log and the tag is moved from the argument.
    OrderedObserver(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    void changed(CRyDebugNode*) override { log.push_back(tag + " changed"); }
    void childAdded(CRyDebugNode*, CRyDebugNode*) override { log.push_back(tag + " added"); }
    void childRemoved(CRyDebugNode*, CRyDebugNode*) override { log.push_back(tag + " removed"); }
    void destroyed(CRyDebugNode*) override { log.push_back(tag + " destroyed"); }
    // A reference, so observers given the same vector write to one log; that vector must outlive
    // them.
    std::vector<std::string>& log;
    std::string tag;
};

}  // namespace

class DebugTreeTest : public HostTest {
protected:
    IRyCRT* crt() { return host.services(); }
};

TEST_F(DebugTreeTest, AutoVectorRemovesOnlyTheFirstEqualValue)
{
    {
        // The vector lives in an inner scope so that it has returned its memory before the live
        // blocks are counted.
        CRyAutoVector<int> ids(crt());
        for (int value : {4, 7, 4, 9})
            ids.add(value, __FILE__, __LINE__);

        // No element equals 5, so the list must stay as it is.
        ids.remove(5);
        EXPECT_EQ(contents(ids), (std::vector<int>{4, 7, 4, 9}));
        ids.remove(4);
        EXPECT_EQ(contents(ids), (std::vector<int>{7, 4, 9}));
        // erase takes a position where remove takes a value: position 2 holds the 9.
        ids.erase(2);
        EXPECT_EQ(contents(ids), (std::vector<int>{7, 4}));
        // A position just past the end answers null.
        EXPECT_EQ(ids.at(2), nullptr);
        ids.clear();
        EXPECT_EQ(ids.size(), 0);
    }
    expectNoLiveBlocks(host);
}

TEST_F(DebugTreeTest, PlaneVectorZeroesNewElementsAndCopiesAllFourDoubles)
{
    CRyAutoVector<CRyVector4d> planes(crt());
    planes.add(CRyVector4d(1.0, -2.0, 3.5, 4.25), __FILE__, __LINE__);
    ASSERT_EQ(planes.size(), 1);
    const CRyVector4d* stored = planes.at(0);
    EXPECT_EQ(stored->a, 1.0);
    EXPECT_EQ(stored->b, -2.0);
    EXPECT_EQ(stored->c, 3.5);
    EXPECT_EQ(stored->d, 4.25);

    CRyVector4d garbage;
    // Fills the object with non-zero bytes, so the zeros found afterwards must come from
    // construct.
    std::memset(static_cast<void*>(&garbage), 0x7f, sizeof garbage);
    // The element callbacks are called through the interface, with the vector standing in for its
    // base.
    IRyAutoVectorCB& callbacks = planes;
    callbacks.construct(&garbage);
    EXPECT_EQ(garbage.a, 0.0);
    EXPECT_EQ(garbage.d, 0.0);
    callbacks.construct(nullptr);  // ignored
}

TEST_F(DebugTreeTest, AttributeNotifiesItsOwnerThriceWhenBuiltAndOncePerChange)
{
    DebugTreeReader reader;
    CRyDebugNode node(crt(), "node", __FILE__, __LINE__);
    // Attached before the attribute exists, so the notifications raised while it is built are
    // counted as well.
    reader.attach(&node);
    {
        CRyDebugAttributeInt32ReadOnly count(crt(), &node, "count", 3);
        EXPECT_EQ(reader.count(Kind::Changed), 3u);
        ASSERT_EQ(node.attributeCount(), 1);
        EXPECT_EQ(qvethost::debugAttributeText(node.attribute(0)), "count=3");

        // The count runs on from the three of construction: this change makes it 4, and the
        // withdrawal at the end of the scope makes it 5.
        count.setValue(-12);
        EXPECT_EQ(reader.count(Kind::Changed), 4u);
        EXPECT_EQ(qvethost::debugAttributeText(node.attribute(0)), "count=-12");
    }
    // The attribute withdrew from its owner.
    EXPECT_EQ(node.attributeCount(), 0);
    EXPECT_EQ(reader.count(Kind::Changed), 5u);
    for (const DebugTreeEvent& event : reader.events())
        EXPECT_EQ(event.node, &node);
}

TEST_F(DebugTreeTest, TextsAreCutToTheirFields)
{
    CRyDebugNode node(crt(), "node", __FILE__, __LINE__);
    const std::string longName(40, 'n');
    const std::string longValue(300, 'v');
    CRyDebugAttributeStringReadOnly text(crt(), &node, longName.c_str(), longValue.c_str());
    // The name keeps 31 of its 40 characters and the value 255 of its 300.
    EXPECT_EQ(std::string(text.name()), longName.substr(0, 31));
    EXPECT_EQ(std::string(text.value()), longValue.substr(0, 255));

    // One character over the limit, the shortest text that is cut.
    text.setValue(crt(), std::string(256, 'w').c_str());
    EXPECT_EQ(std::string(text.value()), std::string(255, 'w'));
    // A short text after a long one must leave no remainder of the old value behind.
    text.setValue(crt(), "short");
    EXPECT_EQ(std::string(text.value()), "short");
}

TEST_F(DebugTreeTest, ObserversAreCalledInTheOrderTheyWereAttached)
{
    // The log and both observers are declared before the nodes, because the parent still calls the
    // observers when it is destroyed.
    std::vector<std::string> log;
    OrderedObserver first(log, "first");
    OrderedObserver second(log, "second");
    {
        CRyDebugNode parent(crt(), "parent", __FILE__, __LINE__);
        CRyDebugNode child(crt(), "child", __FILE__, __LINE__);
        parent.addObserver(&first, __FILE__, __LINE__);
        parent.addObserver(&second, __FILE__, __LINE__);

        parent.changed();
        parent.addChild(&child);
        parent.removeChild(&child);
        EXPECT_EQ(log, (std::vector<std::string>{"first changed", "second changed", "first added", "second added",
                                                 "first removed", "second removed"}));
        // Emptied so that what the log holds after the scope comes from the destruction alone.
        log.clear();
    }
    // The child has no observer, so both entries come from the parent, again in the order of
    // attachment.
    EXPECT_EQ(log, (std::vector<std::string>{"first destroyed", "second destroyed"}));
}

TEST_F(DebugTreeTest, ChildrenAreListedButNeitherOwnedNorDestroyed)
{
    // Observers outlive the nodes they watch.
    DebugTreeReader childReader;
    DebugTreeReader reader;
    CRyDebugNode child(crt(), "child", __FILE__, __LINE__);
    childReader.attach(&child);
    {
        CRyDebugNode parent(crt(), "parent", __FILE__, __LINE__);
        reader.attach(&parent);
        parent.addChild(&child);
        // Adding a child raises a single event on the parent, naming both nodes, and no separate
        // change.
        ASSERT_EQ(reader.events().size(), 1u);
        EXPECT_EQ(reader.events()[0].kind, Kind::ChildAdded);
        EXPECT_EQ(reader.events()[0].node, &parent);
        EXPECT_EQ(reader.events()[0].child, &child);
        EXPECT_EQ(parent.child(0), &child);

        // Removing a node that is not a child still tells the observers but
        // changes no list.
        CRyDebugNode stranger(crt(), "stranger", __FILE__, __LINE__);
        // The stranger was never added, so the one real child must still be listed afterwards.
        parent.removeChild(&stranger);
        EXPECT_EQ(parent.childCount(), 1);
    }
    // The parent went with the child still listed; the child lives on.
    EXPECT_EQ(childReader.count(Kind::Destroyed), 0u);
    // Reading the name again shows that the child is still usable after its parent has gone.
    EXPECT_EQ(qvethost::debugNodeName(&child), "child");
}

TEST_F(DebugTreeTest, NodeNamesComeFromTextsStringsOrComposedParts)
{
    CRyString name(crt(), "from a string", __FILE__, __LINE__);
    CRyDebugNode copied(crt(), name);
    EXPECT_EQ(qvethost::debugNodeName(&copied), "from a string");

    CRyDebugNode composed(crt());
    // A node built from the services alone starts with an empty name, until composeName gives it
    // one.
    EXPECT_EQ(qvethost::debugNodeName(&composed), "");
    // The parts are joined as they are: the spaces in the result come from the texts, and the
    // number is appended last.
    composed.composeName(crt(), "ResourceManager ", "(External) ", 12);
    EXPECT_EQ(qvethost::debugNodeName(&composed), "ResourceManager (External) 12");
    // A null middle part is left out, and the new name replaces the old one instead of being added
    // to it.
    composed.composeName(crt(), "ResourceManager ", nullptr, 12);
    EXPECT_EQ(qvethost::debugNodeName(&composed), "ResourceManager 12");
}

TEST_F(DebugTreeTest, SnapshotListsNamesAttributesAndChildrenRecursively)
{
    {
        CRyDebugNode root(crt(), "root", __FILE__, __LINE__);
        CRyDebugNode world(crt(), "World 1", __FILE__, __LINE__);
        CRyDebugNode layer(crt(), "Layer 2", __FILE__, __LINE__);
        // Declared after the nodes, so the attributes are destroyed first and can still withdraw
        // from their owners.
        CRyDebugAttributeStringReadOnly text(crt(), &root, "text", "value");
        CRyDebugAttributeFloatReadOnly number(crt(), &world, "number", 0.5f);
        root.addChild(&world);
        world.addChild(&layer);

        // Each level is indented by two more spaces, and a node's attributes come before its
        // children.
        EXPECT_EQ(qvethost::snapshotDebugTree(&root),
                  "root\n"
                  "  text=value\n"
                  "  World 1\n"
                  "    number=0.5\n"
                  "    Layer 2\n");
    }
    // Checked outside the scope, once the nodes and attributes have given their memory back.
    expectNoLiveBlocks(host);
}
