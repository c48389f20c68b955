// A host application in miniature: it loads libqvet.so, starts it on the
// reference host's services and table store, shows what the library
// published, and shuts it down again.

#include "BRyDebugAttribute.h"
#include "CRyDebugNode.h"
#include "core/QvetExports.h"
#include "host/DebugTreeReader.h"
#include "host/ReferenceHost.h"

#include <cstdio>
#include <string>

int main()
{
    std::printf("library: %s\n", getQvetVersion());

    qvethost::ReferenceHost host;
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    if (library == nullptr) {
        std::printf("the library did not start\n");
        return 1;
    }

    // The library announces each extension it registers.
    std::printf("extensions registered:\n");
    for (const std::string& line : host.printed())
        std::printf("  %s", line.c_str());

    const CRyDebugNode* root = host.debugRoot();
    std::printf("debug root \"%s\":\n", qvethost::debugNodeName(root).c_str());
    for (int index = 0; root != nullptr && index < root->attributeCount(); ++index)
        std::printf("  %s\n", qvethost::debugAttributeText(root->attribute(index)).c_str());

    shutdownQvet(library);

    const std::size_t live = host.liveBlockCount() + host.liveStrings() + host.liveVectors() + host.liveTimers();
    std::printf("live blocks after shut-down: %zu\n", live);
    if (live != 0) {
        std::printf("%s", host.leakReport().c_str());
        return 1;
    }
    return 0;
}
