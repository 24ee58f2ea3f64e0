// Tile sources: the servers a user names in Sources.ini in the program folder, one section a source,
// each with the request template and the limits it is used under. A source chosen for one of the six
// request templates writes its template there; its other lines (zoom offset, levels, headers, limits, its
// own cache folder) apply while that template stays as the source wrote it. UI thread or a command-line
// verb.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zelvano {

enum class SourceLayer { Satellite, Map, Overlay };

struct MapSource {
    QString name; // the section's name
    SourceLayer layer = SourceLayer::Satellite;
    QString requestTemplate;
    int minLevel = 0; // the levels the server serves, in its own count ({z})
    int maxLevel = 30;
    int zoomOffset = 0; // {z} = our level + zoomOffset; 0 for the usual servers, which count the 2 × 2 world as 1
    QList<QByteArray> headers;    // "Name: value", sent with every request
    int connections = 0;          // the most connections a job opens to it; 0: no limit of its own
    double requestsPerSecond = 0; // shared by a job's connections and the view loader; 0: no limit
    bool bulkDownload = true;     // false: jobs may not download from it (viewing still does)
    QString cacheFolder;          // below the cache root, instead of its layer's folder; empty: the layer's
    QString attribution;          // the credit its terms ask for

    bool servesLevel(int level) const { return level + zoomOffset >= minLevel && level + zoomOffset <= maxLevel; }
};

struct TileSources {
    QList<MapSource> sources;
    QStringList problems; // "Sources.ini line 7: …", one for each line or source left out

    const MapSource* find(const QString& name) const;
};

// The six request templates, in the order of RequestTemplates; the key of each is its setting's name.
enum class TemplateSlot {
    PrimarySatellite,
    PrimaryMap,
    PrimaryHybrid,
    SecondaryAerial,
    SecondaryHybrid,
    SecondaryRoad
};
inline constexpr int kTemplateSlotCount = 6;
QString slotKey(TemplateSlot slot); // "primarySatelliteTemplate" …
SourceLayer slotLayer(TemplateSlot slot);
// The template a layer's tiles are requested by, from the primary service or the secondary one.
TemplateSlot slotFor(SourceLayer layer, bool secondary);
// "satellite", "map", "overlay"
QString layerName(SourceLayer layer);

// Why a request template cannot be entered, in the language of the table; nothing when it can.
std::optional<QString> templateProblem(const QString& requestTemplate, const class LanguageTable& language);

// Sources.ini in the program folder.
QString sourcesPath(const QString& programFolder);
// A first start gets a Sources.ini of commented examples, so nothing is active until the user says so.
void writeSourcesIfMissing(const QString& programFolder);
// Reads Sources.ini; a missing file has no sources. A section with a fault is left out and named.
TileSources loadSources(const QString& programFolder);
TileSources parseSources(const QString& text);

} // namespace zelvano
