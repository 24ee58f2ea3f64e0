#include "geo/request_template.h"

#include "geo/mirror_random.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>

namespace zelvano::geo {

namespace {

constexpr double kHalfWorldMetres = 20037508.342789244; // pi times the sphere's radius of 6378137 m
const QLatin1StringView kSwitch("switch:");

// The placeholder names without braces.
constexpr std::array<const char*, 6> kNames = {"z", "x", "y", "-y", "q", "bbox"};

bool isSwitch(QStringView inner) {
    if (!inner.startsWith(kSwitch)) return false;
    const QStringView words = inner.mid(kSwitch.size());
    return !words.isEmpty() && !words.split(u',').contains(QStringView());
}

bool isKnown(QStringView inner) {
    for (const char* name : kNames)
        if (inner == QLatin1StringView(name)) return true;
    return isSwitch(inner);
}

QString metres(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString box(const TileId& t) {
    const double size = 2 * kHalfWorldMetres / std::ldexp(1.0, t.level);
    const double minx = -kHalfWorldMetres + t.x * size;
    const double maxy = kHalfWorldMetres - t.y * size;
    return metres(minx) + u',' + metres(maxy - size) + u',' + metres(minx + size) + u',' + metres(maxy);
}

QString value(QStringView name, const TileId& wrapped, int zoomOffset) {
    if (name == u"z") return QString::number(wrapped.level + zoomOffset);
    if (name == u"x") return QString::number(wrapped.x);
    if (name == u"y") return QString::number(wrapped.y);
    if (name == u"-y") return QString::number((1 << wrapped.level) - 1 - wrapped.y);
    if (name == u"q") return wrapped.quadkey();
    return box(wrapped);
}

} // namespace

bool hasPlaceholders(const QString& t) {
    for (qsizetype open = t.indexOf(u'{'); open >= 0; open = t.indexOf(u'{', open + 1)) {
        const qsizetype close = t.indexOf(u'}', open + 1);
        if (close < 0) return false;
        if (isKnown(QStringView(t).mid(open + 1, close - open - 1))) return true;
    }
    return false;
}

TemplateCheck checkTemplate(const QString& t) {
    qsizetype from = 0;
    while (from < t.size()) {
        const qsizetype open = t.indexOf(u'{', from);
        const qsizetype stray = t.indexOf(u'}', from);
        if (stray >= 0 && (open < 0 || stray < open))
            return {TemplateFault::UnclosedBrace, t.mid(from, stray + 1 - from)};
        if (open < 0) break;
        const qsizetype close = t.indexOf(u'}', open + 1);
        const qsizetype nested = t.indexOf(u'{', open + 1);
        if (close < 0 || (nested >= 0 && nested < close)) return {TemplateFault::UnclosedBrace, t.mid(open)};
        const QStringView inner = QStringView(t).mid(open + 1, close - open - 1);
        if (!isKnown(inner)) return {TemplateFault::UnknownPlaceholder, t.mid(open, close + 1 - open)};
        from = close + 1;
    }
    return {};
}

QString expandTemplate(const QString& t, const TileId& tile, int zoomOffset) {
    const TileId wrapped = tile.wrapped();
    QString out;
    out.reserve(t.size() + 32);
    qsizetype from = 0;
    for (qsizetype open = t.indexOf(u'{'); open >= 0; open = t.indexOf(u'{', from)) {
        const qsizetype close = t.indexOf(u'}', open + 1);
        if (close < 0) break;
        const QStringView inner = QStringView(t).mid(open + 1, close - open - 1);
        out += QStringView(t).mid(from, open - from);
        if (isKnown(inner) && !isSwitch(inner))
            out += value(inner, wrapped, zoomOffset);
        else
            out += QStringView(t).mid(open, close + 1 - open);
        from = close + 1;
    }
    out += QStringView(t).mid(from);
    return out;
}

QString chooseSwitchWords(const QString& request) {
    QString out = request;
    for (qsizetype open = out.indexOf(u"{switch:"); open >= 0; open = out.indexOf(u"{switch:", open)) {
        const qsizetype close = out.indexOf(u'}', open);
        if (close < 0) break;
        const QStringView inner = QStringView(out).mid(open + 1, close - open - 1);
        if (!isSwitch(inner)) {
            open = close;
            continue;
        }
        const QStringList words = inner.mid(kSwitch.size()).toString().split(u',');
        const QString word = words.at(mirrorIndex(static_cast<int>(words.size())));
        out.replace(open, close + 1 - open, word);
        open += word.size();
    }
    return out;
}

} // namespace zelvano::geo
