/*
 * Parses the tile server's request addresses into tile ids, each path ending in servedTile, which
 * refuses levels outside kMinLevel to kMaxLevel and tiles that wrapped() would move. Path digits
 * go through decimal and WMS boxes through tileOfMercatorBox, while readGetMap checks a GetMap
 * query's parameters in a fixed order and reports the first one that fails.
 */
#include "tileserver/request_forms.h"

#include <QString>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace zelvano::tileserver {

namespace {

constexpr int kDeepestBoxLevel = 40; // beyond it a tile is too small for the box's numbers to tell

std::optional<int> decimal(std::string_view digits) {
    int value = 0;
    // The first-character test refuses a sign, which from_chars would accept for an int; overflow
    // and trailing characters fail below.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The whole number within `tolerance` of `v`, when there is one an int holds.
std::optional<int> nearWhole(double v, double tolerance) {
    const double whole = std::round(v);
    // The negated comparison also refuses NaN; the 2e9 bound keeps the cast within int.
    if (!(std::abs(v - whole) <= tolerance) || std::abs(whole) > 2e9) return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace

std::optional<geo::TileId> servedTile(std::optional<geo::TileId> tile) {
    if (!tile || tile->level < geo::kMinLevel || tile->level > geo::kMaxLevel || tile->wrapped() != *tile)
        return std::nullopt;
    return tile;
}

std::optional<geo::TileId> tileOfColumnRow(int x, int y, int serviceZoom) {
    // Service zoom counts down from 17: zoom 14 gives level 3.
    return servedTile(geo::TileId{17 - serviceZoom, x, y});
}

std::optional<geo::TileId> tileOfPath(std::string_view z, std::string_view x, std::string_view y, RowOrigin rows) {
    const auto level = decimal(z);
    const auto column = decimal(x);
    const auto row = decimal(y);
    // Checking the level first keeps the shift below within range.
    if (!level || !column || !row || *level > geo::kMaxLevel) return std::nullopt;
    // TMS rows flip within the level: at level 5, row 21 from the south is 32 - 1 - 21 = 10 from
    // the north.
    const int fromNorth = rows == RowOrigin::North ? *row : (1 << *level) - 1 - *row;
    return servedTile(geo::TileId{*level, *column, fromNorth});
}

std::optional<geo::TileId> tileOfMercatorBox(double minX, double minY, double maxX, double maxY) {
    constexpr double world = 2 * geo::kHalfWorldMetres;
    // A zero width gives infinity and a reversed box a negative count; both are refused below.
    const double across = world / (maxX - minX); // tiles across the world
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY) ||
        !(across > 0.5 && across < std::ldexp(1.0, kDeepestBoxLevel + 1)))
        return std::nullopt;
    const int level = static_cast<int>(std::lround(std::log2(across)));
    const double tiles = std::ldexp(1.0, level);
    const double size = world / tiles;
    // A count just above 0.5 rounds to level -1, hence the sign test; the width and height must
    // then match the level's tile size.
    if (level < 0 || std::abs(across / tiles - 1) > 1e-6 || std::abs((maxY - minY) / size - 1) > 1e-6)
        return std::nullopt;
    const auto column = nearWhole((minX + geo::kHalfWorldMetres) / size, 1e-3);
    // Rows count from the north edge: at level 1 a box with minX 0 and maxY kHalfWorldMetres is
    // column 1, row 0.
    const auto row = nearWhole((geo::kHalfWorldMetres - maxY) / size, 1e-3);
    if (!column || !row) return std::nullopt;
    return geo::TileId{level, *column, *row};
}

MapRequest readGetMap(const std::multimap<std::string, std::string>& params) {
    MapRequest request;
    auto value = [&params](const char* name) -> std::optional<QString> {
        for (const auto& [key, v] : params)
            if (QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return QString::fromStdString(v).trimmed();
        return std::nullopt;
    };
    auto is = [](const std::optional<QString>& v, const char* expected) {
        return v && v->compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
    };
    auto fail = [&request](std::string why) {
        request.error = std::move(why);
        return request;
    };

    for (const char* name : {"SERVICE", "REQUEST", "LAYERS", "BBOX", "WIDTH", "HEIGHT", "FORMAT"})
        if (!value(name)) return fail(std::string("missing parameter ") + name);
    // SRS is taken over CRS when both are given.
    const auto srs = value("SRS") ? value("SRS") : value("CRS");
    if (!srs) return fail("missing parameter SRS (or CRS)");

    if (!is(value("SERVICE"), "WMS")) return fail("SERVICE must be WMS");
    if (!is(value("REQUEST"), "GetMap")) return fail("REQUEST must be GetMap");
    const auto layers = value("LAYERS");
    if (is(layers, "satellite"))
        request.kind = TileKind::Satellite;
    else if (is(layers, "map"))
        request.kind = TileKind::Map;
    else
        return fail("LAYERS must be satellite or map");
    if (!is(srs, "EPSG:3857")) return fail("SRS (or CRS) must be EPSG:3857");
    const auto format = value("FORMAT");
    if (is(format, "image/jpeg"))
        request.encoding = Encoding::Jpeg;
    else if (is(format, "image/png"))
        request.encoding = Encoding::Png;
    else
        return fail("FORMAT must be image/jpeg or image/png");
    // Compared as text, so "256.0" or "0256" fail.
    if (!is(value("WIDTH"), "256") || !is(value("HEIGHT"), "256")) return fail("WIDTH and HEIGHT must be 256");

    const QStringList numbers = value("BBOX")->split(u',');
    double box[4] = {};
    bool ok = numbers.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        box[i] = numbers[i].trimmed().toDouble(&ok);
    if (!ok) return fail("BBOX must be four numbers minx,miny,maxx,maxy");
    // A box whose tile the server lacks leaves tile empty without an error, which main answers
    // with 404.
    const auto tile = tileOfMercatorBox(box[0], box[1], box[2], box[3]);
    if (!tile) return fail("BBOX is not the box of one tile");
    request.tile = servedTile(tile);
    return request;
}

} // namespace zelvano::tileserver
