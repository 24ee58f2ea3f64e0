// The stitch verb's GeoTIFF as GIS programs read it: GDAL's own reader and Cloud-Optimized GeoTIFF
// validator, the pixels against the cached tiles, and an image wider than any JPEG with its peak memory.
#include "cli/cli_run.h"
#include "config/settings_file.h"
#include "geo/tile_id.h"
#include "support/temp_program_folder.h"
#include "support/test_tile_server.h"
#include "support/tile_fixtures.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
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
// tile's pixels at its offset. A box on tile corners takes the photo tiles in unchanged; a box off them
// cuts the map tiles, which DEFLATE keeps exactly.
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
        {"map off tile corners", "map", 2475.3, 1284.6, 2480.8, 1279.45, 0.0, 1.0},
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
        EXPECT_EQ(m.tiles, r.json()["tileCount"].toInt());
        EXPECT_LE(m.worstMean, c.tolerance);
        // The first overview: each pixel the mean of its 2 × 2 pixels.
        const QImage half = gdalPixels(out, 0);
        ASSERT_EQ(half.size(), QSize(int((width + 1) / 2), int((height + 1) / 2)));
        double sum = 0;
        for (int y = 0; y < half.height() - 1; ++y)
            for (int x = 0; x < half.width() - 1; ++x) {
                const QRgb p[4] = {image.pixel(2 * x, 2 * y), image.pixel(2 * x + 1, 2 * y),
                                   image.pixel(2 * x, 2 * y + 1), image.pixel(2 * x + 1, 2 * y + 1)};
                const auto mean = [&](int (*channel)(QRgb)) {
                    return (channel(p[0]) + channel(p[1]) + channel(p[2]) + channel(p[3]) + 2) / 4;
                };
                sum += channelDifference(qRgb(mean(qRed), mean(qGreen), mean(qBlue)), half.pixel(x, y));
            }
        EXPECT_LE(sum / ((half.width() - 1) * (half.height() - 1)) / 3, c.overviewTolerance);
    }
}

// Wider than a JPEG can be: the JPEG is refused before anything is fetched, the GeoTIFF is written with a
// peak memory (as /usr/bin/time measures it) far below the image's pixels, and GDAL reads it whole.
TEST_F(CliGeoTiff, WiderThanAnyJpegWithBoundedMemory) {
    if (!QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable()) GTEST_SKIP() << "/usr/bin/time is not installed";
    const int level = 12;
    const double n = std::ldexp(1.0, level);
    const auto lon = [&](double column) { return column / n * 360 - 180; };
    const auto lat = [&](double row) { return std::atan(std::sinh(M_PI * (1 - 2 * row / n))) * 180 / M_PI; };
    // 258 × 8 tiles: 66 047 × 2047 pixels (the box's corners a little inside them), 387 MiB as RGB.
    const double west = 1900.001, east = 2157.999, north = 1301.001, south = 1308.999;
    const qint64 width = static_cast<qint64>(std::trunc(256 * east - 256 * west));
    const qint64 height = static_cast<qint64>(std::trunc(256 * south - 256 * north));
    ASSERT_GT(width, 65500);
    const QString bbox = QStringLiteral("%1,%2,%3,%4")
                             .arg(lon(west), 0, 'f', 12)
                             .arg(lat(south), 0, 'f', 12)
                             .arg(lon(east), 0, 'f', 12)
                             .arg(lat(north), 0, 'f', 12);
    const QStringList options{"--zoom", QString::number(level), "--bbox", bbox, "--calib", "none", "--split",
                              "none",   "--connections",        "2"};
    const CliRun jpeg = cli(QStringList{"stitch", "--out", folder.file(QStringLiteral("wide.jpg"))} + options);
    EXPECT_EQ(jpeg.status, 2);
    EXPECT_TRUE(server.requests().empty());

    const QString out = folder.file(QStringLiteral("wide.tif"));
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
    RecordProperty("peak_mb", QString::number(peakMb, 'f', 0).toStdString());
    EXPECT_LT(peakMb, pixelsMb / 4) << "peak " << peakMb << " MB";

    const QJsonObject info = gdalInfo(out);
    EXPECT_EQ(info["size"].toArray(), (QJsonArray{width, height}));
    EXPECT_EQ(info["bands"].toArray()[0].toObject()["overviews"].toArray().size(), 9); // 66 047 → 129
    const QByteArray check = run(QStringLiteral("gdalinfo"), {QStringLiteral("-checksum"), out});
    EXPECT_FALSE(check.contains("ERROR")) << check.toStdString();
}
