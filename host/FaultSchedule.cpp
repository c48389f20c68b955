/*
 * Arms and disarms the schedule that nextCallFails consults on each call.
 */
#include "host/FaultSchedule.h"

namespace qvethost {

void FaultSchedule::failNth(long nth, bool andEveryAfter)
{
    if (nth < 1) {
        clear();
        return;
    }
    // With 5 calls already counted, nth 1 gives 6, the next call.
    failingCall_ = calls_ + nth;
    everyAfter_ = andEveryAfter;
}

void FaultSchedule::clear()
{
    failingCall_ = 0;
    everyAfter_ = false;
}

}  // namespace qvethost
