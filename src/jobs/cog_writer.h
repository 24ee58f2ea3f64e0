// A stitch job's image made as a GeoTIFF (geotiff_file.h) without ever holding the image: the job's
// tiles arrive in any order, from several connections at once, and each is cut into the file's 256 × 256
// tiles, compressed, and kept in a temporary file per level beside the target. Where the image starts on
// a tile corner, a cached JPEG tile goes into the file as it is; its picture, already decoded by the
// fetch, makes its part of the first overview. An overview tile is made when its four tiles of the level below are
// done, so what stays in memory is the tiles still waiting for a neighbour: a band across the job's walk, per level
// (the job walks a tall image row by row, so the band runs along the shorter side). finish() writes the file from the
// temporary ones and removes them.
#pragma once

#include "jobs/geotiff_file.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace zelvano {

// Whether the JPEG file can stand as one of the GeoTIFF's tiles unchanged: baseline, 256 × 256, YCbCr
// with its colour at half resolution both ways.
bool isTiffReadyJpeg(const QByteArray& bytes);

class CogWriter {
public:
    CogWriter(const GeoTiffImage& image, QString path);
    ~CogWriter(); // removes the temporary files
    CogWriter(const CogWriter&) = delete;
    CogWriter& operator=(const CogWriter&) = delete;

    // Makes the temporary files; false with the reason when one cannot be made.
    bool open(QString* why);
    // A job tile whose north-west corner is (x, y) pixels east and south of the image's (both ≤ 0 for the
    // first): its picture (scaled to 256 × 256 when it has another size), and the JPEG file it was decoded
    // from when the picture is that file's alone (else empty). Any thread.
    void addTile(std::int64_t x, std::int64_t y, const QImage& picture, const QByteArray& jpeg = {});
    // Writes the GeoTIFF once every tile has come; false with the reason when a tile is missing, a write
    // failed or the stop was requested. The target is replaced only by a whole file.
    bool finish(std::stop_token stop, QString* why);

private:
    using Pixels = std::vector<std::uint8_t>; // 256 × 256 RGB
    struct Pending {
        Pixels pixels;
        int arrived = 0;
        int expected = 0;
    };
    struct Store;

    void addAligned(std::int64_t column, std::int64_t row, const QImage& picture, const QByteArray& jpeg);
    void addCut(std::int64_t x, std::int64_t y, const QImage& picture);
    // A finished tile of `level`: its padding filled, compressed (or `file`, a JPEG that stands as the tile
    // unchanged) and stored, and its half given to the level above.
    void complete(int level, std::int64_t column, std::int64_t row, Pixels& pixels, const QByteArray& file = {});
    // Past the level's right and bottom edges the tile repeats its last column and row, so the level above
    // averages no black into its edge (and the padding compresses to nothing).
    void padBeyondEdges(int level, std::int64_t column, std::int64_t row, Pixels& pixels) const;
    // A half tile (128 × 128 RGB) of `level` - 1 at (column, row) of that level, for its parent.
    void addHalf(int level, std::int64_t column, std::int64_t row, const std::uint8_t* half);
    int expectedParts(int level, std::int64_t column, std::int64_t row) const;
    void store(int level, std::int64_t column, std::int64_t row, const QByteArray& bytes);

    const GeoTiffImage image_;
    const QString path_;
    const std::vector<PyramidLevel> levels_;
    const bool aligned_;
    std::vector<std::unique_ptr<Store>> stores_;
    std::mutex pendingMutex_;
    std::vector<std::map<std::int64_t, Pending>> pending_; // per level, by tile index
};

} // namespace zelvano
