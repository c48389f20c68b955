#pragma once

#include "IRyCRT.h"

#include <cstddef>
#include <memory>

class IRyAutoVectorCB;

namespace qvethost {

class HostLog;
class HostObjectTracker;

// The host's vector behind IRyCRTVector: contiguous storage of fixed-size
// elements whose life is handled only by the owner's IRyAutoVectorCB. An
// element is constructed before anything is copied into it and destroyed
// before its storage is given up; the host never copies element bytes itself.
// Indexes out of range are logged as misuses and change nothing.
class HostVector final : public IRyCRTVector {
public:
    HostVector(HostObjectTracker& tracker, HostLog& log, IRyAutoVectorCB& callbacks, std::size_t elementSize);
    ~HostVector() override;
    HostVector(const HostVector&) = delete;
    HostVector& operator=(const HostVector&) = delete;

    void clear() override;
    void pushBack(const void* element, const char* file, int line) override;
    int size() const override { return static_cast<int>(count_); }
    void* at(int index) override;
    void erase(int index) override;

    std::size_t elementSize() const { return elementSize_; }
    // Forgets the elements without their callbacks; for reclaiming a leaked
    // vector whose owner may no longer exist.
    void abandonElements() { count_ = 0; }

private:
    unsigned char* slot(unsigned char* storage, std::size_t index) const { return storage + index * elementSize_; }
    bool validIndex(int index, const char* operation) const;

    HostObjectTracker& tracker_;
    HostLog& log_;
    IRyAutoVectorCB& callbacks_;
    std::size_t elementSize_;
    std::unique_ptr<unsigned char[]> storage_;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace qvethost
