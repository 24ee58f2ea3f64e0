/*
 * Formats a tile's request for each service: a template with placeholders goes through
 * expandTemplate, and through chooseSwitchWords where the request is sent; otherwise the fixed
 * form appends the tile's letters, its column, row and service zoom, or its quadkey.
 */
#include "geo/tile_requests.h"

#include "geo/mirror_random.h"
#include "geo/request_template.h"

namespace zelvano::geo {

QString satelliteRequest(const QString& satelliteTemplate, const TileId& tile, int zoomOffset) {
    if (hasPlaceholders(satelliteTemplate)) return expandTemplate(satelliteTemplate, tile, zoomOffset);
    return satelliteTemplate + tile.letters();
}

QString mapRequest(const QString& mapTemplate, const TileId& tile, int zoomOffset) {
    if (hasPlaceholders(mapTemplate)) return expandTemplate(mapTemplate, tile, zoomOffset);
    return mapTemplate + QString::number(tile.x) + QStringLiteral("&y=") + QString::number(tile.y) +
           QStringLiteral("&zoom=") + QString::number(tile.serviceZoom());
}

QString secondaryRequest(const QString& secondaryTemplate, const TileId& tile, bool mirrors, int zoomOffset) {
    if (hasPlaceholders(secondaryTemplate))
        return chooseSwitchWords(expandTemplate(secondaryTemplate, tile, zoomOffset));
    const qsizetype dots = secondaryTemplate.indexOf(QLatin1StringView("..."));
    // Without "..." the tail is empty, so the quadkey is appended.
    QString head = dots < 0 ? secondaryTemplate : secondaryTemplate.left(dots);
    const QString tail = dots < 0 ? QString() : secondaryTemplate.mid(dots + 3);
    if (mirrors) {
        const qsizetype scheme = head.indexOf(QLatin1StringView("://"));
        // scheme + 4 is the host's second character, replaced only when it exists; without "://"
        // nothing changes.
        const qsizetype at = scheme + 4;
        if (scheme >= 0 && at < head.size()) head[at] = QChar(u'0' + mirrorDigit());
    }
    return head + tile.quadkey() + tail;
}

QString withMirror(const QString& request, bool mirrors, bool fromPlaceholders) {
    if (fromPlaceholders) return chooseSwitchWords(request);
    if (!mirrors) return request;
    const qsizetype at = request.indexOf(QLatin1StringView(".orbexa"));
    // Without the marker the request goes out unchanged even with mirrors on.
    if (at < 0) return request;
    QString sent = request;
    sent.insert(at, QChar(u'0' + mirrorDigit()));
    return sent;
}

} // namespace zelvano::geo
