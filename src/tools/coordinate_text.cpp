/*
 * Formats latitude and longitude as a hemisphere letter followed by degrees and minutes, choosing
 * the letter from the sign and writing the magnitude.
 */
#include "tools/coordinate_text.h"

#include "base/number_text.h"

#include <cmath>

namespace zelvano {

namespace {

QString degreesText(QChar hemisphere, double value) {
    const DegreesAndMinutes dm = degreesAndMinutes(value, 3);
    return hemisphere + QString::number(dm.degrees) + QStringLiteral("° ") + dm.minutes + u'\'';
}

} // namespace

QString latitudeText(double lat) {
    return lat >= 0 ? degreesText(u'N', lat) : degreesText(u'S', -lat);
}

// Positive longitude is west here: lonW 30 gives W and lonW -30 gives E with 30.
QString longitudeText(double lonW) {
    return lonW >= 0 ? degreesText(u'W', lonW) : degreesText(u'E', -lonW);
}

} // namespace zelvano
