#include "core/QvetExports.h"

#include <cstdio>

int main()
{
    std::printf("library: %s\n", getQvetVersion());
    return 0;
}
