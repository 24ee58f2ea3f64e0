// Pictures of the demo tile server: satellite tiles cut from an equirectangular Earth image and
// reprojected to spherical Mercator, map tiles with land and water from the same image, a graticule and
// the tile's address, and transparent hybrid overlays. Encoded tiles are kept in a bounded memory cache.
// Thread-safe: the server's handler threads call it at once.
#pragma once

#include "geo/tile_id.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <list>
#include <mutex>
#include <unordered_map>

namespace zelvano::tileserver {

enum class TileKind { Satellite, Map, Hybrid, SatelliteWithLabels };
enum class Encoding { Jpeg, Png };

// JPEG for the satellite kinds, PNG for map and hybrid.
Encoding nativeEncoding(TileKind kind);

class TileRenderer {
public:
    explicit TileRenderer(QImage earth);

    // In the kind's native encoding.
    QByteArray tile(TileKind kind, const geo::TileId& address);
    // In the encoding asked for: the native picture decoded and encoded again when they differ (a
    // satellite tile as PNG holds exactly the JPEG's pixels).
    QByteArray tile(TileKind kind, const geo::TileId& address, Encoding encoding);

private:
    QImage satellite(const geo::TileId& a) const;
    QImage map(const geo::TileId& a) const;
    QImage overlay(const geo::TileId& a, bool transparent) const;
    QByteArray render(TileKind kind, const geo::TileId& a) const;
    template <typename Make> QByteArray cached(quint64 key, Make make);

    QImage earth_;
    std::mutex mutex_;
    std::list<std::pair<quint64, QByteArray>> lru_;
    std::unordered_map<quint64, std::list<std::pair<quint64, QByteArray>>::iterator> index_;
};

} // namespace zelvano::tileserver
