#pragma once

class CRyWorld;
class IRyCRT;
class IRyTableStore;

// What every extension is handed: the host's services and table store, the
// allocation pool to pass with every allocation, and worlds by id. Extensions
// reach the host through nothing else.
class BRyRuntime {
public:
    virtual ~BRyRuntime() {}                        // slot 0
    virtual IRyTableStore* tables() const = 0;      // slot 1
    virtual IRyCRT* crt() const = 0;                // slot 2
    // Null when there is no such world or no library yet.
    virtual CRyWorld* findWorld(int worldId) = 0;   // slot 3
    virtual int pool() const = 0;                   // slot 4
};
