/*
 * Runs the built command-line program as a child process on a temporary program folder and checks
 * its exit status, its JSON on standard output and its standard error, verb by verb: locate,
 * settings, fetch and measure. Exit status 0 is success, 1 a failure the run reports, and 2 a
 * refused argument; SIGINT and SIGTERM end a fetch with 130 and 143. The fetch fixture saves
 * settings whose tile templates point at a local test server, so the child's requests can be
 * answered or counted. Several tests run the program more than once on one folder, so later runs
 * see the files earlier runs wrote.
 */
#include "base/cp1251.h"
#include "cli/cli_run.h"
#include "config/settings_file.h"
#include "geo/tile_math.h"
#include "geo/tile_requests.h"
#include "support/silent_server.h"
#include "support/temp_program_folder.h"
#include "support/test_tile_server.h"
#include "support/tile_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>
#include <csignal>

using namespace zelvano;

namespace {

using test::CliRun;

// Shorthand for tests that need neither a child-process hook nor environment changes; the child
// inherits the test's environment, with ZELVANO_HOME set to this folder.
CliRun cli(const test::TempProgramFolder& folder, const QStringList& args) {
    return test::cli(folder.path(), args);
}

} // namespace

// The web-map tile of a position by the textbook formula, independent of the program's own procedure.
TEST(CliLocate, FindsTheTileOfAPlaceAsWebMapsNumberIt) {
    test::TempProgramFolder folder;
    const double lat = -33.8568;
    const double lon = 151.2153;
    // The coordinates are passed as text and must match the doubles above, because the expected
    // tile below is computed from those doubles.
    const CliRun run = cli(folder, {"locate", "--zoom", "17", "--lat", "-33.8568", "--lon", "151.2153"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject j = run.json();
    // n = 2^17 = 131072 tiles per side; fx and fy are fractional tile positions, so the integer
    // part is the tile and the fraction times 256 is the pixel inside it.
    const double n = std::ldexp(1.0, 17);
    const double latRad = lat * M_PI / 180;
    const double fx = (lon + 180) / 360 * n;
    // Mercator row: ln(tan φ + sec φ) is negative for a southern latitude, so fy comes out above
    // n/2, in the lower half of the grid.
    const double fy = (1 - std::log(std::tan(latRad) + 1 / std::cos(latRad)) / M_PI) / 2 * n;
    EXPECT_EQ(j["zoom"].toInt(), 17);
    EXPECT_EQ(j["x"].toInt(), static_cast<int>(fx));
    EXPECT_EQ(j["y"].toInt(), static_cast<int>(fy));
    // A tolerance of one pixel lets the program round where this formula truncates.
    EXPECT_NEAR(j["pixelColumn"].toInt(), 256 * (fx - std::floor(fx)), 1);
    EXPECT_NEAR(j["pixelRow"].toInt(), 256 * (fy - std::floor(fy)), 1);
    EXPECT_EQ(j["serviceZoom"].toInt(), 0);

    const QString name = j["name"].toString();
    // One leading 't', then one letter per zoom level: 1 + 17 = 18 characters.
    ASSERT_EQ(name.size(), 18);
    EXPECT_EQ(name.front(), u't');
    EXPECT_EQ(name[1], u's'); // south-east quarter
    QString quadkey;
    // Each letter after the leading 't' turns into a digit by its index in "qrst": q→0, r→1, s→3,
    // t→2, giving a 17-digit quadkey.
    for (QChar c : name.mid(1))
        quadkey += QChar(u"0132"[QStringLiteral("qrst").indexOf(c)]);
    EXPECT_EQ(j["quadkey"].toString(), quadkey);
    // The map and hybrid requests get x, y and zoom=0 appended, the same zoom 0 as serviceZoom.
    const QString xy = QStringLiteral("x=%1&y=%2&zoom=0").arg(j["x"].toInt()).arg(j["y"].toInt());
    EXPECT_EQ(j["satelliteRequest"].toString(), "http://khm.orbexa.com/kh?v=99&n=404&t=" + name);
    EXPECT_EQ(j["mapRequest"].toString(), "http://mt.orbexa.com/mt?n=404&v=w2.70&" + xy);
    EXPECT_EQ(j["hybridRequest"].toString(), "http://mt.orbexa.com/mt?n=404&v=w2t.70&" + xy);
    EXPECT_EQ(j["secondaryAerialRequest"].toString(), "http://a0.tiles.orbexa.net/tiles/a" + quadkey + ".jpeg?g=66");
}

TEST(CliLocate, UsesTheTemplatesOfTheProgramFolder) {
    test::TempProgramFolder folder;
    // A program folder's ZLV2.ini, with CRLF line ends, supplies its own satellite template on its
    // first line, replacing the built-in one.
    folder.write(QStringLiteral("ZLV2.ini"), "http://127.0.0.1:9/sat?t=t\r\n");
    const CliRun run = cli(folder, {"locate", "--zoom=3", "--lat=0", "--lon=0"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The tile name is appended directly after the template's text, here after "t=t".
    EXPECT_EQ(run.json()["satelliteRequest"].toString(), QStringLiteral("http://127.0.0.1:9/sat?t=tqss"));
    EXPECT_EQ(run.json()["name"].toString(), QStringLiteral("tqss"));
}

TEST(CliLocate, BadArgumentsExitWithStatusTwo) {
    // Refused: zoom 0, 25 and non-numeric, a non-numeric latitude, a missing longitude, latitude
    // 89, longitude 181 and NaN, an unknown option, an option with no value, an unknown verb and
    // no arguments at all.
    const QList<QStringList> cases = {
        {"locate", "--zoom", "0", "--lat", "1", "--lon", "1"},
        {"locate", "--zoom", "25", "--lat", "1", "--lon", "1"},
        {"locate", "--zoom", "abc", "--lat", "1", "--lon", "1"},
        {"locate", "--zoom", "3", "--lat", "north", "--lon", "1"},
        {"locate", "--zoom", "3", "--lat", "1"},
        {"locate", "--zoom", "3", "--lat", "89", "--lon", "1"},
        {"locate", "--zoom", "3", "--lat", "1", "--lon", "181"},
        {"locate", "--zoom", "3", "--lat", "1", "--lon", "nan"},
        {"locate", "--zoom", "3", "--lat", "1", "--lon", "1", "--colour", "red"},
        {"locate", "--zoom"},
        {"teleport"},
        {},
    };
    test::TempProgramFolder folder;
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = cli(folder, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        // The empty argument list is excused from the prefix check; only its status and empty
        // output are required.
        EXPECT_TRUE(run.err.startsWith("zelvano-cli: ") || args.isEmpty()) << run.err.toStdString();
    }
}

// A first start speaks the system's language, as the toolkit reads it from LC_ALL, LC_MESSAGES and LANG:
// Russian on a Russian system (the built-in texts, written to Russian.txt), English elsewhere. A settings
// file that exists keeps its choice.
TEST(CliSettings, AFirstStartSpeaksTheSystemsLanguage) {
    struct Case {
        QStringList environment;
        const char* languageFile;
    };
    // The fourth case shows LC_MESSAGES outranking LANG, the fifth LC_ALL outranking both.
    const Case cases[] = {
        {{"LANG=ru_RU.UTF-8"}, "Russian.txt"},
        {{"LANG=de_DE.UTF-8"}, "English.txt"},
        {{"LANG=C.UTF-8"}, "English.txt"},
        {{"LANG=en_GB.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"}, "Russian.txt"},
        {{"LANG=ru_RU.UTF-8", "LC_ALL=en_US.UTF-8"}, "English.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.join(u' ').toStdString());
        test::TempProgramFolder folder;
        // An assignment with an empty value removes the variable in the helper, so the runner's
        // own LANGUAGE, LC_ALL and LC_MESSAGES cannot decide; the case's entries come later and
        // override those removals.
        const QStringList environment = QStringList{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES="} + c.environment;
        const CliRun run = test::cli(folder.path(), {"settings"}, {}, environment);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.json()["languageFile"].toString(), QString::fromLatin1(c.languageFile));
        const bool russian = c.languageFile == std::string_view("Russian.txt");
        // Russian.txt is written only when Russian is chosen, English.txt on every first start.
        EXPECT_EQ(QFile::exists(folder.file(QStringLiteral("Language/Russian.txt"))), russian);
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Language/English.txt"))));

        // Saved, the choice stays whatever the system says next.
        ASSERT_EQ(test::cli(folder.path(), {"settings", "--save"}, {}, environment).status, 0);
        // The opposite language from the saved one, so a settings file that ignored its saved
        // choice would change the answer.
        const QStringList other = {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=",
                                   russian ? QStringLiteral("LANG=en_US.UTF-8") : QStringLiteral("LANG=ru_RU.UTF-8")};
        EXPECT_EQ(test::cli(folder.path(), {"settings"}, {}, other).json()["languageFile"].toString(),
                  QString::fromLatin1(c.languageFile));
    }
}

TEST(CliSettings, PrintsTheEffectiveSettingsOfAFreshFolder) {
    test::TempProgramFolder folder;
    const CliRun run = test::cli(folder.path(), {"settings"}, {}, {"LANGUAGE=", "LC_ALL=", "LANG=ru_RU.UTF-8"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject j = run.json();
    EXPECT_EQ(j["workMode"].toString(), QStringLiteral("cacheAndInternet"));
    EXPECT_EQ(j["jobWorkMode"].toString(), QStringLiteral("cacheAndInternet"));
    EXPECT_EQ(j["viewZoom"].toInt(), 1);
    EXPECT_EQ(j["errorControl"].toBool(), true);
    EXPECT_EQ(j["languageFile"].toString(), QStringLiteral("Russian.txt"));
    EXPECT_EQ(j["mouseMode"].toString(), QStringLiteral("S"));
    const QJsonArray layout = j["toolWindowLayout"].toArray();
    ASSERT_EQ(layout.size(), 3);
    EXPECT_EQ(layout[0].toObject()["dockPos"].toInt(), -4);
    EXPECT_FALSE(layout[0].toObject().contains("visible"));
    EXPECT_EQ(layout[2].toObject()["dockRow"].toInt(), 1);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Language/Russian.txt"))));
    // Printing settings without --save writes no ZLV2.ini, though the language file is still
    // written.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("ZLV2.ini"))));
    // Every stored setting has its key: 98 lines less 6 written-only ones, the 2 x 3 work-mode lines as
    // 2 keys and the 23 tool-window lines as 1; and the download connections and the tile sources chosen
    // (none yet) of Zelvano.ini.
    EXPECT_EQ(j.size(), 98 - 6 - 6 + 2 - 23 + 1 + 2);
    EXPECT_TRUE(j["sources"].toObject().isEmpty());
}

TEST(CliSettings, SaveWritesTheFileBackAndReportsFailure) {
    test::TempProgramFolder folder;
    QStringList lines(98, QStringLiteral("-"));
    lines[0] = QStringLiteral("http://127.0.0.1:9/sat?t=t");
    lines[1] = QStringLiteral("c");
    lines[26] = QStringLiteral("12,5");
    lines[27] = QStringLiteral("-7,25");
    lines[28] = QStringLiteral("9");
    lines[86] = QStringLiteral("Russian.txt");
    for (int n : {89, 90, 91, 92})
        lines[n] = QStringLiteral("0");
    folder.writeLines(QStringLiteral("ZLV2.ini"), lines);

    CliRun run = cli(folder, {"settings", "--save"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.json()["workMode"].toString(), QStringLiteral("cacheOnly"));
    EXPECT_EQ(run.json()["viewLatitude"].toDouble(), 12.5);
    EXPECT_EQ(run.json()["viewLongitude"].toDouble(), -7.25);
    const QByteArray saved = folder.read(QStringLiteral("ZLV2.ini"));
    // The save writes back all 98 lines with CRLF, keeping the "-" lines as they were.
    EXPECT_EQ(saved.count("\r\n"), 98);
    EXPECT_TRUE(saved.startsWith("http://127.0.0.1:9/sat?t=t\r\nc\r\n-\r\n-\r\n"));
    EXPECT_TRUE(saved.contains("\r\n12,5\r\n-7,25\r\n9\r\n"));

    // Owner read-only makes the rewrite fail: status 1, the message in the language the file
    // chose, and the previous bytes left untouched.
    QFile::setPermissions(folder.file(QStringLiteral("ZLV2.ini")), QFileDevice::ReadOwner);
    run = cli(folder, {"settings", "--save"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("Запись файла ZLV.ini невозможна")));
    EXPECT_EQ(folder.read(QStringLiteral("ZLV2.ini")), saved);
}

// A value outside those the program offers is refused with the range (exit 2) and nothing is saved; one
// inside is taken.
TEST(CliSettings, SetRefusesValuesOutsideTheirRange) {
    test::TempProgramFolder folder;
    struct Case {
        const char* assignment;
        const char* says; // nothing: taken
    };
    // jobJpegQuality 85 lies inside the range but off its steps of 10, so it is refused as well.
    const Case cases[] = {
        {"viewZoom=99", "viewZoom takes 1 to 24"},
        {"viewZoom=0", "viewZoom takes 1 to 24"},
        {"jobJpegQuality=1000", "jobJpegQuality takes 10 to 100 in steps of 10"},
        {"jobJpegQuality=85", "jobJpegQuality takes 10 to 100 in steps of 10"},
        {"retryCount=-5", "retryCount takes 1 to 10"},
        {"jobZoomIndex=24", "jobZoomIndex takes 0 to 23"},
        {"stitchPieceWidth=0", "stitchPieceWidth takes at least 1"},
        {"selectionTop=91", "selectionTop takes -90 to 90"},
        {"viewZoom=24", nullptr},
        {"jobJpegQuality=90", nullptr},
        {"retryCount=10", nullptr},
        {"stitchPieceWidth=150", nullptr}, // as the split box stores half a small selection
    };
    // Every case uses one folder: refused runs must leave the file as it was, accepted runs save
    // in turn, so the final read sees 90 from the last accepted quality.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        const QByteArray before = folder.read(QStringLiteral("ZLV2.ini"));
        const CliRun run = cli(folder, {"settings", "--set", c.assignment, "--save"});
        if (c.says) {
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
            EXPECT_EQ(folder.read(QStringLiteral("ZLV2.ini")), before);
        } else {
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
        }
    }
    EXPECT_EQ(cli(folder, {"settings"}).json()["jobJpegQuality"].toInt(), 90);
}

class CliFetch : public ::testing::Test {
protected:
    // Saves settings that point all four templates at the test server before any run, then
    // computes with the program's own tile functions the tile and requests the `where` arguments
    // should produce, so tests can script answers for exactly those targets.
    CliFetch() {
        Settings s;
        const QString base = server.base();
        s.primarySatelliteTemplate = base + QStringLiteral("/kh?v=1&t=t");
        s.primaryMapTemplate = base + QStringLiteral("/mt?v=m&x=");
        s.primaryHybridTemplate = base + QStringLiteral("/mt?v=h&x=");
        s.secondaryAerialTemplate = base + QStringLiteral("/tiles/a...jpeg");
        saveSettings(s, folder.path());
        const geo::TileId id = geo::LocateTile(3, -20, 10).tile();
        tile = {geo::satelliteRequest(s.primarySatelliteTemplate, id), geo::mapRequest(s.primaryMapTemplate, id),
                id.name(), id.quadkey()};
    }
    // Strips the server's base address, leaving the path and query the server matches answers on.
    QString target(const QString& request) const { return request.mid(server.base().size()); }

    test::TempProgramFolder folder;
    test::TestTileServer server;
    struct {
        QString satellite;
        QString map;
        QString name;
        QString quadkey;
    } tile;
    const QStringList where = {"fetch", "--zoom", "3", "--lat", "10", "--lon", "20"};
};

TEST_F(CliFetch, FetchesOneTileAsADownloadJobDoes) {
    const QByteArray jpeg = test::jpegTile(1);
    // Only the satellite target gets an answer; with --layers sat nothing else is asked for.
    server.answer(target(tile.satellite), {200, jpeg});
    const CliRun run = cli(folder, where + QStringList{"--layers", "sat", "--mode", "internet"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonObject j = run.json();
    EXPECT_TRUE(j["ok"].toBool());
    // Zoom 3 lands in cache folder 04.
    EXPECT_EQ(j["satPath"].toString(), folder.file(QStringLiteral("Cache/kh/04/") + tile.name + ".jpg"));
    EXPECT_EQ(folder.read(QStringLiteral("Cache/kh/04/") + tile.name + ".jpg"), jpeg);
    EXPECT_EQ(j["downloadedBytes"].toInt(), jpeg.size());
    EXPECT_EQ(j["fetchErrors"].toInt() + j["writeErrors"].toInt() + j["badFileErrors"].toInt(), 0);

    // Cache only, from the cache: no request.
    const CliRun again = cli(folder, where + QStringList{"--mode", "cache"});
    EXPECT_EQ(again.status, 0);
    EXPECT_FALSE(again.json()["satPending"].toBool());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(CliFetch, ReportsAFailedTileWithItsLogLine) {
    // Nothing is scripted, so the server answers 404; the run exits 1 and standard error holds
    // exactly one log line naming the satellite request.
    const CliRun run = cli(folder, where);
    EXPECT_EQ(run.status, 1);
    const QJsonObject j = run.json();
    EXPECT_FALSE(j["ok"].toBool());
    EXPECT_EQ(j["fetchErrors"].toInt(), 1);
    EXPECT_EQ(QString::fromUtf8(run.err).trimmed(),
              QStringLiteral("ошибка при получении 404 Not Found ") + tile.satellite);
}

TEST_F(CliFetch, SecondaryServiceAndMapLayer) {
    const QString key = tile.quadkey;
    // The scripted target shows the secondary template's "..." replaced by the tile's quadkey.
    server.answer(QStringLiteral("/tiles/a") + key + QStringLiteral("jpeg"), {200, test::jpegTile(2)});
    CliRun run = cli(folder, where + QStringList{"--secondary", "--layers", "sat"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.json()["satPath"].toString().endsWith(QStringLiteral("/virtualearth/vea/04/") + tile.name + ".jpg"));

    // The map tile is a PNG served with its content type.
    server.answer(target(tile.map), {200, test::pngTile(Qt::white, false), "image/png"});
    run = cli(folder, where + QStringList{"--layers", "map"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(run.json()["mapPath"].toString()));

    // An unknown layer and an unknown mode are refused with status 2.
    for (const QStringList& bad : {QStringList{"--layers", "roads"}, QStringList{"--mode", "offline"}}) {
        SCOPED_TRACE(bad.join(u' ').toStdString());
        EXPECT_EQ(cli(folder, where + bad).status, 2);
    }
}

// SIGINT or SIGTERM while a transfer hangs: the tile is given up at once, the JSON still comes, and the
// exit status tells which signal it was.
TEST(CliFetchStop, SignalsStopAHangingTransfer) {
    // 130 and 143 are 128 plus the signal number, the shell convention for a process ended by
    // SIGINT or SIGTERM.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        test::TempProgramFolder folder;
        // The silent server accepts connections and never answers, so the transfer hangs until the
        // signal arrives.
        test::SilentServer silent;
        Settings s;
        s.primarySatelliteTemplate = silent.base() + QStringLiteral("/kh?v=1&t=t");
        ASSERT_TRUE(saveSettings(s, folder.path()));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELVANO_HOME"), folder.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZELVANO_CLI), {"fetch", "--zoom", "3", "--lat", "10", "--lon", "20"});
        // Waiting for the connection makes the signal land during the transfer rather than during
        // start-up.
        ASSERT_TRUE(silent.waitForConnections(1, 20000));
        ::kill(static_cast<pid_t>(p.processId()), signal);
        // Finishing inside this limit shows the signal ended the transfer, not the transfer's own
        // timeout.
        ASSERT_TRUE(p.waitForFinished(20000)); // the transfer's own timeout is 60 s
        // A normal exit means the program handles the signal and leaves with its own status
        // instead of being killed by it.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), status);
        const QJsonObject j = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        EXPECT_EQ(j["error"].toString(), QStringLiteral("stopped"));
        EXPECT_FALSE(j["ok"].toBool());
        // The abandoned tile leaves no file in the cache.
        EXPECT_FALSE(QFile::exists(j["satPath"].toString()));
    }
}

// The same total and read-out as the window's measuring tool, points in ordinary degrees, east positive.
TEST(CliMeasure, LengthOfAPathAndItsReadOut) {
    test::TempProgramFolder folder;
    struct Case {
        QStringList points;
        double metres;
        const char* text;
    };
    // Points are "latitude,longitude": one degree of longitude on the equator is 111319.49 m, one
    // of latitude 110574.36 m; the text uses a decimal comma, kilometres with three decimals from
    // 1 km, metres with two below, so 222638.98 m reads "222,639km".
    const Case cases[] = {
        {{"0,0", "0,1"}, 111319.49, "111,319km"},
        {{"0,0", "1,0"}, 110574.36, "110,574km"},
        {{"0,0", "0,1", "0,0"}, 2 * 111319.49, "222,639km"},
        {{"0,0", "0,0.008"}, 890.56, "890,56m"},
        {{"10.5,20", "10.5,20"}, 0, "0,00m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.join(u' ').toStdString());
        const CliRun run = cli(folder, QStringList{"measure"} + c.points);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_NEAR(run.json()["metres"].toDouble(), c.metres, 0.01);
        EXPECT_EQ(run.json()["text"].toString(), QString::fromUtf8(c.text));
    }
    // Refused: a single point, non-numeric coordinates, latitude 91 and a semicolon instead of a
    // comma.
    for (const QStringList& bad : {QStringList{"measure", "0,0"}, QStringList{"measure", "0,0", "north,east"},
                                   QStringList{"measure", "0,0", "91,0"}, QStringList{"measure", "0,0", "1;2"}}) {
        SCOPED_TRACE(bad.join(u' ').toStdString());
        const CliRun run = cli(folder, bad);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("zelvano-cli: ")) << run.err.toStdString();
    }
}
