/*
 * Turns a tile into its cache file paths under a CacheLayout, either per layer (root, layer
 * folder, two-digit level folder, tile name) or all in the root, and lists or creates the level
 * folders those paths use; satellitePath and the tile records take their paths from TilePaths.
 */
#include "tiles/tile_paths.h"

#include <QDir>

namespace zelvano {

QString levelFolder(const geo::TileId& tile) {
    // Level + 1, two digits: level 0 gives "01", level 9 gives "10".
    return QStringLiteral("%1").arg(tile.level + 1, 2, 10, QLatin1Char('0'));
}

TilePathSet TilePaths(const CacheLayout& layout, const geo::TileId& tile) {
    const QString name = tile.name();
    const QString& root = layout.root;
    TilePathSet p;
    if (layout.singleFolder) {
        // Drops the name's first character; map and hybrid share one PNG and the secondary layers
        // reuse the primary files.
        p.sat = root + name.mid(1) + QStringLiteral(".jpg");
        p.map = p.hybrid = root + name + QStringLiteral(".png");
        p.secAerial = p.sat;
        p.secRoad = p.map;
        p.secHybrid = p.hybrid;
        return p;
    }
    const QString nn = levelFolder(tile);
    auto path = [&](int folder, const char* ext) {
        return root + layout.folders[folder] + nn + u'/' + name + QLatin1String(ext);
    };
    p.sat = path(0, ".jpg");
    p.map = path(1, ".png");
    p.hybrid = path(2, ".png");
    p.secAerial = path(3, ".jpg");
    p.secRoad = path(4, ".png");
    p.secHybrid = path(5, ".png");
    return p;
}

void createLevelFolders(const QString& root, std::initializer_list<const char*> layers) {
    for (const char* layer : layers)
        for (int level = geo::kMinLevel; level <= geo::kMaxLevel; ++level)
            QDir().mkpath(root + QLatin1String(layer) + levelFolder({level - 1, 0, 0}));
}

QStringList tileFolders(const CacheLayout& layout) {
    QStringList folders{layout.root};
    if (layout.singleFolder) return folders;
    for (const QString& layer : layout.folders)
        for (int level = 0; level <= geo::kMaxLevel; ++level)
            folders.append(layout.root + layer + levelFolder({level, 0, 0}));
    return folders;
}

QString satellitePath(const CacheLayout& layout, const geo::TileId& tile) {
    return TilePaths(layout, tile).sat;
}

} // namespace zelvano
