/*
 * Turns dialog settings into job definitions, checks a definition before anything is built, and
 * builds the listed job from it. The definition builders chain: stitchDefinition and
 * generateDefinition start from downloadDefinition and change the kind and a few fields, while
 * pieceDefinitions copies a whole stitch definition once per piece. jobGrid, jobTileCount and the
 * problem checks only read a definition, so a caller can test size, sources and image memory
 * before calling buildJob. buildJob fills a stichtype, logs through appendJobLog, writes a stitch
 * job's calibration files, builds its tile list and links it at the head of host.jobs.
 */
#include "jobs/job_builder.h"

#include "jobs/cog_writer.h"
#include "jobs/job_texts.h"
#include "jobs/stitched_image.h"

#include "base/text_file.h"
#include "config/builtin_texts.h"
#include "geo/tile_math.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zelvano {

namespace {

// Language-table entries for the three log lines buildJob writes, picked per kind by textsOf.
struct KindTexts {
    int command;   // the command line
    int listStart; // the list-start line
    int listDone;  // "Список создан"
};

// Download and Stitch return their own entries; Generate breaks out of the switch and takes the
// final return, whose list-done entry Stitch shares.
KindTexts textsOf(JobKind kind) {
    switch (kind) {
    case JobKind::Download:
        return {55, 57, 58};
    case JobKind::Stitch:
        return {65, 66, 63};
    case JobKind::Generate:
        break;
    }
    return {60, 62, 63};
}

} // namespace

geo::Position selectionTopLeft(const Settings& s) {
    return {s.selectionTop, s.selectionLeft};
}

geo::Position selectionBottomRight(const Settings& s) {
    return {s.selectionBottom, s.selectionRight};
}

JobDefinition downloadDefinition(const Settings& s, const DelayChoice& delay) {
    JobDefinition d;
    d.kind = JobKind::Download;
    // jobZoomIndex counts from 0 and the job level from 1: index 7 gives level 8.
    d.level = s.jobZoomIndex + 1;
    d.topLeft = selectionTopLeft(s);
    d.bottomRight = selectionBottomRight(s);
    d.workMode = s.jobWorkMode;
    d.layers = jobLayers(s);
    d.replaceExisting = s.autoGenerateReplace;
    // The retry interval is in seconds: 5 gives 5000 ms with error control on, and 0 with it off.
    d.retryDelayMs = s.errorControl ? s.retryInterval * 1000 : 0;
    d.jpegQuality = s.jobJpegQuality;
    d.delay = delay;
    return d;
}

JobDefinition stitchDefinition(const Settings& s, const DelayChoice& delay, const StitchName& name) {
    JobDefinition d = downloadDefinition(s, delay);
    d.kind = JobKind::Stitch;
    d.fileName = name.fileName;
    d.format = name.format;
    d.calibration = {s.calibOzi, s.calibMapInfo, s.calibArcGis, s.calibSeeYou};
    return d;
}

GridRect jobGrid(const JobDefinition& d) {
    // A split piece's own grid wins over the selection, so a piece's pixel size and tile list
    // cover that piece alone.
    return d.piece ? *d.piece : selectionGrid(d.level, d.topLeft, d.bottomRight);
}

QSize selectionPixels(const JobDefinition& d) {
    const GridRect grid = jobGrid(d);
    // Grid sides are 64-bit and are capped at INT_MAX for QSize, so a side of 3,000,000,000 reads
    // as 2,147,483,647 instead of wrapping negative.
    const auto side = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); };
    return {side(grid.width), side(grid.height)};
}

int lastJobLevel(const JobDefinition& d) {
    // lastLevel 0 means no range: level 8 alone gives 8, and level 8 with lastLevel 12 gives 12.
    return d.lastLevel > 0 ? d.lastLevel : d.level;
}

namespace {

bool ranged(const JobDefinition& d) {
    // A stitch is never ranged, even with lastLevel set: its image and tiles cover the job level
    // alone.
    return d.lastLevel > 0 && d.kind != JobKind::Stitch;
}

// The grids of a ranged job in the order it works through them: from the first level down for a
// download, from the last up for a generation job (whose deepest tiles make the parents first).
std::vector<GridRect> rangeGrids(const JobDefinition& d) {
    std::vector<GridRect> grids;
    // Levels run from level to lastLevel inclusive, so a lastLevel below level yields no grids.
    for (int level = d.level; level <= d.lastLevel; ++level)
        grids.push_back(selectionGrid(level, d.topLeft, d.bottomRight));
    if (d.kind == JobKind::Generate) std::reverse(grids.begin(), grids.end());
    return grids;
}

} // namespace

std::uint64_t jobTileCount(const JobDefinition& d) {
    // Sums the same non-empty grids that buildJob hands to forLevels, so the count matches the
    // list it builds.
    if (ranged(d)) {
        std::uint64_t count = 0;
        for (const GridRect& grid : rangeGrids(d))
            if (!grid.empty()) count += gridTileCount(grid);
        return count;
    }
    // An empty grid at the job level gives 0 even for a generation job, whose count otherwise
    // spans its levels through generationTileCount.
    if (jobGrid(d).empty()) return 0;
    return d.kind == JobKind::Generate ? generationTileCount(d.level, d.topLeft, d.bottomRight)
                                       : gridTileCount(jobGrid(d));
}

std::optional<QString> tileCountProblem(std::uint64_t count, std::size_t bytesPerTile, const LanguageTable& language) {
    if (count == 0) return language.languageText(kJobHoldsNoTile);
    // The int test comes first because buildJob stores the count as int; once it passes, the count
    // is at most INT_MAX and the memory product stays within 64 bits. bytesPerTile 0 skips the
    // memory test.
    const bool tooMany = count > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
                         (bytesPerTile > 0 && count * bytesPerTile > static_cast<std::uint64_t>(availableMemory()));
    if (tooMany) return language.languageText(kJobTooLarge).arg(count);
    return std::nullopt;
}

std::optional<QString> jobSizeProblem(const JobDefinition& d, const LanguageTable& language) {
    if (ranged(d)) { // one level in memory at a time, the deepest the largest
        // The total over all levels is tested against the int limit only; memory is tested for the
        // deepest grid, at lastLevel.
        if (auto problem = tileCountProblem(jobTileCount(d), 0, language)) return problem;
        return tileCountProblem(gridTileCount(selectionGrid(d.lastLevel, d.topLeft, d.bottomRight)), sizeof(JobTile),
                                language);
    }
    return tileCountProblem(jobTileCount(d), sizeof(JobTile), language);
}

std::optional<QString> worldFileWarning(const QString& imagePath, const CalibrationResult& written,
                                        const LanguageTable& language) {
    // Row errors up to one pixel stay silent; 1.2 warns and is reported as 2 after rounding up.
    if (written.worldFileRowError <= 1) return std::nullopt;
    QStringList exact;
    // The GeoTIFF image is listed first, followed by any OziExplorer or MapInfo file this build
    // wrote.
    if (stitchFormatOf(imagePath) == StitchFormat::GeoTiff) exact << QFileInfo(imagePath).fileName();
    for (const QString& path : {oziPath(imagePath), mapInfoPath(imagePath)})
        if (written.written.contains(path)) exact << QFileInfo(path).fileName();
    // With none of those written, the warning names the .map and .tab extensions instead.
    if (exact.isEmpty()) exact << QStringLiteral(".map") << QStringLiteral(".tab");
    return language.languageText(kWorldFileLinear)
        .arg(QFileInfo(worldFilePath(imagePath)).fileName())
        .arg(static_cast<int>(std::ceil(written.worldFileRowError)))
        .arg(exact.join(QStringLiteral(", ")));
}

std::optional<QString> sourceJobProblem(const JobDefinition& d, const FetchSettings& settings,
                                        const LanguageTable& language) {
    // Generation and cache-only jobs fetch nothing from the network, so neither check applies.
    if (d.kind == JobKind::Generate || d.workMode == WorkMode::CacheOnly) return std::nullopt;
    if (const MapSource* source = bulkForbidden(settings, d.layers))
        return language.languageText(kBulkForbidden).arg(source->name);
    // Slots are walked before levels, so the first slot with a refused level is reported, at its
    // lowest refused level. The level shown includes zoomOffset; minLevel and maxLevel are shown
    // as stored.
    for (TemplateSlot slot : slotsInUse(d.layers))
        for (int level = d.level; level <= lastJobLevel(d); ++level)
            if (const auto& source = settings.source(slot); source && !source->servesLevel(level))
                return language.languageText(kSourceLevelRefused)
                    .arg(source->name)
                    .arg(level + source->zoomOffset)
                    .arg(source->minLevel)
                    .arg(source->maxLevel);
    return std::nullopt;
}

std::vector<JobDefinition> pieceDefinitions(const JobDefinition& whole, const QString& chosen, int pieceWidth,
                                            int pieceHeight, bool coordinatesInName) {
    std::vector<JobDefinition> out;
    // Every piece copies the whole definition and replaces only its grid, corners and name, so all
    // pieces share the delay, layers, calibration formats and the seeYouIndex pointer.
    for (const StitchPiece& p : splitPieces(jobGrid(whole), pieceWidth, pieceHeight, chosen)) {
        JobDefinition d = whole;
        d.piece = p.grid;
        d.topLeft = p.grid.topLeft();
        // The corner just past the piece's last column and row, so neighbours share an edge: left
        // 0 and width 512 end at pixel 512.
        d.bottomRight = geo::pixelCorner(p.grid.level, p.grid.left() + p.grid.width, p.grid.top() + p.grid.height);
        const StitchName name = stitchFileName(p.fileName, coordinatesInName, d.topLeft.lat, d.topLeft.lonW);
        d.fileName = name.fileName;
        d.format = name.format;
        out.push_back(d);
    }
    return out;
}

std::optional<QString> imagesSizeProblem(const std::vector<JobDefinition>& images, const LanguageTable& language) {
    // Free memory is read once, and every image is tested against that one figure on its own.
    const qint64 available = availableMemory();
    for (const JobDefinition& d : images) {
        const QSize size = selectionPixels(d);
        if (d.format == StitchFormat::GeoTiff) { // written tile by tile: any size a side's count holds
            const GridRect grid = jobGrid(d);
            // The raw 64-bit sides are tested here, since selectionPixels would already have
            // capped them.
            if (grid.width > INT_MAX || grid.height > INT_MAX)
                return language.languageText(kGeoTiffTooLarge).arg(grid.width).arg(grid.height);
            continue;
        }
        // Other formats are tested with the capped pixel size; the first image that fails ends the
        // scan.
        if (auto problem =
                stitchSizeProblem(size.width(), size.height(), d.format == StitchFormat::Png, available, language))
            return problem;
    }
    return std::nullopt;
}

JobDefinition generateDefinition(const Settings& s, bool replace, const DelayChoice& delay) {
    // Starts from an empty delay, so no connection choice reaches a generation job; only hours and
    // minutes are copied in.
    JobDefinition d = downloadDefinition(s, {});
    d.kind = JobKind::Generate;
    d.replaceExisting = replace;
    d.delay.hours = delay.hours;
    d.delay.minutes = delay.minutes;
    return d;
}

int workerStartEntry(JobKind kind) {
    return kind == JobKind::Download ? 59 : 64;
}

std::shared_ptr<stichtype> buildJob(const JobHost& host, const JobDefinition& d, CalibrationResult* calibration) {
    // The host's shared fetch state must carry a language table.
    const LanguageTable& language = *host.fetch.shared->language;
    const KindTexts texts = textsOf(d.kind);
    auto job = std::make_shared<stichtype>();
    job->internetOnly = d.workMode == WorkMode::InternetOnly;
    job->cacheOnly = d.workMode == WorkMode::CacheOnly;
    job->satelliteLayer = d.layers.satellite;
    job->mapLayer = d.layers.map;
    job->secondaryService = d.layers.secondary;
    job->isGenerate = d.kind == JobKind::Generate;
    job->isStitch = d.kind == JobKind::Stitch;
    job->fileName = d.fileName;
    job->replaceExisting = d.replaceExisting;
    job->fetchSettings = host.fetch.settings;
    job->connections = connectionsAllowed(*host.fetch.settings, d.layers, host.connections);

    // The delay counts from the wall clock at build time: 1 h 30 min gives now plus 5400 s. The LL
    // literals keep the sum in 64 bits.
    job->startTime = host.clock->wallNow().addSecs(d.delay.hours * 3600LL + d.delay.minutes * 60LL);
    // The job is logged before it is listed, since JobList::appendLog takes an unlisted job too.
    appendJobLog(host, *job,
                 language.languageText(texts.command) + u' ' + jobDateTimeText(job->startTime, host.locale));
    job->autoConnect = d.delay.autoConnect;
    job->hangUpAfter = d.delay.hangUpAfter;
    job->connectionName = d.delay.connectionName;
    job->userName = d.delay.userName;
    job->password = d.delay.password;
    job->topLat = d.topLeft.lat;
    job->leftLon = d.topLeft.lonW;
    job->retryDelayMs = d.retryDelayMs;
    job->jpegQuality = d.jpegQuality;
    const GridRect grid = jobGrid(d);
    if (job->isStitch) {
        const QSize size = selectionPixels(d);
        job->widthPx = size.width();
        job->heightPx = size.height();
        job->format = d.format;
        // A GeoTIFF stitch gets its writer now, with the raw grid sides; other formats get their
        // image only when the worker's prepareImage runs.
        if (job->format == StitchFormat::GeoTiff)
            job->geoTiff = std::make_unique<CogWriter>(GeoTiffImage{grid.level, grid.left(), grid.top(), grid.width,
                                                                    grid.height, d.layers.satellite, d.jpegQuality},
                                                       d.fileName);
        CalibrationImage image;
        image.level = d.level;
        image.left = grid.left();
        image.top = grid.top();
        image.width = job->widthPx;
        image.height = job->heightPx;
        image.imagePath = d.fileName;
        // Calibration files are written before any tile list exists; a non-null seeYouIndex
        // gathers a split run's pieces into one index.
        CalibrationResult written = writeCalibration(image, d.calibration, d.seeYouIndex);
        const bool failed = written.failed.has_value();
        if (const auto warning = worldFileWarning(d.fileName, written, language)) appendJobLog(host, *job, *warning);
        // The result reaches the caller before the failure test, so an abandoned build still tells
        // which file failed.
        if (calibration) *calibration = std::move(written);
        // The job was never linked, so releasing the pointer drops it together with its GeoTIFF
        // writer.
        if (failed) return nullptr;
    }

    appendJobLog(host, *job, language.languageText(texts.listStart) + u' ' + jobNowText(host));
    // A range lists its grids in rangeGrids order; otherwise a generation job lists its levels
    // through forGeneration, and a download or stitch lists the one grid.
    if (ranged(d))
        job->tiles = JobTileList::forLevels(rangeGrids(d));
    else
        job->tiles = d.kind == JobKind::Generate
                         ? JobTileList::forGeneration(d.level, d.topLeft, d.bottomRight)
                         : JobTileList::forLevel(grid, job->geoTiff && grid.height > grid.width);
    job->tileCount = static_cast<int>(job->tiles.remaining());
    // Linked before the list-done line, so that line is written to a job that is already listed.
    host.jobs->addNewest(job);
    appendJobLog(host, *job, language.languageText(texts.listDone) + u' ' + jobNowText(host));
    // A job without tiles would never start and would stay listed for good: it leaves at once.
    if (job->tiles.empty()) host.jobs->remove(job.get());
    return job;
}

} // namespace zelvano
