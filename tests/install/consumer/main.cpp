// A host built against an installed copy of the library.
#include "core/QvetExports.h"
#include "IRyCRT.h"
#include "IRyTableStore.h"

#include <cstdio>
#include <cstring>

int main()
{
    const char* version = getQvetVersion();
    std::printf("%s\n", version);
    return std::strcmp(version, "qvet-134 ABI Version 13") == 0 ? 0 : 1;
}
