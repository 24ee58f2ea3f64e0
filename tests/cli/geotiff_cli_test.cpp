// The stitch verb's GeoTIFF as GIS programs read it: GDAL's own reader and Cloud-Optimized GeoTIFF
// validator, the pixels against the cached tiles, and an image wider than any JPEG with its peak memory.
#include "cli/cli_run.h"
#include "config/settings_file.h"
#include "geo/tile_id.h"
#include "jobs/cog_writer.h"
#include "jobs/geotiff_file.h"
#include "support/temp_program_folder.h"
#include "support/test_tile_server.h"
#include "support/tile_fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

using namespace zelvano;
using test::CliRun;

namespace {

constexpr double kHalfWorld = 20037508.342789244;

QByteArray run(const QString& program, const QStringList& args, int* status = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (status) *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

QJsonObject gdalInfo(const QString& path) {
    return QJsonDocument::fromJson(run(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), path})).object();
}

// The file's pixels as GDAL decodes them: the full image, or overview `overview`.
QImage gdalPixels(const QString& path, int overview = -1) {
    const QString png = path + QStringLiteral(".check.png");
    QStringList args{QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("PNG")};
    if (overview >= 0) args << QStringLiteral("-ovr") << QString::number(overview);
    run(QStringLiteral("gdal_translate"), args << path << png);
    QImage image(png);
    QFile::remove(png);
    QFile::remove(png + QStringLiteral(".aux.xml"));
    return image.convertToFormat(QImage::Format_RGB888);
}

// The compressed bytes of the full image's tile (column, row) as they lie in the file, by the offsets GDAL
// reads from it.
QByteArray rawTiffTile(const QString& path, int column, int row) {
    const QByteArray where =
        run(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys; from osgeo import gdal; d = gdal.Open(sys.argv[1]); "
                            "b = d.GetRasterBand(1); print(b.GetMetadataItem('BLOCK_OFFSET_%1_%2', "
                            "'TIFF'), b.GetMetadataItem('BLOCK_SIZE_%1_%2', 'TIFF'))")
                 .arg(column)
                 .arg(row),
             path});
    const QList<QByteArray> parts = where.trimmed().split(' ');
    QFile file(path);
    if (parts.size() != 2 || !file.open(QIODevice::ReadOnly) || !file.seek(parts[0].toLongLong())) return {};
    return file.read(parts[1].toLongLong());
}

int channelDifference(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Every cached tile of `layer` at `level` against the image whose first pixel is (left, top) of the
// level's grid: the largest mean difference per channel over the pixels a tile shares with the image, and
// how many tiles shared some.
struct Match {
    double worstMean = 0;
    int tiles = 0;
};
Match matchCachedTiles(const QImage& image, const QString& cache, const QString& layer, int level, qint64 left,
                       qint64 top) {
    Match m;
    for (QDirIterator it(cache + u'/' + layer, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const auto tile = geo::TileId::fromName(QFileInfo(file).completeBaseName());
        if (!tile || tile->level != level) continue;
        const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB888);
        const qint64 x0 = 256LL * tile->x - left, y0 = 256LL * tile->y - top;
        double sum = 0;
        qint64 count = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < image.width() && y0 + y < image.height()) {
                    sum += channelDifference(picture.pixel(x, y), image.pixel(int(x0 + x), int(y0 + y)));
                    ++count;
                }
        if (count == 0) continue;
        ++m.tiles;
        m.worstMean = std::max(m.worstMean, sum / count / 3);
    }
    return m;
}

} // namespace

class CliGeoTiff : public ::testing::Test {
protected:
    CliGeoTiff() {
        const QString base = server.base();
        settings.primarySatelliteTemplate = base + QStringLiteral("/kh?v=1&t=t");
        settings.primaryMapTemplate = base + QStringLiteral("/mt?v=m&x=");
        settings.primaryMirrors = false;
        settings.autoGenerate = false;
        EXPECT_TRUE(saveSettings(settings, folder.path()));
        // Every tile different: a pattern of its own for the photo, a colour of its own for the map.
        server.setFallback([](const std::string& target) {
            const int seed = static_cast<int>(std::hash<std::string>{}(target) % 997);
            if (target.find("/mt") == 0)
                return test::ScriptedAnswer{
                    200, test::pngTile(QColor::fromHsv(seed % 360, 200, 60 + seed % 190), false), "image/png"};
            return test::ScriptedAnswer{200, test::jpegTile(seed)};
        });
    }
    CliRun cli(const QStringList& args) { return test::cli(folder.path(), args); }
    void SetUp() override {
        for (const char* tool : {"gdalinfo", "gdal_translate"})
            if (QStandardPaths::findExecutable(QLatin1StringView(tool)).isEmpty())
                GTEST_SKIP() << tool << " (Debian gdal-bin) is not installed";
    }

    test::TempProgramFolder folder;
    test::TestTileServer server;
    Settings settings;
};

// The full image and every overview in place on the level's grid: EPSG:3857, the geotransform exact to a
// millionth of a pixel, overviews halving down to one tile, accepted by GDAL's validator, and each cached
// tile's pixels at its offset. A box on tile corners takes the cached photo tiles in byte for byte; a box
// off them cuts the map tiles, which DEFLATE keeps exactly.
TEST_F(CliGeoTiff, StitchWritesACloudOptimizedGeoTiffInPlace) {
    struct Case {
        const char* name;
        const char* layers;
        double west, south, east, north; // in tile columns and rows of level 12
        double tolerance;                // mean difference per channel, per tile
        double overviewTolerance;        // mean difference per channel of the first overview
    };
    const Case cases[] = {
        // The photo's first overview is decoded from the tiles at half size: on these sharp stripes that
        // filter and JPEG's error part further from a 2 × 2 mean than on a photograph.
        {"photo on tile corners", "sat", 2475.001, 1283.999, 2480.999, 1279.001, 1.0, 8.0},
        // The corner exactly on the equator and the prime meridian: the walk also visits the tiles north
        // and west of the box. An odd height.
        {"photo from the equator and the prime meridian", "sat", 2048, 2053.2, 2053.5, 2048, 1.0, 8.0},
        // Odd sizes both ways: the overviews' last column and row average the image's edge, not black.
        {"map off tile corners", "map", 2475.3, 1284.605, 2480.804, 1279.45, 0.0, 1.0},
    };
    const int level = 12;
    const double n = std::ldexp(1.0, level);
    const auto lon = [&](double column) { return column / n * 360 - 180; };
    const auto lat = [&](double row) { return std::atan(std::sinh(M_PI * (1 - 2 * row / n))) * 180 / M_PI; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = folder.file(QString::fromUtf8(c.name).replace(u' ', u'_') + QStringLiteral(".tif"));
        const QString bbox = QStringLiteral("%1,%2,%3,%4")
                                 .arg(lon(c.west), 0, 'f', 12)
                                 .arg(lat(c.south), 0, 'f', 12)
                                 .arg(lon(c.east), 0, 'f', 12)
                                 .arg(lat(c.north), 0, 'f', 12);
        const CliRun r = cli({"stitch", "--out", out, "--zoom", QString::number(level), "--bbox", bbox, "--layers",
                              c.layers, "--calib", "ozi,world", "--quality", "90"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QStringList files;
        for (const QJsonValue v : r.json()["files"].toArray())
            files << QFileInfo(v.toString()).suffix();
        files.sort();
        EXPECT_EQ(files, (QStringList{"map", "prj", "tif", "tifw"})); // the calibration files still come

        // The grid: the first pixel holds the box's north-west corner; the size is the corners' offset.
        const qint64 left = static_cast<qint64>(std::floor(256 * c.west));
        const qint64 top = static_cast<qint64>(std::floor(256 * c.north));
        const qint64 width = static_cast<qint64>(std::trunc(256 * c.east - 256 * c.west));
        const qint64 height = static_cast<qint64>(std::trunc(256 * c.south - 256 * c.north));
        const double pixel = 2 * kHalfWorld / (256 * n);
        const QJsonObject info = gdalInfo(out);
        EXPECT_EQ(info["size"].toArray(), (QJsonArray{width, height}));
        EXPECT_TRUE(
            info["coordinateSystem"].toObject()["wkt"].toString().endsWith(QStringLiteral("ID[\"EPSG\",3857]]")));
        const QJsonArray t = info["geoTransform"].toArray();
        ASSERT_EQ(t.size(), 6);
        EXPECT_NEAR(t[0].toDouble(), -kHalfWorld + left * pixel, 1e-6 * pixel);
        EXPECT_NEAR(t[3].toDouble(), kHalfWorld - top * pixel, 1e-6 * pixel);
        EXPECT_NEAR(t[1].toDouble(), pixel, 1e-12 * pixel);
        EXPECT_NEAR(t[5].toDouble(), -pixel, 1e-12 * pixel);
        EXPECT_NEAR(t[0].toDouble() + width * t[1].toDouble(), -kHalfWorld + (left + width) * pixel, 1e-6 * pixel);
        EXPECT_NEAR(t[3].toDouble() + height * t[5].toDouble(), kHalfWorld - (top + height) * pixel, 1e-6 * pixel);
        const QJsonArray overviews = info["bands"].toArray()[0].toObject()["overviews"].toArray();
        ASSERT_EQ(overviews.size(), 3); // about 1400 → 700 → 350 → 175 pixels
        qint64 w = width, h = height;
        for (const QJsonValue o : overviews) {
            w = (w + 1) / 2, h = (h + 1) / 2;
            EXPECT_EQ(o.toObject()["size"].toArray(), (QJsonArray{w, h}));
        }

        int status = -1;
        const QByteArray verdict =
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("osgeo_utils.samples.validate_cloud_optimized_geotiff"), out},
                &status);
        EXPECT_EQ(status, 0) << verdict.toStdString();
        EXPECT_TRUE(verdict.contains("is a valid cloud optimized GeoTIFF")) << verdict.toStdString();

        const QImage image = gdalPixels(out);
        ASSERT_EQ(image.size(), QSize(int(width), int(height)));
        const QString layer = QString::fromUtf8(c.layers) == u"sat" ? QStringLiteral("kh") : QStringLiteral("mt");
        const Match m = matchCachedTiles(image, folder.file(QStringLiteral("Cache")), layer, level, left, top);
        const auto across = [](qint64 first, qint64 size) { return int((first + size - 1) / 256 - first / 256 + 1); };
        EXPECT_EQ(m.tiles, across(left, width) * across(top, height));
        EXPECT_LE(m.worstMean, c.tolerance);
        if (left % 256 == 0 && top % 256 == 0) { // the cached file is the file's tile
            const QString cached =
                folder.file(QStringLiteral("Cache/kh/13/") +
                            geo::TileId{level, int(left / 256), int(top / 256)}.name() + QStringLiteral(".jpg"));
            QFile file(cached);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << cached.toStdString();
            EXPECT_EQ(rawTiffTile(out, 0, 0), file.readAll());
        }
        // The first overview: each pixel the mean of its 2 × 2 pixels (those inside the image at its edges),
        // over the whole and along the last column and row alone.
        const QImage half = gdalPixels(out, 0);
        ASSERT_EQ(half.size(), QSize(int((width + 1) / 2), int((height + 1) / 2)));
        double sum = 0, edgeSum = 0;
        int edgeCount = 0;
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x) {
                int r = 0, g = 0, b = 0, count = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        if (2 * x + dx < image.width() && 2 * y + dy < image.height()) {
                            const QRgb p = image.pixel(2 * x + dx, 2 * y + dy);
                            r += qRed(p), g += qGreen(p), b += qBlue(p), ++count;
                        }
                const int difference = channelDifference(
                    qRgb((r + count / 2) / count, (g + count / 2) / count, (b + count / 2) / count), half.pixel(x, y));
                sum += difference;
                if (x == half.width() - 1 || y == half.height() - 1) edgeSum += difference, ++edgeCount;
            }
        EXPECT_LE(sum / (half.width() * half.height()) / 3, c.overviewTolerance);
        EXPECT_LE(edgeSum / edgeCount / 3, c.overviewTolerance);
    }
}

// Longer than a JPEG can be, across or down: the JPEG is refused before anything is fetched, the GeoTIFF
// is written with a peak memory (as /usr/bin/time measures it) far below the image's pixels, and GDAL reads
// it whole. A side past 2^31 pixels is refused.
TEST_F(CliGeoTiff, LongerThanAnyJpegWithBoundedMemory) {
    if (!QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable()) GTEST_SKIP() << "/usr/bin/time is not installed";
    const int level = 12;
    const double n = std::ldexp(1.0, level);
    const auto lon = [&](double column) { return column / n * 360 - 180; };
    const auto lat = [&](double row) { return std::atan(std::sinh(M_PI * (1 - 2 * row / n))) * 180 / M_PI; };
    struct Shape {
        const char* name;
        int columns, rows;
    };
    // 258 × 8 tiles and 8 × 258: 66 047 × 2047 pixels and the other way round (the box's corners a
    // little inside the tiles), 387 MiB as RGB.
    for (const Shape& shape : {Shape{"wide", 258, 8}, Shape{"tall", 8, 258}}) {
        SCOPED_TRACE(shape.name);
        const double west = 1900.001, north = 1200.001;
        const double east = 1900 + shape.columns - 0.001, south = 1200 + shape.rows - 0.001;
        const qint64 width = static_cast<qint64>(std::trunc(256 * east - 256 * west));
        const qint64 height = static_cast<qint64>(std::trunc(256 * south - 256 * north));
        ASSERT_GT(std::max(width, height), 65500);
        const QString bbox = QStringLiteral("%1,%2,%3,%4")
                                 .arg(lon(west), 0, 'f', 12)
                                 .arg(lat(south), 0, 'f', 12)
                                 .arg(lon(east), 0, 'f', 12)
                                 .arg(lat(north), 0, 'f', 12);
        const QStringList options{"--zoom", QString::number(level), "--bbox", bbox, "--calib", "none", "--split",
                                  "none",   "--connections",        "2"};
        const int asked = static_cast<int>(server.requests().size());
        const CliRun jpeg = cli(QStringList{"stitch", "--out", folder.file(QStringLiteral("long.jpg"))} + options);
        EXPECT_EQ(jpeg.status, 2);
        EXPECT_EQ(server.requests().size(), asked);

        const QString out = folder.file(QString::fromUtf8(shape.name) + QStringLiteral(".tif"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELVANO_HOME"), folder.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/usr/bin/time"),
                QStringList{QStringLiteral("-v"), QStringLiteral(ZELVANO_CLI), "stitch", "--out", out} + options);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString report = QString::fromUtf8(p.readAllStandardError());
        ASSERT_EQ(p.exitCode(), 0) << report.toStdString();
        const QRegularExpressionMatch peak =
            QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(report);
        ASSERT_TRUE(peak.hasMatch()) << report.toStdString();
        const double peakMb = peak.captured(1).toDouble() / 1024;
        const double pixelsMb = static_cast<double>(width) * height * 3 / 1048576;
        RecordProperty(std::string(shape.name) + "_peak_mb", QString::number(peakMb, 'f', 0).toStdString());
        EXPECT_LT(peakMb, pixelsMb / 4) << "peak " << peakMb << " MB";

        const QJsonObject info = gdalInfo(out);
        EXPECT_EQ(info["size"].toArray(), (QJsonArray{width, height}));
        EXPECT_EQ(info["bands"].toArray()[0].toObject()["overviews"].toArray().size(), 9); // 66 047 → 129
        const QByteArray check = run(QStringLiteral("gdalinfo"), {QStringLiteral("-checksum"), out});
        EXPECT_FALSE(check.contains("ERROR")) << check.toStdString();
    }

    const CliRun huge = cli({"stitch", "--out", folder.file(QStringLiteral("huge.tif")), "--zoom", "24", "--bbox",
                             "-100,10,100,10.000001", "--calib", "none", "--split", "none"});
    EXPECT_EQ(huge.status, 2);
    EXPECT_TRUE(huge.err.contains("2147483647")) << huge.err.toStdString();
}

// Which JPEG files go into the GeoTIFF unchanged: baseline, 256 × 256, YCbCr at half resolution both ways.
TEST(CogWriter, TiffReadyJpegs) {
    const QByteArray ready = test::jpegTile(5);
    ASSERT_TRUE(isTiffReadyJpeg(ready));
    const auto encoded = [](const QImage& image, bool progressive) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        writer.write(image);
        return bytes;
    };
    QImage picture = test::decoded(ready);
    QByteArray full = ready; // the colour at full resolution: the first component's sampling 1 × 1
    const qsizetype sof = full.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    full[sof + 11] = 0x11;
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"progressive", encoded(picture, true)},
        {"512 x 512", encoded(picture.scaled(512, 512), false)},
        {"grey", encoded(picture.convertToFormat(QImage::Format_Grayscale8), false)},
        {"colour at full resolution", full},
        {"cut in its header", ready.left(40)},
        {"PNG", test::pngTile()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isTiffReadyJpeg(c.bytes));
    }
}

// Past 4 GiB of tiles the file is a BigTIFF, with the same layout: the sizes are what decides, so a small
// image told it holds 5 GiB shows it. GDAL reads it as a valid COG with every tile where it belongs.
TEST_F(CliGeoTiff, BigTiffPastFourGiB) {
    const GeoTiffImage image{12, 256 * 2475, 256 * 1279, 600, 300, true, 90};
    const std::vector<PyramidLevel> levels = pyramidLevels(image.width, image.height);
    ASSERT_EQ(levels.size(), 3u); // 600 x 300, 300 x 150, 150 x 75
    const auto tile = [](int level, std::int64_t index) { return test::jpegTile(level * 10 + int(index)); };
    const QString out = folder.file(QStringLiteral("big.tif"));
    QString why;
    ASSERT_TRUE(writeGeoTiff(
        out, image, 5ULL << 30,
        [&](int level, std::int64_t index, QByteArray& bytes) {
            bytes = tile(level, index);
            return true;
        },
        {}, &why))
        << why.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), QByteArray("II+\0", 4));
    file.close();
    const QByteArray verdict =
        run(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-m"), QStringLiteral("osgeo_utils.samples.validate_cloud_optimized_geotiff"), out});
    EXPECT_TRUE(verdict.contains("is a valid cloud optimized GeoTIFF")) << verdict.toStdString();
    const QImage pixels = gdalPixels(out);
    ASSERT_EQ(pixels.size(), QSize(600, 300));
    for (int index = 0; index < 6; ++index) { // 3 x 2 tiles, the last column and row cut by the edges
        SCOPED_TRACE(index);
        const QImage expected = test::decoded(tile(0, index)).convertToFormat(QImage::Format_RGB888);
        const int x0 = 256 * (index % 3), y0 = 256 * (index / 3);
        double sum = 0;
        int count = 0;
        for (int y = y0; y < std::min(y0 + 256, 300); ++y)
            for (int x = x0; x < std::min(x0 + 256, 600); ++x, ++count)
                sum += channelDifference(expected.pixel(x - x0, y - y0), pixels.pixel(x, y));
        EXPECT_LE(sum / count / 3, 1.0);
    }
}
