// The tiles a job works through: the grid that covers the selection at a level, walked column by column
// from west to east and each column from north to south, and the job's list built from it. A node holds
// the tile's identity, its pixel offsets from the selection's north-west corner and its two pending flags;
// requests and cache paths are made when the worker takes the tile, so a list of a million tiles stays
// small. Any thread.
#pragma once

#include "geo/position.h"
#include "geo/tile_id.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelvano {

struct JobTile {
    geo::TileId tile;
    // The tile's west edge from the selection's west edge at the tile's level (the first column ≤ 0), and
    // its north edge from the selection's north edge (the first row ≤ 0); they matter to a stitch job,
    // whose image is far smaller than 2^31 pixels, and are cut to 32 bits for a larger download.
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool satPending = false;
    bool overlayPending = false;

    bool operator==(const JobTile&) const = default;
};

// A rectangle of one level's pixel grid: its first pixel, as the tile that holds it and the pixel's column
// and row there, and its size in pixels. The first pixel's column and row are 256 when the corner it came
// from lies on the tile's east or south edge; the walk then starts a tile further north or west.
struct GridRect {
    int level = 1;
    geo::TileId tile;
    int column = 0;
    int row = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // The first pixel on the level's world grid, from its west and north edges.
    std::int64_t left() const { return std::int64_t{256} * tile.x + column; }
    std::int64_t top() const { return std::int64_t{256} * tile.y + row; }
    // No pixel wide or high: no job covers it, although the walk would still visit the tiles it touches.
    bool empty() const { return width == 0 || height == 0; }
    // The north-west corner of the first pixel: where the rectangle's picture begins.
    geo::Position topLeft() const;
    // The part of width × height whose first pixel is (x, y) pixels east and south of this one's.
    GridRect part(std::int64_t x, std::int64_t y, std::int64_t partWidth, std::int64_t partHeight) const;
};

// The selection between two corners at one level: it starts at the pixel that holds the first corner (as
// LocateTile finds it); its size is the pixel offset between them, whichever way round they were given.
GridRect selectionGrid(int level, geo::Position topLeft, geo::Position bottomRight);

// How many tiles the walk of the grid visits, counted without walking it.
std::uint64_t gridTileCount(const GridRect& rect);
// The same for a lower-zoom generation job: the grids at levels 1 to `jobLevel` between the two corners.
std::uint64_t generationTileCount(int jobLevel, geo::Position topLeft, geo::Position bottomRight);

// Visits every tile of the grid in walk order with its offsets: from the first pixel's tile and the
// pixel's column c0 and row r0 in it, columns x = -c0, -c0 + 256, … while x < width, and in each rows
// y = -r0, … while y < height, the neighbours found by steps, not by projecting again. A visitor that
// returns a bool ends the walk by returning false.
template <class Visit> void walkGrid(const GridRect& rect, Visit&& visit);

// The tiles of a job in the order the worker takes them. Built in walk order and taken from the back: the
// tile built last is the first processed. A job over a range of levels holds one level's tiles at a time:
// the next level's grid is walked when the worker has taken the last tile of the one before.
class JobTileList {
public:
    // A download or stitch job: the grid at the job's level, in walk order, or row by row (each row from
    // west to east) for a GeoTIFF taller than wide, whose tiles wait in memory for their neighbours across
    // the walk's direction.
    static JobTileList forLevel(const GridRect& rect, bool byRows = false);
    // A lower-zoom generation job: the grids at levels 1 to `jobLevel` between the two corners, built in
    // increasing level, so that the job level's tiles are taken first and level 1's last.
    static JobTileList forGeneration(int jobLevel, geo::Position topLeft, geo::Position bottomRight);
    // A job over several levels: their grids in the order they are worked through (those without a pixel
    // are left out), the first one's tiles built now.
    static JobTileList forLevels(const std::vector<GridRect>& grids);

    // The tiles of the level in hand.
    std::size_t size() const { return tiles_.size(); }
    bool empty() const { return tiles_.empty(); }
    // The tiles of the level in hand and of the levels still to come.
    std::uint64_t remaining() const;
    // The level in hand: the tiles of the next level replace it. False when no level is left.
    bool nextLevel();
    // How many levels the job covers, and the grid of the first.
    int levelCount() const { return levelCount_; }
    const GridRect& firstGrid() const { return firstGrid_; }
    // The next tile to process, and taking it off the list.
    const JobTile& next() const { return tiles_.back(); }
    JobTile takeNext();
    // In the order they were built (the last one is next).
    const std::vector<JobTile>& built() const { return tiles_; }

private:
    std::vector<JobTile> tiles_;
    std::vector<GridRect> levelsToCome_; // the next one last
    int levelCount_ = 1;
    GridRect firstGrid_; // of a job over several levels
};

// The same tiles as walkGrid, row by row from north to south and each row from west to east.
template <class Visit> void walkGridByRows(const GridRect& rect, Visit&& visit);

// --- implementation of the walk ---

template <class Visit> void walkGrid(const GridRect& rect, Visit&& visit) {
    geo::TileId top = rect.tile;
    for (std::int64_t x = -rect.column; x < rect.width; x += 256) {
        geo::TileId tile = top;
        for (std::int64_t y = -rect.row; y < rect.height; y += 256) {
            if constexpr (std::is_same_v<std::invoke_result_t<Visit, const geo::TileId&, std::int64_t, std::int64_t>,
                                         bool>) {
                if (!visit(tile, x, y)) return;
            } else {
                visit(tile, x, y);
            }
            tile = geo::StepSouth(tile);
        }
        top = geo::StepEast(top);
    }
}

template <class Visit> void walkGridByRows(const GridRect& rect, Visit&& visit) {
    geo::TileId west = rect.tile;
    for (std::int64_t y = -rect.row; y < rect.height; y += 256) {
        geo::TileId tile = west;
        for (std::int64_t x = -rect.column; x < rect.width; x += 256) {
            visit(tile, x, y);
            tile = geo::StepEast(tile);
        }
        west = geo::StepSouth(west);
    }
}

} // namespace zelvano
