#pragma once

#include "BRyRuntime.h"
#include "IRyResourceManagerAPI.h"
#include "host/ReferenceHost.h"

// A runtime over a reference host with no library behind it: no world can
// be found. Enough for objects whose behaviour does not reach their world.
class StandaloneRuntime : public BRyRuntime {
public:
    explicit StandaloneRuntime(qvethost::ReferenceHost& host) : m_host(host) {}

    IRyTableStore* tables() const override { return m_host.tables(); }
    IRyCRT* crt() const override { return m_host.services(); }
    CRyWorld* findWorld(int) override { return nullptr; }
    int pool() const override { return 0; }

private:
    qvethost::ReferenceHost& m_host;
};

// Issues resource ids the way the library does, from 1 up, or refuses them.
class CountingManagerInterface : public IRyResourceManagerAPI::IRyManagerInterface {
public:
    int registerResource(int worldId, int managerId) override
    {
        lastWorldId = worldId;
        lastManagerId = managerId;
        return refuse ? 0 : ++lastHandle;
    }
    int reservedManagerSlot2(int, int, int) override { return 1; }

    bool refuse = false;
    int lastHandle = 0;
    int lastWorldId = 0;
    int lastManagerId = 0;
};
