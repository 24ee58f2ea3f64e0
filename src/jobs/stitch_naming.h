// The names and pieces of a stitched image: the output file as the stitch builder settles it (the
// coordinates in the name, JPEG, PNG or GeoTIFF by the extension), and a selection too large for one image cut
// into a grid of pieces, each a stitch job of its own, named "_x<column>y<row>". Pure functions; any thread.
#pragma once

#include "geo/position.h"
#include "jobs/tile_list.h"

#include <QString>

#include <optional>
#include <vector>

namespace zelvano {

enum class StitchFormat { Jpeg, Png, GeoTiff };

struct StitchName {
    QString fileName;
    StitchFormat format = StitchFormat::Jpeg;
};

// The format an image's name asks for by its extension, any case: ".png", ".tif" or ".tiff", else JPEG.
StitchFormat stitchFormatOf(const QString& path);

// Why a stitched image cannot go to `path`: a folder, a name without the extension of an image
// (".jpg", ".jpeg", ".png", ".tif", ".tiff", any case), or a folder that does not exist. Nothing when it can.
std::optional<QString> stitchOutputProblem(const QString& path);
// The path with `extension` (".jpg") added unless it already names an image by its extension.
QString withImageExtension(const QString& path, const QString& extension);

// With the coordinates in the name, the chosen name loses its extension and gets
// "_<topLat>_<leftLon>.jpg" (five decimals, the comma, west-positive longitude), or ".tif" for a GeoTIFF,
// which stays one; the format is the final name's.
StitchName stitchFileName(const QString& chosen, bool coordinatesInName, double topLat, double leftLon);

// "city.JPG", column 1, row 2 → "city_x1y2.jpg": the extension in lower case.
QString pieceFileName(const QString& chosen, int column, int row);

struct StitchPiece {
    int column = 0; // from 1, west to east
    int row = 0;    // from 1, north to south
    GridRect grid;  // its pixels of the level's grid
    QString fileName;
};

// The pieces of the selection's grid, column by column and each column from north to south: pieces of
// pw × ph, the last column and row what remains, each starting exactly at its pixel offset from the
// selection's first pixel.
std::vector<StitchPiece> splitPieces(const GridRect& whole, int pieceWidth, int pieceHeight, const QString& chosen);

} // namespace zelvano
