/*
 * Writes tiles into an SQLite MBTiles database through one prepared insert, grouping inserts into
 * transactions of kBatch rows. open must come first: it creates the tables, prepares INSERT OR
 * REPLACE or INSERT OR IGNORE, and reads any stored format. add binds each tile with its row
 * counted from the south and commits every kBatch rows. finish merges the area's bounds and levels
 * with what the file held and commits them with the last batch; the destructor commits a batch
 * left open. Every failing call stores the SQLite message in error_ through fail.
 */
#include "jobs/mbtiles_file.h"

#include "tiles/imaging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace zelvano {

namespace {

// With 4500 tiles added, commits follow the 2000th and 4000th; the last 500 are committed by
// finish or the destructor.
constexpr int kBatch = 2000; // tiles a transaction

QString number(double v) {
    return QString::number(v, 'f', 6);
}

} // namespace

// The statement is finalized before the close, since sqlite3_close refuses a connection that still
// has unfinalized statements; an open batch is committed so tiles added without finish are kept.
MbtilesFile::~MbtilesFile() {
    if (insert_) sqlite3_finalize(insert_);
    if (db_) {
        if (batched_ > 0) exec("COMMIT");
        sqlite3_close(db_);
    }
}

// db_ is null only when sqlite3_open_v2 could not allocate a handle; returning false lets callers
// write `ok || fail()`.
bool MbtilesFile::fail() {
    error_ = path_ + QStringLiteral(": ") + QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
}

bool MbtilesFile::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail();
}

bool MbtilesFile::open(const QString& path, bool replace) {
    path_ = path;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return fail();
    // A lock held by another connection is waited on for up to five seconds instead of failing at
    // once.
    sqlite3_busy_timeout(db_, 5000);
    if (!exec("PRAGMA synchronous=NORMAL") ||
        !exec("CREATE TABLE IF NOT EXISTS metadata (name text, value text);"
              "CREATE UNIQUE INDEX IF NOT EXISTS name ON metadata (name);"
              "CREATE TABLE IF NOT EXISTS tiles (zoom_level integer, tile_column integer, tile_row integer,"
              " tile_data blob);"
              "CREATE UNIQUE INDEX IF NOT EXISTS tile_index ON tiles (zoom_level, tile_column, tile_row);"))
        return false;
    // With IGNORE, a tile whose level, column and row are already stored changes no row, which add
    // reports as false.
    const char* sql = replace ? "INSERT OR REPLACE INTO tiles VALUES (?1, ?2, ?3, ?4)"
                              : "INSERT OR IGNORE INTO tiles VALUES (?1, ?2, ?3, ?4)";
    if (sqlite3_prepare_v2(db_, sql, -1, &insert_, nullptr) != SQLITE_OK) return fail();
    // A reopened file keeps its stored format; a new one has none, so add guesses it from the
    // first tile.
    format_ = metadata("format");
    return true;
}

bool MbtilesFile::add(const geo::TileId& tile, const QByteArray& bytes) {
    // batched_ == 0 means no transaction is open.
    if (batched_ == 0 && !exec("BEGIN")) return false;
    if (format_.isEmpty()) format_ = isPng(bytes) ? QStringLiteral("png") : QStringLiteral("jpg");
    const geo::TileId t = tile.wrapped();
    sqlite3_bind_int(insert_, 1, t.level);
    sqlite3_bind_int(insert_, 2, t.x);
    sqlite3_bind_int(insert_, 3, t.rowFromSouth()); // rows from the south
    // SQLITE_STATIC: sqlite reads the bytes without copying, so they must live until sqlite3_step,
    // which runs before this function returns.
    sqlite3_bind_blob(insert_, 4, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    const int step = sqlite3_step(insert_);
    // Reset comes before the check so the statement is reusable even after a failed step.
    sqlite3_reset(insert_);
    if (step != SQLITE_DONE) return fail();
    // Zero changes means an ignored duplicate. batched_ counts it all the same.
    const bool written = sqlite3_changes(db_) > 0;
    if (++batched_ >= kBatch) {
        batched_ = 0;
        if (!exec("COMMIT")) return false;
    }
    return written;
}

// Empty when the name has no row or the query cannot be prepared.
QString MbtilesFile::metadata(const char* name) {
    sqlite3_stmt* q = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM metadata WHERE name = ?1", -1, &q, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(q, 1, name, -1, SQLITE_STATIC);
        if (sqlite3_step(q) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    }
    sqlite3_finalize(q);
    return value;
}

bool MbtilesFile::setMetadata(const char* name, const QString& value) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO metadata VALUES (?1, ?2)", -1, &q, nullptr) != SQLITE_OK)
        return fail();
    const QByteArray text = value.toUtf8();
    sqlite3_bind_text(q, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
    const bool ok = sqlite3_step(q) == SQLITE_DONE;
    sqlite3_finalize(q);
    return ok || fail();
}

bool MbtilesFile::finish(const MbtilesArea& a) {
    if (!db_) return false;
    if (batched_ == 0 && !exec("BEGIN")) return false;
    batched_ = 1; // the metadata goes into the last transaction
    // West, south, east, north in ordinary degrees; grown to hold what an earlier copy wrote.
    double west = -a.topLeft.lonW, south = a.bottomRight.lat, east = -a.bottomRight.lonW, north = a.topLeft.lat;
    int minLevel = a.minLevel, maxLevel = a.maxLevel;
    // Old bounds are merged only when they split into four numbers: stored "10,40,12,42" with an
    // area from 11 to 13 east gives west 10 and east 13.
    const QStringList old = metadata("bounds").split(u',');
    if (old.size() == 4) {
        west = std::min(west, old[0].toDouble());
        south = std::min(south, old[1].toDouble());
        east = std::max(east, old[2].toDouble());
        north = std::max(north, old[3].toDouble());
    }
    bool ok = false;
    // Stored levels widen the range only when they parse as integers.
    if (const int m = metadata("minzoom").toInt(&ok); ok) minLevel = std::min(minLevel, m);
    if (const int m = metadata("maxzoom").toInt(&ok); ok) maxLevel = std::max(maxLevel, m);
    QString name = metadata("name");
    // "/maps/area.mbtiles" is named "area" when the file has no name yet.
    if (name.isEmpty()) name = QFileInfo(path_).completeBaseName();
    // The chain stops at the first failed write. The center is the midpoint of the merged bounds
    // at the highest level, and attribution is written only when given.
    const bool written =
        setMetadata("name", name) && setMetadata("format", format_.isEmpty() ? QStringLiteral("jpg") : format_) &&
        setMetadata("bounds", QStringList{number(west), number(south), number(east), number(north)}.join(u',')) &&
        setMetadata("center",
                    QStringList{number((west + east) / 2), number((south + north) / 2), QString::number(maxLevel)}.join(
                        u',')) &&
        setMetadata("minzoom", QString::number(minLevel)) && setMetadata("maxzoom", QString::number(maxLevel)) &&
        setMetadata("type", QStringLiteral("baselayer")) && setMetadata("version", QStringLiteral("1.3")) &&
        (a.attribution.isEmpty() || setMetadata("attribution", a.attribution));
    batched_ = 0;
    // The commit runs even when a metadata write failed, so the tiles stay; the result is false if
    // either step failed.
    return exec("COMMIT") && written;
}

} // namespace zelvano
