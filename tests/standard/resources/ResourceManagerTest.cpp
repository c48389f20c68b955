/*
 * Checks a resource manager that makes textures from pixels in memory or from BMP files and serves
 * them by ID. The fixture makes the manager, hands it a library interface and then fetches the
 * management interface; that order matters, because resource ids come from the library. Tests
 * create through the management interface and read back either there or through the texture that
 * api() finds. Data textures keep their pixels, while file textures go back to the file on each
 * read. Tests do not delete the textures: they go with the manager, after which TearDown expects
 * no live tables or blocks.
 */
#include "standard/resources/CRyResourceManagerExternal.h"
#include "standard/resources/RyTexel.h"

#include "BitmapBuilder.h"
#include "IRyResourceTexture.h"
#include "RyPlacement.h"
#include "tests/standard/StandaloneRuntime.h"
#include "tests/support/HostTest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A manager of id 12 in world 3, handed a library manager interface as the
// library does right after creating it, and a scratch folder for BMP files.
class ResourceManagerTest : public HostTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char pattern[] = "/tmp/qvet-textures-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        manager = ryPlacementNew<CRyResourceManagerExternal>(host.services(), 0, __FILE__, __LINE__, &runtime, 12, 3);
        ASSERT_NE(nullptr, manager);
        // Without this call both create functions fail, as
        // NothingIsMadeBeforeTheLibraryInterfaceArrives shows.
        ASSERT_EQ(0, api()->setManager(&library));
        management = IRyResourceManagerExternalManagement::cast(host.services(), manager->getInterface(2));
        ASSERT_NE(nullptr, management);
    }

    void TearDown() override
    {
        // Deleting the manager must also release the textures it still holds, or the checks below
        // would fail.
        ryPlacementDelete(host.services(), manager, 0, __FILE__, __LINE__);
        for (const std::string& file : files) {
            std::remove(file.c_str());
        }
        // rmdir removes only an empty folder, so the files must be gone first. A file written
        // twice is listed twice; the second remove merely fails, and its result is ignored.
        rmdir(folder.c_str());
        EXPECT_EQ(0u, host.liveTables());
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    IRyResourceManagerAPI* api() { return IRyResourceManagerAPI::cast(host.services(), manager->getInterface(1)); }

    // Writes a file into the scratch folder and notes it for removal. An existing file of that
    // name is replaced, which tests use to change a file behind a texture. The temporary stream is
    // closed at the end of its statement, so the bytes are on their way to the file before the
    // path is returned.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        files.push_back(path);
        return path;
    }

    // Finds the resource by ID and casts it to a texture. Tests call it with ids that a create
    // call has given.
    IRyResourceTexture* texture(int id) { return IRyResourceTexture::cast(host.services(), api()->findResource(id)); }

    StandaloneRuntime runtime{host};
    // Plays the library's part: it gives out resource ids, records the last handle, world and
    // manager it was called with, and can be told to refuse.
    CountingManagerInterface library;
    CRyResourceManagerExternal* manager = nullptr;
    IRyResourceManagerExternalManagement* management = nullptr;
    std::string folder;
    std::vector<std::string> files;
};

// Two rows of two pixels, blue-green-red with two filler bytes per row.
BitmapBuilder twoByTwo()
{
    BitmapBuilder bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    // Each row is 2 * 3 = 6 pixel bytes and 2 filler bytes, 16 in all. No two pixels are alike, so
    // a wrong row or channel order shows.
    bitmap.pixels = {10, 20, 30, 11, 21, 31, 0, 0, 12, 22, 32, 13, 23, 33, 0, 0};
    return bitmap;
}

TEST_F(ResourceManagerTest, HandsOutItsTwoInterfacesAndIsNamedByKindAndSubtype)
{
    EXPECT_EQ(1, manager->getInterface(1)->interfaceType());
    EXPECT_EQ(2, manager->getInterface(2)->interfaceType());
    host.clearErrors();
    // An unknown number gives null without reporting an error.
    EXPECT_EQ(nullptr, manager->getInterface(3));
    EXPECT_TRUE(host.errors().empty());
    char name[64];
    manager->debugNode()->copyName(sizeof name, name);
    EXPECT_STREQ("ResourceManager (External) 12", name);
}

TEST_F(ResourceManagerTest, TheLibraryInterfaceIsTakenOnce)
{
    CountingManagerInterface other;
    // The second interface is refused with 1, and the first stays in use: the create below takes
    // handle 1 from library, while other is never asked.
    EXPECT_EQ(1, api()->setManager(&other));
    std::int32_t id = 0;
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    ASSERT_EQ(0, management->createDataResource(RY_TEXTURE_FORMAT_RGBA, 1, 1, pixel, &id));
    EXPECT_EQ(1, library.lastHandle);
    EXPECT_EQ(0, other.lastHandle);
    // World 3 and manager 12 are the values given to the constructor, passed on to the library
    // when an ID is taken.
    EXPECT_EQ(3, library.lastWorldId);
    EXPECT_EQ(12, library.lastManagerId);
}

TEST_F(ResourceManagerTest, NothingIsMadeBeforeTheLibraryInterfaceArrives)
{
    CRyResourceManagerExternal* fresh =
        ryPlacementNew<CRyResourceManagerExternal>(host.services(), 0, __FILE__, __LINE__, &runtime, 13, 3);
    ASSERT_NE(nullptr, fresh);
    auto* freshManagement = IRyResourceManagerExternalManagement::cast(host.services(), fresh->getInterface(2));
    // Starting at 99 shows that a failed create writes 0 to the ID rather than leaving it alone.
    std::int32_t id = 99;
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    host.clearErrors();
    EXPECT_EQ(1, freshManagement->createDataResource(RY_TEXTURE_FORMAT_RGBA, 1, 1, pixel, &id));
    EXPECT_EQ(0, id);
    EXPECT_EQ(1u, host.errors().size());
    id = 99;
    EXPECT_EQ(1, freshManagement->createFileResource(write("a.bmp", twoByTwo().build()).c_str(), &id));
    EXPECT_EQ(0, id);
    // TearDown knows only the fixture's own manager, so this one is deleted here.
    ryPlacementDelete(host.services(), fresh, 0, __FILE__, __LINE__);
}

TEST_F(ResourceManagerTest, DataTexturesAreFoundByTheirIdAndServedThroughTheManagement)
{
    const std::uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::int32_t id = 0;
    ASSERT_EQ(0, management->createDataResource(RY_TEXTURE_FORMAT_RGB, 2, 2, pixels, &id));
    ASSERT_NE(0, id);
    ASSERT_NE(nullptr, texture(id));

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;
    EXPECT_EQ(0, management->getTextureSize(id, &width, &height));
    EXPECT_EQ(0, management->getTextureFormat(id, &format));
    EXPECT_EQ(2, width);
    EXPECT_EQ(2, height);
    EXPECT_EQ(RY_TEXTURE_FORMAT_RGB, format);

    // A buffer of 10 bytes takes the first 10 of the 12.
    std::vector<std::uint8_t> shortBuffer(16, 0xAA);
    // The last argument is a limit in bytes, not in pixels: 10 ends in the middle of the fourth
    // pixel. The bytes from index 10 on must keep their 0xAA.
    EXPECT_EQ(0, management->getPixels(id, shortBuffer.data(), 10));
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
              shortBuffer);
    std::vector<std::uint8_t> whole(12, 0);
    EXPECT_EQ(0, management->getPixels(id, whole.data(), 12));
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 12), whole);

    const std::uint8_t replaced[12] = {};
    std::int32_t count = -1;
    EXPECT_EQ(0, management->setTexturePixels(id, replaced));
    // Setting equal pixels again counts as another change.
    EXPECT_EQ(0, management->setTexturePixels(id, replaced));
    EXPECT_EQ(0, texture(id)->getTextureChangeCount(&count));
    EXPECT_EQ(2, count);

    std::int32_t filter = 0;
    EXPECT_EQ(0, management->setTextureFilter(id, 1));
    EXPECT_EQ(0, texture(id)->getTextureFilter(&filter));
    EXPECT_EQ(1, filter);
}

TEST_F(ResourceManagerTest, IdsOfNoTextureOfThisManagerFail)
{
    std::int32_t value = 0;
    std::uint8_t buffer[4];
    // The value 1 is included because it is the first handle the library would give out, yet no
    // resource has been made here.
    for (int id : {0, 1, -5, 4711}) {
        EXPECT_EQ(1, management->setTexturePixels(id, buffer)) << id;
        EXPECT_EQ(1, management->getTextureFormat(id, &value)) << id;
        EXPECT_EQ(1, management->getTextureSize(id, &value, &value)) << id;
        EXPECT_EQ(1, management->getPixels(id, buffer, 4)) << id;
        EXPECT_EQ(1, management->setTextureFilter(id, 1)) << id;
        EXPECT_EQ(nullptr, api()->findResource(id)) << id;
    }
    EXPECT_EQ(0, management->reservedSlot4(7));
}

TEST_F(ResourceManagerTest, FileTexturesDecodeTheFileOnEveryRead)
{
    const std::string path = write("rgb.bmp", twoByTwo().build());
    std::int32_t id = 0;
    ASSERT_EQ(0, management->createFileResource(path.c_str(), &id));
    IRyResourceTexture* file = texture(id);
    ASSERT_NE(nullptr, file);

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;
    EXPECT_EQ(0, file->getTextureSize(&width, &height));
    EXPECT_EQ(0, file->getTextureFormat(&format));
    EXPECT_EQ(RY_TEXTURE_FORMAT_RGB, format);

    std::vector<std::uint8_t> rgba(16, 0);
    ASSERT_EQ(0, file->getTexturePixels(RY_TEXTURE_FORMAT_RGBA, 2, 2, rgba.data()));
    // Blue, green, red 10 20 30 becomes 30 20 10 with alpha 255. The third pixel comes from byte
    // 8, after the two filler bytes of the first row.
    EXPECT_EQ((std::vector<std::uint8_t>{30, 20, 10, 255, 31, 21, 11, 255, 32, 22, 12, 255, 33, 23, 13, 255}), rgba);
    std::vector<std::uint8_t> rgb(12, 0);
    // No format is passed here: the pixels come in the texture's own format, RGB, so 2 * 2 * 3 =
    // 12 bytes.
    ASSERT_EQ(0, management->getPixels(id, rgb.data(), 12));
    EXPECT_EQ((std::vector<std::uint8_t>{30, 20, 10, 31, 21, 11, 32, 22, 12, 33, 23, 13}), rgb);

    // The file is read again: new pixels show, the change count stays 0.
    BitmapBuilder changed = twoByTwo();
    // Byte 0 is the blue of the first pixel, which is byte 2 in RGB order, so the 99 must turn up
    // in rgb[2].
    changed.pixels[0] = 99;
    write("rgb.bmp", changed.build());
    ASSERT_EQ(0, file->getTexturePixels(RY_TEXTURE_FORMAT_RGB, 2, 2, rgb.data()));
    EXPECT_EQ(99, rgb[2]);
    std::int32_t count = -1;
    EXPECT_EQ(0, file->getTextureChangeCount(&count));
    EXPECT_EQ(0, count);

    // The pixels of a file texture belong to its file and cannot be replaced through the manager.
    EXPECT_EQ(1, management->setTexturePixels(id, rgb.data()));
}

// The caller sized its buffer from the size it was told; a file that has
// grown since must not write past it.
TEST_F(ResourceManagerTest, AFileThatChangedItsSizeIsNotDecodedIntoTheOldBuffer)
{
    const std::string path = write("grows.bmp", twoByTwo().build());
    std::int32_t id = 0;
    ASSERT_EQ(0, management->createFileResource(path.c_str(), &id));
    BitmapBuilder larger;
    larger.width = 8;
    larger.height = 8;
    // A row of 8 * 3 = 24 bytes is already a multiple of four, so there is no filler.
    larger.pixels.assign(8 * 24, 7);
    write("grows.bmp", larger.build());

    std::vector<std::uint8_t> buffer(16, 0xAA);
    // The caller asks for 2 by 2 and the file now holds 8 by 8. As RGBA that would be 256 bytes in
    // a buffer of 16, so the read must answer 1 before it writes.
    EXPECT_EQ(1, texture(id)->getTexturePixels(RY_TEXTURE_FORMAT_RGBA, 2, 2, buffer.data()));
    EXPECT_EQ(std::vector<std::uint8_t>(16, 0xAA), buffer);
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The refused read has still taken in the new size, so a caller can ask again and allocate a
    // buffer that fits.
    texture(id)->getTextureSize(&width, &height);
    EXPECT_EQ(8, width) << "the size is that of the file as last read";
}

TEST_F(ResourceManagerTest, RefusedFilesMakeNoResource)
{
    BitmapBuilder depth8 = twoByTwo();
    depth8.bitCount = 8;
    std::vector<std::uint8_t> truncated = twoByTwo().build();
    // Leaves 10 pixel bytes where 8 + 6 = 14 are needed. Cutting only the 2 filler bytes would not
    // do, because the last row may lack them.
    truncated.resize(truncated.size() - 6);
    BitmapBuilder topDown = twoByTwo();
    topDown.height = -2;
    // The first path names no file and the last has a name longer than common file systems allow;
    // the files between exist but cannot be decoded.
    const std::string paths[] = {
        folder + "/missing.bmp",
        write("depth8.bmp", depth8.build()),
        write("text.bmp", {'h', 'e', 'l', 'l', 'o'}),
        write("truncated.bmp", truncated),
        write("top-down.bmp", topDown.build()),
        folder + "/" + std::string(600, 'x'),
    };
    for (const std::string& path : paths) {
        std::int32_t id = 77;
        EXPECT_EQ(1, management->createFileResource(path.c_str(), &id)) << path.substr(0, 80);
        EXPECT_EQ(0, id);
    }
    // With both pointers null the call must answer 1 without writing an ID.
    EXPECT_EQ(1, management->createFileResource(nullptr, nullptr));
    // The file is read and checked before the library is asked, so a bad file does not use up a
    // handle.
    EXPECT_EQ(0, library.lastHandle) << "no resource id is taken for a refused file";
}

TEST_F(ResourceManagerTest, PixelsPastAColourTableAreReadFromTheirOffset)
{
    BitmapBuilder bitmap = twoByTwo();
    // Puts 1024 bytes between the headers and the pixels. rgb[0] is then the red of the first
    // pixel, 30, and rgb[11] the blue of the last, 13.
    bitmap.extraHeaderBytes = 256 * 4;
    std::int32_t id = 0;
    ASSERT_EQ(0, management->createFileResource(write("palette.bmp", bitmap.build()).c_str(), &id));
    std::vector<std::uint8_t> rgb(12, 0);
    ASSERT_EQ(0, management->getPixels(id, rgb.data(), 12));
    EXPECT_EQ(30, rgb[0]);
    EXPECT_EQ(13, rgb[11]);
}

TEST_F(ResourceManagerTest, AResourceIdRefusedByTheLibraryLeavesNothingBehind)
{
    const std::string path = write("a.bmp", twoByTwo().build());
    // The manager and its set-up are already in this count, so an equal count afterwards means
    // that both refused creates gave back whatever they had allocated.
    const std::size_t blocksBefore = host.liveBlockCount();
    library.refuse = true;
    std::int32_t id = 5;
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(1, management->createDataResource(RY_TEXTURE_FORMAT_RGBA, 1, 1, pixel, &id));
    EXPECT_EQ(0, id);
    EXPECT_EQ(1, management->createFileResource(path.c_str(), &id));
    EXPECT_EQ(0, id);
    EXPECT_EQ(blocksBefore, host.liveBlockCount());
}

// Every allocation and table call on the create paths fails in turn: the
// create answers 1 and leaves nothing behind, or succeeds.
TEST_F(ResourceManagerTest, CreatePathsSurviveEveryHostFailure)
{
    const std::string path = write("walk.bmp", twoByTwo().build());
    const std::uint8_t pixels[16] = {};
    // Kind 0 creates from memory and kind 1 from the file; failure kind 0 breaks an allocation and
    // 1 a table call.
    for (int path_kind = 0; path_kind < 2; ++path_kind) {
        for (int failure_kind = 0; failure_kind < 2; ++failure_kind) {
            // Raises the number of the failing call until the create finishes without reaching it.
            // If a create made three allocations, rounds 1 to 3 would each break one, and round 4
            // would succeed and end the loop.
            for (long nth = 1;; ++nth) {
                // Taken anew in each round, because a texture from a successful round stays in the
                // manager until TearDown. The call counters keep running as well, so only their
                // difference belongs to this create.
                const std::size_t blocksBefore = host.liveBlockCount();
                const long allocations = host.allocationCalls();
                const long tableCalls = host.tableCalls();
                if (failure_kind == 0) {
                    host.failAllocation(nth);
                } else {
                    host.failTableCall(nth);
                }
                std::int32_t id = 0;
                const int answer = path_kind == 0
                    ? management->createDataResource(RY_TEXTURE_FORMAT_RGBA, 2, 2, pixels, &id)
                    : management->createFileResource(path.c_str(), &id);
                // Tells whether the planned failure really struck; only then is an answer other
                // than 0 acceptable.
                const bool reached = failure_kind == 0 ? host.allocationCalls() - allocations >= nth
                                                       : host.tableCalls() - tableCalls >= nth;
                // Both kinds are cleared before the checks so that a failure not yet used up
                // cannot strike there or in the next round.
                host.clearAllocationFailures();
                host.clearTableFailures();
                if (answer != 0) {
                    EXPECT_EQ(0, id);
                    EXPECT_EQ(blocksBefore, host.liveBlockCount()) << path_kind << failure_kind << " call " << nth;
                } else {
                    // A create may also succeed although a call failed, but then its texture must
                    // be found under the ID it gave.
                    EXPECT_NE(nullptr, texture(id));
                }
                if (!reached) {
                    EXPECT_EQ(0, answer);
                    break;
                }
            }
        }
    }
}

} // namespace
