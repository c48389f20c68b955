#include "IRyRenderingInterfaceStd3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

// Built over storage full of garbage so that a field the constructor forgets
// shows up as non-zero.
template <class Record>
void expectConstructedAsZeros()
{
    alignas(Record) unsigned char storage[sizeof(Record)];
    std::memset(storage, 0xFF, sizeof storage);
    Record* record = new (storage) Record();
    const float* floats = reinterpret_cast<const float*>(record);
    for (std::size_t index = 0; index < sizeof(Record) / sizeof(float); ++index) {
        EXPECT_EQ(0.0f, floats[index]) << "float " << index;
    }
    record->~Record();
}

TEST(Std3dRecords, NewRecordsHoldOnlyZeros)
{
    expectConstructedAsZeros<triangle3D_t>();
    expectConstructedAsZeros<texturedtriangle3D_t>();
}

} // namespace
