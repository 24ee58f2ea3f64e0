#include "tiles/request_pacer.h"

#include <condition_variable>

namespace zelvano {

bool RequestPacer::wait(const QString& source, double perSecond, std::stop_token stop) {
    if (perSecond <= 0) return !stop.stop_requested();
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
    Clock::time_point slot;
    {
        std::lock_guard lock(mutex_);
        Clock::time_point& next = nextSlot_[source];
        slot = std::max(Clock::now(), next);
        next = slot + interval;
    }
    std::mutex m;
    std::condition_variable_any wake;
    std::unique_lock lock(m);
    wake.wait_until(lock, stop, slot, [] { return false; });
    return !stop.stop_requested();
}

} // namespace zelvano
