/*
 * Checks, expands and resolves the request templates of tile servers. checkTemplate accepts a
 * template only when every brace pair holds a tile placeholder or a {switch:...} list, with no
 * stray or nested braces. expandTemplate then replaces the tile placeholders for one tile and
 * leaves switch lists in place. chooseSwitchWords replaces each switch list with one word picked
 * at random, so a request is built by calling the two in that order. All three walk the brace
 * pairs through forEachBrace.
 */
#include "geo/request_template.h"

#include "geo/mirror_random.h"
#include "geo/tile_math.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>

namespace zelvano::geo {

namespace {

const QLatin1StringView kSwitch("switch:");

// The placeholder names without braces.
constexpr std::array<const char*, 6> kNames = {"z", "x", "y", "-y", "q", "bbox"};

bool isSwitch(QStringView inner) {
    if (!inner.startsWith(kSwitch)) return false;
    const QStringView words = inner.mid(kSwitch.size());
    // Refuses "switch:" with no words and with any empty word, so "{switch:a,,b}" and
    // "{switch:a,}" are not switches, and an accepted switch always offers at least one word.
    return !words.isEmpty() && !words.split(u',').contains(QStringView());
}

bool namesTile(QStringView inner) {
    for (const char* name : kNames)
        if (inner == QLatin1StringView(name)) return true;
    return false;
}

bool isKnown(QStringView inner) {
    return namesTile(inner) || isSwitch(inner);
}

// Calls `each(open, close)` for every pair of braces with no brace between them, left to right; a "{"
// whose "}" comes after another "{" is text.
template <class Each> void forEachBrace(QStringView t, Each each) {
    qsizetype open = t.indexOf(u'{');
    while (open >= 0) {
        const qsizetype close = t.indexOf(u'}', open + 1);
        if (close < 0) return;
        // For "{a{z}" the pair taken is "{z}", and "{a" stays text.
        const qsizetype nested = t.indexOf(u'{', open + 1);
        if (nested >= 0 && nested < close) {
            open = nested;
            continue;
        }
        each(open, close);
        open = t.indexOf(u'{', close + 1);
    }
}

QString metres(double v) {
    // Fixed notation with the fewest digits that read back to the same double; QString::number
    // ignores the locale, so the decimal separator is always a point.
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString box(const TileId& t) {
    // The tile's edge in metres halves with each level. At level 1, tile (0,0) has an edge of
    // kHalfWorldMetres (H) and gives -H,0,0,H, with x growing east and y counted down from the
    // north.
    const double size = 2 * kHalfWorldMetres / std::ldexp(1.0, t.level);
    const double minx = -kHalfWorldMetres + t.x * size;
    const double maxy = kHalfWorldMetres - t.y * size;
    return metres(minx) + u',' + metres(maxy - size) + u',' + metres(minx + size) + u',' + metres(maxy);
}

QString value(QStringView name, const TileId& wrapped, int zoomOffset) {
    if (name == u"z") return QString::number(wrapped.level + zoomOffset);
    if (name == u"x") return QString::number(wrapped.x);
    if (name == u"y") return QString::number(wrapped.y);
    if (name == u"-y") return QString::number(wrapped.rowFromSouth());
    if (name == u"q") return wrapped.quadkey();
    // Reached only for bbox, the last name that namesTile accepts.
    return box(wrapped);
}

} // namespace

bool hasPlaceholders(const QString& t) {
    bool found = false;
    forEachBrace(t, [&](qsizetype open, qsizetype close) {
        found = found || namesTile(QStringView(t).mid(open + 1, close - open - 1));
    });
    return found;
}

TemplateCheck checkTemplate(const QString& t) {
    qsizetype from = 0;
    bool switches = false;
    while (from < t.size()) {
        const qsizetype open = t.indexOf(u'{', from);
        const qsizetype stray = t.indexOf(u'}', from);
        // A "}" before any "{" is reported with the text from the end of the last accepted pair up
        // to it: for "{z}a}" the detail is "a}".
        if (stray >= 0 && (open < 0 || stray < open))
            return {TemplateFault::UnclosedBrace, t.mid(from, stray + 1 - from)};
        if (open < 0) break;
        const qsizetype close = t.indexOf(u'}', open + 1);
        const qsizetype nested = t.indexOf(u'{', open + 1);
        if (close < 0 || (nested >= 0 && nested < close)) return {TemplateFault::UnclosedBrace, t.mid(open)};
        const QStringView inner = QStringView(t).mid(open + 1, close - open - 1);
        if (!isKnown(inner)) return {TemplateFault::UnknownPlaceholder, t.mid(open, close + 1 - open)};
        switches = switches || isSwitch(inner);
        from = close + 1;
    }
    // Mirrors alone would send every tile's request to the same address.
    if (switches && !hasPlaceholders(t)) return {TemplateFault::NoTilePlaceholder, {}};
    return {};
}

QString expandTemplate(const QString& t, const TileId& tile, int zoomOffset) {
    // Placeholders are filled from tile.wrapped(), and only {z} adds zoomOffset: level 5 with
    // offset 1 gives {z} = 6.
    const TileId wrapped = tile.wrapped();
    QString out;
    out.reserve(t.size() + 32);
    qsizetype from = 0;
    forEachBrace(t, [&](qsizetype open, qsizetype close) {
        const QStringView inner = QStringView(t).mid(open + 1, close - open - 1);
        // Switch lists and any other braces are copied as text, to be resolved later by
        // chooseSwitchWords.
        if (!namesTile(inner)) return;
        out += QStringView(t).mid(from, open - from);
        out += value(inner, wrapped, zoomOffset);
        from = close + 1;
    });
    out += QStringView(t).mid(from);
    return out;
}

QString chooseSwitchWords(const QString& request) {
    QString out;
    qsizetype from = 0;
    forEachBrace(request, [&](qsizetype open, qsizetype close) {
        const QStringView inner = QStringView(request).mid(open + 1, close - open - 1);
        if (!isSwitch(inner)) return;
        const QList<QStringView> words = inner.mid(kSwitch.size()).split(u',');
        out += QStringView(request).mid(from, open - from);
        // Each switch draws its own word with equal chance, so "{switch:a,b,c}" becomes a, b or c.
        out += words.at(mirrorIndex(static_cast<int>(words.size())));
        from = close + 1;
    });
    out += QStringView(request).mid(from);
    return out;
}

} // namespace zelvano::geo
