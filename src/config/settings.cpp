#include "config/settings.h"

#include <QDir>

namespace zelvano {

QString Settings::defaultCopyFolder() {
    return QDir::tempPath();
}

QString cacheRoot(const Settings& settings, const QString& programFolder) {
    // A folder that is ticked but not given is no folder: the cache stays in the program folder rather than
    // at the root of the file system.
    if (settings.useCacheFolder && !settings.cacheFolder.trimmed().isEmpty()) return settings.cacheFolder + u'/';
    return programFolder + QStringLiteral("/Cache/");
}

QString& templateSetting(Settings& s, int slot) {
    QString* all[] = {&s.primarySatelliteTemplate, &s.primaryMapTemplate,      &s.primaryHybridTemplate,
                      &s.secondaryAerialTemplate,  &s.secondaryHybridTemplate, &s.secondaryRoadTemplate};
    return *all[slot];
}

geo::RequestTemplates requestTemplates(const Settings& settings) {
    return {settings.primarySatelliteTemplate, settings.primaryMapTemplate,      settings.primaryHybridTemplate,
            settings.secondaryAerialTemplate,  settings.secondaryHybridTemplate, settings.secondaryRoadTemplate};
}

LayerChoice viewLayers(const Settings& settings) {
    return {settings.viewSatellite, settings.viewMap, settings.useSecondaryService};
}

LayerChoice jobLayers(const Settings& settings) {
    return {settings.jobSatellite, settings.jobMap, settings.useSecondaryService};
}

} // namespace zelvano
