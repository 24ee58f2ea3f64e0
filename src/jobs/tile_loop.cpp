#include "jobs/tile_loop.h"

#include "geo/mirror_random.h"
#include "jobs/cog_writer.h"
#include "jobs/stitched_image.h"
#include "tiles/http_client.h"
#include "tiles/imaging.h"
#include "tiles/tile_record.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelvano {

namespace {

using namespace std::chrono_literals;

constexpr auto kLongestServerPause = 300s;

class TileLoop {
public:
    TileLoop(const JobHost& host, stichtype& job)
        : host_(host), job_(job), stop_(job.cancel.get_token()), next_(static_cast<long>(job.tiles.size()) - 1),
          connections_(std::clamp(job.connections, 1, 8)), context_{job.fetchSettings, host.fetch.shared},
          canvas_(job.isStitch && job.image ? StitchCanvas::of(*job.image) : StitchCanvas{}) {}

    TileLoopResult run() {
        levelStarted();
        std::vector<std::jthread> helpers;
        for (int i = 1; i < connections_; ++i)
            helpers.emplace_back([this] { connection(); });
        connection();
        helpers.clear(); // joins them
        if (failure_) std::rethrow_exception(failure_);
        if (mapOff_) job_.mapLayer = false;
        if (job_.tiles.levelCount() > 1)
            for (int level = 0; level <= geo::kMaxLevel; ++level)
                if (const LevelCounts& c = levels_[level]; c.listed > 0)
                    appendJobLog(host_, job_,
                                 host_.fetch.shared->language->languageText(kLevelCounts)
                                     .arg(level)
                                     .arg(c.obtained.load())
                                     .arg(c.failed.load())
                                     .arg(c.skipped.load()));
        TileLoopResult result;
        result.obtained = obtained_;
        result.failed = failed_;
        result.skipped = skipped_;
        result.errors = errors_;
        return result;
    }

private:
    // The job side of one tile's fetches: with one connection the lines go to the log as they come, with
    // several they wait for the tile's end.
    class TileLog final : public FetchJob {
    public:
        TileLog(TileLoop& loop) : loop_(loop) {}
        ~TileLog() override { flush(); }
        void AppendLog(const QString& line) override {
            if (loop_.connections_ == 1)
                appendJobLog(loop_.host_, loop_.job_, line);
            else
                lines_.append(line);
        }
        void switchOffMapLayer() override { loop_.mapOff_ = true; }
        void flush() {
            if (lines_.isEmpty()) return;
            std::lock_guard lock(loop_.logMutex_);
            for (const QString& line : std::as_const(lines_))
                appendJobLog(loop_.host_, loop_.job_, line);
            lines_.clear();
        }

    private:
        TileLoop& loop_;
        QStringList lines_;
    };

    // One connection's share of the tiles. A failure ends every connection's work and reaches the worker
    // once they have all stopped.
    void connection() {
        geo::seedMirrorRandom();
        try {
            while (!stop_.stop_requested()) {
                const std::optional<JobTile> node = take();
                if (!node) break;
                if (!process(*node)) break;
                ++job_.tilesDone;
            }
        } catch (...) {
            std::lock_guard lock(takeMutex_);
            if (!failure_) failure_ = std::current_exception();
            next_ = -1;
        }
        closeThreadConnections();
    }

    // The next tile, by value: the last tile of a level taken, the list walks the next level in its place
    // while other connections still work on tiles they took.
    std::optional<JobTile> take() {
        std::lock_guard lock(takeMutex_);
        if (next_ < 0 && (failure_ || !job_.tiles.nextLevel())) return std::nullopt;
        if (next_ < 0) {
            next_ = static_cast<long>(job_.tiles.size()) - 1;
            levelStarted();
        }
        if (next_ < 0) return std::nullopt;
        return job_.tiles.built()[static_cast<std::size_t>(next_--)];
    }

    // A job over several levels logs each as it begins, with its count.
    void levelStarted() {
        if (job_.tiles.levelCount() < 2 || job_.tiles.empty()) return;
        const int level = job_.tiles.next().tile.level;
        levels_[level].listed = static_cast<int>(job_.tiles.size());
        std::lock_guard lock(logMutex_); // not inside another connection's lines of one tile
        appendJobLog(host_, job_,
                     host_.fetch.shared->language->languageText(kLevelStarted).arg(level).arg(job_.tiles.size()));
    }

    bool pastALimit(const JobLimits& limits) {
        std::lock_guard lock(countersMutex_);
        return limits.errorControl &&
               (errors_.writeErrors > limits.writeErrorLimit || errors_.fetchErrors > limits.fetchErrorLimit ||
                errors_.badFileErrors > limits.badFileErrorLimit);
    }

    // One tile: false when the job's stop ended it before it was done.
    bool process(const JobTile& node) {
        JobLimits limits = host_.limits ? host_.limits() : JobLimits{};
        LevelCounts& counts = levels_[node.tile.level];
        if (pastALimit(limits)) {
            ++skipped_;
            ++counts.skipped;
            if (job_.geoTiff) job_.geoTiff->addTile(node.x, node.y, newTileImage()); // black, as in an image
            return true;
        }
        const FetchSettings& settings = *context_.settings;
        jtype record = makeTileRecord(node.tile, settings.templates, settings.layout);
        record.x = node.x;
        record.y = node.y;
        TileLog log(*this);
        for (int retries = 0;;) {
            if (!waitForServerPause()) return false;
            FetchOptions options = fetchOptions(
                FetchMode::JobWorker, {job_.satelliteLayer, job_.mapLayer && !mapOff_.load(), job_.secondaryService},
                job_.internetOnly ? WorkMode::InternetOnly
                : job_.cacheOnly  ? WorkMode::CacheOnly
                                  : WorkMode::CacheAndInternet);
            options.pictureNeeded = job_.isStitch;
            const FetchOutcome outcome = FetchTile(record, options, context_, &log, stop_);
            if (outcome.usable) place(node, record.bitmap, record.pictureBytes);
            record.bitmap = QImage(); // released after every attempt
            record.pictureBytes = QByteArray();
            count(outcome);
            if (outcome.usable) {
                // Cache only, a tile missing there: the job takes the placeholder, but it has no tile.
                const bool placeholder = outcome.source == TileSource::Placeholder;
                ++(placeholder ? failed_ : obtained_);
                ++(placeholder ? counts.failed : counts.obtained);
                return true;
            }
            if (outcome.error == FetchError::Stopped || stop_.stop_requested()) {
                ++failed_;
                ++counts.failed;
                return false;
            }
            if (outcome.retryAfterSeconds >= 0) pauseForServer(outcome, log);
            limits = host_.limits ? host_.limits() : JobLimits{};
            if (!limits.errorControl || retries > limits.retryCount) {
                ++failed_;
                ++counts.failed;
                drawFailed(node);
                return true;
            }
            ++retries;
            if (!host_.clock->sleepFor(std::chrono::milliseconds(job_.retryDelayMs), stop_)) {
                ++failed_;
                ++counts.failed;
                return false;
            }
        }
    }

    // A stitch job's tile into its image: drawn into the picture in memory, or given to the GeoTIFF with
    // the file it was decoded from.
    void place(const JobTile& node, const QImage& picture, const QByteArray& file = {}) {
        if (job_.geoTiff)
            job_.geoTiff->addTile(node.x, node.y, picture, file);
        else
            drawStitchTile(canvas_, picture, node.x, node.y);
    }

    // "Не удалось загрузить" with the tile's name where the tile would be.
    void drawFailed(const JobTile& node) {
        if (!job_.isStitch) return;
        QImage scratch = newTileImage();
        DrawTileMessage(scratch, host_.fetch.shared->language->languageText(94), node.tile.letters());
        place(node, scratch);
    }

    void count(const FetchOutcome& outcome) {
        std::lock_guard lock(countersMutex_);
        errors_.count(outcome);
    }

    // The server asked for a pause: every connection waits the longer of it (at most 5 minutes) and the
    // retry pause before its next request.
    void pauseForServer(const FetchOutcome& outcome, TileLog& log) {
        const auto asked =
            std::min<Clock::Duration>(std::chrono::seconds(outcome.retryAfterSeconds), kLongestServerPause);
        const auto pause = std::max<Clock::Duration>(asked, std::chrono::milliseconds(job_.retryDelayMs));
        {
            std::lock_guard lock(pauseMutex_);
            pauseUntil_ = std::max(pauseUntil_, host_.clock->now() + pause);
        }
        log.AppendLog(host_.fetch.shared->language->languageText(kServerPause)
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(pause).count()));
    }

    bool waitForServerPause() {
        Clock::TimePoint until;
        {
            std::lock_guard lock(pauseMutex_);
            until = pauseUntil_;
        }
        if (until <= host_.clock->now()) return !stop_.stop_requested();
        return host_.clock->sleepUntil(until, stop_);
    }

    const JobHost& host_;
    stichtype& job_;
    std::stop_token stop_;
    std::mutex takeMutex_;
    long next_; // index of the next tile in the built order, taken from the back
    std::exception_ptr failure_;
    const int connections_;
    const FetchContext context_; // the job's settings snapshot with the run's shared state
    const StitchCanvas canvas_;  // a stitch job's image; the tiles' areas never overlap
    std::mutex logMutex_;
    std::mutex pauseMutex_;
    Clock::TimePoint pauseUntil_{};
    std::atomic<bool> mapOff_ = false;
    std::mutex countersMutex_;
    FetchCounters errors_; // the job's, all connections together
    std::atomic<int> obtained_ = 0, failed_ = 0, skipped_ = 0;
    // A job over several levels: each level's tiles and counts, by level.
    struct LevelCounts {
        int listed = 0;
        std::atomic<int> obtained = 0, failed = 0, skipped = 0;
    };
    std::array<LevelCounts, geo::kMaxLevel + 1> levels_;
};

} // namespace

TileLoopResult runTileLoop(const JobHost& host, stichtype& job) {
    return TileLoop(host, job).run();
}

} // namespace zelvano
