/*
 * Filters keystrokes for a degrees-and-minutes coordinate field, reads the finished text back as a
 * number and writes a number into that form. filterCoordinateKey looks at one key against the
 * current text and caret. The key either switches the hemisphere, is accepted as a digit or
 * backspace, or becomes the next missing mark (degree sign, then comma, then apostrophe).
 * parseCoordinate splits the text at the degree sign into whole degrees and minutes, and
 * coordinateText builds degrees, degree sign, minutes and apostrophe.
 */
#include "tools/coordinate_entry.h"

#include "base/number_text.h"

#include <cmath>

namespace zelvano {

namespace {

using Hemisphere = CoordinateKey::Hemisphere;

// A letter only counts on its own axis, in either case, Latin or the Cyrillic letters listed. N/S
// work on latitude and E/W on longitude, so an E typed into a latitude gives None.
Hemisphere hemisphereOf(QChar key, CoordinateAxis axis) {
    const char16_t c = key.unicode();
    if (axis == CoordinateAxis::Latitude) {
        if (c == u'n' || c == u'N' || c == u'т' || c == u'Т') return Hemisphere::North;
        if (c == u's' || c == u'S' || c == u'ы' || c == u'Ы') return Hemisphere::South;
    } else {
        if (c == u'e' || c == u'E' || c == u'у' || c == u'У') return Hemisphere::East;
        if (c == u'w' || c == u'W' || c == u'ц' || c == u'Ц') return Hemisphere::West;
    }
    return Hemisphere::None;
}

// 1-based position of the character, 0 when absent.
int positionOf(QStringView text, QChar c) {
    // indexOf gives -1 when the character is absent, so adding 1 maps absence to 0 and a character
    // at index 0 to 1.
    return static_cast<int>(text.indexOf(c)) + 1;
}

} // namespace

CoordinateKey filterCoordinateKey(QChar key, QStringView text, int caret, CoordinateAxis axis) {
    CoordinateKey result;
    const int deg = positionOf(text, QChar(kDegreeSign));
    const int comma = positionOf(text, u',');
    const int apos = positionOf(text, u'\'');
    result.hemisphere = hemisphereOf(key, axis);
    // A hemisphere key is never inserted: accepted stays false and the caller only switches its
    // hemisphere box.
    if (result.hemisphere != Hemisphere::None) return result;
    if (key >= u'0' && key <= u'9') {
        // Digits are refused after the apostrophe. In "12°30,5'" apos is 8, so caret 7, before the
        // apostrophe, accepts and caret 8, at the end, refuses.
        result.accepted = !(apos > 0 && caret >= apos);
        result.insert = key;
        return result;
    }
    if (key == u',' || key == u'.' || key == u' ') {
        // Comma, period and space all mean "the next mark": the first one missing in the order
        // degree sign, comma, apostrophe. With all three present there is none.
        const QChar mark = deg == 0     ? QChar(kDegreeSign)
                           : comma == 0 ? QChar(u',')
                           : apos == 0  ? QChar(u'\'')
                                        : QChar();
        if (mark.isNull() || caret == 0) return result;
        // A comma or apostrophe needs at least one character after the degree sign. In "12°3" deg
        // is 3, so caret 4 accepts while caret 3, just after the sign, refuses.
        if (mark != QChar(kDegreeSign) && caret <= deg) return result;
        result.accepted = true;
        result.insert = mark;
        return result;
    }
    // Backspace arrives as character 8 and is accepted unfiltered. Any other key falls through
    // refused.
    if (key == QChar(8)) {
        result.accepted = true;
        result.insert = key;
    }
    return result;
}

// A failed degree parse becomes -1, which only fails the range check, while failed minutes give
// nullopt. When the text holds an apostrophe, its last character is dropped from the minutes.
// Example: "12°30,5'" (length 8, deg 3) gives degrees from "12" and minutes from the 4 characters
// "30,5". A leading degree sign leaves degrees 0.
std::optional<CoordinateValue> parseCoordinate(QStringView text, CoordinateAxis axis) {
    int degrees = 0;
    double minutes = 0;
    const int length = static_cast<int>(text.size());
    const int deg = positionOf(text, QChar(kDegreeSign));
    if (length == 0) {
        // nothing: 0
    } else if (deg == 0) {
        degrees = parseInt32(text).value_or(-1);
    } else if (deg > 1) {
        degrees = parseInt32(text.first(deg - 1)).value_or(-1);
        if (deg < length) {
            const bool marked = text.contains(u'\'');
            const auto m = parseDecimal(text.sliced(deg, length - deg - (marked ? 1 : 0)), u',');
            if (!m) return std::nullopt;
            minutes = *m;
        }
    }
    const int limit = axis == CoordinateAxis::Latitude ? 90 : 180;
    CoordinateValue v;
    // 90 or 180 degrees, or 60 minutes, is invalid. The value is still returned with valid false,
    // so a caller can store it and still flag the field.
    v.valid = degrees >= 0 && degrees < limit && minutes >= 0 && minutes < 60;
    v.value = degrees + minutes / 60;
    return v;
}

// The value must be non-negative; callers keep the sign in a hemisphere box.
QString coordinateText(double value) {
    const DegreesAndMinutes dm = degreesAndMinutes(value, 3);
    return QString::number(dm.degrees) + QChar(kDegreeSign) + dm.minutes + u'\'';
}

} // namespace zelvano
