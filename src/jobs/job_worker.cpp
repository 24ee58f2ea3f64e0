#include "jobs/job_worker.h"

#include "jobs/cog_writer.h"

#include "base/number_text.h"
#include "geo/mirror_random.h"
#include "jobs/job_texts.h"
#include "jobs/stitch_encoders.h"
#include "jobs/stitched_image.h"
#include "jobs/tile_loop.h"
#include "tiles/parent_builder.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace zelvano {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartPoll = 10s;

QString text(const JobHost& host, int entry) {
    return host.fetch.shared->language->languageText(entry);
}

QString coordinates(const stichtype& job) {
    return formatFixed(job.topLat, 6) + u' ' + formatFixed(job.leftLon, 6);
}

void dial(const JobHost& host, const stichtype& job) {
    DialResult result;
    if (host.dialUp) {
        result = host.dialUp->dial(job.connectionName, job.userName, job.password);
    } else {
        result = {-1, text(host, kNoDialUp)};
    }
    if (!result.ok() && !result.errorText.isEmpty() && host.dialError) host.dialError(result.errorText);
}

// The stitched image, made before the wait (a GeoTIFF's temporary files); its size line goes to the log
// alone, not to the report window.
void prepareImage(const JobHost& host, stichtype& job) {
    host.jobs->appendLog(job, text(host, 88) + stitchMegabytes(job.widthPx, job.heightPx) + jobNowText(host));
    if (job.geoTiff) {
        QString why;
        if (!job.geoTiff->open(&why)) throw std::runtime_error(why.toStdString());
        return;
    }
    job.image = std::make_unique<QImage>(newStitchImage(job.widthPx, job.heightPx));
}

bool save(const JobHost& host, stichtype& job) {
    appendJobLog(host, job, text(host, 98));
    const std::stop_token stop = job.cancel.get_token();
    QString why;
    bool saved = false;
    if (job.geoTiff)
        saved = job.geoTiff->finish(stop, &why);
    else if (job.format == StitchFormat::Png)
        saved = saveStitchPng(*job.image, job.fileName, stop);
    else
        saved = saveStitchJpeg(*job.image, job.fileName, job.jpegQuality, stop);
    QString line = text(host, saved ? 99 : 100);
    if (!saved && !why.isEmpty()) line += QStringLiteral(": ") + why;
    appendJobLog(host, job, line);
    return saved;
}

// The parents of the list's tiles, level by level. A parent that cannot be written counts as a write error
// and is logged as the fetcher logs one; past the write-error limit the pass ends, a generation job's tiles
// left counted as skipped.
void generationPass(const JobHost& host, stichtype& job, JobSummary& summary) {
    appendJobLog(host, job, text(host, 101));
    job.generating = true; // before the count starts again, so that no reader sees the tiles' count lost
    job.tilesDone = 0;
    // After a download over several levels the parents come from its first level, as after a download of
    // that level alone; the deeper levels it downloaded stay as they came. The count runs on to the end.
    if (!job.isGenerate && job.tiles.levelCount() > 1) {
        job.tiles = JobTileList::forLevel(job.tiles.firstGrid());
        job.tilesDone = job.tileCount - static_cast<int>(job.tiles.size());
    }
    const CacheLayout& layout = job.fetchSettings->layout;
    while ((!job.tiles.empty() || job.tiles.nextLevel()) && !job.cancelled()) {
        const JobLimits limits = host.limits ? host.limits() : JobLimits{};
        if (limits.errorControl && summary.errors.writeErrors > limits.writeErrorLimit) {
            const int left = static_cast<int>(job.tiles.remaining());
            if (job.isGenerate) summary.skipped += left;
            job.tilesDone += left;
            return;
        }
        const geo::TileId tile = job.tiles.next().tile;
        QString why;
        const ParentBuild built = buildJobParent(tile, job.replaceExisting, layout, job.jpegQuality, &why);
        if (built == ParentBuild::Built && job.isGenerate) ++summary.obtained;
        if (built == ParentBuild::WriteFailed) {
            ++summary.errors.writeErrors;
            appendJobLog(host, job,
                         text(host, 26) + u' ' + satellitePath(layout, *tile.parent()) + QStringLiteral(" (") + why +
                             u')');
        }
        ++job.tilesDone;
        job.tiles.takeNext();
    }
}

// Steps of the run up to the clean-up; a cancel skips what is left of them.
void work(const JobHost& host, stichtype& job, JobSummary& summary) {
    const std::stop_token stop = job.cancel.get_token();
    if (job.isStitch) prepareImage(host, job);
    // Until the start time, looking again at least every 10 s (the system time may be changed meanwhile);
    // a job whose time has come starts at once.
    for (qint64 ahead = host.clock->wallNow().msecsTo(job.startTime); ahead > 0 && !job.cancelled();
         ahead = host.clock->wallNow().msecsTo(job.startTime))
        host.clock->sleepFor(std::min<Clock::Duration>(kStartPoll, std::chrono::milliseconds(ahead)), stop);
    if (job.autoConnect && !job.cancelled()) {
        dial(host, job);
        appendJobLog(host, job, text(host, 89));
    }
    if (!job.cancelled()) {
        const QString count =
            text(host, 93) + u' ' + QString::number(job.tileCount) + u' ' + text(host, 92) + u' ' + coordinates(job);
        const QString now = jobNowText(host);
        if (job.isStitch)
            appendJobLog(host, job,
                         text(host, 90) + u' ' + now + u' ' + text(host, 91) + u' ' + QString::number(job.widthPx) +
                             u'x' + QString::number(job.heightPx) + u' ' + text(host, 92) + u' ' + coordinates(job) +
                             u' ' + job.fileName);
        else if (job.isGenerate)
            appendJobLog(host, job, text(host, 198) + now + u' ' + count);
        else
            appendJobLog(host, job, text(host, 199) + now + u' ' + count);
    }
    if (!job.isGenerate && !job.cancelled()) {
        const TileLoopResult loop = runTileLoop(host, job);
        summary.obtained = loop.obtained;
        summary.failed = loop.failed;
        summary.skipped = loop.skipped;
        summary.errors = loop.errors;
        if (!job.cancelled()) appendJobLog(host, job, text(host, job.isStitch ? 95 : 96));
    }
    if (job.hangUpAfter) {
        if (host.dialUp) hangUpAll(*host.dialUp);
        appendJobLog(host, job, text(host, 97));
    }
    if (job.isStitch && !job.cancelled()) summary.saved = save(host, job);
    const bool autoGenerate = host.limits ? host.limits().autoGenerate : true;
    if ((job.isGenerate || autoGenerate) && !job.tiles.empty() && !job.cancelled()) generationPass(host, job, summary);
}

} // namespace

QString jobCountsLine(const JobSummary& s, const LanguageTable& language) {
    return language.languageText(kJobCountsLine).arg(s.obtained).arg(s.failed).arg(s.skipped);
}

JobLimits jobLimitsFrom(const Settings& s) {
    return {s.errorControl, s.retryCount, s.writeErrorLimit, s.fetchErrorLimit, s.badFileErrorLimit, s.autoGenerate};
}

QString jobNowText(const JobHost& host) {
    return jobDateTimeText(host.clock->wallNow(), host.locale);
}

void appendJobLog(const JobHost& host, stichtype& job, const QString& line) {
    host.jobs->appendLog(job, line);
    if (host.logged) host.logged(job, line);
}

JobSummary runJob(const JobHost& host, const std::shared_ptr<stichtype>& job) {
    JobSummary summary;
    summary.tileCount = job->tileCount;
    geo::seedMirrorRandom();
    const qint64 bytesBefore = host.fetch.shared->meter.total();
    try {
        work(host, *job, summary);
    } catch (const std::exception& e) {
        appendJobLog(host, *job, text(host, kJobFailure) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        appendJobLog(host, *job, text(host, kJobFailure));
    }
    summary.cancelled = job->cancelled();
    summary.tilesDone = job->tilesDone;
    summary.downloadedBytes = host.fetch.shared->meter.total() - bytesBefore;
    job->cancel.request_stop();
    appendJobLog(host, *job, text(host, 102));
    job->image.reset();
    job->geoTiff.reset();
    job->tiles = {}; // a job kept for its line in the window keeps no list
    appendJobLog(host, *job, text(host, 103) + jobNowText(host));
    appendJobLog(host, *job, jobCountsLine(summary, *host.fetch.shared->language));
    host.jobs->remove(job.get());
    host.jobs->workerBusy = false;
    return summary;
}

JobWorker::JobWorker(JobHost host, std::shared_ptr<stichtype> job) : host_(std::move(host)), job_(std::move(job)) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

JobWorker* JobWorker::startNext(const JobHost& host, int startEntry, const std::function<void(JobWorker&)>& prepare) {
    bool idle = false;
    if (!host.jobs->workerBusy.compare_exchange_strong(idle, true)) return nullptr;
    const auto job = host.jobs->head();
    if (!job || job->tiles.empty()) {
        host.jobs->workerBusy = false;
        return nullptr;
    }
    appendJobLog(host, *job, text(host, startEntry) + u' ' + jobNowText(host));
    auto* worker = new JobWorker(host, job);
    if (prepare) prepare(*worker); // before the start: a short job may end at once
    worker->start(QThread::NormalPriority);
    return worker;
}

void JobWorker::run() {
    const JobSummary summary = runJob(host_, job_);
    job_.reset();
    emit jobEnded(summary);
}

} // namespace zelvano
