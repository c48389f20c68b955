/*
 * Checks the host's type-erased vector, which handles its elements through callbacks.
 * CheckingCallbacks records the address of each constructed element, so a skipped, repeated or
 * bypassed callback shows up as a failed expectation. The fixture creates one vector of Element,
 * fills it with push and reads it back with values. TearDown destroys the vector first and then
 * expects no element to be left alive.
 */
#include "tests/support/HostTest.h"

#include "IRyAutoVectorCB.h"

#include <set>
#include <vector>

namespace {

// Only value is payload; guard tells a live element from a destroyed one.
struct Element {
    int value;
    int guard;
};

constexpr int kAlive = 0x5a5a;
constexpr int kDead = 0xdead;

// Element callbacks that check the host's use of them: an element is
// constructed once before anything is copied into it or out of it, and
// destroyed once; copies only go between live elements. The host must never
// copy element bytes behind the callbacks' back, which the guard word shows.
class CheckingCallbacks : public IRyAutoVectorCB {
public:
    void construct(void* element) override
    {
        ++constructs;
        EXPECT_EQ(live.count(element), 0u) << "constructed twice";
        // Elements are known by address, so one moved as raw bytes would later be destroyed at an
        // address that was never constructed.
        live.insert(element);
        *static_cast<Element*>(element) = Element{-1, kAlive};
    }
    void destroy(void* element) override
    {
        ++destroys;
        EXPECT_EQ(live.count(element), 1u) << "destroyed without being constructed";
        live.erase(element);
        // Marking the element dead lets a later copy from it, or a read by values, fail visibly.
        static_cast<Element*>(element)->guard = kDead;
    }
    void copy(void* destination, const void* source) override
    {
        ++copies;
        EXPECT_EQ(live.count(destination), 1u) << "copy into an element that is not constructed";
        const auto* from = static_cast<const Element*>(source);
        EXPECT_EQ(from->guard, kAlive) << "copy from a dead element";
        // The guard is not copied: the destination already got its own from construct.
        static_cast<Element*>(destination)->value = from->value;
    }

    int constructs = 0;
    int destroys = 0;
    int copies = 0;
    std::set<const void*> live;
};

class HostVectorTest : public HostTest {
protected:
    void TearDown() override
    {
        // The pointer is null when a test has destroyed the vector itself.
        if (vector)
            host.services()->destroyVector(vector);
        EXPECT_TRUE(callbacks.live.empty()) << callbacks.live.size() << " elements never destroyed";
        HostTest::TearDown();
    }

    void push(int value)
    {
        // This temporary never passes through construct, which is why copy checks its source by
        // the guard and not by the live set.
        Element element{value, kAlive};
        vector->pushBack(&element, "v.cpp", value);
    }

    std::vector<int> values()
    {
        std::vector<int> result;
        for (int i = 0; i < vector->size(); ++i) {
            auto* element = static_cast<Element*>(vector->at(i));
            EXPECT_EQ(element->guard, kAlive) << "element " << i;
            result.push_back(element->value);
        }
        return result;
    }

    CheckingCallbacks callbacks;
    // Members are initialised in the order they are declared, so callbacks must stay above this
    // line to exist when its address is passed.
    IRyCRTVector* vector = host.services()->createVector(&callbacks, sizeof(Element));
};

TEST_F(HostVectorTest, PushBackAppendsCopiesThroughTheCallbacks)
{
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->size(), 0);
    for (int i = 0; i < 100; ++i)
        push(i);
    ASSERT_EQ(vector->size(), 100);
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back(i);
    EXPECT_EQ(values(), expected);
    // Growing moved the elements, each move a construct, copy and destroy.
    EXPECT_EQ(callbacks.constructs - callbacks.destroys, 100);
    // Pushing and moving both construct an element and then copy into it once, so the two counts
    // match however often the vector grew.
    EXPECT_EQ(callbacks.copies, callbacks.constructs);
}

TEST_F(HostVectorTest, PushBackOfItsOwnElementSurvivesGrowth)
{
    // The source below lies in the vector's own storage, so growth must copy it before the old
    // elements are destroyed. One push and 40 repeats give 41.
    push(7);
    for (int i = 0; i < 40; ++i)
        vector->pushBack(vector->at(0), "v.cpp", 1);
    EXPECT_EQ(vector->size(), 41);
    for (int value : values())
        EXPECT_EQ(value, 7);
}

TEST_F(HostVectorTest, EraseKeepsTheOrder)
{
    for (int i = 0; i < 6; ++i)
        push(i);
    vector->erase(0);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Indexes refer to the vector as it stands now: after the first erase, index 2 holds 3.
    vector->erase(2);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 4, 5}));
    vector->erase(3);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(callbacks.live.size(), 3u);
}

TEST_F(HostVectorTest, ClearDestroysEveryElementAndTheVectorStaysUsable)
{
    for (int i = 0; i < 5; ++i)
        push(i);
    // Growth has already destroyed moved elements, so only the difference counts for clear.
    int destroysBefore = callbacks.destroys;
    vector->clear();
    EXPECT_EQ(vector->size(), 0);
    EXPECT_EQ(callbacks.destroys - destroysBefore, 5);
    EXPECT_TRUE(callbacks.live.empty());
    push(9);
    EXPECT_EQ(values(), (std::vector<int>{9}));
}

TEST_F(HostVectorTest, AtPointsIntoTheVectorUntilItChanges)
{
    push(1);
    push(2);
    static_cast<Element*>(vector->at(1))->value = 20;
    EXPECT_EQ(values(), (std::vector<int>{1, 20}));
    // Elements lie next to each other, one element size apart.
    EXPECT_EQ(static_cast<char*>(vector->at(1)) - static_cast<char*>(vector->at(0)),
              static_cast<long>(sizeof(Element)));
}

TEST_F(HostVectorTest, IndexesOutOfRangeAreMisusesThatChangeNothing)
{
    push(1);
    // With one element, index 1 is the first one out of range.
    EXPECT_EQ(vector->at(1), nullptr);
    EXPECT_EQ(vector->at(-1), nullptr);
    vector->erase(5);
    vector->pushBack(nullptr, "v.cpp", 3);
    EXPECT_EQ(values(), (std::vector<int>{1}));
    // The two reads, the erase and the null push give one misuse each, recorded in call order.
    ASSERT_EQ(host.misuses().size(), 4u);
    EXPECT_NE(host.misuses()[0].find("at index 1"), std::string::npos) << host.misuses()[0];
    host.clearMisuses();
}

TEST_F(HostVectorTest, DestroyVectorDestroysTheElementsAndForgetsTheVector)
{
    push(1);
    push(2);
    EXPECT_EQ(host.liveVectors(), 1u);
    host.services()->destroyVector(vector);
    EXPECT_TRUE(callbacks.live.empty());
    EXPECT_EQ(host.liveVectors(), 0u);
    // A second destroy is caught, not a crash.
    host.services()->destroyVector(vector);
    // Without this, TearDown would destroy the same vector once more and add another misuse.
    vector = nullptr;
    ASSERT_EQ(host.misuses().size(), 1u);
    host.clearMisuses();
    // Destroying null is allowed and leaves no misuse, unlike destroying a vector twice.
    host.services()->destroyVector(nullptr);
    EXPECT_TRUE(host.misuses().empty());
}

TEST_F(HostVectorTest, RefusesVectorsWithoutCallbacksOrElementSize)
{
    EXPECT_EQ(host.services()->createVector(nullptr, 4), nullptr);
    EXPECT_EQ(host.services()->createVector(&callbacks, 0), nullptr);
    EXPECT_EQ(host.services()->createVector(&callbacks, -8), nullptr);
    // Each refused call is recorded as a misuse, and the fixture's own vector is unaffected.
    EXPECT_EQ(host.misuses().size(), 3u);
    host.clearMisuses();
}

TEST_F(HostVectorTest, ALeakedVectorIsListed)
{
    push(1);
    // The size of 8 is that of Element, two 4-byte integers. TearDown still destroys the vector
    // after the report.
    EXPECT_NE(host.leakReport().find("vector of 1 elements of 8 bytes"), std::string::npos) << host.leakReport();
}

}  // namespace
