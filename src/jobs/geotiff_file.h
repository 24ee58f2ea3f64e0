// A GeoTIFF laid out for reading over the network (a Cloud-Optimized GeoTIFF): the header, then the
// directories of the full image and of each overview, smallest last; then the overviews' tiles, smallest
// first, and the full image's tiles last. The tiles come already compressed (JPEG streams in YCbCr 4:2:0,
// or zlib streams of RGB rows with horizontal differencing) and go into the file unchanged, through
// libtiff; libgeotiff writes the georeference: spherical Mercator (EPSG:3857), the pixel grid of the
// image's tile level. Blocking, on the caller's thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

namespace zelvano {

inline constexpr int kGeoTiffTile = 256;

// The image on its level's world grid (256 · 2^level pixels around the world) and how its tiles are coded.
struct GeoTiffImage {
    int level = 0;
    std::int64_t left = 0; // the first pixel's column and row on the world grid
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool photo = true; // JPEG tiles; otherwise DEFLATE
    int quality = 80;  // of the JPEG tiles
};

// The sizes of the full image (first) and of its overviews, each half the one before rounded up, down to
// the first that fits in one tile.
struct PyramidLevel {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t tilesAcross() const { return (width + kGeoTiffTile - 1) / kGeoTiffTile; }
    std::int64_t tilesDown() const { return (height + kGeoTiffTile - 1) / kGeoTiffTile; }
    std::int64_t tileCount() const { return tilesAcross() * tilesDown(); }
};
std::vector<PyramidLevel> pyramidLevels(std::int64_t width, std::int64_t height);

// The metres of one pixel and of the image's north-west corner, east and north of the projection's origin.
struct GeoTransform {
    double pixel = 0;
    double west = 0;
    double north = 0;
};
GeoTransform geoTransformOf(const GeoTiffImage& image);

// A tile's compressed bytes: of `level` (0 the full image), row-major `index`. False when it cannot be read.
using TileReader = std::function<bool(int level, std::int64_t index, QByteArray& bytes)>;

// Writes the file at `path` (replacing it) from the tiles that `read` gives; BigTIFF when `dataBytes`, the
// tiles' bytes together, would take the offsets past 32 bits. A stop request ends it. On failure `why`
// says what went wrong, and what was written is left for the caller to remove.
bool writeGeoTiff(const QString& path, const GeoTiffImage& image, std::uint64_t dataBytes, const TileReader& read,
                  std::stop_token stop, QString* why);

} // namespace zelvano
