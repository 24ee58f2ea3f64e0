/*
 * Small rules behind the job dialog: the text of a corner in degrees and minutes, putting two
 * selection corners in order, reading and vetting piece sizes, and mapping the layer buttons to
 * and from the two layer flags in the settings.
 */
#include "jobs/job_dialog_rules.h"

#include "base/number_text.h"
#include "geo/tile_math.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelvano {

QString dialogCornerText(double value, QChar positive, QChar negative) {
    const DegreesAndMinutes dm = degreesAndMinutes(std::abs(value), 3);
    // The sign picks the hemisphere letter and the magnitude is formatted, so -12.5 with 'N' and
    // 'S' gives S12° followed by the minutes.
    return (value >= 0 ? positive : negative) + QString::number(dm.degrees) + u'°' + dm.minutes + u'\'';
}

SelectionCorners orderedCorners(int level, geo::Position first, geo::Position second) {
    // The pixel offset of second from first decides each axis's swap on its own, leaving first
    // top-left; both latitudes are then clamped to the map limit.
    const geo::PixelOffsetResult o = geo::PixelOffset(level, second, first);
    if (o.ox > 0) std::swap(first.lonW, second.lonW);
    if (o.oy > 0) std::swap(first.lat, second.lat);
    first.lat = std::clamp(first.lat, -geo::kLatitudeLimit, geo::kLatitudeLimit);
    second.lat = std::clamp(second.lat, -geo::kLatitudeLimit, geo::kLatitudeLimit);
    return {first, second};
}

int pieceEditValue(const QString& text) {
    // Unparsable text gives -1, which pieceSizeAccepted rejects.
    return parseInt32(text).value_or(-1);
}

bool pieceSizeAccepted(int value, int dimension) {
    return value >= 256 && value < dimension;
}

PieceSizes checkedPieceSizes(int widthValue, int heightValue, int selectionWidth, int selectionHeight) {
    PieceSizes p{widthValue, heightValue, true};
    if (!pieceSizeAccepted(p.width, selectionWidth)) p.width = selectionWidth / 2;
    if (!pieceSizeAccepted(p.height, selectionHeight)) p.height = selectionHeight / 2;
    // A rejected size falls back to half the side (1000 gives 500); checked holds only when both
    // sides exceed 256.
    p.checked = selectionWidth > 256 && selectionHeight > 256;
    return p;
}

LayerButton layerButtonFor(bool satellite, bool map) {
    if (satellite && !map) return LayerButton::Satellite;
    if (map && !satellite) return LayerButton::Map;
    return LayerButton::Both;
}

void setLayersFrom(LayerButton button, Settings& s) {
    s.jobSatellite = button != LayerButton::Map;
    s.jobMap = button != LayerButton::Satellite;
}

} // namespace zelvano
