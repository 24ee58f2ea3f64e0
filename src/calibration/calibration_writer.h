// Calibration files beside an image written by a job, so that GIS and navigation programs place it: an
// OziExplorer map file, a MapInfo raster table, a world file (with a .prj naming WGS 84 beside it) and a
// SeeYou index entry, each when its flag is set, in that order. Numbers with the period, code page 1251
// (file names as the file system spells them), CR LF after every line; every file written whole. Any
// thread.
#pragma once

#include "geo/position.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zelvano {

struct CalibrationFormats {
    bool ozi = false;
    bool mapInfo = false;
    bool worldFile = false;
    bool seeYou = false;
};

struct CalibrationImage {
    int level = 1; // of the image's pixels
    // The image's first pixel on the level's grid, its column from the world's west edge and its row from
    // the north edge: every point of the files is a corner of that grid, so each names its pixel exactly.
    std::int64_t left = 0;
    std::int64_t top = 0;
    int width = 0; // pixels; the absolute values are used
    int height = 0;
    // The files describe a tile where it lies in the cache (a copy job's calibration alone): they are
    // named after imagePath but name cacheFile as their image. A world file names no image, it is found
    // beside one by its name, so none is written then.
    bool linkedToCache = false;
    QString cacheFile;
    QString imagePath;

    // The north-west corner of the first pixel, west-positive.
    geo::Position topLeft() const;
};

struct CalibrationResult {
    QStringList written;           // the files written, in order
    double worldFileRowError = 0;  // with a world file written: worldFileRowError() of the image
    std::optional<QString> failed; // the file that could not be written; the later ones were not tried
    QString why;                   // and what went wrong there
};

// Writes the files of the set flags. With `seeYouIndex` the SeeYou entry is appended to it (the caller
// saves the index with writeSeeYouIndex); without, a one-entry index is written beside the image. The
// lines that name the image (the map file's first two, the table's "File" line, the SeeYou entries) carry
// its name as the file system spells it; the rest is in code page 1251.
CalibrationResult writeCalibration(const CalibrationImage& image, const CalibrationFormats& formats,
                                   QStringList* seeYouIndex = nullptr);
// How far, in pixels, a reader of the world file puts the image's rows from where they lie: the file is
// linear in degrees, the image's rows are the level's Mercator rows. Under a pixel for a few hundred rows
// near the equator; tens of pixels for a tall image at a middle latitude.
double worldFileRowError(const CalibrationImage& image);

// Saves a SeeYou index of several entries (a split run's, a copy job's); false, with `why`, when it cannot.
bool writeSeeYouIndex(const QStringList& entries, const QString& path, QString* why = nullptr);

// The image path without the extension of its file name: "maps/area.jpg" → "maps/area"; a name without
// one ("maps/area", "my.d/noext") is whole.
QString imageStem(const QString& imagePath);

// The files' names, beside the image and after its name: the stem + ".map", ".tab", ".MDS", ".prj"; the
// path + "w" ("area.jpg" → "area.jpgw").
QString oziPath(const QString& imagePath);
QString mapInfoPath(const QString& imagePath);
QString worldFilePath(const QString& imagePath);
QString seeYouPath(const QString& imagePath);
QString projectionPath(const QString& imagePath);

// The lines of each file.
QStringList oziLines(const CalibrationImage& image);
QStringList mapInfoLines(const CalibrationImage& image);
QStringList worldFileLines(const CalibrationImage& image);
QString seeYouEntry(const CalibrationImage& image);

} // namespace zelvano
