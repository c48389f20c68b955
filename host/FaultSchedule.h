#pragma once

namespace qvethost {

// Decides which calls of one kind fail on purpose. Calls are numbered from 1
// in the order they arrive; an armed schedule fails one numbered call, or that
// call and every later one.
class FaultSchedule {
public:
    // Counts one call and answers whether it is to fail. Inline: every call
    // of the store and the allocator asks, and mostly nothing is armed.
    bool nextCallFails()
    {
        ++calls_;
        if (__builtin_expect(failingCall_ == 0, 1))
            return false;
        return everyAfter_ ? calls_ >= failingCall_ : calls_ == failingCall_;
    }

    long calls() const { return calls_; }

    // nth counts from the next call: 1 fails the very next one. A value below
    // 1 disarms the schedule, as a failure "before the next call" cannot happen.
    void failNth(long nth, bool andEveryAfter);
    void clear();

private:
    long calls_ = 0;
    long failingCall_ = 0;  // 0: disarmed
    bool everyAfter_ = false;
};

}  // namespace qvethost
