// zelvano-cli over tile sources named in Sources.ini, against real servers: nginx serving a z/x/y tree
// (and the same tree with its rows flipped under /tms/), and the demo server's WMS form.
#include "cli/cli_run.h"
#include "geo/tile_id.h"
#include "support/server_processes.h"
#include "support/temp_program_folder.h"
#include "support/tile_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace zelvano;
using test::CliRun;

namespace {

constexpr int kLevel = 5;
// A box whose edges lie inside tiles, so that its tiles are plain to count: columns 16 to 18, rows 9 to 11.
const QString kBox = QStringLiteral("10.5,40.5,29.5,54.5");

int column(double lon) {
    return static_cast<int>(std::floor((lon + 180) / 360 * (1 << kLevel)));
}
int row(double lat) {
    const double r = lat * std::numbers::pi / 180;
    return static_cast<int>(std::floor((1 - std::asinh(std::tan(r)) / std::numbers::pi) / 2 * (1 << kLevel)));
}

// The tiles of kBox, found by the usual formulas rather than the program's own.
std::vector<geo::TileId> boxTiles() {
    std::vector<geo::TileId> tiles;
    for (int x = column(10.5); x <= column(29.5); ++x)
        for (int y = row(54.5); y <= row(40.5); ++y)
            tiles.push_back({kLevel, x, y});
    return tiles;
}

class CliTileSources : public ::testing::Test {
protected:
    CliTileSources() {
        // The tree: every tile of the box and a ring around it, each with bytes of its own, at z/x/y and,
        // rows counted from the south, under tms/.
        for (int x = column(10.5) - 1; x <= column(29.5) + 1; ++x)
            for (int y = row(54.5) - 1; y <= row(40.5) + 1; ++y) {
                const QByteArray bytes = test::jpegTile(x * 100 + y);
                tree.write(QStringLiteral("xyz/%1/%2/%3.jpg").arg(kLevel).arg(x).arg(y), bytes);
                tree.write(QStringLiteral("tms/%1/%2/%3.jpg").arg(kLevel).arg(x).arg((1 << kLevel) - 1 - y), bytes);
            }
    }

    void writeSources(const QString& text) const { home.write(QStringLiteral("Sources.ini"), text.toUtf8()); }

    CliRun run(QStringList args) const {
        return test::cli(home.path(), args << QStringLiteral("--zoom") << QString::number(kLevel)
                                           << QStringLiteral("--bbox") << kBox);
    }

    QByteArray treeTile(const geo::TileId& t) const {
        return tree.read(QStringLiteral("xyz/%1/%2/%3.jpg").arg(t.level).arg(t.x).arg(t.y));
    }

    // Every file of the box's level below the cache folder (a download job also builds the levels above),
    // by the tile its name names.
    std::map<geo::TileId, QByteArray> cached(const QString& folder) const {
        std::map<geo::TileId, QByteArray> out;
        const QString root = home.file(QStringLiteral("Cache/") + folder);
        for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo file(it.next());
            if (const auto tile = geo::TileId::fromName(file.completeBaseName()); tile && tile->level == kLevel)
                out[*tile] = home.read(QDir(home.path()).relativeFilePath(file.filePath()));
        }
        return out;
    }

    // The box's tiles, each stored byte for byte as `expected` gives it, and nothing else.
    void expectStored(const QString& folder, const std::function<QByteArray(const geo::TileId&)>& expected) const {
        const auto stored = cached(folder);
        const auto tiles = boxTiles();
        EXPECT_EQ(stored.size(), tiles.size());
        for (const geo::TileId& t : tiles) {
            SCOPED_TRACE(t);
            ASSERT_TRUE(stored.contains(t));
            EXPECT_EQ(stored.at(t), expected(t));
        }
    }

    test::TempProgramFolder home;
    test::TempProgramFolder tree;
};

} // namespace

// One line in Sources.ini for an XYZ and a TMS server, and the download verb fills the cache from each:
// the XYZ tiles where satellite tiles go, the TMS tiles in the folder the source names.
TEST_F(CliTileSources, DownloadFromXyzAndTmsServers) {
    test::NginxProcess nginx(tree.file(QStringLiteral("xyz")), tree.file(QStringLiteral("tms")));
    ASSERT_GT(nginx.port(), 0) << nginx.startError().toStdString();
    writeSources(QStringLiteral("[xyz]\nlayer=satellite\ntemplate=%1/{z}/{x}/{y}.jpg\n\n"
                                "[tms]\nlayer=satellite\ntemplate=%1/tms/{z}/{x}/{-y}.jpg\ncacheFolder=tms\n")
                     .arg(nginx.base()));

    const CliRun xyz = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("xyz")});
    ASSERT_EQ(xyz.status, 0) << xyz.err.toStdString();
    EXPECT_EQ(xyz.json()[QStringLiteral("tileCount")].toInt(), static_cast<int>(boxTiles().size()));
    expectStored(QStringLiteral("kh"), [&](const geo::TileId& t) { return treeTile(t); });

    const CliRun tms = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("tms")});
    ASSERT_EQ(tms.status, 0) << tms.err.toStdString();
    expectStored(QStringLiteral("tms"), [&](const geo::TileId& t) { return treeTile(t); });
    EXPECT_EQ(cached(QStringLiteral("kh")).size(), boxTiles().size()); // the first source's tiles stay

    // The requests were the box's tiles, once each, in the form of each server.
    QStringList expected, asked;
    for (const geo::TileId& t : boxTiles())
        expected << QStringLiteral("/%1/%2/%3.jpg").arg(t.level).arg(t.x).arg(t.y)
                 << QStringLiteral("/tms/%1/%2/%3.jpg").arg(t.level).arg(t.x).arg((1 << t.level) - 1 - t.y);
    for (const test::LoggedRequest& r : nginx.requests()) {
        EXPECT_EQ(r.status, 200) << r.uri.toStdString();
        asked << r.uri;
    }
    expected.sort();
    asked.sort();
    EXPECT_EQ(asked, expected);

    // The stitch and copy verbs read the source's tiles from its folder.
    const QString image = home.file(QStringLiteral("area.png"));
    const CliRun stitch = run({QStringLiteral("stitch"), QStringLiteral("--source"), QStringLiteral("tms"),
                               QStringLiteral("--mode"), QStringLiteral("cache"), QStringLiteral("--out"), image,
                               QStringLiteral("--calib"), QStringLiteral("none")});
    ASSERT_EQ(stitch.status, 0) << stitch.err.toStdString();
    EXPECT_FALSE(QImage(image).isNull());
    QDir().mkpath(home.file(QStringLiteral("copied")));
    const CliRun copy =
        run({QStringLiteral("copy"), QStringLiteral("--source"), QStringLiteral("tms"), QStringLiteral("--to"),
             home.file(QStringLiteral("copied")), QStringLiteral("--calib"), QStringLiteral("none")});
    ASSERT_EQ(copy.status, 0) << copy.err.toStdString();
    const geo::TileId first = boxTiles().front();
    EXPECT_EQ(home.read(QStringLiteral("copied/") + first.letters() + QStringLiteral(".jpg")), treeTile(first));
}

// A WMS server asked for one box a tile: the demo server's GetMap form gives the same pictures as its
// z/x/y form.
TEST_F(CliTileSources, DownloadFromAWmsServer) {
    test::TileServerProcess server(QStringLiteral(ZELVANO_TILESERVER));
    ASSERT_GT(server.port(), 0);
    writeSources(QStringLiteral("[wms]\nlayer=satellite\ncacheFolder=wms\ntemplate=%1/wms?SERVICE=WMS&VERSION=1.1.1"
                                "&REQUEST=GetMap&LAYERS=satellite&STYLES=&SRS=EPSG:3857&BBOX={bbox}&WIDTH=256"
                                "&HEIGHT=256&FORMAT=image/jpeg\n")
                     .arg(server.base()));
    const CliRun wms = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("wms")});
    ASSERT_EQ(wms.status, 0) << wms.err.toStdString();
    expectStored(QStringLiteral("wms"), [&](const geo::TileId& t) {
        return server.get(QStringLiteral("/%1/%2/%3.jpg").arg(t.level).arg(t.x).arg(t.y)).body;
    });
}

// The most requests a second, shared by four connections: measured where the requests arrive. A source
// whose terms forbid bulk download refuses the job (exit 2, the limit named) but still gives one tile.
TEST_F(CliTileSources, PolitenessLimits) {
    test::NginxProcess nginx(tree.file(QStringLiteral("xyz")));
    ASSERT_GT(nginx.port(), 0) << nginx.startError().toStdString();
    writeSources(QStringLiteral("[paced]\nlayer=satellite\ntemplate=%1/{z}/{x}/{y}.jpg\nrequestsPerSecond=5\n\n"
                                "[community]\nlayer=satellite\ntemplate=%1/{z}/{x}/{y}.jpg?c\nbulkDownload=false\n")
                     .arg(nginx.base()));

    const CliRun paced = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("paced"),
                              QStringLiteral("--connections"), QStringLiteral("4"), QStringLiteral("--mode"),
                              QStringLiteral("internet")});
    ASSERT_EQ(paced.status, 0) << paced.err.toStdString();
    std::vector<double> starts;
    for (const test::LoggedRequest& r : nginx.requests())
        starts.push_back(r.endSeconds - r.durationSeconds);
    std::sort(starts.begin(), starts.end());
    ASSERT_EQ(starts.size(), boxTiles().size());
    // No second holds more than five requests: six in a row span a second, less what the way from the
    // program to the log may take on a busy machine (150 ms allowed).
    for (std::size_t i = 0; i + 5 < starts.size(); ++i)
        EXPECT_GE(starts[i + 5] - starts[i], 0.85) << "from request " << i;
    EXPECT_GE(starts.back() - starts.front(), (starts.size() - 1) / 5.0 - 0.15);

    const CliRun refused = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("community")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("community") && refused.err.contains("bulkDownload=false"))
        << refused.err.toStdString();
    const CliRun stitch = run({QStringLiteral("stitch"), QStringLiteral("--source"), QStringLiteral("community"),
                               QStringLiteral("--out"), home.file(QStringLiteral("a.jpg"))});
    EXPECT_EQ(stitch.status, 2);
    // From the cache only (where the paced source, of the same layer, left the tiles), it stitches.
    const CliRun cacheOnly = run({QStringLiteral("stitch"), QStringLiteral("--source"), QStringLiteral("community"),
                                  QStringLiteral("--mode"), QStringLiteral("cache"), QStringLiteral("--calib"),
                                  QStringLiteral("none"), QStringLiteral("--out"), home.file(QStringLiteral("a.jpg"))});
    EXPECT_EQ(cacheOnly.status, 0) << cacheOnly.err.toStdString();
    const CliRun one =
        test::cli(home.path(), {QStringLiteral("fetch"), QStringLiteral("--source"), QStringLiteral("community"),
                                QStringLiteral("--zoom"), QStringLiteral("5"), QStringLiteral("--lat"),
                                QStringLiteral("48"), QStringLiteral("--lon"), QStringLiteral("16")});
    EXPECT_EQ(one.status, 0) << one.out.toStdString();
}

// A template with an unknown placeholder or an open brace is refused where it is entered, and the old
// one stays; an unknown source is named with what the file left out.
TEST_F(CliTileSources, FaultsAreRefusedWithTheirReason) {
    const CliRun bad = test::cli(home.path(), {QStringLiteral("settings"), QStringLiteral("--set"),
                                               QStringLiteral("primaryMapTemplate=http://x/{zoom}/{x}/{y}.png"),
                                               QStringLiteral("--save")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.contains("{zoom}")) << bad.err.toStdString();
    const CliRun open =
        test::cli(home.path(), {QStringLiteral("settings"), QStringLiteral("--set"),
                                QStringLiteral("primaryMapTemplate=http://x/{z}/{x}/{y"), QStringLiteral("--save")});
    EXPECT_EQ(open.status, 2);
    EXPECT_TRUE(open.err.contains("{y")) << open.err.toStdString();
    const CliRun shown = test::cli(home.path(), {QStringLiteral("settings")});
    EXPECT_TRUE(shown.json()[QStringLiteral("primaryMapTemplate")].toString().endsWith(u"&x="));

    // A job at a level its source does not serve is refused before it asks for anything.
    writeSources(
        QStringLiteral("[shallow]\nlayer=satellite\ntemplate=http://127.0.0.1:9/{z}/{x}/{y}.jpg\nlevels=0-3\n"));
    const CliRun deep = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("shallow")});
    EXPECT_EQ(deep.status, 2);
    EXPECT_TRUE(deep.err.contains("level 5 (levels 0-3")) << deep.err.toStdString();
    const CliRun named = test::cli(home.path(), {QStringLiteral("settings"), QStringLiteral("--set"),
                                                 QStringLiteral("source.primaryMapTemplate=nobody")});
    EXPECT_EQ(named.status, 2);

    writeSources(QStringLiteral("[typo]\nlayer=satelite\ntemplate=http://x/{z}/{x}/{y}.jpg\n"));
    const CliRun unknown = run({QStringLiteral("download"), QStringLiteral("--source"), QStringLiteral("typo")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains("layer is satellite, map or overlay")) << unknown.err.toStdString();
    const CliRun listed = test::cli(home.path(), {QStringLiteral("sources")});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.json()[QStringLiteral("problems")].toArray().size(), 2);
}
