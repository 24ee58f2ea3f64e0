// The copy job: the selection's satellite tiles of the primary service at one level (or a range of them, one
// after the other) copied out of the
// cache into one folder, each named by its letters ("qrst.jpg"), with calibration files beside each copy,
// or into one MBTiles file;
// or, calibration only, just the calibration files, naming the tiles where they lie in the cache (no world
// file then: it can only describe an image beside it). No record, no log, no queue: it runs on the
// caller's thread to its end, calling `progress` after every tile so that the window keeps answering (and
// a command line can stop it).
#pragma once

#include "calibration/calibration_writer.h"
#include "geo/position.h"
#include "tiles/fetch_context.h"
#include "tiles/tile_paths.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace zelvano {

struct CopyRequest {
    int level = 8;
    int lastLevel = 0;     // a range: level to this one; 0: the level alone
    geo::Position topLeft; // the selection, in order
    geo::Position bottomRight;
    QString folder;       // the target folder, ending with "/"
    QString mbtiles;      // instead of the folder: an MBTiles file (calibration files are not written then)
    bool replace = false; // the MBTiles file's tiles already there are written over
    QString attribution;  // the tile source's, for the MBTiles metadata
    bool calibrationOnly = false;
    CalibrationFormats formats;
    CacheLayout layout;
};

struct CopyResult {
    int total = 0;        // the progress bar's maximum
    int visited = 0;      // tiles of the walk
    int copied = 0;       // tiles written to the folder
    int calibrated = 0;   // tiles whose calibration files were all written
    int failed = 0;       // present tiles whose copy or calibration file could not be written
    QStringList files;    // every file written, in order
    QStringList problems; // "<file>: <why>" for every file that could not be read or written
    bool stopped = false;
    struct Level {
        int level = 0;
        int visited = 0;
        int copied = 0;
    };
    std::vector<Level> levels; // the counts of each level, in the order they were walked
};

// Whether a copy target names one MBTiles file (its name ends in ".mbtiles", in any case), not a folder.
bool namesMbtilesFile(const QString& target);
// Where the copy reads and writes: the cache of the fetch settings, and the target folder, or the MBTiles
// file with the satellite source's attribution.
void setCopyTarget(CopyRequest& request, const QString& target, const FetchSettings& fetch);

// The bar's maximum: whole tiles across (W − c0) and down (H − r0), each truncated, summed over the levels.
// It counts fewer tiles than the walk visits; the bar stops at its maximum.
int copyProgressTotal(int width, int height, int column0, int row0);
int copyProgressTotal(const CopyRequest& request);

// The tiles the walk visits; none for a selection without width or height.
std::uint64_t copyTileCount(const CopyRequest& request);

// Copies (or calibrates) every tile of the walk; a tile missing from the cache is passed over and still
// counted. With SeeYou among the formats the entries collect in one index, saved as "ForSeeYou.MDS" in the
// folder at the end when it holds any. `progress` gets the tiles done so far; false from it stops the job there.
CopyResult runCopyJob(const CopyRequest& request, const std::function<bool(int done)>& progress = {});

} // namespace zelvano
