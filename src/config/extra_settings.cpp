/*
 * Reads, changes and writes Zelvano.ini: the download connection count and, for each request
 * template slot, the name of the source chosen for it. Loading starts from the defaults and takes
 * a stored value only when it is valid. Setting by name refuses out-of-range numbers. Saving
 * writes every field and reports whether the file was written.
 */
#include "config/extra_settings.h"

#include <QSettings>

namespace zelvano {

QString extraSettingsPath(const QString& folder) {
    return folder + QStringLiteral("/Zelvano.ini");
}

ExtraSettings loadExtraSettings(const QString& folder) {
    ExtraSettings extra;
    const QSettings ini(extraSettingsPath(folder), QSettings::IniFormat);
    bool ok = false;
    // A missing key or a non-number fails toInt, and values such as 0 or 9 fail the range check;
    // either way the default of 2 stays.
    const int connections = ini.value(QStringLiteral("download/connections")).toInt(&ok);
    if (ok && connections >= kMinDownloadConnections && connections <= kMaxDownloadConnections)
        extra.downloadConnections = connections;
    for (int i = 0; i < kTemplateSlotCount; ++i)
        extra.sourceNames[i] = ini.value(QStringLiteral("sources/") + slotKey(TemplateSlot(i))).toString();
    return extra;
}

bool setExtraSettingByName(ExtraSettings& extra, const QString& name, const QString& value) {
    for (int i = 0; i < kTemplateSlotCount; ++i) {
        // A name is "source." followed by the slot key, and these names are checked before
        // downloadConnections.
        if (name == QStringLiteral("source.") + slotKey(TemplateSlot(i))) {
            extra.sourceNames[i] = value;
            return true;
        }
    }
    if (name != QLatin1StringView("downloadConnections")) return false;
    bool ok = false;
    const int n = value.toInt(&ok);
    // A refused value leaves the stored count unchanged.
    if (!ok || n < kMinDownloadConnections || n > kMaxDownloadConnections) return false;
    extra.downloadConnections = n;
    return true;
}

bool saveExtraSettings(const QString& folder, const ExtraSettings& extra) {
    QSettings ini(extraSettingsPath(folder), QSettings::IniFormat);
    ini.setValue(QStringLiteral("download/connections"), extra.downloadConnections);
    for (int i = 0; i < kTemplateSlotCount; ++i) {
        const QString key = QStringLiteral("sources/") + slotKey(TemplateSlot(i));
        // An empty name removes the key instead of storing an empty value, so the file holds only
        // the sources that were chosen.
        if (extra.sourceNames[i].isEmpty())
            ini.remove(key);
        else
            ini.setValue(key, extra.sourceNames[i]);
    }
    ini.sync(); // QSettings writes through a temporary file and renames it
    return ini.status() == QSettings::NoError;
}

} // namespace zelvano
