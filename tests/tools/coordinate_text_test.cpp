/*
 * Checks the pointer read-out texts for latitudes and longitudes against a table of values,
 * covering the hemisphere letters, zero and minute rounding.
 */
#include "tools/coordinate_text.h"

#include <gtest/gtest.h>

using namespace zelvano;

TEST(CoordinateText, PointerReadOut) {
    struct Case {
        double value;
        bool latitude;
        const char* text;
    };
    // Negative longitudes read E and zero or positive ones W; 37.6175 gives 0.6175 × 60 = 37.05
    // minutes, printed as 37,050.
    const Case cases[] = {
        {-33.5, true, "S33° 30,000'"},     {55.5, true, "N55° 30,000'"},     {0, true, "N0° 0,000'"},
        {-151.25, false, "E151° 15,000'"}, {37.6175, false, "W37° 37,050'"}, {0, false, "W0° 0,000'"},
        {55.9999999, true, "N56° 0,000'"}, // rounded minutes carry into the degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.latitude ? latitudeText(c.value) : longitudeText(c.value), QString::fromUtf8(c.text));
    }
}
