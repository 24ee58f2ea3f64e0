// An MBTiles file (version 1.3): one SQLite database of tiles, their bytes unchanged, rows counted from
// the south, and the metadata GIS and phone map programs read (name, format, bounds, center, minzoom,
// maxzoom, type, attribution). Opening an existing file keeps its tiles: a second copy adds what is
// missing, or with `replace` writes over what is there; its bounds and levels grow to hold both. Inserts
// are batched in transactions, so a file of a million tiles stays fast; every committed tile is whole.
// One thread at a time.
#pragma once

#include "geo/position.h"
#include "geo/tile_id.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zelvano {

struct MbtilesArea {
    geo::Position topLeft; // west-positive longitudes, as the selection
    geo::Position bottomRight;
    int minLevel = 1;
    int maxLevel = 1;
    QString attribution; // empty: none written
};

class MbtilesFile {
public:
    MbtilesFile() = default;
    ~MbtilesFile();
    MbtilesFile(const MbtilesFile&) = delete;
    MbtilesFile& operator=(const MbtilesFile&) = delete;

    // Opens or creates the file with its tables; false, with error(), when it cannot.
    bool open(const QString& path, bool replace);
    // One tile: true when it was written (false for a tile already there without `replace`, or on an error).
    bool add(const geo::TileId& tile, const QByteArray& bytes);
    // The metadata of the area, merged with what the file held, and the last batch committed.
    bool finish(const MbtilesArea& area);
    QString error() const { return error_; }

private:
    bool exec(const char* sql);
    bool fail();
    QString metadata(const char* name);
    bool setMetadata(const char* name, const QString& value);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    int batched_ = 0;
    QString format_;
    QString path_;
    QString error_;
};

} // namespace zelvano
