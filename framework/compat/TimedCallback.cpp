/*
 * Each timer tick calls the stored function when one is set, and destruction stops the timer.
 */
#include "framework/compat/TimedCallback.h"

namespace vorn::compat
{

TimedCallback::~TimedCallback()
{
    stopTimer();
}

void TimedCallback::timerCallback()
{
    if (callback != nullptr)
        callback();
}

} // namespace vorn::compat
