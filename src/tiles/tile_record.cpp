/*
 * Fills a jtype record for one tile: its six cache paths from TilePaths, and its satellite, map
 * and hybrid requests, each built from its template with the matching zoom offset; the picture,
 * pending flags and placement keep their defaults.
 */
#include "tiles/tile_record.h"

namespace zelvano {

jtype makeTileRecord(const geo::TileId& tile, const geo::RequestTemplates& templates, const CacheLayout& layout) {
    jtype r;
    r.tile = tile;
    const TilePathSet paths = TilePaths(layout, tile);
    r.satPath = paths.sat;
    r.mapPath = paths.map;
    r.hybridPath = paths.hybrid;
    r.secAerialPath = paths.secAerial;
    r.secRoadPath = paths.secRoad;
    r.secHybridPath = paths.secHybrid;
    const auto& offsets = templates.zoomOffsets;
    r.satRequest = geo::satelliteRequest(templates.satellite, tile, offsets.satellite);
    r.mapRequest = geo::mapRequest(templates.map, tile, offsets.map);
    r.hybridRequest = geo::mapRequest(templates.hybrid, tile, offsets.hybrid);
    return r;
}

} // namespace zelvano
