// Stitching: `zelvano-cli stitch` (the stitch builder and the worker, from a warm cache) gluing 40 × 40
// tiles at level 12 into one 10 240 × 10 240 image, beside `vips arrayjoin` of the same tile files, pair by
// pair in the same run: JPEG at quality 80, then PNG; then a Cloud-Optimized GeoTIFF beside vips's tiled
// pyramid TIFF and gdal_translate's COG driver, for 40 × 40 and 80 × 80 tiles, with our peak memory at both
// sizes. Prints the median wall time and peak memory of each and their ratios over five pairs. Run it with
// scripts/bench (vips comes from Debian's libvips-tools, gdal_translate from gdal-bin).
#include "base/headless_gui.h"
#include "geo/tile_math.h"
#include "tile_block.h"
#include "tile_server_process.h"
#include "tiles/tile_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

using namespace zelvano;

namespace {

constexpr int kSide = 40; // tiles across and down
constexpr int kPairs = 5;
constexpr int kLevel = 12;

using bench::median;

struct Measured {
    double seconds = -1;
    double peakMb = 0;
    int status = -1;
};

// Runs the program to its end and takes the system's accounting of it: wall time and peak resident memory.
Measured measure(const QStringList& command) {
    std::vector<QByteArray> bytes;
    for (const QString& a : command)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    Measured m;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        clock_gettime(CLOCK_MONOTONIC, &end);
        m.seconds = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
        m.peakMb = usage.ru_maxrss / 1024.0;
        m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

struct Block {
    int side = 0;
    QString bbox;
    QStringList tileFiles; // the cached tiles row by row, as vips arrayjoin takes them
};

Block block(const QString& home, int side) {
    const bench::TileBlock tiles = bench::tileBlock(kLevel, side, side);
    const CacheLayout layout{home + QStringLiteral("/Cache/"), false};
    Block b{side, tiles.bbox, {}};
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col)
            b.tileFiles << satellitePath(layout, {kLevel, tiles.corner.x + col, tiles.corner.y + row});
    return b;
}

// A GDAL virtual raster of the block's tiles, each at its offset, for gdal_translate.
QString writeVrt(const QString& path, const Block& b) {
    QString xml = QStringLiteral("<VRTDataset rasterXSize=\"%1\" rasterYSize=\"%1\">\n").arg(256 * b.side);
    const char* colours[] = {"Red", "Green", "Blue"};
    for (int band = 1; band <= 3; ++band) {
        xml += QStringLiteral("<VRTRasterBand dataType=\"Byte\" band=\"%1\"><ColorInterp>%2</ColorInterp>\n")
                   .arg(band)
                   .arg(QLatin1StringView(colours[band - 1]));
        for (int i = 0; i < b.tileFiles.size(); ++i)
            xml += QStringLiteral("<SimpleSource><SourceFilename>%1</SourceFilename><SourceBand>%2</SourceBand>"
                                  "<SourceProperties RasterXSize=\"256\" RasterYSize=\"256\" DataType=\"Byte\" "
                                  "BlockXSize=\"256\" BlockYSize=\"1\"/><SrcRect xOff=\"0\" yOff=\"0\" xSize=\"256\" "
                                  "ySize=\"256\"/><DstRect xOff=\"%3\" yOff=\"%4\" xSize=\"256\" ySize=\"256\"/>"
                                  "</SimpleSource>\n")
                       .arg(b.tileFiles[i])
                       .arg(band)
                       .arg(256 * (i % b.side))
                       .arg(256 * (i / b.side));
        xml += QStringLiteral("</VRTRasterBand>\n");
    }
    xml += QStringLiteral("</VRTDataset>\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0) return {};
    return path;
}

struct Command {
    const char* name;
    QStringList arguments;
    QString output;
};

QStringList stitchCommand(const Block& b, const QString& out) {
    return {QStringLiteral(ZELVANO_CLI), QStringLiteral("stitch"), QStringLiteral("--out"),     out,
            QStringLiteral("--zoom"),    QString::number(kLevel),  QStringLiteral("--bbox"),    b.bbox,
            QStringLiteral("--mode"),    QStringLiteral("cache"),  QStringLiteral("--split"),   QStringLiteral("none"),
            QStringLiteral("--calib"),   QStringLiteral("none"),   QStringLiteral("--quality"), QStringLiteral("80")};
}

void printRow(const char* name, const std::vector<double>& time, const std::vector<double>& memory,
              const QString& file) {
    std::printf("  %-26s %6.2f s  (%.2f … %.2f)  peak %6.0f MB  file %6.1f MB\n", name, median(time),
                *std::min_element(time.begin(), time.end()), *std::max_element(time.begin(), time.end()),
                median(memory), QFileInfo(file).size() / 1048576.0);
}

// Ours beside each peer, pair by pair: the medians of wall time and peak memory, and of the ratios ours /
// peer. Returns our median peak memory in MB (0 when a run failed).
double compare(const char* title, const QString& home, const Command& ours, const std::vector<Command>& peers,
               double timeTarget) {
    qputenv("ZELVANO_HOME", home.toLocal8Bit());
    measure(ours.arguments); // warm-up of all
    for (const Command& peer : peers)
        measure(peer.arguments);
    std::vector<double> ourTime, ourMemory;
    std::vector<std::vector<double>> theirTime(peers.size()), theirMemory(peers.size()), timeRatio(peers.size()),
        memoryRatio(peers.size());
    for (int i = 0; i < kPairs; ++i) {
        const Measured a = measure(ours.arguments);
        if (a.status != 0) {
            std::printf("  a run failed: %s %d\n", ours.name, a.status);
            return 0;
        }
        ourTime.push_back(a.seconds);
        ourMemory.push_back(a.peakMb);
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Measured v = measure(peers[p].arguments);
            if (v.status != 0) {
                std::printf("  a run failed: %s %d\n", peers[p].name, v.status);
                return 0;
            }
            theirTime[p].push_back(v.seconds);
            theirMemory[p].push_back(v.peakMb);
            timeRatio[p].push_back(a.seconds / v.seconds);
            memoryRatio[p].push_back(a.peakMb / v.peakMb);
        }
    }
    std::printf("%s\n", title);
    printRow(ours.name, ourTime, ourMemory, ours.output);
    for (std::size_t p = 0; p < peers.size(); ++p)
        printRow(peers[p].name, theirTime[p], theirMemory[p], peers[p].output);
    for (std::size_t p = 0; p < peers.size(); ++p)
        std::printf("  ratio to %-17s time %5.2f  memory %5.2f  (medians of the pairs; time target at most %.2f)\n",
                    peers[p].name, median(timeRatio[p]), median(memoryRatio[p]), timeTarget);
    return median(ourMemory);
}

// JPEG or PNG beside vips arrayjoin; the memory target is that of an image held whole at 2 bytes a pixel.
void compareImage(const char* title, const QString& home, const Block& b, const QString& extension) {
    const QString ours = home + QStringLiteral("/ours.") + extension;
    const QString theirs = home + QStringLiteral("/vips.") + extension;
    const QString target = extension == QLatin1StringView("jpg") ? theirs + QStringLiteral("[Q=80]") : theirs;
    const double ourPeak = compare(title, home, {"zelvano-cli stitch", stitchCommand(b, ours), ours},
                                   {{"vips arrayjoin",
                                     {QStringLiteral("vips"), QStringLiteral("arrayjoin"), b.tileFiles.join(u' '),
                                      target, QStringLiteral("--across"), QString::number(b.side)},
                                     theirs}},
                                   0.5);
    const double pixels = 256.0 * b.side * 256.0 * b.side;
    std::printf("  memory: ours %.0f MB; target at most 2 B/pixel + 64 MB = %.0f MB\n", ourPeak,
                (2 * pixels + 64 * 1048576.0) / 1048576.0);
}

// A Cloud-Optimized GeoTIFF beside vips (tiled pyramid TIFF, JPEG at 80) and gdal_translate's COG driver
// from a virtual raster of the same tiles. Returns our peak memory.
double compareGeoTiff(const QString& home, const Block& b) {
    const QString ours = home + QStringLiteral("/ours.tif");
    const QString vips = home + QStringLiteral("/vips.tif");
    const QString gdal = home + QStringLiteral("/gdal.tif");
    const QString vrt = writeVrt(home + QStringLiteral("/tiles.vrt"), b);
    const QByteArray title = QStringLiteral("GeoTIFF (COG), %1 x %1 tiles").arg(b.side).toUtf8();
    return compare(
        title.constData(), home, {"zelvano-cli stitch", stitchCommand(b, ours), ours},
        {{"vips arrayjoin",
          {QStringLiteral("vips"), QStringLiteral("arrayjoin"), b.tileFiles.join(u' '),
           vips + QStringLiteral("[tile,pyramid,compression=jpeg,Q=80]"), QStringLiteral("--across"),
           QString::number(b.side)},
          vips},
         {"gdal_translate -of COG",
          {QStringLiteral("gdal_translate"), QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("COG"),
           QStringLiteral("-co"), QStringLiteral("COMPRESS=JPEG"), QStringLiteral("-co"), QStringLiteral("QUALITY=80"),
           QStringLiteral("-co"), QStringLiteral("NUM_THREADS=ALL_CPUS"), vrt, gdal},
          gdal}},
        0.5);
}

// Our GeoTIFF alone (the peers' command lines would not hold so many tile names): its time and peak memory.
double geoTiffAlone(const char* title, const QString& home, const Block& b, const QString& name) {
    qputenv("ZELVANO_HOME", home.toLocal8Bit());
    const QString ours = home + u'/' + name;
    std::vector<double> time, memory;
    for (int i = 0; i < kPairs; ++i) {
        const Measured a = measure(stitchCommand(b, ours));
        if (a.status != 0) return 0;
        time.push_back(a.seconds);
        memory.push_back(a.peakMb);
    }
    std::printf("%s\n", title);
    printRow("zelvano-cli stitch", time, memory, ours);
    return median(memory);
}

// The block moved half a tile east and south: no tile of the file starts on a cached tile's corner, so
// every cached tile is decoded, cut into four and encoded again. Beside the block itself it shows what
// taking the tiles in unchanged saves.
Block halfTileOff(const Block& b) {
    Block shifted = b;
    shifted.bbox = bench::tileBlock(kLevel, b.side, b.side, 128).bbox;
    return shifted;
}

bool fillCache(const QString& home, const Block& b) {
    return bench::runCli(home, {QStringLiteral("download"), QStringLiteral("--zoom"), QString::number(kLevel),
                                QStringLiteral("--bbox"), b.bbox, QStringLiteral("--layers"), QStringLiteral("sat")});
}

} // namespace

int main(int argc, char* argv[]) {
    prepareHeadlessGui();
    QGuiApplication app(argc, argv);
    for (const char* peer : {"vips", "gdal_translate"})
        if (QStandardPaths::findExecutable(QLatin1StringView(peer)).isEmpty()) {
            std::printf("%s is not installed (Debian libvips-tools, gdal-bin): nothing to compare with\n", peer);
            return 1;
        }
    QProcess server;
    const int port = bench::startTileServer(server);
    if (port <= 0) return 1;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QTemporaryDir home(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-home-XXXXXX"));
    const Block b = block(home.path(), kSide);
    const Block large = block(home.path(), 2 * kSide);
    const bool ready = bench::setUpHome(home.path(), base) && fillCache(home.path(), large);
    server.kill();
    server.waitForFinished();
    if (!ready) {
        std::printf("the cache could not be filled\n");
        return 1;
    }
    std::printf("%d x %d tiles at level %d from a warm cache, %d pairs\n", kSide, kSide, kLevel, kPairs);
    compareImage("JPEG, quality 80", home.path(), b, QStringLiteral("jpg"));
    compareImage("PNG", home.path(), b, QStringLiteral("png"));
    const double smallPeak = compareGeoTiff(home.path(), b);
    geoTiffAlone("GeoTIFF (COG), the same block half a tile off the tile corners", home.path(), halfTileOff(b),
                 QStringLiteral("ours-cut.tif"));
    const QByteArray largeTitle = QStringLiteral("GeoTIFF (COG), %1 x %1 tiles").arg(large.side).toUtf8();
    const double largePeak = geoTiffAlone(largeTitle.constData(), home.path(), large, QStringLiteral("ours-large.tif"));
    std::printf("GeoTIFF peak memory: %.0f MB for %d x %d tiles, %.0f MB for %d x %d (%.0f and %.0f MB as pixels)\n",
                smallPeak, kSide, kSide, largePeak, 2 * kSide, 2 * kSide, 3 * std::pow(256.0 * kSide, 2) / 1048576,
                3 * std::pow(512.0 * kSide, 2) / 1048576);
    return 0;
}
