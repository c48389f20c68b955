#pragma once

// The three functions libqvet.so exports. Everything else a host reaches
// through the interfaces of the objects these hand out.

#define QVET_EXPORT extern "C" __attribute__((visibility("default")))

class BRyLibrary;
class IRyCRT;
class IRyTableStore;

// "qvet-134 ABI Version 13", at any time.
QVET_EXPORT const char* getQvetVersion();

// Starts the library on the host's services and table store and answers the
// one library object (the same one on every call). Null only without host
// services, with which nothing could be done.
QVET_EXPORT BRyLibrary* initializeQvet(IRyCRT* services, IRyTableStore* tables);

// Deletes what remains, the built-in extensions and the registry, and takes
// the debug root back from the host. Null does nothing, and so does a call
// while the library is not initialised.
QVET_EXPORT void shutdownQvet(BRyLibrary* library);
