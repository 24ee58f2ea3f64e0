/*
 * Settles the output name and format of a stitched image from the chosen path's extension, checks
 * that the path can take an image, and cuts a pixel grid too large for one image into named
 * pieces. Every function works only on its arguments.
 */
#include "jobs/stitch_naming.h"

#include "base/number_text.h"
#include "calibration/calibration_writer.h"

#include <QDir>
#include <QFileInfo>

namespace zelvano {

namespace {

// ".jpg" of "/maps/area.JPG", in lower case; empty for a name without an extension.
QString extensionOf(const QString& path) {
    return path.mid(imageStem(path).size()).toLower();
}

// Exact matches in lower case; callers pass the lowered extension.
bool namesImage(const QString& extension) {
    return extension == u".jpg" || extension == u".jpeg" || extension == u".png" || extension == u".tif" ||
           extension == u".tiff";
}

} // namespace

// Anything else, including a name without an extension, is JPEG.
StitchFormat stitchFormatOf(const QString& path) {
    const QString extension = extensionOf(path);
    if (extension == u".png") return StitchFormat::Png;
    if (extension == u".tif" || extension == u".tiff") return StitchFormat::GeoTiff;
    return StitchFormat::Jpeg;
}

// Checked in order: a folder first, then the extension, then the parent folder. "/maps/area" gets
// the extension message.
std::optional<QString> stitchOutputProblem(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("%1 is a folder; name the image file in it").arg(path);
    if (!namesImage(extensionOf(path)))
        return QStringLiteral("%1: the image's name needs its extension, .jpg, .png or .tif").arg(path);
    if (!info.dir().exists()) return QStringLiteral("the folder %1 does not exist").arg(info.path());
    return std::nullopt;
}

// "/maps/area" becomes "/maps/area.jpg"; "/maps/area.PNG" stays as it is.
QString withImageExtension(const QString& path, const QString& extension) {
    return namesImage(extensionOf(path)) ? path : path + extension;
}

StitchName stitchFileName(const QString& chosen, bool coordinatesInName, double topLat, double leftLon) {
    StitchName n;
    n.fileName = chosen;
    if (coordinatesInName) {
        // Only a GeoTIFF keeps its kind: a chosen "area.png" becomes "area_<lat>_<lon>.jpg" and so
        // JPEG.
        const bool tiff = stitchFormatOf(chosen) == StitchFormat::GeoTiff;
        n.fileName = imageStem(chosen) + u'_' + formatFixed(topLat, 5) + u'_' + formatFixed(leftLon, 5) +
                     (tiff ? QStringLiteral(".tif") : QStringLiteral(".jpg"));
    }
    n.format = stitchFormatOf(n.fileName);
    return n;
}

QString pieceFileName(const QString& chosen, int column, int row) {
    return imageStem(chosen) + QStringLiteral("_x%1y%2").arg(column).arg(row) + extensionOf(chosen);
}

// A width of 1000 with pieces 400 wide gives columns 1 to 3 of widths 400, 400 and 200. A piece
// size of zero or less gives no pieces.
std::vector<StitchPiece> splitPieces(const GridRect& whole, int pieceWidth, int pieceHeight, const QString& chosen) {
    std::vector<StitchPiece> pieces;
    if (pieceWidth <= 0 || pieceHeight <= 0) return pieces;
    int column = 0;
    for (std::int64_t x = 0; x < whole.width;) {
        ++column;
        const std::int64_t w = std::min<std::int64_t>(pieceWidth, whole.width - x);
        int row = 0;
        for (std::int64_t y = 0; y < whole.height;) {
            ++row;
            const std::int64_t h = std::min<std::int64_t>(pieceHeight, whole.height - y);
            // whole.part turns the offset from the selection's first pixel into the piece's own
            // tile and in-tile pixel.
            pieces.push_back({column, row, whole.part(x, y, w, h), pieceFileName(chosen, column, row)});
            y += h;
        }
        x += w;
    }
    return pieces;
}

} // namespace zelvano
