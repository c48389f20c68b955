/*
 * Checks the strings the host hands out through IRyCRTString: creating, setting, appending,
 * assigning, reading back and counting them. The contents are read through copyTo, which the read
 * helper wraps. Strings are released by the test that made them, and the host counts the live ones
 * apart from the blocks of its allocator. ForeignString stands in for another implementation of
 * the interface, to show that assign does not depend on the host's own type.
 */
#include "tests/support/HostTest.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

class HostStringTest : public HostTest {
protected:
    IRyCRT* crt = host.services();

    // The buffer holds 511 characters and the terminator, and a longer text would be cut, so the
    // test with a long text uses its own buffer.
    static std::string read(const IRyCRTString* string)
    {
        char buffer[512];
        string->copyTo(sizeof buffer, buffer);
        return buffer;
    }
};

TEST_F(HostStringTest, LengthsReadUpToTheTerminatorOrTheGivenCount)
{
    struct Case {
        const char* text;
        int length;
        const char* expected;
    };
    // The same rows run through createString, set and append, which must agree on how a length is
    // read.
    const Case cases[] = {
        {"World 12", -1, "World 12"},
        {"World 12", 5, "World"},
        {"World 12", 0, ""},
        {"ab", 10, "ab"},  // a stated length never reads past the terminator
        {"", -1, ""},
        {nullptr, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "null") + " " + std::to_string(c.length));
        IRyCRTString* created = crt->createString(c.text, c.length, "s.cpp", 1);
        EXPECT_EQ(read(created), c.expected);

        // The old text shows that set replaces it even when the new text is empty or null.
        IRyCRTString* set = crt->createString("previous", -1, "s.cpp", 2);
        set->set(c.text, c.length, "s.cpp", 3);
        EXPECT_EQ(read(set), c.expected);

        IRyCRTString* appended = crt->createString("x:", -1, "s.cpp", 4);
        appended->append(c.text, c.length, "s.cpp", 5);
        EXPECT_EQ(read(appended), std::string("x:") + c.expected);

        created->release();
        set->release();
        appended->release();
    }
    expectNoLiveBlocks(host);
}

TEST_F(HostStringTest, AppendIntWritesDecimal)
{
    IRyCRTString* string = crt->createString("World ", -1, "s.cpp", 1);
    string->appendInt(12);
    string->append(" ", -1, "s.cpp", 2);
    string->appendInt(-7);
    string->append(" ", -1, "s.cpp", 3);
    // INT_MIN has no positive counterpart in int, so a conversion that simply negated the number
    // would overflow.
    string->appendInt(INT_MIN);
    EXPECT_EQ(read(string), "World 12 -7 -2147483648");
    string->release();
}

TEST_F(HostStringTest, AssignCopiesAnotherString)
{
    IRyCRTString* source = crt->createString("name", -1, "s.cpp", 1);
    IRyCRTString* target = crt->createEmptyString();
    target->assign(source);
    // Changing the source afterwards shows that target holds its own copy.
    source->set("changed", -1, "s.cpp", 2);
    EXPECT_EQ(read(target), "name");
    // Assigning a string to itself would lose the text if the target were emptied before the
    // source was read.
    target->assign(target);
    EXPECT_EQ(read(target), "name");
    target->assign(nullptr);
    EXPECT_EQ(read(target), "");
    source->release();
    target->release();
}

// A string from some other host: the only way to read it is copyTo.
class ForeignString : public IRyCRTString {
public:
    explicit ForeignString(std::string text) : text_(std::move(text)) {}
    // The object lives on the test's stack, so a release must not delete it.
    void release() override {}
    void set(const char*, int, const char*, int) override {}
    void assign(const IRyCRTString*) override {}
    void append(const char*, int, const char*, int) override {}
    void appendInt(int) override {}
    void copyTo(int maximum, char* buffer) const override
    {
        // This has to come before the subtraction below: a maximum of 0 would become -1 and then a
        // huge unsigned count.
        if (!buffer || maximum <= 0)
            return;
        std::size_t count = std::min(text_.size(), static_cast<std::size_t>(maximum - 1));
        std::memcpy(buffer, text_.data(), count);
        buffer[count] = '\0';
    }

private:
    std::string text_;
};

TEST_F(HostStringTest, AssignReadsAForeignStringWhole)
{
    // The text is 3003 characters long, and the marker at its end goes missing if assign reads
    // only a first bufferful.
    ForeignString foreign(std::string(3000, 'f') + "end");
    IRyCRTString* target = crt->createEmptyString();
    target->assign(&foreign);
    char buffer[4096];
    target->copyTo(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), std::string(3000, 'f') + "end");
    target->release();
}

TEST_F(HostStringTest, CopyToStaysWithinMaximumAndTerminates)
{
    IRyCRTString* string = crt->createString("abcdef", -1, "s.cpp", 1);
    char buffer[10];
    std::memset(buffer, 'Z', sizeof buffer);
    // Four bytes are three letters and the terminator, so byte 4 must keep its fill.
    string->copyTo(4, buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'Z');
    string->copyTo(1, buffer);
    EXPECT_STREQ(buffer, "");
    std::memset(buffer, 'Z', sizeof buffer);
    string->copyTo(0, buffer);
    // A negative maximum is treated like 0: nothing is written.
    string->copyTo(-3, buffer);
    EXPECT_EQ(buffer[0], 'Z');
    string->copyTo(10, nullptr);
    string->release();
}

TEST_F(HostStringTest, LiveStringsAreCounted)
{
    EXPECT_EQ(host.liveStrings(), 0u);
    IRyCRTString* a = crt->createString("a", -1, "s.cpp", 1);
    IRyCRTString* b = crt->createEmptyString();
    EXPECT_EQ(host.liveStrings(), 2u);
    // The check covers strings too, despite its name: no block was allocated here, yet it reports
    // something live.
    EXPECT_FALSE(hasNoLiveBlocks(host));
    a->release();
    delete b;  // slot 0, the destructor, counts as a release as well
    EXPECT_EQ(host.liveStrings(), 0u);
    // Strings are not memory of the tracked allocator.
    EXPECT_EQ(host.allocationCalls(), 0);
}

}  // namespace
