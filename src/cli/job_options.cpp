/*
 * Turns the options shared by the job verbs into plain values and into fields of a job definition.
 * Each function reads one option from the parsed Options and, when the option is absent, falls
 * back on the stored Settings or ExtraSettings. Any bad value ends the verb with a UsageError
 * whose message names the accepted form. areaOption reads d.level, so the level must already be in
 * the definition when it is called.
 */
#include "cli/job_options.h"

#include "config/extra_settings.h"
#include "jobs/job_dialog_rules.h"

#include <algorithm>

namespace zelvano::cli {

// The stored job zoom index is one below the level, so index 4 gives level 5. A stored index
// outside the range is clamped into 1..24 rather than refused.
int levelOption(const Options& o, const Settings& s) {
    if (!o.values.contains(QStringLiteral("zoom"))) return std::clamp(s.jobZoomIndex + 1, 1, 24);
    bool ok = false;
    const int level = o.values[QStringLiteral("zoom")].toInt(&ok);
    // toInt fails on text such as "5a" or an empty value, and such text gets the same message as 0
    // or 25.
    if (!ok || level < 1 || level > 24) throw UsageError{QStringLiteral("--zoom takes a level from 1 to 24")};
    return level;
}

void levelRangeOption(const Options& o, const Settings& s, JobDefinition& d) {
    const QString value = o.values.value(QStringLiteral("zoom"));
    // An absent --zoom gives an empty value, whose dash index is -1, so it takes levelOption's
    // fallback to the settings.
    const qsizetype dash = value.indexOf(u'-');
    if (dash <= 0) { // "-5" is a level, and a wrong one
        d.level = levelOption(o, s);
        return;
    }
    bool okFrom = false, okTo = false;
    // For "3-12" the dash is at 1: left gives "3" and mid gives "12", so from is 3 and to is 12.
    // "5-5" is a range of one level.
    const int from = value.left(dash).toInt(&okFrom), to = value.mid(dash + 1).toInt(&okTo);
    // A second dash, as in "3-5-7", leaves "5-7" after the first dash, and toInt refuses it.
    if (!okFrom || !okTo || from < 1 || to > 24 || from > to)
        throw UsageError{QStringLiteral("--zoom takes a level from 1 to 24, or FROM-TO with FROM <= TO")};
    // A single level leaves lastLevel as the definition already had it; only a range sets it.
    d.level = from;
    d.lastLevel = to;
}

void areaOption(const Options& o, const Settings& s, JobDefinition& d) {
    // The stored selection is the fallback, and two corners both at (0,0) count as no selection at
    // all.
    geo::Position first{s.selectionTop, s.selectionLeft}, second{s.selectionBottom, s.selectionRight};
    if (o.values.contains(QStringLiteral("bbox"))) {
        const QStringList parts = o.values[QStringLiteral("bbox")].split(u',');
        std::optional<double> v[4];
        // The loop runs only when there are exactly four parts; otherwise v stays empty and the
        // check below refuses it.
        for (int i = 0; i < 4 && parts.size() == 4; ++i)
            v[i] = parseUserNumber(parts[i].trimmed());
        if (parts.size() != 4 || !v[0] || !v[1] || !v[2] || !v[3])
            throw UsageError{QStringLiteral("--bbox takes WEST,SOUTH,EAST,NORTH in decimal degrees")};
        // "10,40,20,50" passes: west 10 is below east 20, and south 40 is below north 50. A box
        // across the antimeridian, such as west 170 and east -170, is refused because west is not
        // below east.
        if (*v[0] < -180 || *v[2] > 180 || *v[0] >= *v[2] || *v[1] < -90 || *v[3] > 90 || *v[1] >= *v[3])
            throw UsageError{QStringLiteral("--bbox: WEST < EAST within -180..180 and SOUTH < NORTH within -90..90")};
        // The first corner takes north and west, the second south and east, each as latitude
        // followed by the east-positive longitude.
        first = geo::Position::fromEastLongitude(*v[3], *v[0]);
        second = geo::Position::fromEastLongitude(*v[1], *v[2]);
    } else if (first == geo::Position{0, 0} && second == geo::Position{0, 0}) {
        throw UsageError{QStringLiteral("no selection is stored in the settings; pass --bbox")};
    }
    // The corners are ordered for d.level, which is why the level option has to be applied first.
    const SelectionCorners corners = orderedCorners(d.level, first, second);
    d.topLeft = corners.topLeft;
    d.bottomRight = corners.bottomRight;
}

int connectionsOption(const Options& o, const ExtraSettings& extra) {
    // Zelvano.ini's value is already in 1..8 or is the default 2, because loading drops numbers
    // outside that range.
    if (!o.values.contains(QStringLiteral("connections"))) return extra.downloadConnections;
    bool ok = false;
    const int n = o.values[QStringLiteral("connections")].toInt(&ok);
    if (!ok || n < kMinDownloadConnections || n > kMaxDownloadConnections)
        throw UsageError{QStringLiteral("--connections takes a number from 1 to 8")};
    return n;
}

CalibrationFormats calibrationOption(const Options& o, const Settings& s) {
    // Brace initialisation fills CalibrationFormats in member order, so these four settings flags
    // must stay in that order.
    if (!o.values.contains(QStringLiteral("calib"))) return {s.calibOzi, s.calibMapInfo, s.calibArcGis, s.calibSeeYou};
    CalibrationFormats f;
    // The list is lower-cased first, so "OZI, World" turns on ozi and worldFile.
    const QString list = o.values[QStringLiteral("calib")].trimmed().toLower();
    // "none" returns the formats as constructed, before any name is set.
    if (list == QLatin1StringView("none")) return f;
    // An empty item, such as the one a trailing comma leaves in "ozi,", is not a known name and is
    // refused. A repeated name only sets its flag again.
    for (const QString& name : list.split(u',')) {
        const QString n = name.trimmed();
        if (n == QLatin1StringView("ozi"))
            f.ozi = true;
        else if (n == QLatin1StringView("mapinfo"))
            f.mapInfo = true;
        else if (n == QLatin1StringView("world"))
            f.worldFile = true;
        else if (n == QLatin1StringView("seeyou"))
            f.seeYou = true;
        else
            throw UsageError{QStringLiteral("--calib takes ozi,mapinfo,world,seeyou or none")};
    }
    return f;
}

} // namespace zelvano::cli
