/*
 * Turns the saved settings into the read-only snapshot that fetches use and answers questions
 * about it. For each of the six request templates, fetchSettingsFrom takes the tile source named
 * in the extra settings only when that source still has the slot's template and layer. slotsInUse
 * maps a layer choice to the templates sent, and connectionsAllowed and bulkForbidden check the
 * sources of only those templates. DownloadMeter adds up received bytes under its lock and pushes
 * the formatted total to an optional sink.
 */
#include "tiles/fetch_context.h"

#include "base/number_text.h"
#include "config/extra_settings.h"
#include "config/settings.h"

namespace zelvano {

const QString& templateOf(const geo::RequestTemplates& t, TemplateSlot slot) {
    // The array follows TemplateSlot order, and the slot's integer value indexes it, so the slot
    // must be one of the six values.
    const QString* all[] = {&t.satellite, &t.map, &t.hybrid, &t.secondaryAerial, &t.secondaryHybrid, &t.secondaryRoad};
    return *all[static_cast<int>(slot)];
}

FetchSettings fetchSettingsFrom(const Settings& s, const QString& programFolder, const ExtraSettings& extra,
                                const TileSources& sources) {
    FetchSettings f;
    f.templates = requestTemplates(s);
    f.layout.root = cacheRoot(s, programFolder);
    f.layout.singleFolder = s.singleFolderCache;
    int* offsets[] = {&f.templates.zoomOffsets.satellite,       &f.templates.zoomOffsets.map,
                      &f.templates.zoomOffsets.hybrid,          &f.templates.zoomOffsets.secondaryAerial,
                      &f.templates.zoomOffsets.secondaryHybrid, &f.templates.zoomOffsets.secondaryRoad};
    // The layout's folders are in the order satellite, map, hybrid, aerial, road, secondary hybrid.
    const int folderOf[] = {0, 1, 2, 3, 5, 4};
    // A slot whose named source is unknown, has another template or has another layer keeps an
    // empty sources entry, the zoom offset that requestTemplates set and the layout's default
    // folder.
    for (int i = 0; i < kTemplateSlotCount; ++i) {
        const MapSource* source = sources.find(extra.sourceNames[i]);
        if (!source || source->requestTemplate != templateOf(f.templates, TemplateSlot(i)) ||
            source->layer != slotLayer(TemplateSlot(i)))
            continue;
        f.sources[i] = *source;
        *offsets[i] = source->zoomOffset;
        // By folderOf, slot 4 (secondary hybrid) writes folder 5 and slot 5 (secondary road)
        // writes folder 4; an empty cacheFolder leaves the default.
        if (!source->cacheFolder.isEmpty()) f.layout.folders[folderOf[i]] = source->cacheFolder + u'/';
    }
    f.primaryMirrors = s.primaryMirrors;
    f.secondaryMirrors = s.secondaryMirrors;
    f.proxy = {s.useProxy, s.proxyHost, s.proxyPort, s.proxyUser, s.proxyPassword};
    f.autoGenerate = s.autoGenerate;
    f.autoGenerateReplace = s.autoGenerateReplace;
    f.autoGenerateQuality = s.autoGenerateQuality;
    return f;
}

// With the secondary service, both layers give only SecondaryHybrid. Without it, both give
// PrimarySatellite then PrimaryHybrid, and map alone gives PrimaryMap. No layer gives an empty
// list.
QList<TemplateSlot> slotsInUse(const LayerChoice& layers) {
    using enum TemplateSlot;
    QList<TemplateSlot> inUse;
    if (layers.secondary) {
        if (layers.satellite && layers.map) return {SecondaryHybrid};
        if (layers.satellite) inUse.append(SecondaryAerial);
        if (layers.map) inUse.append(SecondaryRoad);
        return inUse;
    }
    if (layers.satellite) inUse.append(PrimarySatellite);
    if (layers.satellite && layers.map) inUse.append(PrimaryHybrid);
    if (layers.map && !layers.satellite) inUse.append(PrimaryMap);
    return inUse;
}

int connectionsAllowed(const FetchSettings& settings, const LayerChoice& layers, int wanted) {
    // Only a positive limit lowers the count: wanted 8 with sources allowing 4 and 2 gives 2, and
    // with limits of 0 it stays 8.
    for (TemplateSlot slot : slotsInUse(layers))
        if (const auto& source = settings.source(slot); source && source->connections > 0)
            wanted = std::min(wanted, source->connections);
    return wanted;
}

const MapSource* bulkForbidden(const FetchSettings& settings, const LayerChoice& layers) {
    for (TemplateSlot slot : slotsInUse(layers))
        if (const auto& source = settings.source(slot); source && !source->bulkDownload) return &*source;
    return nullptr;
}

void DownloadMeter::add(qint64 bytes) {
    std::lock_guard lock(viewLock_);
    bytes_ += bytes;
    // The sink runs on the adding thread while viewLock_ is held, so it must not call back into
    // this meter.
    if (sink_) sink_(textFor(bytes_));
}

qint64 DownloadMeter::total() const {
    std::lock_guard lock(viewLock_);
    return bytes_;
}

QString DownloadMeter::statusText() const {
    return textFor(total());
}

QString DownloadMeter::textFor(qint64 bytes) const {
    // Bytes divided by 1048576 give MiB with three decimals, so 1572864 bytes shows as 1.500.
    return formatFixed(static_cast<double>(bytes) / 1048576, 3) + u' ' + language_.languageText(25);
}

void DownloadMeter::setStatusSink(std::function<void(const QString&)> sink) {
    std::lock_guard lock(viewLock_);
    sink_ = std::move(sink);
}

} // namespace zelvano
