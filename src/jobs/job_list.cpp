/*
 * Keeps the newest-first job list and every job's log under one mutex, with each call holding the
 * lock for its whole body; job ids come from a process-wide atomic counter.
 */
#include "jobs/job_list.h"

#include "jobs/cog_writer.h"

#include <algorithm>

namespace zelvano {

namespace {
std::atomic<quint64> lastJobId{0};
}

// Ids start at 1 and rise with each job constructed.
stichtype::stichtype() : id(++lastJobId) {}
stichtype::~stichtype() = default;

int JobList::addNewest(JobPtr job) {
    std::lock_guard lock(mutex_);
    // Inserting at the front keeps the newest first, which is the job head() returns.
    jobs_.insert(jobs_.begin(), std::move(job));
    return static_cast<int>(jobs_.size());
}

JobList::JobPtr JobList::head() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() ? nullptr : jobs_.front();
}

std::vector<JobList::JobPtr> JobList::jobs() const {
    std::lock_guard lock(mutex_);
    // Returns a copy of the pointers, so callers iterate without holding the lock.
    return jobs_;
}

int JobList::size() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size());
}

bool JobList::remove(const stichtype* job) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const JobPtr& j) { return j.get() == job; });
    // A job that is not listed, or was already removed, leaves the list unchanged.
    if (found == jobs_.end()) return false;
    jobs_.erase(found);
    return true;
}

void JobList::appendLog(stichtype& job, const QString& line) {
    std::lock_guard lock(mutex_);
    job.log.append(line);
}

QStringList JobList::log(const stichtype& job) const {
    std::lock_guard lock(mutex_);
    return job.log;
}

QStringList JobList::logFrom(const stichtype& job, int from) const {
    std::lock_guard lock(mutex_);
    // mid gives an empty list when `from` is past the end.
    return job.log.mid(from);
}

} // namespace zelvano
