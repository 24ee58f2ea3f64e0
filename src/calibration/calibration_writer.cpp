/*
 * Writes the calibration files that tie an image, cut from a zoom level's pixel grid, to
 * geographic coordinates: an OziExplorer .map, a MapInfo .tab, a world file with its .prj, and
 * SeeYou entries. Each format's lines are built from a Frame (corners, centre and size) taken from
 * the image's pixel position, then encoded and written whole through writeFileAtomically.
 * writeCalibration writes the formats in a fixed order and threads one CalibrationResult through
 * them: the first failure records its path and reason, and every later write is skipped.
 * Longitudes are held west-positive and negated for formats that want east-positive ones.
 */
#include "calibration/calibration_writer.h"

#include "base/cp1251.h"
#include "base/number_text.h"
#include "base/text_file.h"
#include "geo/tile_math.h"
#include "tools/distance.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace zelvano {

namespace {

// The corners and the centre of the image, and its size.
struct Frame {
    // Pixel size with the sign of the image's width and height dropped.
    int w = 0;
    int h = 0;
    geo::Position tl, br, c;
};

Frame frameOf(const CalibrationImage& image) {
    Frame f;
    f.w = std::abs(image.width);
    f.h = std::abs(image.height);
    f.tl = image.topLeft();
    // The outer corner one past the last pixel, so tl and br span the whole image.
    f.br = geo::pixelCorner(image.level, image.left + f.w, image.top + f.h);
    // Integer halves: a width of 5 puts the centre at column 2.
    f.c = geo::pixelCorner(image.level, image.left + f.w / 2, image.top + f.h / 2);
    return f;
}

// The point as separator, since these file formats ask for it.
QString f(double v, int decimals) {
    return formatFixed(v, decimals, u'.');
}

// Positions carry west-positive longitudes; MapInfo, world files and the MMPLL lines want
// east-positive ones.
double east(double lonW) {
    return -lonW;
}

// Whole degrees of |v|, ", ", the minutes with five decimals.
QString dm(double v) {
    // The sign is dropped here; the caller's N/S or W/E letter carries it.
    const DegreesAndMinutes dm = degreesAndMinutes(std::abs(v), 5, u'.');
    return QString::number(dm.degrees) + QStringLiteral(", ") + dm.minutes;
}

QString n(int v) {
    return QString::number(v);
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

struct Point {
    int x, y;
    double lat, lonW;
};

// The nine points in the OziExplorer order; MapInfo exchanges the third and the fourth.
std::array<Point, 9> points(const Frame& fr) {
    // The same integer halves as fr.c in frameOf, so the centre point lies on the same pixel as
    // its coordinates.
    const int w2 = fr.w / 2, h2 = fr.h / 2;
    return {{{0, 0, fr.tl.lat, fr.tl.lonW},
             {fr.w, fr.h, fr.br.lat, fr.br.lonW},
             {0, fr.h, fr.br.lat, fr.tl.lonW},
             {fr.w, 0, fr.tl.lat, fr.br.lonW},
             {w2, h2, fr.c.lat, fr.c.lonW},
             {w2, 0, fr.tl.lat, fr.c.lonW},
             {0, h2, fr.c.lat, fr.tl.lonW},
             {fr.w, h2, fr.c.lat, fr.br.lonW},
             {w2, fr.h, fr.br.lat, fr.c.lonW}}};
}

// The lines in code page 1251, CR LF after each; those that name a file carry its name as the file
// system spells it, so that a reader finds a file named "снимок.jpg".
QByteArray fileBytes(const QStringList& lines, const std::function<bool(int line)>& namesFile) {
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        // QFile::encodeName gives the file system's own 8-bit spelling of a name; every other line
        // goes to code page 1251.
        bytes += namesFile(i) ? QFile::encodeName(lines[i]) : toCp1251(lines[i]);
        bytes += "\r\n";
    }
    return bytes;
}

bool write(
    const QString& path, const QStringList& lines, CalibrationResult& result,
    const std::function<bool(int line)>& namesFile = [](int) { return false; }) {
    // After the first failure nothing more is written, and `why` keeps that failure's reason.
    if (result.failed) return false;
    if (!writeFileAtomically(path, fileBytes(lines, namesFile), Durability::Synced, &result.why)) {
        // The failed path also makes writeCalibration skip the SeeYou entry.
        result.failed = path;
        return false;
    }
    result.written << path;
    return true;
}

} // namespace

geo::Position CalibrationImage::topLeft() const {
    return geo::pixelCorner(level, left, top);
}

QString imageStem(const QString& imagePath) {
    // "/maps/img.jpg" gives name 6 and dot 9, so "/maps/img"; a dot only in a folder name or at
    // the start of the file name keeps the whole path.
    const qsizetype name = imagePath.lastIndexOf(u'/') + 1;
    const qsizetype dot = imagePath.lastIndexOf(u'.');
    return dot > name ? imagePath.left(dot) : imagePath;
}

QString oziPath(const QString& imagePath) {
    return imageStem(imagePath) + QStringLiteral(".map");
}
QString mapInfoPath(const QString& imagePath) {
    return imageStem(imagePath) + QStringLiteral(".tab");
}
QString worldFilePath(const QString& imagePath) {
    // The extension is kept whole: "photo.jpg" gives "photo.jpgw".
    return imagePath + u'w';
}
QString seeYouPath(const QString& imagePath) {
    return imageStem(imagePath) + QStringLiteral(".MDS");
}
QString projectionPath(const QString& imagePath) {
    return imageStem(imagePath) + QStringLiteral(".prj");
}

namespace {

// The image the files describe: the tile in the cache, or the image beside them.
QString describedImage(const CalibrationImage& image) {
    return image.linkedToCache ? image.cacheFile : image.imagePath;
}

// How the table and the SeeYou entry name it: the tile's whole path in the cache, or the name of the image
// beside them.
QString describedName(const CalibrationImage& image) {
    return image.linkedToCache ? image.cacheFile : fileName(image.imagePath);
}

} // namespace

QStringList oziLines(const CalibrationImage& image) {
    const Frame fr = frameOf(image);
    QStringList l{QStringLiteral("OziExplorer Map Data File Version 2.2"),
                  fileName(describedImage(image)),
                  describedImage(image),
                  QStringLiteral("1 ,Map Code,"),
                  QStringLiteral("WGS 84,,   0.0000,   0.0000,WGS 84"),
                  QStringLiteral("Reserved 1"),
                  QStringLiteral("Reserved 2"),
                  QStringLiteral("Magnetic Variation,,,E"),
                  QStringLiteral("Map Projection,Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No")};
    const auto all = points(fr);
    for (int i = 0; i < 9; ++i) {
        const Point& p = all[static_cast<std::size_t>(i)];
        // Point02 to Point09 are zero-padded to two digits: i = 1 gives "Point02".
        const QString prefix =
            i == 0 ? QStringLiteral("Point01,xy,    0, 0,in, deg, ")
                   : QStringLiteral("Point%1,xy,   %2, %3,in, deg, ").arg(i + 1, 2, 10, QChar(u'0')).arg(p.x).arg(p.y);
        l << prefix + dm(p.lat) + u',' + (p.lat >= 0 ? u'N' : u'S') + QStringLiteral(", ") + dm(p.lonW) + u',' +
                 (p.lonW >= 0 ? u'W' : u'E') + QStringLiteral(", grid,   ,           ,           ,N");
    }
    // Points 10 to 30 stay empty.
    for (int k = 10; k <= 30; ++k)
        l << QStringLiteral("Point%1,xy,     ,     ,in, deg,    ,        ,N,    ,        ,W, grid,   ,           ,"
                            "           ,N")
                 .arg(k);
    // The image's width in metres along the centre latitude; MM1B divides it by the width in
    // pixels, and a zero width gives 0.
    const double metres = distanceMetres({fr.c.lat, fr.br.lonW}, {fr.c.lat, fr.tl.lonW});
    l << QStringLiteral("Projection Setup,,,,,,,,,,")
      << QStringLiteral("Map Feature = MF ; Map Comment = MC     These follow if they exist")
      << QStringLiteral("Track File = TF      These follow if they exist")
      << QStringLiteral("Moving Map Parameters = MM?    These follow if they exist") << QStringLiteral("MM0,Yes")
      << QStringLiteral("MMPNUM,4") << QStringLiteral("MMPXY,1,0,0") << QStringLiteral("MMPXY,2,") + n(fr.w) + ",0"
      << QStringLiteral("MMPXY,3,") + n(fr.w) + u',' + n(fr.h) << QStringLiteral("MMPXY,4,0,") + n(fr.h)
      << QStringLiteral("MMPLL,1, ") + f(east(fr.tl.lonW), 6) + QStringLiteral(", ") + f(fr.tl.lat, 6)
      << QStringLiteral("MMPLL,2, ") + f(east(fr.br.lonW), 6) + QStringLiteral(", ") + f(fr.tl.lat, 6)
      << QStringLiteral("MMPLL,3, ") + f(east(fr.br.lonW), 6) + QStringLiteral(", ") + f(fr.br.lat, 6)
      << QStringLiteral("MMPLL,4, ") + f(east(fr.tl.lonW), 6) + QStringLiteral(", ") + f(fr.br.lat, 6)
      << QStringLiteral("MM1B,") + f(fr.w > 0 ? metres / fr.w : 0, 6) << QStringLiteral("MOP,Map Open Position,0,0")
      << QStringLiteral("IWH,Map Image Width/Height,") + n(fr.w) + u',' + n(fr.h);
    return l;
}

QStringList mapInfoLines(const CalibrationImage& image) {
    const Frame fr = frameOf(image);
    const QString name = describedName(image);
    QStringList l{QStringLiteral("!table"),
                  QStringLiteral("!version 300"),
                  QStringLiteral("!charset WindowsCyrillic"),
                  QString(),
                  QStringLiteral("Definition Table"),
                  QStringLiteral("  File ") + quoted(name),
                  QStringLiteral("  Type ") + quoted(QStringLiteral("RASTER"))};
    auto all = points(fr);
    // Turns the order into top-left, bottom-right, top-right, bottom-left.
    std::swap(all[2], all[3]);
    for (int i = 0; i < 9; ++i) {
        const Point& p = all[static_cast<std::size_t>(i)];
        // East longitude, then latitude, then the pixel; every point but the ninth ends with a
        // comma.
        l << QStringLiteral("  (") + f(east(p.lonW), 9) + u',' + f(p.lat, 9) + QStringLiteral(") (") + n(p.x) + u',' +
                 n(p.y) + QStringLiteral(") Label ") + quoted(QStringLiteral("Точка %1").arg(i + 1)) +
                 (i < 8 ? QStringLiteral(",") : QString());
    }
    l << QStringLiteral("  CoordSys Earth Projection 1, 104")
      << QStringLiteral("  Units ") + quoted(QStringLiteral("degree"));
    return l;
}

QStringList worldFileLines(const CalibrationImage& image) {
    // A world file names the centre of the top-left pixel, which every reader takes as such; the image's
    // corner is half a pixel further out.
    const Frame fr = frameOf(image);
    // At level 0 a 256-pixel-wide image spans 360°, so xSize is 1.40625 and the fifth line is -180
    // + 0.703125 = -179.296875.
    const double xSize = fr.w > 0 ? (east(fr.br.lonW) - east(fr.tl.lonW)) / fr.w : 0;
    // Negative, because rows grow southward while latitude falls.
    const double ySize = fr.h > 0 ? (fr.br.lat - fr.tl.lat) / fr.h : 0;
    return {f(xSize, 15),
            QStringLiteral("0"),
            QStringLiteral("0"),
            f(ySize, 15),
            f(east(fr.tl.lonW) + xSize / 2, 15),
            f(fr.tl.lat + ySize / 2, 15)};
}

QString seeYouEntry(const CalibrationImage& image) {
    const Frame fr = frameOf(image);
    // Longitudes and latitudes without their signs, top-left then bottom-right, each with nine
    // decimals.
    return describedName(image) + u',' + f(std::abs(fr.tl.lonW), 9) + u',' + f(std::abs(fr.tl.lat), 9) + u',' +
           f(std::abs(fr.br.lonW), 9) + u',' + f(std::abs(fr.br.lat), 9) + QStringLiteral(",1");
}

double worldFileRowError(const CalibrationImage& image) {
    const Frame fr = frameOf(image);
    if (fr.h <= 0) return 0;
    const double ySize = (fr.br.lat - fr.tl.lat) / fr.h;
    // 256 · 2^level: 256 rows at level 0, 512 at level 1.
    const double rows = std::ldexp(256.0, image.level); // the level's rows of pixels
    double worst = 0;
    // The error is smooth in the row: a thousand rows along the image find its largest within a hair.
    const int samples = static_cast<int>(std::min<std::int64_t>(fr.h, 1024));
    for (int i = 0; i <= samples; ++i) {
        // h = 512 gives 512 samples, with r running from 0 to 511 in steps of 511/512.
        const double r = (fr.h - 1) * static_cast<double>(i) / std::max(samples, 1); // pixel row in the image
        const double lat = fr.tl.lat + ySize * (r + 0.5);                            // where the file puts its centre
        // The true row of that latitude in the level's grid, counted from the top.
        const double gridRow = rows - geo::tilesFromSouth(image.level, lat) * 256;   // where that latitude lies
        // The world file is linear in latitude but the grid is not, so this is the largest drift,
        // in pixels, between the row the file implies and the true one.
        worst = std::max(worst, std::abs(gridRow - (static_cast<double>(image.top) + r + 0.5)));
    }
    return worst;
}

CalibrationResult writeCalibration(const CalibrationImage& image, const CalibrationFormats& formats,
                                   QStringList* seeYouIndex) {
    CalibrationResult result;
    // Only the MapInfo table's File line (index 5) is written as a file name.
    if (formats.ozi) write(oziPath(image.imagePath), oziLines(image), result, [](int i) { return i == 1 || i == 2; });
    if (formats.mapInfo) write(mapInfoPath(image.imagePath), mapInfoLines(image), result, [](int i) { return i == 5; });
    // No world file for a tile linked in the cache; the .prj and the row error follow only a world
    // file that was written.
    if (formats.worldFile && !image.linkedToCache &&
        write(worldFilePath(image.imagePath), worldFileLines(image), result)) {
        result.worldFileRowError = worldFileRowError(image);
        // So that GIS programs take the coordinates as WGS 84 degrees without asking.
        write(projectionPath(image.imagePath),
              {QStringLiteral("GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
                              "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]")},
              result);
    }
    // With an index list, the entry goes to the caller's list instead of an .MDS beside the image,
    // and only when nothing failed before.
    if (formats.seeYou && !result.failed) {
        if (seeYouIndex)
            seeYouIndex->append(seeYouEntry(image));
        else
            write(seeYouPath(image.imagePath), {seeYouEntry(image)}, result, [](int) { return true; });
    }
    return result;
}

bool writeSeeYouIndex(const QStringList& entries, const QString& path, QString* why) {
    // Each entry begins with a file name, so every line is spelt as the file system spells names.
    return writeFileAtomically(path, fileBytes(entries, [](int) { return true; }), Durability::Synced, why);
}

} // namespace zelvano
