#pragma once

#include "BRyRuntime.h"

#include <cstdint>

class CRyLibrary;

// The one runtime of the process. Initialisation fills it; shut-down leaves
// it as it is, so that an extension asking it afterwards still gets the old
// pointers rather than a crash.
class CRyRuntime : public BRyRuntime {
public:
    static CRyRuntime& instance();

    ~CRyRuntime() override;

    IRyTableStore* tables() const override;
    IRyCRT* crt() const override;
    CRyWorld* findWorld(int worldId) override;
    int pool() const override;

    void fill(CRyLibrary* library, IRyCRT* crt, IRyTableStore* tables);

private:
    CRyRuntime() = default;
    CRyRuntime(const CRyRuntime&) = delete;
    CRyRuntime& operator=(const CRyRuntime&) = delete;

    CRyLibrary* m_library = nullptr;
    std::int32_t m_pool = 0;
    IRyCRT* m_crt = nullptr;
    IRyTableStore* m_tables = nullptr;
};
