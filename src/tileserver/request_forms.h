// How the demo tile server's requests name a tile: the program's own forms (tile name, column and row
// with the service zoom, quadkey), the z/x/y paths common tile servers use, with rows counted from the
// north or, TMS style, from the south, and WMS GetMap requests for exactly one tile's spherical Mercator
// box. Pure functions; any thread.
#pragma once

#include "geo/tile_id.h"
#include "geo/tile_math.h"
#include "tileserver/tile_renderer.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano::tileserver {

// The tile a request names, when it is one the server has: levels 1 to 24, inside the world.
std::optional<geo::TileId> servedTile(std::optional<geo::TileId> tile);
// The tile of a map request's column, row and service zoom.
std::optional<geo::TileId> tileOfColumnRow(int x, int y, int serviceZoom);

enum class RowOrigin { North, South };
// The tile of a /z/x/y path: level, column, and row counted from the world's north edge or, TMS style,
// from its south edge, each as the path's decimal digits. Nothing when the server has no such tile.
std::optional<geo::TileId> tileOfPath(std::string_view z, std::string_view x, std::string_view y, RowOrigin rows);

// The tile whose spherical Mercator box, in metres, this is: the world's width over the box's width is a
// power of two (to a relative 1e-6), which gives the level; the west and north edges lie on the level's
// tile grid (to 1e-3 of a tile) and the box is as high as it is wide. Levels 0 to 40; the column and row
// may lie outside the world. Nothing for any other box.
std::optional<geo::TileId> tileOfMercatorBox(double minX, double minY, double maxX, double maxY);

// A WMS GetMap request, read from its query parameters (names in any case).
struct MapRequest {
    TileKind kind = TileKind::Satellite; // LAYERS=satellite or map
    Encoding encoding = Encoding::Jpeg;  // FORMAT=image/jpeg or image/png
    std::optional<geo::TileId> tile;     // the box's tile when the server has it
    std::string error;                   // why the request is not one for a tile picture; empty when it is
};
// SERVICE=WMS, REQUEST=GetMap, LAYERS, SRS (or CRS) EPSG:3857, BBOX=minx,miny,maxx,maxy in metres of one
// tile, WIDTH=256, HEIGHT=256 and FORMAT are all needed. A well-formed request whose box is a tile the
// server does not have (the whole world, deeper than level 24, outside the world) has neither a tile nor
// an error.
MapRequest readGetMap(const std::multimap<std::string, std::string>& params);

} // namespace zelvano::tileserver
