/*
 * Fetches the single tile under a zoom and position the way a download job's worker would, and
 * prints what happened as JSON. The options pass through requiredPosition, loadProgramState and
 * layersOption, and the same layer checks as the job dialog are applied. The fetch settings and a
 * fresh FetchShared, which holds the download meter, form a FetchContext. A tile record is made
 * for the located tile, and FetchTile fills it while StderrJob prints the log lines. The outcome
 * is counted once into FetchCounters, so its error counts follow the same rules as a job's.
 */
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interruption.h"

#include "geo/mirror_random.h"
#include "geo/tile_math.h"
#include "tiles/tile_fetcher.h"

#include <QJsonObject>

#include <cstdio>

namespace zelvano::cli {

namespace {

// The job side of a one-tile fetch: log lines go to stderr as they happen.
class StderrJob : public FetchJob {
public:
    // Each line is flushed at once, so the log appears in step with the fetch even when stderr is
    // buffered.
    void AppendLog(const QString& line) override {
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
        std::fflush(stderr);
    }
    // Switching off the map layer has no effect here: a one-tile fetch has no job layer to change.
    void switchOffMapLayer() override {}
};

// A None value, or any value outside the listed enumerators, falls out of the switch and reads
// "none".
QString sourceName(TileSource source) {
    switch (source) {
    case TileSource::Cache:
        return QStringLiteral("cache");
    case TileSource::Network:
        return QStringLiteral("network");
    case TileSource::Placeholder:
        return QStringLiteral("placeholder");
    case TileSource::None:
        break;
    }
    return QStringLiteral("none");
}

QString errorName(FetchError error) {
    switch (error) {
    case FetchError::DiskWrite:
        return QStringLiteral("diskWrite");
    case FetchError::Fetch:
        return QStringLiteral("fetch");
    case FetchError::BadFile:
        return QStringLiteral("badFile");
    case FetchError::Layer:
        return QStringLiteral("layer");
    case FetchError::Stopped:
        return QStringLiteral("stopped");
    case FetchError::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

int fetchCommand(const QStringList& args) {
    QString error;
    const auto options = parseOptions(args,
                                      {QStringLiteral("zoom"), QStringLiteral("lat"), QStringLiteral("lon"),
                                       QStringLiteral("layers"), QStringLiteral("mode")},
                                      {QStringLiteral("secondary")}, error, {QStringLiteral("source")});
    if (!options) throw UsageError{error};
    const ZoomAndPosition where = requiredPosition(*options);

    const ProgramState state = loadProgramState(*options);
    const Settings& settings = state.settings;
    const LayerChoice layers = layersOption(*options, settings);
    if (!layers.satellite && !layers.map)
        throw UsageError{QStringLiteral("the settings choose no layer; pass --layers")};
    // The map layer cannot be used with a single-folder cache; the message is language text 34,
    // the same check as layerOptions makes for jobs.
    if (layers.map && settings.singleFolderCache) throw UsageError{state.language->languageText(34)};
    FetchOptions fetch = fetchOptions(FetchMode::JobWorker, layers, workModeOption(*options, settings));
    fetch.pictureNeeded = false; // as a download job

    const Interruption interruption;
    // Seeding must happen before FetchTile, on the thread that fetches.
    geo::seedMirrorRandom(); // as a worker thread does when it starts
    const FetchContext context{
        std::make_shared<const FetchSettings>(fetchSettingsFrom(settings, state.folder, state.extra, state.sources)),
        std::make_shared<FetchShared>(state.language)};
    // The record is made for the tile that contains the position at the requested zoom, using the
    // run's templates and cache layout.
    jtype record = makeTileRecord(geo::LocateTile(where.zoom, where.position).tile(), context.settings->templates,
                                  context.settings->layout);
    StderrJob job;
    const FetchOutcome outcome = FetchTile(record, fetch, context, &job, interruption.token());
    FetchCounters counters;
    // Counting the single outcome turns its error kind into the write, fetch and bad-file counts
    // reported below.
    counters.count(outcome);

    const QJsonObject json{
        {QStringLiteral("ok"), outcome.usable},
        {QStringLiteral("source"), sourceName(outcome.source)},
        {QStringLiteral("error"), errorName(outcome.error)},
        {QStringLiteral("message"), outcome.message},
        {QStringLiteral("satPending"), record.satPending},
        {QStringLiteral("overlayPending"), record.overlayPending},
        {QStringLiteral("satPath"), record.satPath},
        {QStringLiteral("mapPath"), record.mapPath},
        {QStringLiteral("hybridPath"), record.hybridPath},
        {QStringLiteral("writeErrors"), counters.writeErrors},
        {QStringLiteral("fetchErrors"), counters.fetchErrors},
        {QStringLiteral("badFileErrors"), counters.badFileErrors},
        {QStringLiteral("downloadedBytes"), context.shared->meter.total()},
    };
    printJson(json);
    // The status is 0 only when the outcome is usable; it then passes through
    // interruption.exitStatus.
    return interruption.exitStatus(outcome.usable ? 0 : 1);
}

} // namespace zelvano::cli
