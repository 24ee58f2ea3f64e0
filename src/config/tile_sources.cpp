/*
 * Parses the user's Sources.ini into MapSource records and maps between the six request-template
 * slots, their setting keys and their layers. parseSources walks the text line by line, opening a
 * Section at each [Name] and handing each key=value line to apply, which checks the value and sets
 * one field. Every rejected line adds a numbered problem, and a section keeps its first fault.
 * After the walk, only named sections with a template and no fault become sources, so one bad line
 * drops its whole source while the others still load. loadSources reads the file under a size cap
 * before parsing, and writeSourcesIfMissing seeds it with commented examples.
 */
#include "config/tile_sources.h"

#include "base/text_file.h"
#include "config/builtin_texts.h"
#include "config/language_table.h"
#include "geo/request_template.h"

#include <QFile>
#include <QRegularExpression>

namespace zelvano {

namespace {

// The byte cap handed to readSmallFile: 1024 × 1024 = 1,048,576 bytes.
constexpr qint64 kMaxSourcesBytes = 1024 * 1024;

// Written on a first start: every line a comment, so no source is active until the user writes one.
const char kExamples[] =
    R"(; Tile sources. Each section names one server; choose it for a request template in the settings
; dialog, or name it on the command line: zelvano-cli download --source NAME. Remove the ";" in front of
; a section's lines to use it. Keys:
;   layer             satellite, map or overlay (the hybrid layer drawn over satellite pictures)
;   template          the request; {z} {x} {y} from the north, {-y} from the south, {q} quadkey,
;                     {bbox} the tile's box in EPSG:3857 metres, {switch:a,b,c} one word per request
;   levels            the {z} range the server serves, as FROM-TO
;   zoomOffset        added to the program's level to make {z}; 0 for the usual servers
;   header            one extra request header, "Name: value" (may be repeated)
;   connections       the most connections a job opens to the server
;   requestsPerSecond the most requests a second, shared by a job and the view
;   bulkDownload      false when the server's terms forbid downloading areas (viewing still works)
;   cacheFolder       a folder of its own below the cache, instead of the layer's
;   attribution       the credit its terms ask for (listed by zelvano-cli sources)
;
; An XYZ server:
;[StreetsXYZ]
;layer=map
;template=https://{switch:a,b,c}.tiles.example.org/{z}/{x}/{y}.png
;levels=0-19
;requestsPerSecond=2
;connections=2
;bulkDownload=false
;attribution=Map data of the example project
;header=Referer: https://example.org/
;
; A TMS server, rows counted from the south, with a cache folder of its own:
;[PhotoTMS]
;layer=satellite
;template=https://tms.example.org/photo/{z}/{x}/{-y}.jpg
;levels=1-18
;cacheFolder=photo-tms
;
; A WMS server, one GetMap request a tile:
;[OrthoWMS]
;layer=satellite
;template=https://wms.example.org/wms?SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=ortho&STYLES=&SRS=EPSG:3857&BBOX={bbox}&WIDTH=256&HEIGHT=256&FORMAT=image/jpeg
;cacheFolder=ortho-wms
;header=X-Api-Key: your-key
;
; A quadkey server:
;[AerialQuadkey]
;layer=satellite
;template=https://t{switch:0,1,2,3}.tiles.example.net/tiles/a{q}.jpeg?g=1
)";

// FROM-TO with one or two digits each and optional spaces around the dash: "3 - 18" captures 3 and
// 18. The order and the upper limit of 30 are checked in apply.
const QRegularExpression kLevels(QStringLiteral(R"(^(\d{1,2})\s*-\s*(\d{1,2})$)"));
// A token, a colon and a value of visible characters, spaces and tabs: no control character reaches the
// request.
const QRegularExpression
    kHeader(QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+.^_`|~-]+:[ \t]*[^\x00-\x20\x7f][^\x00-\x08\x0a-\x1f\x7f]*$)"));
// One path part of letters, digits, underscore, point and dash only, so no backslash, colon or
// space reaches a folder name; "." and ".." pass this pattern and are refused in isCacheFolder.
const QRegularExpression kFolderPart(QStringLiteral(R"(^[A-Za-z0-9_.-]+$)"));

// Compares against layerName case-insensitively, so "Map" and "OVERLAY" are taken; any other word
// gives nothing and apply reports it.
std::optional<SourceLayer> layerFrom(const QString& text) {
    for (SourceLayer layer : {SourceLayer::Satellite, SourceLayer::Map, SourceLayer::Overlay})
        if (text.compare(layerName(layer), Qt::CaseInsensitive) == 0) return layer;
    return std::nullopt;
}

// Accepts true or false in any case, and also 1 or 0; anything else, such as "yes", gives nothing.
std::optional<bool> flagFrom(const QString& text) {
    if (text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0 || text == u"1") return true;
    if (text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0 || text == u"0") return false;
    return std::nullopt;
}

// A folder below the cache root: relative, its parts plain names, never "." or "..".
bool isCacheFolder(const QString& text) {
    // Splitting "" yields one empty part, which fails kFolderPart, so an empty value is refused;
    // "a//b" and a leading or trailing "/" also leave an empty part and fail, while "tiles/photo"
    // passes as two parts.
    const QStringList parts = text.split(u'/');
    for (const QString& part : parts)
        if (!kFolderPart.match(part).hasMatch() || part == u"." || part == u"..") return false;
    return !parts.isEmpty();
}

// One section as it is read: its source, where it starts, and why it is left out.
struct Section {
    MapSource source;
    // The 1-based line of the [Name] header, used when the source is reported as left out.
    int line = 0;
    // The first fault found for this section; it stays empty while the section can still become a
    // source.
    QString fault;
};

// What one "key=value" line sets; the fault when the value does not fit the key.
QString apply(MapSource& s, const QString& key, const QString& value) {
    // Each numeric branch stores the parsed value before its range check; a refused value still
    // gives the section a fault in parseSources, so that section never becomes a source.
    bool ok = true;
    if (key == u"layer") {
        const auto layer = layerFrom(value);
        if (!layer) return QStringLiteral("layer is satellite, map or overlay, not \"%1\"").arg(value);
        s.layer = *layer;
    } else if (key == u"template") {
        // The same check that templateProblem runs, with English texts here because they go into
        // the file's problem list, while templateProblem words them through the language table.
        const geo::TemplateCheck check = geo::checkTemplate(value);
        if (check.fault == geo::TemplateFault::UnknownPlaceholder)
            return QStringLiteral("unknown placeholder %1 in the template").arg(check.detail);
        if (check.fault == geo::TemplateFault::UnclosedBrace)
            return QStringLiteral("a brace not closed in the template: %1").arg(check.detail);
        if (check.fault == geo::TemplateFault::NoTilePlaceholder)
            return QStringLiteral("the template has {switch:...} but nothing that names the tile");
        s.requestTemplate = value;
    } else if (key == u"levels") {
        const auto m = kLevels.match(value);
        // The from level may not exceed the to level, and the to level may not exceed 30: "0-19"
        // sets 0 and 19, while "5-3" and "0-31" are refused.
        if (!m.hasMatch() || m.captured(1).toInt() > m.captured(2).toInt() || m.captured(2).toInt() > 30)
            return QStringLiteral("levels is FROM-TO, 0 to 30, not \"%1\"").arg(value);
        s.minLevel = m.captured(1).toInt();
        s.maxLevel = m.captured(2).toInt();
    } else if (key == u"zoomOffset") {
        s.zoomOffset = value.toInt(&ok);
        if (!ok || s.zoomOffset < -30 || s.zoomOffset > 30) return QStringLiteral("zoomOffset is -30 to 30");
    } else if (key == u"header") {
        // Each accepted header is appended, so repeated header lines all go with the request; the
        // text is kept as UTF-8 bytes.
        if (!kHeader.match(value).hasMatch()) return QStringLiteral("header is \"Name: value\", not \"%1\"").arg(value);
        s.headers.append(value.toUtf8());
    } else if (key == u"connections") {
        s.connections = value.toInt(&ok);
        if (!ok || s.connections < 1 || s.connections > 8) return QStringLiteral("connections is 1 to 8");
    } else if (key == u"requestsPerSecond") {
        s.requestsPerSecond = value.toDouble(&ok);
        // Written as a negated range so that a NaN, which fails every comparison, is refused as
        // well.
        if (!ok || !(s.requestsPerSecond >= 0.01 && s.requestsPerSecond <= 1000))
            return QStringLiteral("requestsPerSecond is a number from 0.01 to 1000");
    } else if (key == u"bulkDownload") {
        const auto flag = flagFrom(value);
        if (!flag) return QStringLiteral("bulkDownload is true or false");
        s.bulkDownload = *flag;
    } else if (key == u"cacheFolder") {
        if (!isCacheFolder(value))
            return QStringLiteral("cacheFolder is a folder below the cache, such as my-source, not \"%1\"").arg(value);
        s.cacheFolder = value;
    } else if (key == u"attribution") {
        s.attribution = value;
    } else {
        // Keys are matched exactly and case-sensitively, so "Layer" is an unknown key.
        return QStringLiteral("unknown key \"%1\"").arg(key);
    }
    return {};
}

} // namespace

// Returns the first source with exactly this name; parseSources leaves out every later section
// that repeats a name, so at most one can match.
const MapSource* TileSources::find(const QString& name) const {
    for (const MapSource& s : sources)
        if (s.name == name) return &s;
    return nullptr;
}

QString slotKey(TemplateSlot slot) {
    // Indexed by the enum's value, so this order has to stay the TemplateSlot order.
    static const char* const keys[] = {"primarySatelliteTemplate", "primaryMapTemplate",      "primaryHybridTemplate",
                                       "secondaryAerialTemplate",  "secondaryHybridTemplate", "secondaryRoadTemplate"};
    return QLatin1StringView(keys[static_cast<int>(slot)]);
}

SourceLayer slotLayer(TemplateSlot slot) {
    switch (slot) {
    case TemplateSlot::PrimarySatellite:
    case TemplateSlot::SecondaryAerial:
        return SourceLayer::Satellite;
    case TemplateSlot::PrimaryMap:
    case TemplateSlot::SecondaryRoad:
        return SourceLayer::Map;
    case TemplateSlot::PrimaryHybrid:
    case TemplateSlot::SecondaryHybrid:
        break;
    }
    // Both hybrid slots end here, because the hybrid layer is the overlay drawn over satellite
    // pictures.
    return SourceLayer::Overlay;
}

// The inverse of slotLayer, with the primary or secondary choice added: satellite gives
// PrimarySatellite or SecondaryAerial, and map gives PrimaryMap or SecondaryRoad.
TemplateSlot slotFor(SourceLayer layer, bool secondary) {
    using enum TemplateSlot;
    switch (layer) {
    case SourceLayer::Satellite:
        return secondary ? SecondaryAerial : PrimarySatellite;
    case SourceLayer::Map:
        return secondary ? SecondaryRoad : PrimaryMap;
    case SourceLayer::Overlay:
        break;
    }
    return secondary ? SecondaryHybrid : PrimaryHybrid;
}

QString layerName(SourceLayer layer) {
    switch (layer) {
    case SourceLayer::Satellite:
        return QStringLiteral("satellite");
    case SourceLayer::Map:
        return QStringLiteral("map");
    case SourceLayer::Overlay:
        break;
    }
    return QStringLiteral("overlay");
}

// Runs the same check as apply but words the fault through the language table; the detail (the
// unknown placeholder, or the text from an unclosed brace on) fills %1.
std::optional<QString> templateProblem(const QString& requestTemplate, const LanguageTable& language) {
    const geo::TemplateCheck check = geo::checkTemplate(requestTemplate);
    switch (check.fault) {
    case geo::TemplateFault::None:
        return std::nullopt;
    case geo::TemplateFault::UnknownPlaceholder:
        return language.languageText(kUnknownPlaceholder).arg(check.detail);
    case geo::TemplateFault::UnclosedBrace:
        return language.languageText(kUnclosedBrace).arg(check.detail);
    case geo::TemplateFault::NoTilePlaceholder:
        break;
    }
    return language.languageText(kNoTilePlaceholder);
}

QString sourcesPath(const QString& folder) {
    return folder + QStringLiteral("/Sources.ini");
}

void writeSourcesIfMissing(const QString& folder) {
    const QString path = sourcesPath(folder);
    // Writes only when the file is absent, so a Sources.ini the user has edited is never replaced.
    if (!QFile::exists(path)) writeFileAtomically(path, QByteArray(kExamples));
}

TileSources loadSources(const QString& folder) {
    // Read as UTF-8 up to kMaxSourcesBytes; when readSmallFile gives nothing, the result has
    // neither sources nor problems.
    const auto bytes = readSmallFile(sourcesPath(folder), kMaxSourcesBytes);
    return bytes ? parseSources(QString::fromUtf8(*bytes)) : TileSources{};
}

TileSources parseSources(const QString& text) {
    TileSources result;
    QList<Section> sections;
    auto problem = [&](int line, const QString& what) {
        result.problems.append(QStringLiteral("Sources.ini line %1: %2").arg(line).arg(what));
    };
    // Split on LF only; trimmed then removes a CR left by CR LF line ends, along with any
    // indentation.
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int number = i + 1;
        // Blank lines and lines starting with ";" or "#" are skipped, which keeps every line of
        // the shipped examples inactive.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // A header without the closing "]", or with only spaces inside, gets an empty name.
            const QString name = line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed() : QString();
            if (name.isEmpty()) {
                problem(number, QStringLiteral("a section is [Name]"));
                // The nameless section is still appended so that the key lines after it attach to
                // it rather than to the section before; being nameless, it is passed over at the
                // end without a second problem.
                sections.append({{}, number, QStringLiteral("no name")}); // its lines belong to no source
                continue;
            }
            Section section{{}, number, {}};
            section.source.name = name;
            // A repeated name gives a fault to the later section only, so the first one with that
            // name can still load.
            for (const Section& earlier : sections)
                if (earlier.source.name == name) section.fault = QStringLiteral("a second source named %1").arg(name);
            sections.append(section);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 refuses both a line with no "=" and one that starts with it, such as "=map"; key
        // and value are each trimmed below, so "layer = map" works.
        if (sections.isEmpty() || eq <= 0) {
            problem(number, sections.isEmpty() ? QStringLiteral("a line before the first [Name]")
                                               : QStringLiteral("a line is key=value"));
            continue;
        }
        Section& section = sections.last();
        const QString fault = apply(section.source, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        if (!fault.isEmpty()) {
            problem(number, fault);
            // Every bad line is reported, but only the first fault is kept as the reason in the
            // section's left-out message.
            if (section.fault.isEmpty()) section.fault = fault;
        }
    }
    for (Section& section : sections) {
        // A section whose lines were all accepted but which had no template line is refused here.
        if (section.fault.isEmpty() && section.source.requestTemplate.isEmpty())
            section.fault = QStringLiteral("no template");
        // Nameless sections were already reported at their header line.
        if (section.source.name.isEmpty()) continue;
        if (section.fault.isEmpty())
            result.sources.append(section.source);
        else
            problem(section.line, QStringLiteral("source %1 left out: %2").arg(section.source.name, section.fault));
    }
    return result;
}

} // namespace zelvano
