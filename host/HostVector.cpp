/*
 * Grows and shrinks an array of opaque elements, touching their contents only through the owner's
 * callbacks. Slots below count_ hold constructed elements and the rest are raw bytes; pushBack,
 * erase and clear each restore that split before they return. The methods that take an index share
 * one check, which logs a bad index before they give up.
 */
#include "host/HostVector.h"

#include "IRyAutoVectorCB.h"
#include "host/HostLog.h"
#include "host/HostObjectTracker.h"

#include <climits>
#include <string>

namespace qvethost {

HostVector::HostVector(HostObjectTracker& tracker, HostLog& log, IRyAutoVectorCB& callbacks,
                       std::size_t elementSize)
    : tracker_(tracker), log_(log), callbacks_(callbacks), elementSize_(elementSize)
{
    tracker_.add(this);
}

HostVector::~HostVector()
{
    // Elements must be destroyed while storage_ still exists, since freeing the byte array runs no
    // callbacks. The callbacks object must therefore outlive the vector unless count_ is already
    // 0.
    clear();
    tracker_.remove(this);
}

void HostVector::clear()
{
    for (std::size_t i = 0; i < count_; ++i)
        callbacks_.destroy(slot(storage_.get(), i));
    count_ = 0;
}

void HostVector::pushBack(const void* element, const char* file, int line)
{
    if (!element) {
        log_.misuse("pushBack of a null element at " + std::string(file ? file : "?") + "(" +
                    std::to_string(line) + ")");
        return;
    }
    // size() casts count_ to int, so one more element would no longer fit.
    if (count_ == static_cast<std::size_t>(INT_MAX)) {
        log_.misuse("pushBack beyond the largest size a vector can report");
        return;
    }
    if (count_ < capacity_) {
        unsigned char* target = slot(storage_.get(), count_);
        callbacks_.construct(target);
        callbacks_.copy(target, element);
        ++count_;
        return;
    }

    // Capacities run 8, 16, 32 and so on, so the ninth element is the first to move existing ones.
    std::size_t capacity = capacity_ == 0 ? 8 : capacity_ * 2;
    std::unique_ptr<unsigned char[]> storage(new unsigned char[capacity * elementSize_]);
    // The new element is copied first: it may be one of this vector's own
    // elements, whose storage is about to go.
    unsigned char* target = slot(storage.get(), count_);
    callbacks_.construct(target);
    callbacks_.copy(target, element);
    for (std::size_t i = 0; i < count_; ++i) {
        unsigned char* moved = slot(storage.get(), i);
        callbacks_.construct(moved);
        callbacks_.copy(moved, slot(storage_.get(), i));
        callbacks_.destroy(slot(storage_.get(), i));
    }
    storage_ = std::move(storage);
    capacity_ = capacity;
    ++count_;
}

void* HostVector::at(int index)
{
    if (!validIndex(index, "at"))
        return nullptr;
    return slot(storage_.get(), static_cast<std::size_t>(index));
}

void HostVector::erase(int index)
{
    if (!validIndex(index, "erase"))
        return;
    // Later elements are copied down over live ones, then the leftover at the end is destroyed:
    // erasing index 1 of 4 copies 2 to 1 and 3 to 2, then destroys slot 3.
    for (std::size_t i = static_cast<std::size_t>(index); i + 1 < count_; ++i)
        callbacks_.copy(slot(storage_.get(), i), slot(storage_.get(), i + 1));
    callbacks_.destroy(slot(storage_.get(), count_ - 1));
    --count_;
}

bool HostVector::validIndex(int index, const char* operation) const
{
    if (index >= 0 && static_cast<std::size_t>(index) < count_)
        return true;
    log_.misuse(std::string("vector ") + operation + " at index " + std::to_string(index) + " of a vector of " +
                std::to_string(count_) + " elements");
    return false;
}

}  // namespace qvethost
