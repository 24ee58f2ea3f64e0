/*
 * Each call reserves its source's next slot under the lock, then sleeps outside it until that slot
 * or a stop.
 */
#include "tiles/request_pacer.h"

#include "base/clock.h"

namespace zelvano {

bool RequestPacer::wait(const QString& source, double perSecond, std::stop_token stop) {
    if (perSecond <= 0) return !stop.stop_requested();
    const Clock& clock = systemClock();
    const auto interval = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / perSecond));
    Clock::TimePoint slot;
    {
        std::lock_guard lock(mutex_);
        Clock::TimePoint& next = nextSlot_[source];
        // At 4 per second, three calls at once get now, +250 ms and +500 ms.
        slot = std::max(clock.now(), next);
        next = slot + interval;
    }
    return clock.sleepUntil(slot, stop);
}

} // namespace zelvano
