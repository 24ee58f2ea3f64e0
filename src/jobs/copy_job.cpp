/*
 * Runs the copy job. The selection's grid is walked level by level, from r.level through the
 * larger of level and lastLevel, and each tile the cache holds is either copied into the target
 * folder with its calibration files or added to one MBTiles file. runCopyJob picks the path by
 * whether an MBTiles file is named; both paths share walkCached, which counts visits per level and
 * calls progress after each tile. SeeYou entries that copyTile gathers are saved as one index at
 * the end, and copyProgressTotal and copyTileCount size the job beforehand.
 */
#include "jobs/copy_job.h"

#include "base/text_file.h"
#include "geo/tile_math.h"
#include "jobs/job_builder.h"
#include "jobs/mbtiles_file.h"
#include "jobs/tile_list.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace zelvano {

namespace {

// The size cap handed to readSmallFile for each cached tile (64 MiB).
constexpr qint64 kLargestTileFile = 64LL * 1024 * 1024;

// One present tile: its copy, then its calibration files. False, with the file and the reason among the
// result's problems, when something could not be read or written.
bool copyTile(const CopyRequest& r, const geo::TileId& tile, const QString& source, QStringList* seeYou,
              CopyResult& result) {
    // The folder already ends with "/", so this gives e.g. "<folder>/qrst.jpg"; with
    // calibrationOnly no file is written here, but the name still goes to the calibration as its
    // image path.
    const QString target = r.folder + tile.letters() + QStringLiteral(".jpg");
    // Calibration-only runs skip the copy and leave copied unchanged; their calibration points at
    // the cache file through linkedToCache and cacheFile.
    if (!r.calibrationOnly) {
        const auto bytes = readSmallFile(source, kLargestTileFile);
        if (!bytes) {
            result.problems << source + QStringLiteral(": could not be read");
            return false;
        }
        QString why;
        if (!writeFileAtomically(target, *bytes, Durability::Synced, &why)) { // a read-only copy stays
            result.problems << target + QStringLiteral(": ") + why;
            return false;
        }
        ++result.copied;
        result.files << target;
    }
    const CalibrationFormats& f = r.formats;
    // With no format chosen, the tile counts as done but calibrated is not raised.
    if (!f.ozi && !f.mapInfo && !f.worldFile && !f.seeYou) return true;
    CalibrationImage image;
    image.level = tile.level;
    image.width = 256;
    image.height = 256;
    image.linkedToCache = r.calibrationOnly;
    image.cacheFile = source;
    image.imagePath = target;
    // The wrapped tile's column and row times 256 give its pixel corner on the level's world grid,
    // e.g. x 3, y 5 gives left 768, top 1280.
    const geo::TileId at = tile.wrapped();
    image.left = std::int64_t{256} * at.x;
    image.top = std::int64_t{256} * at.y;
    const CalibrationResult written = writeCalibration(image, f, seeYou);
    // Files are listed even when a later one failed, so result.files also shows partial output.
    result.files << written.written;
    if (written.failed) {
        result.problems << *written.failed + QStringLiteral(": ") + written.why;
        return false;
    }
    ++result.calibrated;
    return true;
}

} // namespace

bool namesMbtilesFile(const QString& target) {
    return target.endsWith(QLatin1StringView(".mbtiles"), Qt::CaseInsensitive);
}

void setCopyTarget(CopyRequest& r, const QString& target, const FetchSettings& fetch) {
    r.layout = fetch.layout;
    if (namesMbtilesFile(target)) {
        r.mbtiles = QFileInfo(target).absoluteFilePath();
        if (const auto& source = fetch.source(TemplateSlot::PrimarySatellite)) r.attribution = source->attribution;
    } else {
        // copyTile joins names straight onto the folder, so the separator must be added here.
        r.folder = target + u'/';
    }
}

int copyProgressTotal(int width, int height, int column0, int row0) {
    // Both sides are truncated before the multiply, which is done in 64 bits, then clamped to int.
    // E.g. 1000 × 600 from (100, 50): 900 / 256 = 3 and 550 / 256 = 2, giving 6.
    const qint64 total = static_cast<qint64>((width - column0) / 256) * ((height - row0) / 256);
    return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

namespace {

int lastLevel(const CopyRequest& r) {
    // A lastLevel of 0, or any level below r.level, leaves just r.level.
    return std::max(r.level, r.lastLevel);
}

} // namespace

int copyProgressTotal(const CopyRequest& r) {
    // Grid sizes are 64-bit; capping them at 2^30 keeps the narrowing to int in the other overload
    // from wrapping.
    const auto clamped = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, 1 << 30)); };
    qint64 total = 0;
    for (int level = r.level; level <= lastLevel(r); ++level) {
        const GridRect grid = selectionGrid(level, r.topLeft, r.bottomRight);
        total += copyProgressTotal(clamped(grid.width), clamped(grid.height), grid.column, grid.row);
    }
    return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

std::uint64_t copyTileCount(const CopyRequest& r) {
    std::uint64_t count = 0;
    for (int level = r.level; level <= lastLevel(r); ++level)
        if (const GridRect grid = selectionGrid(level, r.topLeft, r.bottomRight); !grid.empty())
            count += gridTileCount(grid);
    return count;
}

namespace {

// The walk of the selection's grid at each level: `present` for every tile the cache holds (false from it
// ends the walk there, the tile not counted), then the tile counted as visited and the progress told.
template <class Present>
void walkCached(const CopyRequest& r, CopyResult& result, const std::function<bool(int done)>& progress,
                Present present) {
    // Set when present refuses a tile or progress asks to stop; it also ends the level loop.
    bool ended = false;
    for (int level = r.level; level <= lastLevel(r) && !ended; ++level) {
        const GridRect grid = selectionGrid(level, r.topLeft, r.bottomRight);
        if (grid.empty()) continue;
        // A level's copied count is the rise in result.copied, since only the present callbacks
        // raise it.
        const int copiedBefore = result.copied;
        CopyResult::Level& counts = result.levels.emplace_back(CopyResult::Level{level, 0, 0});
        walkGrid(grid, [&](const geo::TileId& tile, std::int64_t, std::int64_t) {
            const QString source = satellitePath(r.layout, tile);
            // A tile missing from the cache skips present but is still counted. Otherwise false
            // from present sets ended and returns false, which ends walkGrid before the tile is
            // counted.
            if (QFile::exists(source) && !present(tile, source)) return !(ended = true);
            ++result.visited;
            ++counts.visited;
            // Without a progress callback the walk never stops early.
            result.stopped = progress && !progress(result.visited);
            ended = result.stopped;
            return !ended;
        });
        // Also set for a level the walk left early, so its partial counts still appear.
        counts.copied = result.copied - copiedBefore;
    }
}

// The tiles into one MBTiles file; a file that cannot take more ends the copy.
CopyResult copyIntoMbtiles(const CopyRequest& r, const std::function<bool(int done)>& progress) {
    CopyResult result;
    result.total = copyProgressTotal(r);
    MbtilesFile file;
    // If the file cannot be opened, the walk never starts and one failure is reported; total is
    // already set.
    if (!file.open(r.mbtiles, r.replace)) {
        ++result.failed;
        result.problems << file.error();
        return result;
    }
    walkCached(r, result, progress, [&](const geo::TileId& tile, const QString& source) {
        const auto bytes = readSmallFile(source, kLargestTileFile);
        if (!bytes) {
            ++result.failed;
            result.problems << source + QStringLiteral(": could not be read");
        } else if (file.add(tile, *bytes)) {
            ++result.copied;
        }
        return file.error().isEmpty();
    });
    // finish runs only while no error is set; otherwise the error that ended the walk is reported
    // once.
    if (!file.error().isEmpty() || !file.finish({r.topLeft, r.bottomRight, r.level, lastLevel(r), r.attribution})) {
        ++result.failed;
        result.problems << file.error();
    }
    result.files << r.mbtiles;
    return result;
}

} // namespace

CopyResult runCopyJob(const CopyRequest& r, const std::function<bool(int done)>& progress) {
    // A named MBTiles file takes precedence over the folder.
    if (!r.mbtiles.isEmpty()) return copyIntoMbtiles(r, progress);
    CopyResult result;
    result.total = copyProgressTotal(r);
    QStringList index;
    // Null when SeeYou is not chosen, so writeCalibration collects no index entries.
    QStringList* seeYou = r.formats.seeYou ? &index : nullptr;
    walkCached(r, result, progress, [&](const geo::TileId& tile, const QString& source) {
        if (!copyTile(r, tile, source, seeYou, result)) ++result.failed;
        // A failed tile never ends the folder copy; only progress can stop it.
        return true;
    });
    // The index is also written after a stop, holding the tiles reached.
    if (seeYou && !index.isEmpty()) {
        const QString path = r.folder + QStringLiteral("ForSeeYou.MDS");
        QString why;
        if (writeSeeYouIndex(index, path, &why)) {
            result.files << path;
        } else {
            ++result.failed;
            result.problems << path + QStringLiteral(": ") + why;
        }
    }
    return result;
}

} // namespace zelvano
