/*
 * Checks the host services other than memory, strings, timers and vectors: printed output, error
 * reports, string helpers, time stamps and the debug root. Calls go in through crt, and what they
 * recorded is read from the host, which keeps entries in call order until they are cleared. The
 * null and zero-length cases pin down what callers may pass without a crash or a stray write. Time
 * is driven by a replaceable clock, so most time checks need no waiting.
 */
#include "tests/support/HostTest.h"

#include <cstring>
#include <string>

namespace {

class HostServicesTest : public HostTest {
protected:
    IRyCRT* crt = host.services();
};

TEST_F(HostServicesTest, PrintfRecordsOneFormattedEntryPerCall)
{
    crt->printf("New extension: %s %s\n", "Korvel", "R&D/Halvo ");
    // The precision rounds 3.14159 to 3.1, and the zero flag pads it to width 5, giving 003.1.
    crt->printf("%d-%05.1f|%c", 42, 3.14159, 'x');
    // The text is long enough to expose a host that formats into a small fixed buffer and cuts the
    // rest.
    std::string longText(5000, 'q');
    crt->printf("%s", longText.c_str());
    // Empty output still makes an entry, hence four below, although it adds nothing to the joined
    // text.
    crt->printf("%s", "");

    ASSERT_EQ(host.printed().size(), 4u);
    EXPECT_EQ(host.printed()[0], "New extension: Korvel R&D/Halvo \n");
    EXPECT_EQ(host.printed()[1], "42-003.1|x");
    EXPECT_EQ(host.printed()[2], longText);
    EXPECT_EQ(host.printed()[3], "");
    EXPECT_EQ(host.printedText(), "New extension: Korvel R&D/Halvo \n42-003.1|x" + longText);

    host.clearPrinted();
    EXPECT_TRUE(host.printed().empty());
    EXPECT_EQ(host.printedText(), "");
}

TEST_F(HostServicesTest, ErrorReportsAreKeptInOrder)
{
    crt->error("CRyRegistry.cpp", 120);
    // A null file name is stored as an empty one; the report itself is not dropped.
    crt->error(nullptr, 7);
    crt->error("CRyLibrary.cpp", 3);
    ASSERT_EQ(host.errors().size(), 3u);
    EXPECT_EQ(host.errors()[0].file, "CRyRegistry.cpp");
    EXPECT_EQ(host.errors()[0].line, 120);
    EXPECT_EQ(host.errors()[1].file, "");
    EXPECT_EQ(host.errors()[1].line, 7);
    EXPECT_EQ(host.errors()[2].file, "CRyLibrary.cpp");
    host.clearErrors();
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(HostServicesTest, EchoWritesOutputAndReportsToStderr)
{
    host.setEcho(true);
    ::testing::internal::CaptureStderr();
    crt->printf("visible %d\n", 5);
    crt->error("where.cpp", 9);
    std::string echoed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(echoed.find("visible 5\n"), std::string::npos);
    EXPECT_NE(echoed.find("where.cpp(9)"), std::string::npos);

    host.setEcho(false);
    ::testing::internal::CaptureStderr();
    crt->printf("hidden\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Echo only controls the copy to stderr; the output is recorded either way.
    EXPECT_EQ(host.printed().back(), "hidden\n");
}

TEST_F(HostServicesTest, CopyStringCopiesAtMostMaximumBytesTerminated)
{
    struct Case {
        const char* source;
        int maximum;
        const char* expected;
    };
    // The maximum includes the terminator, so 6 leaves room for five letters and 1 for none.
    const Case cases[] = {
        {"abcdef", 32, "abcdef"},
        {"abcdef", 7, "abcdef"},  // exactly fits with its terminator
        {"abcdef", 6, "abcde"},
        {"abcdef", 1, ""},
        {"", 5, ""},
        {nullptr, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum) + " " + (c.source ? c.source : "null"));
        // The first row states a maximum of 32 for this 16-byte buffer. That works only because
        // copying stops after the terminator, at 7 bytes, and does not pad up to the maximum.
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(crt->copyString(buffer, c.source, c.maximum), buffer);
        EXPECT_STREQ(buffer, c.expected);
        // Nothing past the maximum is touched.
        for (int i = c.maximum; i < static_cast<int>(sizeof buffer); ++i)
            EXPECT_EQ(buffer[i], 'Z') << "byte " << i;
    }
    char untouched[4] = {'a', 'b', 'c', 'd'};
    // With a maximum of 0 not even a terminator may be written.
    crt->copyString(untouched, "xyz", 0);
    EXPECT_EQ(std::memcmp(untouched, "abcd", 4), 0);
    EXPECT_EQ(crt->copyString(nullptr, "xyz", 4), nullptr);
}

TEST_F(HostServicesTest, FormatStringFollowsVsnprintf)
{
    char buffer[8];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(crt->formatString(buffer, 8, "%d:%s", 12, "ab"), 5);
    EXPECT_STREQ(buffer, "12:ab");

    std::memset(buffer, 'Z', sizeof buffer);
    // The result is the full length of 8, although only four letters and the terminator fit. A
    // result equal to or above the size therefore means the text was cut.
    EXPECT_EQ(crt->formatString(buffer, 5, "%s", "abcdefgh"), 8);
    EXPECT_STREQ(buffer, "abcd");
    // With a size of 5, bytes 0 to 4 belong to the call and byte 5 is the first that must stay
    // untouched.
    EXPECT_EQ(buffer[5], 'Z');

    EXPECT_EQ(crt->formatString(buffer, 1, "%d", 1234), 4);
    EXPECT_STREQ(buffer, "");
    // Nothing to write into: only the length is answered.
    EXPECT_EQ(crt->formatString(nullptr, 10, "%d", 1234), 4);
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(crt->formatString(buffer, 0, "%d", 1234), 4);
    EXPECT_EQ(buffer[0], 'Z');
}

TEST_F(HostServicesTest, StrlenAndStrstr)
{
    EXPECT_EQ(crt->strlen("qvet-134"), 8);
    EXPECT_EQ(crt->strlen(""), 0);
    EXPECT_EQ(crt->strlen(nullptr), 0);

    const char* text = "dynamic, dll qvet v1.34t";
    // The match begins after "dynamic, dll ", which is 13 characters.
    EXPECT_EQ(crt->strstr(text, "qvet"), text + 13);
    EXPECT_EQ(crt->strstr(text, "absent"), nullptr);
    // An empty search text matches at the start, as in the C library.
    EXPECT_EQ(crt->strstr(text, ""), text);
    EXPECT_EQ(crt->strstr(nullptr, "a"), nullptr);
    EXPECT_EQ(crt->strstr(text, nullptr), nullptr);
}

TEST_F(HostServicesTest, TimeStampsComeFromTheClockInNanoseconds)
{
    std::int64_t now = 1'000'000'000;
    // The clock reads now by reference, so changing the variable moves the host's time.
    host.setClock([&now] { return now; });
    RyTimeStamp earlier = 0;
    RyTimeStamp later = 0;
    crt->getTime(&earlier);
    now += 2'500'000'000;
    crt->getTime(&later);
    static_assert(sizeof(RyTimeStamp) == 8, "stamps are 8 bytes");
    EXPECT_EQ(later - earlier, 2'500'000'000);
    // Stamps are in nanoseconds but elapsed answers in seconds, so 2,500,000,000 becomes 2.5.
    // Swapping the arguments gives a negative result.
    EXPECT_DOUBLE_EQ(crt->elapsed(&earlier, &later), 2.5);
    EXPECT_DOUBLE_EQ(crt->elapsed(&later, &earlier), -2.5);
    EXPECT_DOUBLE_EQ(crt->elapsed(nullptr, &later), 0.0);
    crt->getTime(nullptr);
}

TEST_F(HostServicesTest, TheDefaultClockIsMonotonic)
{
    RyTimeStamp previous = 0;
    crt->getTime(&previous);
    for (int i = 0; i < 1000; ++i) {
        RyTimeStamp stamp = 0;
        crt->getTime(&stamp);
        // Equal stamps are allowed, since two calls can fall within one tick of the clock.
        ASSERT_GE(stamp, previous);
        previous = stamp;
    }
    // An empty clock restores the default.
    host.setClock([] { return std::int64_t{5}; });
    host.setClock(nullptr);
    RyTimeStamp stamp = 0;
    crt->getTime(&stamp);
    // A stamp still taken from the replaced clock would be 5 and would fail here whenever previous
    // is larger.
    EXPECT_GE(stamp, previous);
}

TEST_F(HostServicesTest, DebugRootIsTheNodeLastSet)
{
    EXPECT_EQ(crt->debugRoot(), nullptr);
    // The host never looks into the node, so any address stands for one.
    auto* node = reinterpret_cast<CRyDebugNode*>(&host);
    crt->setDebugRoot(node);
    EXPECT_EQ(crt->debugRoot(), node);
    EXPECT_EQ(host.debugRoot(), node);
    crt->setDebugRoot(nullptr);
    EXPECT_EQ(host.debugRoot(), nullptr);
}

}  // namespace
