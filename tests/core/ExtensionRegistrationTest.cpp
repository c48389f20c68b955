// Registering, unregistering and loading extensions on a running library.

#include "RyObjectKind.h"
#include "core/CRyLibrary.h"
#include "platform/win32/kernel32.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/core/RegistryFixture.h"
#include "tests/core/TestExtension.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Answers the export called name from the module at path, or null when the module does not load or
// lacks the export. The test relies on loading a path a second time reaching the module the
// library has already loaded, so what is read is the state its loads left behind. The module
// reference taken here is kept, and callers call the result without testing it for null.
template <class Function>
Function moduleFunction(const char* path, const char* name)
{
    HMODULE module = LoadLibraryExA(path, nullptr, 0);
    FARPROC procedure = module != nullptr ? GetProcAddress(module, name) : nullptr;
    // The step through void (*)() avoids a direct cast between unrelated function types, which
    // compilers may warn about. A null stays null.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(procedure));
}

}  // namespace

using ExtensionRegistrationTest = QvetLibraryTest;

// A name of 300 characters loses its last 45: both the announcement and the registry row hold the
// first 255.
TEST_F(ExtensionRegistrationTest, RegisteringAnnouncesTheExtensionWithCutTexts)
{
    const std::string longName(300, 'n');
    TestExtension extension(host.services(), longName.c_str(), "Vendor");
    EXPECT_EQ(library->registerExtension(&extension, extension.getName(), extension.getVendor()), 0);
    EXPECT_EQ(host.printedText(), "New extension: " + longName.substr(0, 255) + " Vendor\n");

    // The row is found by the extension's address, so the cut name plays no part in the lookup.
    CRyRegistry::ExtensionRow row;
    ASSERT_EQ(CRyLibrary::instance().registry().findExtension(row, &extension), 0);
    EXPECT_EQ(std::string(row.name), longName.substr(0, 255));
    EXPECT_EQ(row.useCount, 0);
    EXPECT_EQ(row.reserved1, 1);
    EXPECT_EQ(row.reserved2, 0);

    // With a use count of 0 the first call removes the row. The second finds none and answers 1.
    EXPECT_EQ(library->unregisterExtension(&extension), 0);
    EXPECT_EQ(library->unregisterExtension(&extension), 1);
}

TEST_F(ExtensionRegistrationTest, UnregisteringAnUnknownExtensionAnswersOne)
{
    TestExtension extension(host.services(), "Never", "Registered");
    EXPECT_EQ(library->unregisterExtension(&extension), 1);
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(ExtensionRegistrationTest, AnExtensionInUseStaysRegistered)
{
    TestExtension extension(host.services(), "Busy", "Vendor");
    library->registerExtension(&extension, extension.getName(), extension.getVendor());
    CRyRegistry& registry = CRyLibrary::instance().registry();
    // The view is entered in the registry directly, without a create through the library, so this
    // row alone is what puts the extension in use.
    TestObject view(host.services(), RY_KIND_VIEW, 1000, 999);
    ASSERT_EQ(registry.addObject(1000, RY_KIND_VIEW, &extension, &view, "view.cpp", 1), 0);

    // The answer is the same 1 as for an unknown extension, but this refusal also reports an
    // error, which tells the two apart.
    EXPECT_EQ(library->unregisterExtension(&extension), 1);
    EXPECT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.printed().size(), 1u);  // the announcement only
    CRyRegistry::ExtensionRow row;
    EXPECT_EQ(registry.findExtension(row, &extension), 0);

    // Only the id is filled in, which is enough to find the row. Once it is gone the extension can
    // be unregistered, and that has to happen before the test ends because the extension lives on
    // the stack.
    CRyRegistry::ObjectRow removal = {};
    removal.id = 1000;
    ASSERT_EQ(registry.removeObject(removal), 0);
    EXPECT_EQ(library->unregisterExtension(&extension), 0);
}

TEST_F(ExtensionRegistrationTest, LoadedModuleIsInitialisedWithTheLibraryOnEveryLoad)
{
    const char* path = QVET_TEST_MODULE_SUCCEEDS;
    EXPECT_EQ(library->loadExtension(path), 0);
    EXPECT_EQ(library->loadExtension(path), 0);

    // Two loads give two entry calls: a module that is already loaded is initialised again, not
    // skipped.
    EXPECT_EQ(moduleFunction<int (*)()>(path, "testModuleCalls")(), 2);
    EXPECT_EQ(moduleFunction<BRyLibrary* (*)()>(path, "testModuleLibrary")(), library);
    EXPECT_EQ(moduleFunction<int (*)()>(path, "testModuleReserved")(), 0);
    EXPECT_TRUE(host.printed().empty());
}

TEST_F(ExtensionRegistrationTest, LoadingFailsSilentlyForModulesThatAreNoExtension)
{
    struct Case {
        const char* what;
        const char* path;
    };
    // The four cases stop at different points, from a null path to an entry point that runs and
    // refuses, yet they share the answer 1 and leave no output.
    for (const Case& c : {Case{"entry point refuses", QVET_TEST_MODULE_REFUSES},
                          Case{"no entry point", QVET_TEST_MODULE_WITHOUT_ENTRY},
                          Case{"no such module", "/nonexistent/libnothing.so"}, Case{"no name", nullptr}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(library->loadExtension(c.path), 1);
    }
    EXPECT_TRUE(host.printed().empty());
    EXPECT_TRUE(host.errors().empty());
}
