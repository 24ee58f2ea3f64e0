// What FetchTile needs besides the tile record: a snapshot of the settings it reads, and what the fetches
// of one run share: the language table, the downloaded-bytes meter under the view lock and the overlay
// cut-off of the view passes; the job's log in job mode. The snapshot is immutable once handed out, so the
// UI thread and worker threads read it without a lock.
#pragma once

#include "config/language_table.h"
#include "config/tile_sources.h"
#include "geo/tile_requests.h"
#include "tiles/http_client.h"
#include "tiles/request_pacer.h"
#include "tiles/tile_paths.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace zelvano {

struct Settings;
struct ExtraSettings;
struct LayerChoice;

struct FetchSettings {
    geo::RequestTemplates templates;
    CacheLayout layout;
    bool primaryMirrors = true;
    bool secondaryMirrors = false;
    ProxySettings proxy;
    HttpLimits limits;
    bool autoGenerate = true;
    bool autoGenerateReplace = false;
    int autoGenerateQuality = 70;
    // The tile source of each request template (in TemplateSlot order), where one was chosen and the
    // template is still the source's.
    std::array<std::optional<MapSource>, kTemplateSlotCount> sources;

    const std::optional<MapSource>& source(TemplateSlot slot) const { return sources[static_cast<int>(slot)]; }
};

// The template of the slot.
const QString& templateOf(const geo::RequestTemplates& templates, TemplateSlot slot);

// The settings as the fetches read them, with the tile source chosen for each template in Zelvano.ini
// (`extra`) taken from `sources`.
FetchSettings fetchSettingsFrom(const Settings& settings, const QString& programFolder, const ExtraSettings& extra,
                                const TileSources& sources);

// The templates a fetch of these layers sends: the satellite and hybrid ones for both layers, the
// secondary hybrid alone with the secondary service.
QList<TemplateSlot> slotsInUse(const LayerChoice& layers);
// The most connections the sources of these layers allow a job (`wanted` when none sets a limit).
int connectionsAllowed(const FetchSettings& settings, const LayerChoice& layers, int wanted);
// The first source of these layers that forbids bulk download, or nothing.
const MapSource* bulkForbidden(const FetchSettings& settings, const LayerChoice& layers);

// Bytes received from the network in this run, added under the view lock; each addition reports the
// status text ("1,234 Mb из интернета") to the sink, on the adding thread.
class DownloadMeter {
public:
    explicit DownloadMeter(const LanguageTable& language) : language_(language) {}

    void add(qint64 bytes);
    qint64 total() const;
    QString statusText() const;
    void setStatusSink(std::function<void(const QString&)> sink);

private:
    QString textFor(qint64 bytes) const;

    const LanguageTable& language_;
    mutable std::mutex viewLock_;
    qint64 bytes_ = 0; // 64 bits: a long session passes 2 GB
    std::function<void(const QString&)> sink_;
};

inline constexpr int kOverlayCutoffReset = -100;

// What the fetches of one run share, on every thread: held through shared_ptr, so a loader that outlives
// the window still finds it.
struct FetchShared {
    explicit FetchShared(std::shared_ptr<const LanguageTable> table) : language(std::move(table)), meter(*language) {}

    std::shared_ptr<const LanguageTable> language;
    DownloadMeter meter;
    std::atomic<int> overlayCutoff{kOverlayCutoffReset}; // reset by every view pass
    RequestPacer pacer;                                  // the sources' requests a second
};

struct FetchContext {
    std::shared_ptr<const FetchSettings> settings;
    std::shared_ptr<FetchShared> shared;
};

// The job side of a fetch in job mode.
class FetchJob {
public:
    virtual ~FetchJob() = default;
    virtual void AppendLog(const QString& line) = 0;
    // The map layer is not available at the job's level: the rest of the job fetches satellite tiles only.
    virtual void switchOffMapLayer() = 0;
};

} // namespace zelvano
