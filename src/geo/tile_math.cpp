/*
 * Maps west-positive longitudes and latitudes onto the tile pyramid by spherical Mercator and
 * back. LocateTile turns the fractional tile counts of tilesFromEast and tilesFromSouth into
 * distances from the equator and prime meridian, picks the quarter for the first letter, then
 * halves a step per level for each further letter while also producing column, row and pixel.
 * ShiftPosition rebuilds the tile's edges from those letters, moves by whole pixels and inverts
 * the projection.
 */
#include "geo/tile_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zelvano::geo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInvPi = 1.0 / kPi;
constexpr double kInv180 = 1.0 / 180.0;
constexpr double kInv360 = 1.0 / 360.0;

// Out-of-range and NaN values saturate instead of being undefined behaviour.
int saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int saturate(std::int64_t v) {
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// The ±9e18 bounds lie just inside the int64 range of about ±9.22e18, so the cast after floor is
// always defined.
std::int64_t floorToInt64(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = 9.0e18;
    if (v <= -limit) return static_cast<std::int64_t>(-limit);
    if (v >= limit) return static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(std::floor(v));
}

double pow2(int n) {
    return std::ldexp(1.0, n);
}

} // namespace

TileId TileLocation::tile() const {
    return *TileId::fromName(name()); // LocateTile writes letters of the tile alphabet only
}

// Counted from the east edge at lonW −180: at level 2, lonW −10 (10° east) gives 4 × 170 / 360 ≈
// 1.89.
double tilesFromEast(int level, double lonW) {
    return pow2(level) * (lonW + 180) * kInv360;
}

// The equator gives half of 2^level and the latitude limit about 2^level, the north edge.
double tilesFromSouth(int level, double lat) {
    return pow2(level) * (1 - std::log(std::tan((kPi / 2 - lat * kPi * kInv180) * 0.5)) * kInvPi) * 0.5;
}

TileLocation LocateTile(int level, double lonW, double lat) {
    level = std::clamp(level, kMinLevel, kMaxLevel);
    // h is one quarter's width in tiles; g is the first step below it, 0 at level 1, so only the
    // quarter letter is written. X and Y are tiles west of the meridian and north of the equator.
    const std::int64_t h = std::int64_t{1} << (level - 1);
    std::int64_t g = h / 2;
    double Y = tilesFromSouth(level, lat) - static_cast<double>(h);
    double X = tilesFromEast(level, lonW) - static_cast<double>(h);
    const std::int64_t xi = floorToInt64(X);
    const std::int64_t yi = floorToInt64(Y);

    // Fold into the quarter: Y northward from its south edge, X eastward from its west edge. On the prime
    // meridian itself (X = 0 in the western quarter) X is the quarter's full width, so the letters name
    // the same tile as the column does.
    Y = Y >= 0 ? std::fabs(Y) : static_cast<double>(h) - std::fabs(Y);
    X = X > 0 || (X == 0 && lonW >= 0) ? static_cast<double>(h) - std::fabs(X) : std::fabs(X);

    TileLocation t;
    t.letters.reserve(level);
    std::int64_t x = 0;
    std::int64_t y = 0;
    const bool north = lat >= 0;
    const bool west = lonW >= 0;
    // Column and row are counted 1-based outward and made 0-based below. Level 2, lonW −10, lat
    // 10: xi −1, yi 0, so x = 3 and y = 2, giving column 2, row 1, letter r.
    if (north && !west) {
        t.letters += u'r';
        x = std::abs(xi) + h;
        y = h - yi;
    } else if (north) {
        t.letters += u'q';
        x = h - xi;
        y = h - yi;
    } else if (!west) {
        t.letters += u's';
        x = std::abs(xi) + h;
        y = std::abs(yi) + h;
    } else {
        t.letters += u't';
        x = h - xi;
        y = std::abs(yi) + h;
    }
    t.x = saturate(x - 1);
    t.y = saturate(y - 1);

    // Y ≥ g picks the north half and X ≥ g the east half; subtracting g keeps X and Y measured
    // from the chosen part's south-west corner.
    for (; g > 0; g /= 2) {
        const double gd = static_cast<double>(g);
        if (Y >= gd && X >= gd) {
            t.letters += u'r';
            Y -= gd;
            X -= gd;
        } else if (Y >= gd) {
            t.letters += u'q';
            Y -= gd;
        } else if (X >= gd) {
            t.letters += u's';
            X -= gd;
        } else {
            t.letters += u't';
        }
    }
    t.serviceZoom = 17 - level;
    // Y and X are now the remainder inside the tile, so a position on its south edge (Y = 0) gives
    // row 256.
    t.pixelRow = saturate(std::trunc(256 - Y * 256));
    t.pixelColumn = saturate(std::trunc(X * 256));
    return t;
}

bool ShiftPosition(int dx, int dy, int level, double& lonW, double& lat) {
    const TileLocation t = LocateTile(level, lonW, lat);
    const QChar first = t.letters.at(0);
    const bool south = first == u't' || first == u's';
    const bool east = first == u'r' || first == u's';
    // 256 × V, plus 256 in the south, is the tile's north edge in pixels above the equator; 256 ×
    // H, plus 256 in the east, its west edge in pixels west of the meridian. Each letter doubles
    // the count and adds 0 or ±1 for its half.
    std::int64_t V = south ? -1 : 1;
    const std::int64_t An = south ? 1 : 0;
    const std::int64_t As = south ? 0 : -1;
    std::int64_t H = east ? -1 : 1;
    const std::int64_t Dw = east ? 1 : 0;
    const std::int64_t De = east ? 0 : -1;
    for (qsizetype i = 1; i < t.letters.size(); ++i) {
        switch (t.letters.at(i).unicode()) {
        case u'q':
            V = 2 * V + An;
            H = 2 * H + Dw;
            break;
        case u'r':
            V = 2 * V + An;
            H = 2 * H + De;
            break;
        case u's':
            V = 2 * V + As;
            H = 2 * H + De;
            break;
        default:
            V = 2 * V + As;
            H = 2 * H + Dw;
            break;
        }
    }
    // Pixels above the equator and west of the prime meridian, in 64 bits: level 24 spans 2^32 pixels.
    const std::int64_t Yp = 256 * V + (south ? 256 : 0) - t.pixelRow - dy;
    const std::int64_t Xp = 256 * H + (east ? 256 : 0) - t.pixelColumn - dx;
    const double half = 256 * pow2(level - 1);
    const double world = 256 * pow2(level);
    // half + Yp counts pixels from the south edge, so Yp = 0 gives latitude 0 and Xp = 0 longitude
    // 0.
    lat = (kPi / 2 - 2 * std::atan(std::exp((1 - (half + static_cast<double>(Yp)) / world * 2) * kPi))) * kInvPi * 180;
    lonW = (half + static_cast<double>(Xp)) / world * 360 - 180;

    bool inside = true;
    auto clampTo = [&inside](double& v, double limit) {
        if (v > limit || v < -limit) {
            v = v > limit ? limit : -limit;
            inside = false;
        }
    };
    clampTo(lat, kLatitudeLimit);
    clampTo(lonW, 180);
    return inside;
}

Position pixelCorner(int level, std::int64_t x, std::int64_t y) {
    const double n = 256 * pow2(level);
    // x = 0 gives lonW 180 and y = 0 the north limit of about 85.0511°.
    const double lat = std::atan(std::sinh(kPi * (1 - 2.0 * static_cast<double>(y) / n))) * kInvPi * 180;
    const double lonW = 180 - 360.0 * static_cast<double>(x) / n;
    return {std::clamp(lat, -kLatitudeLimit, kLatitudeLimit), std::clamp(lonW, -180.0, 180.0)};
}

Position tileNorthWest(const TileId& tile) {
    // Scaled in 64 bits: at level 24 pixel coordinates reach 2^32.
    return pixelCorner(tile.level, std::int64_t{256} * tile.x, std::int64_t{256} * tile.y);
}

PixelOffsetResult PixelOffset(int level, double lonW1, double lat1, double lonW2, double lat2) {
    return {saturate(std::trunc(256 * (tilesFromEast(level, lonW1) - tilesFromEast(level, lonW2)))),
            saturate(std::trunc(256 * (tilesFromSouth(level, lat1) - tilesFromSouth(level, lat2))))};
}

} // namespace zelvano::geo
