#pragma once

#include "host/RecordLayout.h"

#include <vector>

namespace qvethost {

// The order of an index: records compared column by column over the key
// columns, each by the meaning of its type. Integers and floating-point
// values compare numerically, pointers and pointer-width values by value,
// texts as C strings within their field, byte fields byte by byte.
// Floating-point NaNs sort after every number and equal to one another, so
// that the order stays a strict weak order whatever the library stores.
class KeyOrder {
public:
    explicit KeyOrder(std::vector<ColumnLayout> keyColumns) : columns_(std::move(keyColumns)) {}

    // <0, 0, >0 as the key of a lies before, at or after the key of b.
    int compare(const unsigned char* a, const unsigned char* b) const;
    bool sameKey(const unsigned char* a, const unsigned char* b) const { return compare(a, b) == 0; }

private:
    std::vector<ColumnLayout> columns_;
};

}  // namespace qvethost
