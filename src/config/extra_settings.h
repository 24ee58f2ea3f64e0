// Settings that the 98-line settings file has no line for, kept in Zelvano.ini (INI format) in the program
// folder so that ZLV2.ini stays as it is. Absent or out-of-range values read as their defaults. UI thread
// or a command-line verb.
#pragma once

#include "config/tile_sources.h"

#include <QString>

#include <array>

namespace zelvano {

inline constexpr int kMinDownloadConnections = 1;
inline constexpr int kMaxDownloadConnections = 8;

struct ExtraSettings {
    int downloadConnections = 2; // [download] connections: parallel fetches of a download job
    // [sources] <template setting>=NAME: the Sources.ini source each request template was chosen from
    std::array<QString, kTemplateSlotCount> sourceNames;

    bool operator==(const ExtraSettings&) const = default;
};

// Zelvano.ini in the program folder.
QString extraSettingsPath(const QString& programFolder);

ExtraSettings loadExtraSettings(const QString& programFolder);
// "downloadConnections" = a number from 1 to 8, or "source.<template setting>" = a source's name (empty:
// none); false for another name or value.
bool setExtraSettingByName(ExtraSettings& extra, const QString& name, const QString& value);
// False when the file could not be written.
bool saveExtraSettings(const QString& programFolder, const ExtraSettings& extra);

} // namespace zelvano
