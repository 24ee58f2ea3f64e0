// zelvano-cli download, generate and stitch: jobs built by the window's builders over a box or the stored
// selection, run one after another by the job worker; their log on stderr, a progress bar when stderr is
// a terminal, the summary as JSON on stdout.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interruption.h"
#include "cli/job_options.h"
#include "cli/terminal.h"

#include "jobs/job_texts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

namespace zelvano::cli {

namespace {

// Holds the totals for every job of one command; `built` turning false also stops any further
// definitions from being built.
struct Run {
    JobSummary total;
    bool allSaved = true; // every stitch job wrote its image
    bool built = true;    // no build was abandoned
    QStringList files;    // images and calibration files written
    QStringList warnings; // what the files' readers should know
};

// tileCount is not summed here: runDefinitions adds each job's count when it builds the job, so a
// job that never ends still counts toward the total.
void add(JobSummary& total, const JobSummary& s) {
    total.tilesDone += s.tilesDone;
    total.obtained += s.obtained;
    total.failed += s.failed;
    total.skipped += s.skipped;
    total.errors.writeErrors += s.errors.writeErrors;
    total.errors.fetchErrors += s.errors.fetchErrors;
    total.errors.badFileErrors += s.errors.badFileErrors;
    total.downloadedBytes += s.downloadedBytes;
    total.cancelled = total.cancelled || s.cancelled;
}

// Builds the definitions one after another as the window does: the first one's worker starts at once,
// later ones wait in the list and run newest first. Returns when every listed job has ended. A signal
// cancels every job as Cancel does and builds no further one.
Run runDefinitions(const JobHost& host, const std::vector<JobDefinition>& definitions, const LanguageTable& language,
                   Terminal& terminal, const Interruption& interruption, const std::function<void()>& afterBuild) {
    Run run;
    QEventLoop loop;
    // The progress bar counts every tile of every job, twice where a generation pass follows the tiles.
    const bool generationPass = host.limits ? host.limits().autoGenerate : true;
    const auto barTiles = [&](const stichtype& job) {
        // For example, a 100-tile download with a generation pass takes 200 bar steps, while a
        // 100-tile generate job takes 100.
        return qint64{job.tileCount} * (generationPass && !job.isGenerate ? 2 : 1);
    };
    qint64 barTotal = 0, finishedTiles = 0;
    // Set whenever a worker starts; the bar timer reads it to add the running job's partial
    // progress.
    std::shared_ptr<stichtype> current; // the job the worker has
    int running = 0;                    // workers started and not yet ended
    std::function<void()> startNext;
    // Called for each worker that startNext starts: it counts the worker as running and connects
    // its end to the totals.
    const auto whenEnded = [&](JobWorker& worker) {
        const auto job = worker.job();
        current = job;
        ++running;
        // The job's shared_ptr is captured by value, which keeps the job alive until its end is
        // handled even after the worker has dropped it.
        QObject::connect(&worker, &JobWorker::jobEnded, &loop, [&, job](const JobSummary& s) {
            --running;
            add(run.total, s);
            finishedTiles += barTiles(*job);
            if (job->isStitch) {
                // A stitch job's image is listed only when its summary says it was saved;
                // otherwise allSaved turns false.
                if (s.saved)
                    run.files << job->fileName;
                else
                    run.allSaved = false;
            }
            startNext();
        });
    };
    // As the window's job timer starts the next job: "Запуск потока" (64).
    startNext = [&] {
        // The loop quits only when nothing new was started and no worker is still running, so an
        // end with jobs still queued keeps the loop going.
        if (!JobWorker::startNext(host, 64, whenEnded) && running == 0) loop.quit();
    };
    // The callback lives until the function returns; if the token is already stopped, it runs at
    // once inside this constructor. It logs text 48 with the time into every listed job and
    // requests each job's stop.
    const std::stop_callback onSignal(interruption.token(), [&] {
        for (const auto& job : host.jobs->jobs()) {
            appendJobLog(host, *job, language.languageText(48) + u' ' + jobNowText(host));
            job->cancel.request_stop();
        }
    });

    for (const JobDefinition& d : definitions) {
        // After a signal, no further definition is built.
        if (interruption.token().stop_requested()) break;
        CalibrationResult calibration;
        const auto job = buildJob(host, d, &calibration);
        // Calibration files written during the build are listed even when the build then fails.
        run.files << calibration.written;
        if (const auto warning = worldFileWarning(d.fileName, calibration, language)) run.warnings << *warning;
        // A failed build names the file that failed, or else the definition's file name; the loop
        // stops, and later definitions are never built.
        if (!job) {
            terminal.line(QStringLiteral("zelvano-cli: %1 could not be written; the job is abandoned")
                              .arg(calibration.failed.value_or(d.fileName)));
            run.built = false;
            break;
        }
        run.total.tileCount += job->tileCount;
        barTotal += barTiles(*job);
        if (afterBuild) afterBuild();
        // A worker is started directly only when the new job is the only one in the list and none
        // is running; otherwise the job waits, and startNext picks it up when a job ends.
        if (host.jobs->size() == 1 && running == 0) JobWorker::startNext(host, workerStartEntry(d.kind), whenEnded);
    }
    // When no worker was ever started, for example because the first build failed, the event loop
    // is skipped and the run returns at once.
    if (running > 0) {
        QElapsedTimer clock;
        clock.start();
        QTimer bar;
        QObject::connect(&bar, &QTimer::timeout, &loop, [&] {
            qint64 done = finishedTiles;
            if (const auto job = current; job && running > 0)
                done += job->tilesDone + (job->generating && !job->isGenerate ? job->tileCount : 0);
            terminal.progress(done, barTotal, clock.elapsed() / 1000.0);
        });
        // The bar is redrawn every 250 ms while the loop runs.
        bar.start(250);
        loop.exec();
        terminal.done();
    }
    return run;
}

QJsonObject summaryJson(const JobSummary& s, double seconds) {
    return {
        {QStringLiteral("tileCount"), s.tileCount},
        {QStringLiteral("tilesDone"), s.tilesDone},
        {QStringLiteral("obtained"), s.obtained},
        {QStringLiteral("failed"), s.failed},
        {QStringLiteral("skipped"), s.skipped},
        {QStringLiteral("writeErrors"), s.errors.writeErrors},
        {QStringLiteral("fetchErrors"), s.errors.fetchErrors},
        {QStringLiteral("badFileErrors"), s.errors.badFileErrors},
        {QStringLiteral("downloadedBytes"), s.downloadedBytes},
        {QStringLiteral("cancelled"), s.cancelled},
        {QStringLiteral("seconds"), seconds},
    };
}

// --split WxH (each at least 256) or none, else the settings' split and piece sizes. Nothing: one image.
std::optional<QSize> splitOption(const Options& o, const Settings& s) {
    // Without --split, the settings decide: their piece size when splitting is on, otherwise one
    // image.
    if (!o.values.contains(QStringLiteral("split")))
        return s.stitchSplit ? std::optional(QSize(s.stitchPieceWidth, s.stitchPieceHeight)) : std::nullopt;
    // The value is trimmed and lowercased, so " 1024X768" gives 1024 by 768; "512x100" is refused
    // because 100 is below 256, and "512x" because an empty part does not parse.
    const QString value = o.values[QStringLiteral("split")].trimmed().toLower();
    if (value == QLatin1StringView("none")) return std::nullopt;
    const QStringList parts = value.split(u'x');
    bool okW = false, okH = false;
    // Unless there are exactly two parts, both sizes stay 0 with their ok flags false, which the
    // check below refuses.
    const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0, h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
    if (!okW || !okH || w < 256 || h < 256)
        throw UsageError{QStringLiteral("--split takes WIDTHxHEIGHT in pixels, each at least 256, or none")};
    return QSize(w, h);
}

int qualityOption(const Options& o, const Settings& s) {
    if (!o.values.contains(QStringLiteral("quality"))) return s.jobJpegQuality;
    bool ok = false;
    const int q = o.values[QStringLiteral("quality")].toInt(&ok);
    // Without --quality, the settings' JPEG quality is used; a given value must lie within 1 to
    // 100 inclusive.
    if (!ok || q < 1 || q > 100) throw UsageError{QStringLiteral("--quality takes a number from 1 to 100")};
    return q;
}

// The layers and the work mode of a download or stitch job, checked as the job dialog checks them.
void layerOptions(const Options& o, const ProgramState& state, JobDefinition& d) {
    d.layers = layersOption(o, state.settings);
    d.workMode = workModeOption(o, state.settings);
    if (!d.layers.satellite && !d.layers.map)
        throw UsageError{QStringLiteral("the settings choose no layer; pass --layers")};
    if (d.layers.map && state.settings.singleFolderCache) throw UsageError{state.language->languageText(34)};
}

JobHost hostFor(const ProgramState& state, Terminal& terminal) {
    JobHost host;
    host.jobs = std::make_shared<JobList>();
    host.fetch = {std::make_shared<const FetchSettings>(
                      fetchSettingsFrom(state.settings, state.folder, state.extra, state.sources)),
                  std::make_shared<FetchShared>(state.language)};
    // The limits are computed once from the settings when the host is made; changes to the
    // settings afterwards do not reach the host.
    host.limits = [limits = jobLimitsFrom(state.settings)] { return limits; };
    // The log lambda holds a reference to the terminal, so the terminal has to outlive every use
    // of the host.
    host.logged = [&terminal](stichtype&, const QString& line) { terminal.line(line); };
    return host;
}

int runJobCommand(JobKind kind, const QStringList& args) {
    const bool download = kind == JobKind::Download;
    QString error;
    // Download accepts mode, layers, connections and --secondary; generate accepts --replace and
    // --keep instead.
    const auto options =
        download ? parseOptions(args,
                                {QStringLiteral("zoom"), QStringLiteral("bbox"), QStringLiteral("mode"),
                                 QStringLiteral("layers"), QStringLiteral("connections")},
                                {QStringLiteral("secondary")}, error, {QStringLiteral("source")})
                 : parseOptions(args, {QStringLiteral("zoom"), QStringLiteral("bbox")},
                                {QStringLiteral("replace"), QStringLiteral("keep")}, error, {QStringLiteral("source")});
    if (!options) throw UsageError{error};
    if (options->flags.contains(QStringLiteral("replace")) && options->flags.contains(QStringLiteral("keep")))
        throw UsageError{QStringLiteral("--replace and --keep exclude each other")};

    const ProgramState state = loadProgramState(*options);
    const Settings& settings = state.settings;
    // Replace is on with --replace, or from the settings' generateReplace unless --keep is given.
    const bool replace = options->flags.contains(QStringLiteral("replace")) ||
                         (!options->flags.contains(QStringLiteral("keep")) && settings.generateReplace);
    JobDefinition d = download ? downloadDefinition(settings, {}) : generateDefinition(settings, replace, {});
    levelRangeOption(*options, settings, d);
    areaOption(*options, settings, d);
    Terminal terminal;
    JobHost host = hostFor(state, terminal);
    // Layers and connections apply only to a download; a generate job keeps whatever
    // generateDefinition set.
    if (download) {
        layerOptions(*options, state, d);
        host.connections = connectionsOption(*options, state.extra);
    }
    // Both checks run before anything is built, so an oversized job or an unusable source fails as
    // a usage error.
    if (const auto problem = jobSizeProblem(d, *state.language)) throw UsageError{*problem};
    if (const auto problem = sourceJobProblem(d, *host.fetch.settings, *state.language)) throw UsageError{*problem};

    const Interruption interruption;
    QElapsedTimer clock;
    clock.start();
    const Run run = runDefinitions(host, {d}, *state.language, terminal, interruption, {});
    printJson(summaryJson(run.total, clock.elapsed() / 1000.0));
    const JobSummary& s = run.total;
    // A download is whole only when every counted tile was obtained; every job also needs no
    // failed or skipped tiles, no write errors and no cancel.
    const bool whole = (!download || s.obtained == s.tileCount) && s.failed == 0 && s.skipped == 0 &&
                       s.errors.writeErrors == 0 && !s.cancelled;
    return interruption.exitStatus(whole ? 0 : 1);
}

} // namespace

int downloadCommand(const QStringList& args) {
    return runJobCommand(JobKind::Download, args);
}

int generateCommand(const QStringList& args) {
    return runJobCommand(JobKind::Generate, args);
}

int stitchCommand(const QStringList& args) {
    QString error;
    const auto options = parseOptions(args,
                                      {QStringLiteral("out"), QStringLiteral("zoom"), QStringLiteral("bbox"),
                                       QStringLiteral("split"), QStringLiteral("quality"), QStringLiteral("calib"),
                                       QStringLiteral("mode"), QStringLiteral("layers"), QStringLiteral("connections")},
                                      {QStringLiteral("coords-in-name"), QStringLiteral("secondary")}, error,
                                      {QStringLiteral("source")});
    if (!options) throw UsageError{error};
    const QString out = options->values.value(QStringLiteral("out"));
    // --out is required; it is made absolute before its name and folder are checked.
    if (out.isEmpty()) throw UsageError{QStringLiteral("stitch needs --out FILE (.jpg, .png or .tif)")};
    const QString path = QFileInfo(out).absoluteFilePath();
    if (const auto problem = stitchOutputProblem(path)) throw UsageError{QStringLiteral("--out: ") + *problem};

    const ProgramState state = loadProgramState(*options);
    const Settings& s = state.settings;
    const bool coordinates = options->flags.contains(QStringLiteral("coords-in-name")) || s.stitchAddCoords;
    JobDefinition whole = stitchDefinition(s, {}, {});
    // A stitch works on a single level from levelOption, not on a level range.
    whole.level = levelOption(*options, s);
    areaOption(*options, s, whole);
    layerOptions(*options, state, whole);
    whole.jpegQuality = qualityOption(*options, s);
    whole.calibration = calibrationOption(*options, s);
    const std::optional<QSize> split = splitOption(*options, s);
    if (const auto problem = jobSizeProblem(whole, *state.language)) throw UsageError{*problem};
    Terminal terminal;
    JobHost host = hostFor(state, terminal);
    if (const auto problem = sourceJobProblem(whole, *host.fetch.settings, *state.language)) throw UsageError{*problem};

    std::vector<JobDefinition> pieces;
    QStringList index;
    if (split) {
        // With a split and SeeYou output, each piece appends its entry to `index` through this
        // pointer, and afterBuild saves the index.
        if (whole.calibration.seeYou) whole.seeYouIndex = &index;
        pieces = pieceDefinitions(whole, path, split->width(), split->height(), coordinates);
    } else {
        // For an unsplit run, the file name and image format come from the path, with the top-left
        // corner added to the name when coordinates are asked for.
        const StitchName name = stitchFileName(path, coordinates, whole.topLeft.lat, whole.topLeft.lonW);
        whole.fileName = name.fileName;
        whole.format = name.format;
        pieces.push_back(whole);
    }
    // The image sizes of every piece are checked before any piece is built.
    if (const auto problem = imagesSizeProblem(pieces, *state.language)) throw UsageError{*problem};

    host.connections = connectionsOption(*options, state.extra);
    const Interruption interruption;
    QElapsedTimer clock;
    clock.start();
    // A split run saves its SeeYou index after every piece, so that it always names the pieces queued.
    const QString indexPath = seeYouPath(path);
    bool indexSaved = true;
    const auto afterBuild = [&] {
        // The write comes first in the expression, so every later save still runs after one has
        // failed, while indexSaved stays false.
        if (whole.seeYouIndex) indexSaved = writeSeeYouIndex(index, indexPath) && indexSaved;
    };
    Run run = runDefinitions(host, pieces, *state.language, terminal, interruption, afterBuild);
    // The index file is listed only when it has entries and every save of it succeeded.
    if (whole.seeYouIndex && !index.isEmpty()) {
        if (indexSaved)
            run.files << indexPath;
        else
            terminal.line(QStringLiteral("zelvano-cli: %1 could not be written").arg(indexPath));
    }

    QJsonObject json = summaryJson(run.total, clock.elapsed() / 1000.0);
    json.insert(QStringLiteral("files"), QJsonArray::fromStringList(run.files));
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(run.warnings));
    printJson(json);
    const JobSummary& t = run.total;
    // Success needs every piece built and saved, the index saved, every counted tile obtained, no
    // write errors and no cancel.
    const bool success = run.built && run.allSaved && indexSaved && t.obtained == t.tileCount &&
                         t.errors.writeErrors == 0 && !t.cancelled;
    return interruption.exitStatus(success ? 0 : 1);
}

} // namespace zelvano::cli
