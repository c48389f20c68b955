#pragma once

#include <cstdint>

// The host's in-memory table store. Every keyed record of the library lives
// here. Handles of tables, indexes and cursors are 32-bit values; 0 means
// failure. The declaration order is the slot order.
//
// Slot 0 is a virtual destructor, which a host declares as one (two table
// entries under the Itanium C++ ABI; see IRyCRT.h). Descriptors, column lists,
// key lists and column sizes are 32-bit ints on every architecture.
//
// A row travels as the caller's record: one field per column, in column order,
// each at the running sum of the sizes of the fields before it, with no padding
// anywhere, on every architecture. Field sizes: int32 and float 4, double 8,
// text and bytes the size their column gives, pointer and pointer-width the
// size of a pointer (8 on x86-64, 4 on i386). A host places fields by the
// column list alone; the library declares its records packed to match. Records
// come at any address, so a host reads and writes fields by copying bytes.

typedef std::int32_t RyTableHandle;

// Column types of a column list: (type, size) pairs ended by (RY_COLUMN_END, 0).
enum RyColumnType {
    RY_COLUMN_INT32 = 0,
    RY_COLUMN_FLOAT = 1,
    RY_COLUMN_DOUBLE = 2,
    RY_COLUMN_TEXT = 3,         // text of size bytes
    RY_COLUMN_BYTES = 4,        // byte field of size bytes
    RY_COLUMN_POINTER = 5,
    RY_COLUMN_POINTER_WIDTH = 6, // an integer as wide as a pointer
    RY_COLUMN_END = 100
};

// Key lists of indexes are column numbers ended by RY_KEY_LIST_END.
enum { RY_KEY_LIST_END = -1 };

// Answers of IRyTableStore::next.
enum { RY_CURSOR_ROW = 0, RY_CURSOR_END = 1 };

class IRyTableStore {
public:
    virtual ~IRyTableStore() {}                                                              // slot 0
    virtual void reservedSlot1() {}                                                          // slot 1
    // descriptor: two integers passed as they stand; columns: (type, size) pairs.
    virtual RyTableHandle createTable(const int* descriptor, const int* columns, const char* file, int line) = 0; // slot 2
    virtual void reservedSlot3() {}                                                          // slot 3
    virtual int destroyTable(RyTableHandle table) = 0;                                       // slot 4
    // descriptor: {1, unique flag}; keys: column numbers ended by -1.
    virtual RyTableHandle createIndex(RyTableHandle table, const int* descriptor, const int* keys, const char* file, int line) = 0; // slot 5
    virtual int destroyIndex(RyTableHandle index) = 0;                                       // slot 6
    // 0 stored; non-zero when not, also when a unique key is already present.
    virtual int insert(RyTableHandle table, const void* record) = 0;                         // slot 7
    // 0 and the whole row copied into record; non-zero when absent.
    virtual int find(RyTableHandle index, void* record) = 0;                                 // slot 8
    // 0 when the row with the record's key was overwritten.
    virtual int update(RyTableHandle index, const void* record) = 0;                         // slot 9
    // 0 when the row with the record's key was removed.
    virtual int remove(RyTableHandle index, const void* record) = 0;                         // slot 10
    virtual RyTableHandle openCursor(RyTableHandle table, const char* file, int line) = 0;   // slot 11
    // Rows whose key lies between low and high, both included.
    virtual RyTableHandle openRangeCursor(RyTableHandle index, const void* low, const void* high, const char* file, int line) = 0; // slot 12
    // RY_CURSOR_ROW and the row copied out, RY_CURSOR_END at the end, other values are errors.
    virtual int next(RyTableHandle cursor, void* record) = 0;                                // slot 13
    virtual int updateCurrent(RyTableHandle cursor, const void* record) = 0;                 // slot 14
    // The scan goes on with the row after the removed one.
    virtual int removeCurrent(RyTableHandle cursor) = 0;                                     // slot 15
    virtual int closeCursor(RyTableHandle cursor) = 0;                                       // slot 16
};
