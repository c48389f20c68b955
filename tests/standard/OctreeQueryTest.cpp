#include "OctreeFixture.h"
