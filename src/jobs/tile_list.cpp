/*
 * Turns a selection into the pixel grid of each zoom level and lists the tiles covering it, each
 * with the offset of its top-left pixel from the selection's first pixel. JobTileList hands tiles
 * out from the back through takeNext. A list built by forLevels holds later levels as grids and
 * expands one at a time through nextLevel, so it holds the tiles of only one level at once, while
 * remaining counts them all.
 */
#include "jobs/tile_list.h"

#include "geo/tile_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zelvano {

namespace {

// Offsets past the 32-bit range are pinned to its ends.
std::int32_t offset(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Pixels between two positions along one axis, truncated toward zero as PixelOffset counts them, but in 64
// bits: the world at level 24 is 2^32 pixels across.
std::int64_t pixelsBetween(double tiles1, double tiles2) {
    // 256 pixels a tile; NaN counts as 0, and abs makes the order of the arguments irrelevant.
    const double pixels = std::trunc(256 * (tiles1 - tiles2));
    return std::isnan(pixels) ? 0 : static_cast<std::int64_t>(std::abs(pixels));
}

void append(std::vector<JobTile>& tiles, const GridRect& rect) {
    walkGrid(rect, [&](const geo::TileId& tile, std::int64_t x, std::int64_t y) {
        tiles.push_back({tile, offset(x), offset(y)});
    });
}

// Rounds toward minus infinity: floorDiv(−1, 256) is −1, where plain division gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

} // namespace

geo::Position GridRect::topLeft() const {
    return geo::pixelCorner(level, left(), top());
}

// Pixel 700 lies in tile 2 at column 188; pixel −10 lies in tile −1 at column 246.
GridRect GridRect::part(std::int64_t x, std::int64_t y, std::int64_t partWidth, std::int64_t partHeight) const {
    const std::int64_t px = left() + x, py = top() + y;
    GridRect r;
    r.level = level;
    r.tile = {level, static_cast<int>(floorDiv(px, 256)), static_cast<int>(floorDiv(py, 256))};
    r.column = static_cast<int>(px - 256 * floorDiv(px, 256));
    r.row = static_cast<int>(py - 256 * floorDiv(py, 256));
    r.width = partWidth;
    r.height = partHeight;
    return r;
}

GridRect selectionGrid(int level, geo::Position topLeft, geo::Position bottomRight) {
    const geo::TileLocation at = geo::LocateTile(level, topLeft);
    GridRect r;
    r.level = level;
    r.tile = at.tile();
    r.column = at.pixelColumn;
    r.row = at.pixelRow;
    r.width = pixelsBetween(geo::tilesFromEast(level, bottomRight.lonW), geo::tilesFromEast(level, topLeft.lonW));
    r.height = pixelsBetween(geo::tilesFromSouth(level, bottomRight.lat), geo::tilesFromSouth(level, topLeft.lat));
    return r;
}

// Tiles on one axis start column pixels before the grid: column 200 and width 100 give (100 + 200
// + 255) / 256 = 2 tiles. Zero when width does not reach past −column; the count is the product of
// both axes.
std::uint64_t gridTileCount(const GridRect& rect) {
    const auto steps = [](std::int64_t from, std::int64_t below) {
        return from < below ? static_cast<std::uint64_t>((below - from + 255) / 256) : 0;
    };
    return steps(-rect.column, rect.width) * steps(-rect.row, rect.height);
}

// Sums every level from kMinLevel up to the job's level.
std::uint64_t generationTileCount(int jobLevel, geo::Position topLeft, geo::Position bottomRight) {
    std::uint64_t count = 0;
    for (int level = geo::kMinLevel; level <= jobLevel; ++level)
        count += gridTileCount(selectionGrid(level, topLeft, bottomRight));
    return count;
}

JobTileList JobTileList::forLevel(const GridRect& rect, bool byRows) {
    JobTileList list;
    list.tiles_.reserve(gridTileCount(rect));
    if (byRows)
        walkGridByRows(rect, [&](const geo::TileId& tile, std::int64_t x, std::int64_t y) {
            list.tiles_.push_back({tile, offset(x), offset(y)});
        });
    else
        append(list.tiles_, rect);
    return list;
}

JobTileList JobTileList::forGeneration(int jobLevel, geo::Position topLeft, geo::Position bottomRight) {
    JobTileList list;
    list.tiles_.reserve(generationTileCount(jobLevel, topLeft, bottomRight));
    for (int level = geo::kMinLevel; level <= jobLevel; ++level)
        append(list.tiles_, selectionGrid(level, topLeft, bottomRight));
    return list;
}

// Stored in reverse with empty grids dropped, so back() is the first non-empty grid, which
// nextLevel expands at once.
JobTileList JobTileList::forLevels(const std::vector<GridRect>& grids) {
    JobTileList list;
    for (auto it = grids.rbegin(); it != grids.rend(); ++it)
        if (!it->empty()) list.levelsToCome_.push_back(*it);
    list.levelCount_ = static_cast<int>(list.levelsToCome_.size());
    if (!list.levelsToCome_.empty()) list.firstGrid_ = list.levelsToCome_.back();
    list.nextLevel();
    return list;
}

// The tiles still listed plus the full count of each level still to come.
std::uint64_t JobTileList::remaining() const {
    std::uint64_t count = tiles_.size();
    for (const GridRect& grid : levelsToCome_)
        count += gridTileCount(grid);
    return count;
}

// Replaces the current list with the next level's tiles; false once no levels remain.
bool JobTileList::nextLevel() {
    if (levelsToCome_.empty()) return false;
    tiles_.clear();
    tiles_.reserve(gridTileCount(levelsToCome_.back()));
    append(tiles_, levelsToCome_.back());
    levelsToCome_.pop_back();
    return true;
}

// The list must not be empty. Tiles come out in reverse of the walk order.
JobTile JobTileList::takeNext() {
    const JobTile tile = tiles_.back();
    tiles_.pop_back();
    return tile;
}

} // namespace zelvano
