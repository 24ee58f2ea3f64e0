// Copying into an MBTiles file: `zelvano-cli copy --to area.mbtiles` over 50,000 cached tiles beside the
// sqlite3 shell inserting the same files (readfile, one transaction, the same table and index), pair by
// pair in the same run; then the program's copy of twice the tiles, for its rate as the file grows. Prints the medians
// of five pairs and the ratio. Run it with scripts/bench.
#include "base/headless_gui.h"
#include "geo/tile_math.h"
#include "tile_block.h"
#include "tile_server_process.h"
#include "tiles/tile_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zelvano;

namespace {

constexpr int kLevel = 14;
constexpr int kPairs = 5;

using bench::median;

// Seconds of one run of the program, or -1 when it failed.
double timed(QProcess& p, const QString& program, const QStringList& args) {
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
    return timer.nsecsElapsed() / 1e9;
}

// The sqlite3 shell's script that makes the same file from the cached tiles of the level.
QString peerScript(const QString& home, const QString& path) {
    QString sql = QStringLiteral("PRAGMA synchronous=NORMAL;"
                                 "CREATE TABLE metadata (name text, value text);"
                                 "CREATE UNIQUE INDEX name ON metadata (name);"
                                 "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer,"
                                 " tile_data blob);"
                                 "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);"
                                 "BEGIN;\n");
    const QString folder = home + QStringLiteral("/Cache/kh/") + levelFolder(geo::TileId{kLevel, 0, 0});
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        const QFileInfo f(it.next());
        const auto t = geo::TileId::fromName(f.completeBaseName());
        if (!t) continue;
        sql += QStringLiteral("INSERT INTO tiles VALUES(%1,%2,%3,readfile('%4'));\n")
                   .arg(t->level)
                   .arg(t->x)
                   .arg(t->rowFromSouth())
                   .arg(f.absoluteFilePath());
    }
    sql += QStringLiteral("COMMIT;\n");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(sql.toUtf8());
    return path;
}

// The block's tiles downloaded into the cache (those there already stay), then the pairs.
bool compare(const QString& home, int columns, int rows, bool withPeer) {
    const bench::TileBlock block = bench::tileBlock(kLevel, columns, rows);
    const int tiles = columns * rows;
    if (!bench::runCli(home, {QStringLiteral("download"), QStringLiteral("--zoom"), QString::number(kLevel),
                              QStringLiteral("--bbox"), block.bbox, QStringLiteral("--connections"),
                              QStringLiteral("2"), QStringLiteral("--layers"), QStringLiteral("sat")}))
        return false;
    const QString ours = home + QStringLiteral("/ours.mbtiles"), theirs = home + QStringLiteral("/peer.mbtiles");
    const QString script = withPeer ? peerScript(home, home + QStringLiteral("/peer.sql")) : QString();
    std::vector<double> a, b, ratio;
    for (int i = 0; i < (withPeer ? kPairs : 3); ++i) {
        QFile::remove(ours);
        QProcess cli;
        cli.setProcessEnvironment(bench::homeEnvironment(home));
        cli.setStandardErrorFile(QProcess::nullDevice());
        const double us = timed(cli, QStringLiteral(ZELVANO_CLI),
                                {QStringLiteral("copy"), QStringLiteral("--to"), ours, QStringLiteral("--zoom"),
                                 QString::number(kLevel), QStringLiteral("--bbox"), block.bbox});
        if (us < 0) return false;
        a.push_back(tiles / us);
        if (!withPeer) continue;
        QFile::remove(theirs);
        QProcess shell;
        shell.setStandardInputFile(script);
        const double them = timed(shell, QStringLiteral("sqlite3"), {theirs});
        if (them < 0) return false;
        b.push_back(tiles / them);
        ratio.push_back(them / us);
    }
    std::printf("%d tiles at level %d, %.0f MiB in the file\n", tiles, kLevel, QFileInfo(ours).size() / 1048576.0);
    std::printf("  zelvano-cli copy --to .mbtiles  %8.0f tiles/s  (median of %zu)\n", median(a), a.size());
    if (withPeer) {
        std::printf("  sqlite3 shell, readfile         %8.0f tiles/s\n", median(b));
        std::printf("  ratio copy / sqlite3            %8.2f  (median of the pairs)\n", median(ratio));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    prepareHeadlessGui();
    QGuiApplication app(argc, argv);
    QProcess server;
    const int port = bench::startTileServer(server, {});
    if (port <= 0) return 1;
    QTemporaryDir home(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-home-XXXXXX"));
    if (!bench::setUpHome(home.path(), QStringLiteral("http://127.0.0.1:%1").arg(port))) return 1;
    const bool ok = compare(home.path(), 250, 200, true) && compare(home.path(), 250, 400, false);
    server.kill();
    server.waitForFinished();
    return ok ? 0 : 1;
}
