/*
 * Writes a Cloud-Optimized GeoTIFF from tiles that are already compressed. Every directory is
 * written first (full image, then each overview) with its tile offset and size arrays deferred.
 * The writer then returns to each directory, from the smallest overview to the full image, writes
 * its tiles raw in row-major order and forces that directory's arrays out. libtiff's error handler
 * is installed once per process and keeps the last message per thread; fail appends that message
 * to the reason. pyramidLevels and geoTransformOf supply the level sizes and the georeference.
 */
#include "jobs/geotiff_file.h"

#include "geo/tile_math.h"

#include <QFile>

#include <geo_normalize.h>
#include <geotiff.h>
#include <geotiffio.h>
#include <tiffio.h>
#include <xtiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace zelvano {

namespace {

// libtiff reports through process-wide handlers: the last error of this thread's write is kept for its
// message, and warnings are not printed.
thread_local QString lastTiffError;

void keepError(const char* module, const char* format, va_list args) {
    char text[512];
    // vsnprintf truncates longer messages to the buffer; a module name becomes a "module: "
    // prefix.
    std::vsnprintf(text, sizeof text, format, args);
    lastTiffError = QString::fromLocal8Bit(text);
    if (module && *module) lastTiffError = QString::fromLocal8Bit(module) + QStringLiteral(": ") + lastTiffError;
}

void installHandlers() {
    static std::once_flag once;
    // Installed once even when several threads write; a null warning handler silences warnings.
    std::call_once(once, [] {
        TIFFSetErrorHandler(keepError);
        TIFFSetWarningHandler(nullptr);
    });
}

// Lets the unique_ptr close the file on every early return.
struct TiffCloser {
    void operator()(TIFF* tif) const { XTIFFClose(tif); }
};

bool fail(QString* why, const QString& what) {
    // Always returns false, so callers can return it directly, e.g. "<path>: <libtiff message>".
    if (why) *why = lastTiffError.isEmpty() ? what : what + QStringLiteral(": ") + lastTiffError;
    return false;
}

// The georeference of the full image: a projected model in EPSG:3857, pixels as areas, the north-west
// corner tied to the first pixel's corner.
bool setGeoKeys(TIFF* tif, const GeoTiffImage& image) {
    const GeoTransform t = geoTransformOf(image);
    double scale[3] = {t.pixel, t.pixel, 0};
    // Raster point (0, 0, 0) is tied to the model point (west, north, 0); both pixel sizes are
    // equal.
    double tiePoint[6] = {0, 0, 0, t.west, t.north, 0};
    TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, 3, scale);
    TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, 6, tiePoint);
    GTIF* keys = GTIFNew(tif);
    if (!keys) return false;
    GTIFKeySet(keys, GTModelTypeGeoKey, TYPE_SHORT, 1, ModelTypeProjected);
    GTIFKeySet(keys, GTRasterTypeGeoKey, TYPE_SHORT, 1, RasterPixelIsArea);
    GTIFKeySet(keys, GTCitationGeoKey, TYPE_ASCII, 0, "WGS 84 / Pseudo-Mercator");
    GTIFKeySet(keys, ProjectedCSTypeGeoKey, TYPE_SHORT, 1, 3857);
    GTIFKeySet(keys, ProjLinearUnitsGeoKey, TYPE_SHORT, 1, Linear_Meter);
    // The GTIF handle is freed whether or not the keys were written.
    const bool written = GTIFWriteKeys(keys) != 0;
    GTIFFree(keys);
    return written;
}

// One directory: its size, its tiles' coding, and for the full image the georeference. The tile arrays
// are written later, after the tiles, so the directories all stay at the start of the file.
bool writeDirectory(TIFF* tif, const GeoTiffImage& image, const PyramidLevel& level, bool overview) {
    // Only the first directory is the full image; overviews are marked reduced and get no geokeys.
    if (overview) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(level.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(level.height));
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, kGeoTiffTile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, kGeoTiffTile);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    if (image.photo) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        // 2 × 2 subsampling matches the 4:2:0 JPEG tiles written unchanged.
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        // Each tile is a whole JPEG stream with its own tables.
        TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0);
    } else {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    }
    if (!overview && !setGeoKeys(tif, image)) return false;
    // Deferring the arrays leaves room to write them after the tiles; TIFFWriteCheck validates the
    // tiled setup before the directory is written.
    return TIFFDeferStrileArrayWriting(tif) && TIFFWriteCheck(tif, 1, "writeGeoTiff") && TIFFWriteDirectory(tif);
}

} // namespace

std::vector<PyramidLevel> pyramidLevels(std::int64_t width, std::int64_t height) {
    std::vector<PyramidLevel> levels{{width, height}};
    // Halves round up until both sides fit one tile, e.g. 1000 × 300 → 500 × 150 → 250 × 75; a 256
    // × 256 image has one level.
    while (levels.back().width > kGeoTiffTile || levels.back().height > kGeoTiffTile) {
        const PyramidLevel& last = levels.back();
        levels.push_back({(last.width + 1) / 2, (last.height + 1) / 2});
    }
    return levels;
}

GeoTransform geoTransformOf(const GeoTiffImage& image) {
    // The world's width over 256 · 2^level pixels. West grows east from −half with left, and north
    // falls from +half with top, since rows run south; e.g. level 1 with left 256 gives west 0.
    const double pixel = 2 * geo::kHalfWorldMetres / (kGeoTiffTile * std::ldexp(1.0, image.level));
    return {pixel, -geo::kHalfWorldMetres + static_cast<double>(image.left) * pixel,
            geo::kHalfWorldMetres - static_cast<double>(image.top) * pixel};
}

bool writeGeoTiff(const QString& path, const GeoTiffImage& image, std::uint64_t dataBytes, const TileReader& read,
                  std::stop_token stop, QString* why) {
    installHandlers();
    lastTiffError.clear();
    const std::vector<PyramidLevel> levels = pyramidLevels(image.width, image.height);
    std::uint64_t tiles = 0;
    for (const PyramidLevel& level : levels)
        tiles += static_cast<std::uint64_t>(level.tileCount());
    // Room for the directories and the two arrays of offsets and sizes per tile.
    const bool big = dataBytes + tiles * 8 + (1 << 20) > 0xFFFFFFFFull;
    std::unique_ptr<TIFF, TiffCloser> tif(XTIFFOpen(QFile::encodeName(path).constData(), big ? "w8" : "w"));
    if (!tif) return fail(why, path);
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!writeDirectory(tif.get(), image, levels[i], i > 0)) return fail(why, path);
    QByteArray bytes;
    // Smallest overview first and full image last, the order the layout requires.
    for (int level = static_cast<int>(levels.size()) - 1; level >= 0; --level) {
        if (!TIFFSetDirectory(tif.get(), static_cast<tdir_t>(level))) return fail(why, path);
        for (std::int64_t index = 0; index < levels[level].tileCount(); ++index) {
            if (stop.stop_requested()) return fail(why, QStringLiteral("stopped"));
            if (!read(level, index, bytes)) return fail(why, path);
            // A short write counts as failure.
            if (TIFFWriteRawTile(tif.get(), static_cast<uint32_t>(index), bytes.data(), bytes.size()) != bytes.size())
                return fail(why, path);
        }
        if (!TIFFForceStrileArrayWriting(tif.get())) return fail(why, path);
    }
    // Released so the deleter cannot close it a second time; a failed flush is reported through
    // fail below.
    TIFF* done = tif.release();
    const bool flushed = TIFFFlush(done) != 0;
    XTIFFClose(done);
    return flushed || fail(why, path);
}

} // namespace zelvano
