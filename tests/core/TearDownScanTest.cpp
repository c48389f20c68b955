#include "core/CRyTearDownScan.h"
#include "host/TableStore.h"
#include "tests/support/HostTest.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const int kColumns[] = {RY_COLUMN_INT32, 0, RY_COLUMN_END, 0};
const int kDescriptor[] = {50, 50};

class TearDownScanTest : public HostTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        table = store->createTable(kDescriptor, kColumns, "t.cpp", 1);
        ASSERT_NE(table, 0);
        for (std::int32_t id = 1; id <= 3; ++id)
            ASSERT_EQ(store->insert(table, &id), 0);
    }

    // What a scan of the table yields and whether it failed, with the store
    // refusing calls as arm says from the scan on.
    std::vector<std::int32_t> scan(bool removing, bool* failed = nullptr)
    {
        std::vector<std::int32_t> seen;
        CRyTearDownScan walk(store, table, "t.cpp", 2);
        std::int32_t id = 0;
        while (walk.next(&id) && (!removing || walk.removeCurrent()))
            seen.push_back(id);
        walk.reportLeftBehind(host.services(), "the test rows", "t.cpp", 3);
        if (failed != nullptr)
            *failed = walk.failed();
        return seen;
    }

    IRyTableStore* store = host.tables();
    RyTableHandle table = 0;
};

TEST_F(TearDownScanTest, OneRefusedCallAnywhereStillYieldsEveryRow)
{
    // Calls of a removing scan of three rows: open, then next and
    // removeCurrent per row, the closing next and the close.
    for (long nth = 1; nth <= 9; ++nth) {
        SCOPED_TRACE(testing::Message() << "refused call " << nth);
        SetUp();
        host.failTableCall(nth);
        bool failed = true;
        std::vector<std::int32_t> seen = scan(true, &failed);
        std::sort(seen.begin(), seen.end());  // in whatever order the store scans
        EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3}));
        EXPECT_FALSE(failed);
        EXPECT_EQ(host.tableStore().rowCount(table), 0u);
        EXPECT_TRUE(host.printed().empty());
        host.clearTableFailures();
    }
}

TEST_F(TearDownScanTest, AStoreThatKeepsRefusingIsReportedOnceNamingWhatWasLeft)
{
    host.failTableCall(1, true);
    bool failed = false;
    EXPECT_TRUE(scan(false, &failed).empty());
    EXPECT_TRUE(failed);
    EXPECT_EQ(host.printed(),
              (std::vector<std::string>{"**Error: the host refused to list the test rows; they are left behind\n"}));
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearTableFailures();
}

} // namespace
