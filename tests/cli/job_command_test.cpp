#include "base/text_file.h"
#include "cli/cli_run.h"
#include "config/settings_file.h"
#include "geo/tile_id.h"
#include "support/temp_program_folder.h"
#include "support/test_tile_server.h"
#include "support/tile_fixtures.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cmath>
#include <csignal>
#include <set>
#include <system_error>

#include <sys/resource.h>

#include <sqlite3.h>

using namespace zelvano;
using test::CliRun;

namespace {

// The files under the folder's cache, relative to it.
QStringList cacheFiles(const test::TempProgramFolder& folder) {
    const QString root = folder.file(QStringLiteral("Cache"));
    QStringList out;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// What a write past the file-size limit says, in the locale the programs run in.
QString tooLarge() {
    return QRegularExpression::escape(QString::fromStdString(std::generic_category().message(EFBIG)));
}

} // namespace

class CliJobs : public ::testing::Test {
protected:
    CliJobs() {
        const QString base = server.base();
        settings.primarySatelliteTemplate = base + QStringLiteral("/kh?v=1&t=t");
        settings.primaryMapTemplate = base + QStringLiteral("/mt?v=m&x=");
        settings.primaryHybridTemplate = base + QStringLiteral("/mt?v=h&x=");
        settings.primaryMirrors = false;
        settings.retryCount = 1;
        settings.retryInterval = 0;
        settings.autoGenerate = false;
        settings.fetchErrorLimit = 1000;
        save();
        server.setFallback([this](const std::string&) { return test::ScriptedAnswer{200, tile}; });
    }
    void save() { ASSERT_TRUE(saveSettings(settings, folder.path())); }
    CliRun cli(const QStringList& args) { return test::cli(folder.path(), args); }

    test::TempProgramFolder folder;
    test::TestTileServer server;
    Settings settings;
    const QByteArray tile = test::jpegTile(3);
    const QStringList moscow = {"--zoom", "12", "--bbox", "37.5,55.65,37.75,55.8"};
};

// Tiles that fail are counted and named; the same download again fetches only what is still missing.
TEST_F(CliJobs, DownloadCountsFailuresAndFetchesOnlyWhatIsMissingAgain) {
    std::atomic<bool> faults = true;
    server.setFallback([&](const std::string& target) {
        if (faults && std::hash<std::string>{}(target) % 3 == 0) return test::ScriptedAnswer{404, "no", "text/plain"};
        return test::ScriptedAnswer{200, tile};
    });
    const CliRun first = cli(QStringList{"download"} + moscow + QStringList{"--connections", "3"});
    EXPECT_EQ(first.status, 1) << first.err.toStdString();
    const QJsonObject j = first.json();
    const int count = j["tileCount"].toInt();
    const int failed = j["failed"].toInt();
    ASSERT_GE(count, 9);
    ASSERT_GT(failed, 0);
    EXPECT_EQ(j["tilesDone"].toInt(), count);
    EXPECT_EQ(j["obtained"].toInt() + failed, count);
    EXPECT_EQ(j["fetchErrors"].toInt(), 3 * failed); // retryCount 1: three attempts
    EXPECT_EQ(j["skipped"].toInt(), 0);
    EXPECT_EQ(j["downloadedBytes"].toInt(), (count - failed) * tile.size());
    EXPECT_FALSE(j["cancelled"].toBool());
    EXPECT_EQ(cacheFiles(folder).size(), count - failed);
    const QString log = QString::fromUtf8(first.err);
    EXPECT_TRUE(log.contains(QStringLiteral("ошибка при получении 404 Not Found ")));
    EXPECT_TRUE(log.contains(QStringLiteral("\nВыкачано\n")));

    faults = false;
    const int asked = static_cast<int>(server.requests().size());
    const CliRun second = cli(QStringList{"download"} + moscow + QStringList{"--mode", "both"});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(server.requests().size() - asked, failed);
    EXPECT_EQ(second.json()["obtained"].toInt(), count);
    EXPECT_EQ(cacheFiles(folder).size(), count);
}

// Without options the settings decide: the job level and the stored selection, in whichever order its
// corners were stored.
TEST_F(CliJobs, StoredSelectionAndJobLevel) {
    settings.jobZoomIndex = 11; // level 12
    settings.selectionTop = 55.65;
    settings.selectionBottom = 55.8;
    settings.selectionLeft = -37.5;
    settings.selectionRight = -37.75;
    save();
    const CliRun stored = cli({"download", "--mode", "cache"});
    const CliRun boxed = cli(QStringList{"download", "--mode", "cache"} + moscow.mid(0, 4));
    EXPECT_EQ(stored.status, 1); // cache only, nothing cached
    EXPECT_GT(stored.json()["tileCount"].toInt(), 0);
    EXPECT_EQ(stored.json()["failed"].toInt(), stored.json()["tileCount"].toInt());
    EXPECT_EQ(stored.json()["tileCount"].toInt(), boxed.json()["tileCount"].toInt());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CliJobs, BadArgumentsExitWithStatusTwo) {
    const QList<QStringList> cases = {
        {"download"}, // no stored selection, no box
        {"download", "--bbox", "1,2,3"},
        {"download", "--bbox", "3,2,1,4"},
        {"download", "--bbox", "1,2,3,x"},
        {"download", "--bbox", "1,2,3,4", "--connections", "9"},
        {"download", "--bbox", "1,2,3,4", "--zoom", "25"},
        {"download", "--bbox", "1,2,3,4", "--layers", "roads"},
        {"generate", "--bbox", "1,2,3,4", "--replace", "--keep"},
        {"generate", "--bbox", "1,2,3,4", "--connections", "2"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// SIGINT cancels the job as the Cancel button does: its log line, the rest of the tiles left, the stored
// ones whole, and status 130.
TEST_F(CliJobs, InterruptCancelsTheJobAndLeavesEveryTileWhole) {
    server.setFallback([this](const std::string&) { return test::ScriptedAnswer{200, tile, "image/jpeg", 300}; });
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVANO_HOME"), folder.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELVANO_CLI), QStringList{"download", "--connections", "2"} + moscow);
    const QDeadlineTimer deadline(20000);
    while (server.requests().size() < 4 && !deadline.hasExpired())
        QThread::msleep(5); // the server's own threads answer; this only polls what they recorded
    ASSERT_GE(server.requests().size(), 4);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 130);
    const QJsonObject j = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QString log = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(j["cancelled"].toBool());
    EXPECT_LT(j["tilesDone"].toInt(), j["tileCount"].toInt());
    EXPECT_TRUE(log.contains(QStringLiteral("Поступила команда Прекратить в "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("\nВыкачано\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\nочистка памяти\n")));
    const QStringList files = cacheFiles(folder);
    EXPECT_EQ(files.size(), j["obtained"].toInt());
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(f.endsWith(QStringLiteral(".jpg")));
        EXPECT_EQ(folder.read(QStringLiteral("Cache/") + f), tile);
    }
}

// Generation builds the parents of the box's tiles from the cache, without a request.
TEST_F(CliJobs, GenerateBuildsTheLevelsAbove) {
    const QStringList box = {"--zoom", "3", "--bbox", "-179.9,66.6,-90.1,85"}; // the four children of "tqq"
    ASSERT_EQ(cli(QStringList{"download"} + box).status, 0);
    const QStringList downloaded = cacheFiles(folder);
    ASSERT_EQ(downloaded.size(), 4);
    const int asked = static_cast<int>(server.requests().size());
    const CliRun run = cli(QStringList{"generate", "--keep"} + box);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.json()["tileCount"].toInt(), 6);
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_EQ(cacheFiles(folder).size(), 5); // "tqq" itself; the levels above lack siblings
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("Генерация вышележащих слоев")));

    // A parent that cannot be written is a write error, logged with its file and reason: exit 1.
    const CliRun full = test::cli(folder.path(), QStringList{"generate", "--replace"} + box, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small = {1000, 1000}; // a generated tile is larger
        setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(full.status, 1) << full.err.toStdString();
    EXPECT_GE(full.json()["writeErrors"].toInt(), 1);
    EXPECT_TRUE(QString::fromUtf8(full.err).contains(
        QRegularExpression(QStringLiteral("\nошибка записи на диск \\S+/tqq\\.jpg \\(%1\\)\\n").arg(tooLarge()))))
        << full.err.toStdString();
}

// The download connections live in Zelvano.ini beside the settings file, which stays as it was.
TEST_F(CliJobs, ConnectionsSettingLivesInItsOwnFile) {
    const QByteArray lines = folder.read(QStringLiteral("ZLV2.ini"));
    EXPECT_EQ(cli({"settings"}).json()["downloadConnections"].toInt(), 2);
    const CliRun set = cli({"settings", "--set", "downloadConnections=5", "--save"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("ZLV2.ini")), lines);
    EXPECT_TRUE(folder.read(QStringLiteral("Zelvano.ini")).contains("[download]\nconnections=5"));
    EXPECT_EQ(cli({"settings"}).json()["downloadConnections"].toInt(), 5);
    for (const char* bad : {"downloadConnections=0", "downloadConnections=9", "downloadConnections=two"})
        EXPECT_EQ(cli({"settings", "--set", bad}).status, 2) << bad;
    folder.write(QStringLiteral("Zelvano.ini"), "[download]\nconnections=99\n"); // edited by hand
    EXPECT_EQ(cli({"settings"}).json()["downloadConnections"].toInt(), 2);
}

// A stitch with every calibration file: the image and the files listed with full paths, and GDAL places
// the image where its pixels lie.
TEST_F(CliJobs, StitchWritesTheImageAndItsCalibrationFiles) {
    const QString out = folder.file(QStringLiteral("area.jpg"));
    const CliRun run = cli(QStringList{"stitch", "--out", out, "--calib", "ozi,mapinfo,world,seeyou"} + moscow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList files;
    for (const QJsonValue v : run.json()["files"].toArray())
        files << QFileInfo(v.toString()).fileName();
    files.sort();
    EXPECT_EQ(files, (QStringList{"area.MDS", "area.jpg", "area.jpgw", "area.map", "area.prj", "area.tab"}));
    const QString log = QString::fromUtf8(run.err);
    EXPECT_TRUE(log.contains(QStringLiteral("\nСклеено в памяти\nначало сохранения\nфайл сохранен\n")));
    EXPECT_EQ(cacheFiles(folder).size(), run.json()["tileCount"].toInt()); // stitched tiles are cached too

    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo (Debian gdal-bin) is not installed";
    QProcess gdal;
    gdal.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), out});
    ASSERT_TRUE(gdal.waitForFinished(60000));
    const QJsonObject info = QJsonDocument::fromJson(gdal.readAllStandardOutput()).object();
    const QJsonArray ul = info["cornerCoordinates"].toObject()["upperLeft"].toArray();
    const QJsonArray lr = info["cornerCoordinates"].toObject()["lowerRight"].toArray();
    ASSERT_EQ(ul.size(), 2);
    // The image begins at the north-west corner of the pixel that holds the box's corner, on the level's
    // pixel grid, and ends on whole pixels.
    const double n = 256 << 12, pixel = 360.0 / n;
    const double x = std::floor((37.5 + 180) / 360 * n);
    const double y = std::floor((1 - std::asinh(std::tan(55.8 * M_PI / 180)) / M_PI) / 2 * n);
    EXPECT_NEAR(ul[0].toDouble(), x / n * 360 - 180, 1e-7); // gdalinfo -json writes 7 decimals
    EXPECT_NEAR(ul[1].toDouble(), std::atan(std::sinh(M_PI * (1 - 2 * y / n))) * 180 / M_PI, 1e-7);
    EXPECT_NEAR(lr[0].toDouble(), 37.75, pixel);
    EXPECT_NEAR(lr[1].toDouble(), 55.65, pixel);
}

// A tall image whose world file misplaces its middle rows: the log and the summary say so and name the
// files that place them exactly. A small one (above) has no warning.
TEST_F(CliJobs, StitchWarnsWhereTheWorldFileIsOffByPixels) {
    const QString out = folder.file(QStringLiteral("tall.jpg"));
    const CliRun run =
        cli({"stitch", "--out", out, "--calib", "ozi,mapinfo,world", "--zoom", "8", "--bbox", "10,40,10.3,62"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray warnings = run.json()["warnings"].toArray();
    ASSERT_EQ(warnings.size(), 1);
    const QString warning = warnings[0].toString();
    EXPECT_TRUE(warning.contains(QRegularExpression(QStringLiteral("^Файл tall\\.jpgw линеен по градусам и "
                                                                   "смещает строки изображения до \\d\\d+ пикс\\.; "
                                                                   "точно их размещают: tall\\.map, tall\\.tab$"))))
        << warning.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(warning));
    // A GeoTIFF places its rows exactly itself, and the warning says so first.
    const CliRun tiff = cli({"stitch", "--out", folder.file(QStringLiteral("tall.tif")), "--calib", "ozi,mapinfo,world",
                             "--zoom", "8", "--bbox", "10,40,10.3,62"});
    ASSERT_EQ(tiff.status, 0) << tiff.err.toStdString();
    EXPECT_TRUE(tiff.json()["warnings"].toArray()[0].toString().endsWith(
        QStringLiteral("точно их размещают: tall.tif, tall.map, tall.tab")))
        << tiff.out.toStdString();
    const CliRun small =
        cli(QStringList{"stitch", "--out", folder.file(QStringLiteral("s.jpg")), "--calib", "world"} + moscow);
    EXPECT_TRUE(small.json()["warnings"].toArray().isEmpty());
}

// A split into pieces of 256 × 256 with coordinates in the names: every piece a JPEG of its own, named
// by its column and row and its corner (the north-west corner of the corner's pixel), and one SeeYou
// index naming them all.
TEST_F(CliJobs, StitchSplitIntoPieces) {
    const QString out = folder.file(QStringLiteral("city.png"));
    const QStringList box = {"--zoom", "12", "--bbox", "37.5,55.75,37.6,55.8"};
    const CliRun run =
        cli(QStringList{"stitch", "--out", out, "--split", "256x256", "--coords-in-name", "--calib", "seeyou"} + box);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList images;
    for (const QJsonValue v : run.json()["files"].toArray())
        if (v.toString().endsWith(QStringLiteral(".jpg"))) images << QFileInfo(v.toString()).fileName();
    ASSERT_GE(images.size(), 4);
    EXPECT_TRUE(
        images.filter(QRegularExpression(QStringLiteral("^city_x1y1_55,80\\d{3}_-37,49\\d{3}\\.jpg$"))).size() == 1)
        << images.join(u' ').toStdString();
    for (const QString& name : images)
        EXPECT_FALSE(QImage(folder.file(name)).isNull()) << name.toStdString();
    const QByteArray index = folder.read(QStringLiteral("city.MDS"));
    EXPECT_EQ(index.count("\r\n"), images.size());
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*_x*.MDS")}).isEmpty());
}

// On a terminal the progress bar follows the piece being stitched, tile by tile (not the newest queued
// piece, which waits with nothing done), and then the generation pass, counted after the tiles.
TEST_F(CliJobs, ProgressBarFollowsTheRunningPieceAndTheGenerationPass) {
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty()) GTEST_SKIP() << "no script(1)";
    settings.autoGenerate = true;
    save();
    server.setFallback([this](const std::string&) { return test::ScriptedAnswer{200, tile, "image/jpeg", 100}; });
    const QStringList args = {"stitch",
                              "--out",
                              folder.file(QStringLiteral("bar.jpg")),
                              "--split",
                              "600x600",
                              "--connections",
                              "1",
                              "--calib",
                              "none",
                              "--zoom",
                              "14",
                              "--bbox",
                              "37.5,55.75,37.6,55.8"};
    QProcess p; // under a pseudo-terminal, as a user runs it
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVANO_HOME"), folder.path());
    p.setProcessEnvironment(env);
    QStringList quoted;
    for (const QString& a : QStringList{QStringLiteral(ZELVANO_CLI)} + args)
        quoted << u'\'' + a + u'\'';
    p.start(QStringLiteral("script"), {"-qfec", quoted.join(u' '), "/dev/null"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString screen = QString::fromUtf8(p.readAllStandardOutput());
    std::set<qint64> seen;
    qint64 all = 0;
    static const QRegularExpression bar(QStringLiteral("\\[[#.]{30}\\] (\\d+)/(\\d+) "));
    for (auto m = bar.globalMatch(screen); m.hasNext();) {
        const auto match = m.next();
        seen.insert(match.captured(1).toLongLong());
        all = match.captured(2).toLongLong();
    }
    const QJsonObject json = QJsonDocument::fromJson(screen.mid(screen.indexOf(u'{')).toUtf8()).object();
    const int tiles = json["tileCount"].toInt();
    ASSERT_GT(tiles, 20) << screen.toStdString();
    EXPECT_EQ(all, 2 * tiles); // each tile, then its parent
    // The first piece has about an eighth of the bar: the bar moves within it.
    const auto firstMove = seen.upper_bound(0);
    ASSERT_NE(firstMove, seen.end());
    EXPECT_LE(*firstMove, all / 8) << "the bar moved only between pieces";
    EXPECT_GT(*seen.rbegin(), tiles) << "the generation pass was not counted";
    EXPECT_LE(*seen.rbegin(), all);
}

// The copy of the cached tiles, then calibration only; an area where nothing is cached copies nothing.
// A copy into one MBTiles file: every cached tile's bytes at its row from the south, the metadata GDAL
// reads; a second run adds only what is missing and changes nothing else.
TEST_F(CliJobs, CopyIntoAnMbtilesFile) {
    ASSERT_EQ(cli(QStringList{"download"} + moscow).status, 0);
    const QString file = folder.file(QStringLiteral("area.mbtiles"));
    const CliRun copy = cli(QStringList{"copy", "--to", file} + moscow);
    ASSERT_EQ(copy.status, 0) << copy.err.toStdString();
    const QString root = folder.file(QStringLiteral("Cache/kh"));
    QMap<QString, QByteArray> cached; // "z/x/y" with y from the south
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo f(it.next());
        const auto tile = geo::TileId::fromName(f.completeBaseName());
        ASSERT_TRUE(tile);
        cached[QStringLiteral("%1/%2/%3").arg(tile->level).arg(tile->x).arg((1 << tile->level) - 1 - tile->y)] =
            folder.read(QDir(folder.path()).relativeFilePath(f.filePath()));
    }
    EXPECT_EQ(copy.json()["copied"].toInt(), cached.size());

    const auto stored = [&] {
        QMap<QString, QByteArray> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW)
            rows[QStringLiteral("%1/%2/%3")
                     .arg(sqlite3_column_int(q, 0))
                     .arg(sqlite3_column_int(q, 1))
                     .arg(sqlite3_column_int(q, 2))] =
                QByteArray(static_cast<const char*>(sqlite3_column_blob(q, 3)), sqlite3_column_bytes(q, 3));
        sqlite3_finalize(q);
        sqlite3_close(db);
        return rows;
    };
    EXPECT_EQ(stored(), cached);

    // The second run, after one tile went missing from the file: that one comes back, nothing else moves.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "DELETE FROM tiles WHERE rowid = (SELECT min(rowid) FROM tiles)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const CliRun again = cli(QStringList{"copy", "--to", file} + moscow);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.json()["copied"].toInt(), 1);
    EXPECT_EQ(stored(), cached);

    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo (Debian gdal-bin) is not installed";
    QProcess gdal;
    gdal.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), file});
    ASSERT_TRUE(gdal.waitForFinished(60000));
    const QJsonObject info = QJsonDocument::fromJson(gdal.readAllStandardOutput()).object();
    const QJsonObject meta = info["metadata"].toObject()[""].toObject();
    EXPECT_EQ(meta["minzoom"].toString(), QStringLiteral("12"));
    EXPECT_EQ(meta["maxzoom"].toString(), QStringLiteral("12"));
    EXPECT_EQ(meta["format"].toString(), QStringLiteral("jpg"));
    const QStringList bounds = meta["bounds"].toString().split(u',');
    ASSERT_EQ(bounds.size(), 4);
    EXPECT_NEAR(bounds[0].toDouble(), 37.5, 1e-6);
    EXPECT_NEAR(bounds[3].toDouble(), 55.8, 1e-6);
    EXPECT_TRUE(info["coordinateSystem"].toObject()["wkt"].toString().contains(QStringLiteral("3857")));
}

TEST_F(CliJobs, CopyTheCachedTiles) {
    ASSERT_EQ(cli(QStringList{"download"} + moscow).status, 0);
    const int cached = static_cast<int>(cacheFiles(folder).size());
    QDir().mkpath(folder.file(QStringLiteral("out")));
    const CliRun copy =
        cli(QStringList{"copy", "--to", folder.file(QStringLiteral("out")), "--calib", "world"} + moscow);
    ASSERT_EQ(copy.status, 0) << copy.err.toStdString();
    EXPECT_EQ(copy.json()["copied"].toInt(), cached);
    EXPECT_EQ(copy.json()["visited"].toInt(), cached);
    EXPECT_EQ(copy.json()["files"].toArray().size(), cached * 3); // tile, world file, .prj
    // Calibration alone: every file names the tile where it lies in the cache, which GDAL opens through
    // the map file; no world file, which could only describe an image beside it.
    const QString linked = folder.file(QStringLiteral("linked"));
    QDir().mkpath(linked);
    const CliRun only =
        cli(QStringList{"copy", "--to", linked, "--calibration-only", "--calib", "ozi,mapinfo,world,seeyou"} + moscow);
    ASSERT_EQ(only.status, 0) << only.err.toStdString();
    EXPECT_EQ(only.json()["copied"].toInt(), 0);
    EXPECT_EQ(only.json()["calibrated"].toInt(), cached);
    EXPECT_TRUE(QDir(linked).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpgw")}, QDir::Files).isEmpty());
    const QStringList maps = QDir(linked).entryList({QStringLiteral("*.map")}, QDir::Files);
    ASSERT_EQ(maps.size(), cached);
    const QStringList map = readTextLines(linked + u'/' + maps[0]).value_or(QStringList());
    ASSERT_GE(map.size(), 3);
    EXPECT_TRUE(map[2].startsWith(folder.file(QStringLiteral("Cache/kh/")))) << map[2].toStdString();
    EXPECT_TRUE(QFile::exists(map[2]));
    for (const QString& entry : readTextLines(linked + QStringLiteral("/ForSeeYou.MDS")).value_or(QStringList()))
        EXPECT_TRUE(QFile::exists(entry.section(u',', 0, 0))) << entry.toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty()) {
        QProcess gdal;
        gdal.start(QStringLiteral("gdalinfo"), {linked + u'/' + maps[0]});
        ASSERT_TRUE(gdal.waitForFinished(60000));
        EXPECT_EQ(gdal.exitCode(), 0) << gdal.readAllStandardError().toStdString();
        EXPECT_TRUE(gdal.readAllStandardOutput().contains("Size is 256, 256"));
    }

    // A copy that cannot write says which file and why, and fails.
    QDir().mkpath(folder.file(QStringLiteral("limited")));
    const CliRun limited =
        test::cli(folder.path(), QStringList{"copy", "--to", folder.file(QStringLiteral("limited"))} + moscow, [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small = {1000, 1000}; // a tile is larger
            setrlimit(RLIMIT_FSIZE, &small);
        });
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.json()["failed"].toInt(), cached);
    EXPECT_TRUE(
        QString::fromUtf8(limited.err)
            .contains(QRegularExpression(QStringLiteral("zelvano-cli: \\S+/limited/\\w+\\.jpg: %1").arg(tooLarge()))))
        << limited.err.toStdString();
    const CliRun elsewhere =
        cli({"copy", "--to", folder.file(QStringLiteral("out")), "--zoom", "12", "--bbox", "10,10,10.1,10.1"});
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_EQ(elsewhere.json()["copied"].toInt(), 0);
    EXPECT_GT(elsewhere.json()["visited"].toInt(), 0);
}

// Refused before anything is written: bad options, an image a JPEG cannot hold (with the advice to
// split), a missing folder. A calibration file that cannot be written abandons the job (status 1).
TEST_F(CliJobs, StitchAndCopyRefusals) {
    const QString out = folder.file(QStringLiteral("area.jpg"));
    QDir().mkpath(folder.file(QStringLiteral("maps")));
    const QList<QStringList> cases = {
        QStringList{"stitch"} + moscow,
        QStringList{"stitch", "--out", out, "--split", "100x100"} + moscow,
        QStringList{"stitch", "--out", out, "--calib", "gpx"} + moscow,
        QStringList{"stitch", "--out", out, "--quality", "0"} + moscow,
        QStringList{"stitch", "--out", folder.file(QStringLiteral("no/area.jpg"))} + moscow,
        QStringList{"stitch", "--out", folder.file(QStringLiteral("maps/ab"))} + moscow, // no extension
        QStringList{"stitch", "--out", folder.file(QStringLiteral("maps"))} + moscow,    // a folder
        QStringList{"stitch", "--out", folder.file(QStringLiteral("maps/t.txt"))} + moscow,
        QStringList{"stitch", "--out", out, "--zoom", "20", "--bbox", "37,55,37.1,55.1"},
        QStringList{"copy", "--to", folder.file(QStringLiteral("missing"))} + moscow,
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(QString::fromUtf8(cli({"stitch", "--out", out, "--zoom", "20", "--bbox", "37,55,37.1,55.1"}).err)
                    .contains(QStringLiteral("Разбить на фрагменты размерами")));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("maps"))).isEmpty());
    for (const char* beside : {"mapsmap", "maps.map", "mapsw", "maps.prj", "maps.jpg"})
        EXPECT_FALSE(QFile::exists(folder.file(QString::fromLatin1(beside)))) << beside;

    QDir().mkpath(folder.file(QStringLiteral("area.map"))); // where the map file would go
    const CliRun abandoned = cli(QStringList{"stitch", "--out", out, "--calib", "ozi"} + moscow);
    EXPECT_EQ(abandoned.status, 1);
    EXPECT_TRUE(abandoned.err.contains("area.map could not be written")) << abandoned.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(server.requests().isEmpty());
}

// Counted before anything is built: a job without a tile (north of the map's edge, or no height) and one
// whose list would not fit are refused with the count (exit 2), and nothing is written or asked.
TEST_F(CliJobs, JobsWithoutTilesOrWithTooManyAreRefused) {
    const QStringList world = {"--bbox", "-180,-85,180,85"};
    const QStringList north = {"--bbox", "10,85.06,11,86"};
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {QStringList{"download", "--zoom", "16"} + world, "фрагментов не поместятся в памяти"},
        {QStringList{"download", "--zoom", "23"} + world, "фрагментов не поместятся в памяти"},
        {QStringList{"generate", "--zoom", "24"} + world, "фрагментов не поместятся в памяти"},
        {QStringList{"download", "--zoom", "12"} + north, "(0)"},
        {QStringList{"generate", "--zoom", "12"} + north, "(0)"},
        {QStringList{"stitch", "--out", folder.file(QStringLiteral("north.jpg")), "--zoom", "12"} + north, "(0)"},
        {QStringList{"copy", "--to", folder.path(), "--zoom", "12"} + north, "(0)"},
        {QStringList{"stitch", "--out", folder.file(QStringLiteral("north.jpg")), "--zoom", "12", "--bbox",
                     "37.5,55.65,37.5000001,55.8"},
         "(0)"}, // under a pixel wide, inside one tile
        {QStringList{"copy", "--to", folder.path(), "--zoom", "12", "--bbox", "37.5,55.65,37.5000001,55.8"}, "(0)"},
        {QStringList{"copy", "--to", folder.path(), "--zoom", "24"} + world, "фрагментов не поместятся в памяти"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("north.map"))));
    EXPECT_TRUE(cacheFiles(folder).isEmpty());
}

// A cache in the single-folder layout has no place for map tiles: every verb that would fetch them is
// refused with the program's message, before a request.
TEST_F(CliJobs, MapLayersNeedThePerLayerCache) {
    settings.singleFolderCache = true;
    save();
    const QStringList cases[] = {
        {"fetch", "--zoom", "12", "--lat", "55.7", "--lon", "37.6", "--layers", "map"},
        QStringList{"download", "--layers", "both"} + moscow,
        QStringList{"stitch", "--out", folder.file(QStringLiteral("a.jpg")), "--layers", "map"} + moscow,
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(
            QStringLiteral("Работа с картографическими слоями возможна только после преобразования кэша")))
            << run.err.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(cli(QStringList{"download", "--layers", "sat"} + moscow).status, 0); // the satellite layer goes on
}

// The English language file chosen from the command line speaks in every log line that follows.
TEST_F(CliJobs, EnglishLanguageFile) {
    const CliRun set = cli({"settings", "--set", "languageFile=English.txt", "--save"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(cli({"settings"}).json()["languageFile"].toString(), QStringLiteral("English.txt"));
    const CliRun run = cli(QStringList{"download", "--mode", "cache"} + moscow);
    const QString log = QString::fromUtf8(run.err);
    EXPECT_TRUE(log.startsWith(QStringLiteral("Download command received "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\nList created ")));
    EXPECT_FALSE(log.contains(QStringLiteral("Выкачано")));
}

namespace {

// The tiles of the box's grid at a level, counted from the tile math: the columns from the one that holds
// the west edge's pixel to the one that holds the last pixel, likewise the rows.
int gridTiles(int level, double west, double south, double east, double north) {
    const double world = 256.0 * std::ldexp(1.0, level);
    const auto x = [&](double lon) { return (lon + 180) / 360 * world; };
    const auto y = [&](double lat) { return (1 - std::asinh(std::tan(lat * M_PI / 180)) / M_PI) / 2 * world; };
    const auto span = [](double from, double to) {
        const double first = std::floor(from), last = first + std::trunc(to - from) - 1;
        return static_cast<int>(std::floor(last / 256) - std::floor(first / 256) + 1);
    };
    return span(x(west), x(east)) * span(y(north), y(south));
}

} // namespace

// A range of levels is one job: each level walked in turn, counted and logged with the count of its grid,
// one summary over all. The copy takes the same range into one MBTiles file, level by level.
TEST_F(CliJobs, ALevelRangeIsOneJobCountedPerLevel) {
    const QStringList box = {"--zoom", "10-13", "--bbox", "37.5,55.65,37.75,55.8"};
    const CliRun run = cli(QStringList{"download", "--connections", "3"} + box);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString log = QString::fromUtf8(run.err);
    QMap<int, int> cachedPerLevel;
    for (const QString& f : cacheFiles(folder))
        ++cachedPerLevel[geo::TileId::fromName(QFileInfo(f).completeBaseName())->level];
    int total = 0;
    for (int level = 10; level <= 13; ++level) {
        SCOPED_TRACE(level);
        const int expected = gridTiles(level, 37.5, 55.65, 37.75, 55.8);
        total += expected;
        EXPECT_TRUE(log.contains(QStringLiteral("\nУровень %1: фрагментов %2\n").arg(level).arg(expected)));
        EXPECT_TRUE(
            log.contains(QStringLiteral("\nУровень %1 — фрагментов получено: %2, не получено: 0, пропущено: 0\n")
                             .arg(level)
                             .arg(expected)));
        EXPECT_EQ(cachedPerLevel.value(level), expected);
    }
    EXPECT_EQ(run.json()["tileCount"].toInt(), total);
    EXPECT_EQ(run.json()["obtained"].toInt(), total);
    EXPECT_EQ(log.count(QStringLiteral("Фрагментов получено: ")), 1); // one summary

    const QString file = folder.file(QStringLiteral("range.mbtiles"));
    const CliRun copy = cli(QStringList{"copy", "--to", file} + box);
    ASSERT_EQ(copy.status, 0) << copy.err.toStdString();
    const QJsonArray levels = copy.json()["levels"].toArray();
    ASSERT_EQ(levels.size(), 4);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const QJsonValue v : levels) {
        const int level = v.toObject()["level"].toInt();
        SCOPED_TRACE(level);
        EXPECT_EQ(v.toObject()["copied"].toInt(), cachedPerLevel.value(level));
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM tiles WHERE zoom_level = ?", -1, &q, nullptr);
        sqlite3_bind_int(q, 1, level);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(q, 0), cachedPerLevel.value(level));
        sqlite3_finalize(q);
    }
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM metadata WHERE name IN ('minzoom', 'maxzoom') ORDER BY name DESC", -1, &q,
                       nullptr);
    QStringList zooms;
    while (sqlite3_step(q) == SQLITE_ROW)
        zooms << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_EQ(zooms, (QStringList{"10", "13"}));

    EXPECT_EQ(cli(QStringList{"download", "--zoom", "13-10", "--bbox", "37.5,55.65,37.75,55.8"}).status, 2);
}

// A range cancelled in its middle level: status 130, and every tile stored is whole.
TEST_F(CliJobs, ARangeInterruptedMidwayLeavesEveryTileWhole) {
    server.setFallback([this](const std::string&) { return test::ScriptedAnswer{200, tile, "image/jpeg", 100}; });
    const int firstTwo = gridTiles(10, 37.5, 55.65, 37.75, 55.8) + gridTiles(11, 37.5, 55.65, 37.75, 55.8);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVANO_HOME"), folder.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELVANO_CLI),
            {"download", "--connections", "2", "--zoom", "10-13", "--bbox", "37.5,55.65,37.75,55.8"});
    const QDeadlineTimer deadline(30000);
    while (server.requests().size() < firstTwo + 2 && !deadline.hasExpired())
        QThread::msleep(5); // the server's own threads answer; this only polls what they recorded
    ASSERT_GE(server.requests().size(), firstTwo + 2);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 130);
    const QJsonObject j = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_TRUE(j["cancelled"].toBool());
    EXPECT_LT(j["tilesDone"].toInt(), j["tileCount"].toInt());
    const QString log = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("\nУровень 12: фрагментов "))) << log.toStdString();
    const QStringList files = cacheFiles(folder);
    EXPECT_EQ(files.size(), j["obtained"].toInt());
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(folder.read(QStringLiteral("Cache/") + f), tile);
    }
}

// After a download over a range, the lower-zoom pass builds the parents of its first level, as a download
// of that level alone does; the deeper levels it downloaded stay as they came, even when generated tiles
// replace cached ones.
TEST_F(CliJobs, ARangeGeneratesAboveItsFirstLevelOnly) {
    settings.autoGenerate = true;
    settings.autoGenerateReplace = true;
    save();
    const CliRun run = cli({"download", "--zoom", "11-12", "--bbox", "37.0,55.3,38.0,56.0"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QMap<int, int> perLevel;
    for (const QString& f : cacheFiles(folder)) {
        const int level = geo::TileId::fromName(QFileInfo(f).completeBaseName())->level;
        ++perLevel[level];
        if (level >= 11) {
            EXPECT_EQ(folder.read(QStringLiteral("Cache/") + f), tile) << f.toStdString();
        }
    }
    EXPECT_GT(perLevel.value(10), 0);
    EXPECT_EQ(perLevel.keys(), (QList<int>{10, 11, 12}));
}
