#include "core/QvetExports.h"

const char* getQvetVersion()
{
    return "qvet-134 ABI Version 13";
}
