// Requests a second to a tile source, as a job's connections and the view loader send them together: each
// request takes the next free slot of its source, slots 1/rate seconds apart, so no second holds more
// than the rate. Thread-safe; a waiting request ends at once when its caller's stop is requested.
#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>
#include <stop_token>

namespace zelvano {

class RequestPacer {
public:
    // Waits for the source's next slot; false when the stop came first. A rate of 0 never waits.
    bool wait(const QString& source, double perSecond, std::stop_token stop = {});

private:
    std::mutex mutex_;
    QHash<QString, std::chrono::steady_clock::time_point> nextSlot_;
};

} // namespace zelvano
