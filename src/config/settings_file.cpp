/*
 * Stores Settings as a fixed file of lines, one value per line, where a line's position alone says
 * what it holds. A single table of Line entries, built once, binds each position to a Settings
 * member through a function returning a reference, and says how that line's text maps to the
 * value. Loading walks the table in readingOrder, loading the language and checking the selection
 * between lines, and stops at the first absent line or bad decimal. Saving writes every line in
 * file order. The same table drives setSettingByName for range-checked edits by name, and
 * settingsAsJson.
 */
#include "config/settings_file.h"

#include "base/number_text.h"
#include "base/text_file.h"
#include "config/program_folder.h"

#include <QFileInfo>
#include <QJsonArray>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace zelvano {

namespace {

// Says how a line's text maps to its value. Written lines are only produced on saving and are
// skipped on reading.
enum class Kind { Flag, Integer, Text, CommaDecimal, PointDecimal, WorkModeFlag, DockSide, Mouse, Written };

// A plain function that returns a reference to one Settings member. Captureless lambdas from FIELD
// and the layoutField instances convert to it, so the table needs no member pointer per type.
template <class T> using Field = T& (*)(Settings&);

// What one line of the file holds and how it is read and written.
struct Line {
    Kind kind = Kind::Written;
    // Null for the work-mode, dock-side, tool-window layout and written lines, which
    // setSettingByName and settingsAsJson then pass over when matching by name.
    const char* name = nullptr; // the setting's name where the line holds a whole setting
    // Written when the flag is true; on reading, any other text, "-" included, means false.
    // Letters repeat across lines ("c", "M", "S") because lines are told apart by position only.
    const char* letter = "";    // a flag's letter
    Field<bool> flag = nullptr;
    Field<int> integer = nullptr;
    Field<QString> text = nullptr;
    Field<double> decimal = nullptr;
    Field<WorkMode> mode = nullptr;
    // Each WorkMode setting spans three lines, one per value; a line shows its letter when the
    // mode equals its value.
    WorkMode modeValue = WorkMode::CacheAndInternet;
    std::optional<int> malformed; // what a non-integer line gives where that is not the default
    // The values the program offers for the setting, which setSettingByName keeps to (the file is read as
    // it stands).
    struct Range {
        double min;
        double max;
        int step = 0; // integers: only multiples of it; 0: any
    };
    std::optional<Range> range;
    // The tool window index, for dock-side lines.
    int window = 0;
    QString (*written)(const Settings&) = nullptr; // lines that are written but ignored on reading
};

Line makeLine(Kind kind, const char* name = nullptr) {
    Line l;
    l.kind = kind;
    l.name = name;
    return l;
}
Line flag(const char* name, const char* letter, Field<bool> f) {
    Line l = makeLine(Kind::Flag, name);
    l.letter = letter;
    l.flag = f;
    return l;
}
Line integer(const char* name, Field<int> f, std::optional<int> malformed = {}) {
    Line l = makeLine(Kind::Integer, name);
    l.integer = f;
    l.malformed = malformed;
    return l;
}
// This overload leaves malformed unset, so a non-integer line gives the Settings default. The
// range binds only setSettingByName.
Line integer(const char* name, Field<int> f, double min, double max, int step = 0) {
    Line l = integer(name, f);
    l.range = Line::Range{min, max, step};
    return l;
}
Line text(const char* name, Field<QString> f) {
    Line l = makeLine(Kind::Text, name);
    l.text = f;
    return l;
}
// The range is symmetric: a limit of 90 allows -90 to 90.
Line decimal(Kind kind, const char* name, Field<double> f, double limit) {
    Line l = makeLine(kind, name);
    l.decimal = f;
    l.range = Line::Range{-limit, limit};
    return l;
}
Line workModeFlag(Field<WorkMode> f, WorkMode value, const char* letter) {
    Line l = makeLine(Kind::WorkModeFlag);
    l.letter = letter;
    l.mode = f;
    l.modeValue = value;
    return l;
}
Line dockSide(int window) {
    Line l = makeLine(Kind::DockSide);
    l.window = window;
    return l;
}
Line written(QString (*fn)(const Settings&)) {
    Line l = makeLine(Kind::Written);
    l.written = fn;
    return l;
}

// Gives a separate function per window and member, so each fits Field<T> without captured state.
template <int W, auto Member> auto& layoutField(Settings& s) {
    return s.toolWindowLayout[W].*Member;
}

// Lines 30-36, 37-44 or 45-52: one tool window's stored place.
template <int W> void appendLayout(std::vector<Line>& lines) {
    lines.push_back(integer(nullptr, &layoutField<W, &ToolWindowLayout::dockPos>, 0));
    lines.push_back(integer(nullptr, &layoutField<W, &ToolWindowLayout::dockRow>, 0));
    lines.push_back(integer(nullptr, &layoutField<W, &ToolWindowLayout::floatLeft>, 0));
    lines.push_back(integer(nullptr, &layoutField<W, &ToolWindowLayout::floatTop>, 0));
    lines.push_back(flag(nullptr, "v", &layoutField<W, &ToolWindowLayout::vertical>));
    lines.push_back(flag(nullptr, "f", &layoutField<W, &ToolWindowLayout::floating>));
    // Window 0 has no visible line, so it takes 7 lines against 8 for windows 1 and 2. This is why
    // the blocks are 30-36, 37-44 and 45-52.
    if (W > 0) lines.push_back(flag(nullptr, "V", &layoutField<W, &ToolWindowLayout::visible>));
    lines.push_back(dockSide(W));
}

// A captureless lambda, so it converts to a Field pointer.
#define FIELD(type, member) [](Settings& s) -> type& { return s.member; }

std::vector<Line> makeLines() {
    using enum WorkMode;
    std::vector<Line> l;
    l.push_back(text("primarySatelliteTemplate", FIELD(QString, primarySatelliteTemplate))); // 0
    l.push_back(workModeFlag(FIELD(WorkMode, workMode), CacheOnly, "c"));                    // 1
    l.push_back(workModeFlag(FIELD(WorkMode, workMode), InternetOnly, "i"));                 // 2
    l.push_back(workModeFlag(FIELD(WorkMode, workMode), CacheAndInternet, "ci"));            // 3
    l.push_back(flag("showTimerDialog", "t", FIELD(bool, showTimerDialog)));                 // 4
    l.push_back(flag("useProxy", "p", FIELD(bool, useProxy)));                               // 5
    l.push_back(text("proxyHost", FIELD(QString, proxyHost)));                               // 6
    l.push_back(text("proxyPort", FIELD(QString, proxyPort)));                               // 7
    l.push_back(text("proxyUser", FIELD(QString, proxyUser)));                               // 8
    l.push_back(text("proxyPassword", FIELD(QString, proxyPassword)));                       // 9
    l.push_back(written([](const Settings& s) {                                              // 10
        return QString::number(1 + s.primarySatelliteTemplate.lastIndexOf(u'=') + 1);
    }));
    l.push_back(integer("searchLatHemisphere", FIELD(int, searchLatHemisphere), 0, 1));              // 11
    l.push_back(integer("searchLonHemisphere", FIELD(int, searchLonHemisphere), 0, 1));              // 12
    l.push_back(written([](const Settings&) { return QStringLiteral("-"); }));                       // 13
    l.push_back(integer("searchZoomIndex", FIELD(int, searchZoomIndex), 0, 23));                     // 14
    l.push_back(written([](const Settings& s) { return QString::number(s.windowHeight); }));         // 15
    l.push_back(written([](const Settings& s) { return QString::number(s.windowWidth); }));          // 16
    l.push_back(integer("panelJpegIndex", FIELD(int, panelJpegIndex), 0, 9));                        // 17
    l.push_back(written([](const Settings& s) { return QString::number(s.windowTop); }));            // 18
    l.push_back(integer("retryCount", FIELD(int, retryCount), 1, 10));                               // 19
    l.push_back(integer("writeErrorLimit", FIELD(int, writeErrorLimit), 1, 50));                     // 20
    l.push_back(integer("fetchErrorLimit", FIELD(int, fetchErrorLimit), 1, 100));                    // 21
    l.push_back(integer("badFileErrorLimit", FIELD(int, badFileErrorLimit), 1, 200));                // 22
    l.push_back(text("cacheFolder", FIELD(QString, cacheFolder)));                                   // 23
    l.push_back(flag("useCacheFolder", "c", FIELD(bool, useCacheFolder)));                           // 24
    l.push_back(integer("retryInterval", FIELD(int, retryInterval), 1, 60));                         // 25
    l.push_back(decimal(Kind::CommaDecimal, "viewLatitude", FIELD(double, viewLatitude), 90));       // 26
    l.push_back(decimal(Kind::CommaDecimal, "viewLongitude", FIELD(double, viewLongitude), 180));    // 27
    l.push_back(integer("viewZoom", FIELD(int, viewZoom), 1, 24));                                   // 28
    l.push_back(flag("errorControl", "e", FIELD(bool, errorControl)));                               // 29
    appendLayout<0>(l);                                                                              // 30-36
    appendLayout<1>(l);                                                                              // 37-44
    appendLayout<2>(l);                                                                              // 45-52
    l.push_back(integer("windowHeight", FIELD(int, windowHeight), 480));                             // 53
    l.push_back(integer("windowWidth", FIELD(int, windowWidth), 640));                               // 54
    l.push_back(integer("windowTop", FIELD(int, windowTop), 0));                                     // 55
    l.push_back(integer("windowLeft", FIELD(int, windowLeft), 0));                                   // 56
    l.push_back(integer("jobZoomIndex", FIELD(int, jobZoomIndex), 0, 23));                           // 57
    l.push_back(flag("autoGenerate", "g", FIELD(bool, autoGenerate)));                               // 58
    l.push_back(flag("autoGenerateReplace", "G", FIELD(bool, autoGenerateReplace)));                 // 59
    l.push_back(flag("useExtraCaches", "z", FIELD(bool, useExtraCaches)));                           // 60
    l.push_back(flag("showLogAuto", "l", FIELD(bool, showLogAuto)));                                 // 61
    l.push_back(flag("calibMapInfo", "M", FIELD(bool, calibMapInfo)));                               // 62
    l.push_back(flag("calibOzi", "O", FIELD(bool, calibOzi)));                                       // 63
    l.push_back(makeLine(Kind::Mouse, "mouseMode"));                                                 // 64
    l.push_back(integer("autoGenerateQuality", FIELD(int, autoGenerateQuality), 10, 100, 10));       // 65
    l.push_back(flag("stitchAddCoords", "K", FIELD(bool, stitchAddCoords)));                         // 66
    l.push_back(integer("stitchPieceWidth", FIELD(int, stitchPieceWidth), 1, INT_MAX));              // 67
    l.push_back(integer("stitchPieceHeight", FIELD(int, stitchPieceHeight), 1, INT_MAX));            // 68
    l.push_back(text("copyFolder", FIELD(QString, copyFolder)));                                     // 69
    l.push_back(flag("generateReplace", "g", FIELD(bool, generateReplace)));                         // 70
    l.push_back(workModeFlag(FIELD(WorkMode, jobWorkMode), CacheOnly, "c"));                         // 71
    l.push_back(workModeFlag(FIELD(WorkMode, jobWorkMode), InternetOnly, "i"));                      // 72
    l.push_back(workModeFlag(FIELD(WorkMode, jobWorkMode), CacheAndInternet, "ci"));                 // 73
    l.push_back(integer("jobJpegQuality", FIELD(int, jobJpegQuality), 10, 100, 10));                 // 74
    l.push_back(flag("stitchSplit", "D", FIELD(bool, stitchSplit)));                                 // 75
    l.push_back(flag("copyCalibrationOnly", "N", FIELD(bool, copyCalibrationOnly)));                 // 76
    l.push_back(flag("primaryMirrors", "Q", FIELD(bool, primaryMirrors)));                           // 77
    l.push_back(flag("singleFolderCache", "O", FIELD(bool, singleFolderCache)));                     // 78
    l.push_back(text("primaryMapTemplate", FIELD(QString, primaryMapTemplate)));                     // 79
    l.push_back(text("primaryHybridTemplate", FIELD(QString, primaryHybridTemplate)));               // 80
    l.push_back(flag("viewMap", "M", FIELD(bool, viewMap)));                                         // 81
    l.push_back(flag("viewSatellite", "S", FIELD(bool, viewSatellite)));                             // 82
    l.push_back(flag("jobMap", "M", FIELD(bool, jobMap)));                                           // 83
    l.push_back(flag("jobSatellite", "S", FIELD(bool, jobSatellite)));                               // 84
    l.push_back(flag("calibArcGis", "A", FIELD(bool, calibArcGis)));                                 // 85
    l.push_back(text("languageFile", FIELD(QString, languageFile)));                                 // 86
    l.push_back(written([](const Settings&) { return QStringLiteral(" "); }));                       // 87
    l.push_back(flag("calibSeeYou", "S", FIELD(bool, calibSeeYou)));                                 // 88
    l.push_back(decimal(Kind::PointDecimal, "selectionTop", FIELD(double, selectionTop), 90));       // 89
    l.push_back(decimal(Kind::PointDecimal, "selectionLeft", FIELD(double, selectionLeft), 180));    // 90
    l.push_back(decimal(Kind::PointDecimal, "selectionBottom", FIELD(double, selectionBottom), 90)); // 91
    l.push_back(decimal(Kind::PointDecimal, "selectionRight", FIELD(double, selectionRight), 180));  // 92
    l.push_back(text("secondaryAerialTemplate", FIELD(QString, secondaryAerialTemplate)));           // 93
    l.push_back(text("secondaryHybridTemplate", FIELD(QString, secondaryHybridTemplate)));           // 94
    l.push_back(text("secondaryRoadTemplate", FIELD(QString, secondaryRoadTemplate)));               // 95
    l.push_back(flag("useSecondaryService", "L", FIELD(bool, useSecondaryService)));                 // 96
    l.push_back(flag("secondaryMirrors", "M", FIELD(bool, secondaryMirrors)));                       // 97
    return l;
}

#undef FIELD

const std::vector<Line>& lineTable() {
    static const std::vector<Line> table = [] {
        auto lines = makeLines();
        Q_ASSERT(lines.size() == kSettingsLineCount);
        return lines;
    }();
    return table;
}

// Markers in the reading order for the two steps that are not lines.
constexpr int kLoadLanguage = -1;
// Negative, so they can never clash with a line index.
constexpr int kRestoreSelection = -2;

// The order in which the lines are read; a line is taken only when every one before it was.
const std::vector<int>& readingOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> o = {0, 4, 5, 6, 7, 8, 9, 11, 12, 14, 53, 54, 17, 55};
        for (int n = 19; n <= 52; ++n)
            o.push_back(n);
        for (int n = 56; n <= 86; ++n)
            o.push_back(n);
        o.insert(o.end(), {kLoadLanguage, 87, 88, 89, 90, 91, 92, kRestoreSelection, 1, 2, 3, 93, 94, 95, 96, 97});
        return o;
    }();
    return order;
}

// Builds a fresh default Settings on each call, only to read one member's default.
int defaultOf(Field<int> field) {
    Settings defaults;
    return field(defaults);
}

// Applies one line; false for a decimal line that is not a number in its form.
bool applyLine(const Line& line, const QString& value, Settings& s) {
    switch (line.kind) {
    case Kind::Flag:
        line.flag(s) = value == QLatin1String(line.letter);
        return true;
    case Kind::Integer:
        if (const auto v = parseInt32(value))
            line.integer(s) = *v;
        else
            line.integer(s) = line.malformed ? *line.malformed : defaultOf(line.integer);
        return true;
    case Kind::Text:
        line.text(s) = value;
        return true;
    case Kind::CommaDecimal:
    case Kind::PointDecimal: {
        const auto v = parseDecimal(value, line.kind == Kind::CommaDecimal ? u',' : u'.');
        if (!v) return false;
        line.decimal(s) = *v;
        return true;
    }
    case Kind::WorkModeFlag:
        if (value == QLatin1String(line.letter)) line.mode(s) = line.modeValue;
        return true;
    case Kind::DockSide: {
        const bool known = value.size() == 1 && value[0] >= u'1' && value[0] <= u'4';
        // "-", which is written for a floating window, reads back as kLeftDock, as does any other
        // text outside "1" to "4"; "3" gives 3.
        s.toolWindowLayout[line.window].dockSide = known ? value[0].unicode() - u'0' : kLeftDock;
        return true;
    }
    case Kind::Mouse:
        // Only "S" gives Wheel; any other text, an empty line included, gives Click.
        s.mouseMode = value == QLatin1String("S") ? MouseMode::Wheel : MouseMode::Click;
        return true;
    case Kind::Written:
        return true;
    }
    return true;
}

// A decimal as it loads back: not a number becomes 0, and a value that rounds beyond the largest double
// (which the next load would refuse, and with it every line after) is brought just inside.
QString decimalText(double value, int precision, QChar separator) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    QString text = formatGeneral(value, precision, separator);
    // Each pass shrinks the magnitude by a factor of 1 - 1e-9 and formats again, until the text
    // parses in the same form.
    while (!parseDecimal(text, separator)) {
        value *= 1 - 1e-9;
        text = formatGeneral(value, precision, separator);
    }
    return text;
}

QString lineText(const Line& line, Settings& s) {
    switch (line.kind) {
    case Kind::Flag:
        // False is written as "-", which reads back as false because only the letter means true.
        return line.flag(s) ? QLatin1String(line.letter) : QStringLiteral("-");
    case Kind::Integer:
        return QString::number(line.integer(s));
    case Kind::Text: {
        // A line break inside a text would shift every line after it.
        QString t = line.text(s);
        t.replace(u'\r', u' ').replace(u'\n', u' ');
        return t;
    }
    case Kind::CommaDecimal:
        // The view position is written with precision 15 and a comma, and the selection with
        // precision 10 and a point, each in the form its reading expects.
        return decimalText(line.decimal(s), 15, u',');
    case Kind::PointDecimal:
        return decimalText(line.decimal(s), 10, u'.');
    case Kind::WorkModeFlag:
        return line.mode(s) == line.modeValue ? QLatin1String(line.letter) : QStringLiteral("-");
    case Kind::DockSide: {
        const ToolWindowLayout& w = s.toolWindowLayout[line.window];
        // A floating window's side is written as "-", so on reload its dockSide becomes kLeftDock.
        return w.floating ? QStringLiteral("-") : QString::number(w.dockSide);
    }
    case Kind::Mouse:
        return s.mouseMode == MouseMode::Wheel ? QStringLiteral("S") : QStringLiteral("C");
    case Kind::Written:
        return line.written(s);
    }
    return {};
}

QString workModeName(WorkMode mode) {
    switch (mode) {
    case WorkMode::CacheOnly:
        return QStringLiteral("cacheOnly");
    case WorkMode::InternetOnly:
        return QStringLiteral("internetOnly");
    case WorkMode::CacheAndInternet:
        return QStringLiteral("cacheAndInternet");
    }
    return {};
}

} // namespace

SettingsLoadResult applySettingsLines(Settings& settings, const QStringList* lines, LanguageTable& language,
                                      const QString& programFolder) {
    SettingsLoadResult result;
    // Null lines mean no readable file, and settings stay as given.
    result.fileRead = lines != nullptr;
    bool languageLoaded = false;
    if (lines) {
        const auto& table = lineTable();
        for (const int step : readingOrder()) {
            if (step == kLoadLanguage) {
                language.loadLanguage(programFolder, settings.languageFile);
                languageLoaded = true;
            } else if (step == kRestoreSelection) {
                result.selectionPresent = settings.selectionTop != settings.selectionBottom &&
                                          settings.selectionLeft != settings.selectionRight &&
                                          settings.toolWindowLayout[2].visible;
            } else if (step >= lines->size() || !applyLine(table[step], lines->at(step), settings)) {
                result.stoppedAtLine = step;
                break;
            }
        }
    }
    if (!lines || result.stoppedAtLine || !languageLoaded) language.loadLanguage(programFolder, settings.languageFile);
    return result;
}

SettingsLoadResult loadSettings(Settings& settings, LanguageTable& language, const QString& programFolder) {
    // A first start speaks the system's language; a settings file keeps its choice.
    if (!QFileInfo::exists(settingsFilePath(programFolder))) settings.languageFile = systemLanguageFile();
    const auto lines = readTextLines(settingsFilePath(programFolder));
    return applySettingsLines(settings, lines ? &*lines : nullptr, language, programFolder);
}

QStringList settingsLines(const Settings& settings) {
    // A copy is needed because lineText reaches members through Field functions that take a
    // non-const Settings.
    Settings s = settings;
    QStringList out;
    for (const Line& line : lineTable())
        out.append(lineText(line, s));
    return out;
}

bool saveSettings(const Settings& settings, const QString& programFolder) {
    // Returns whether writeTextLines succeeded. Lines are written in file order, written lines
    // included.
    return writeTextLines(settingsFilePath(programFolder), settingsLines(settings));
}

namespace {

// "toolWindowLayout.N.field", as the JSON form names them: N 0 to 2; "visible" of windows 1 and 2 only.
bool setToolWindowField(Settings& settings, const QString& name, const QString& value) {
    // For example, "toolWindowLayout.0.visible" fails because window 0 stores no visible flag, and
    // "toolWindowLayout.1.dockSide" with "5" fails the 1 to 4 range.
    const QStringList parts = name.split(u'.');
    if (parts.size() != 3 || parts[0] != u"toolWindowLayout") return false;
    const auto w = parseInt32(parts[1]);
    if (!w || *w < 0 || *w >= kToolWindowCount) return false;
    ToolWindowLayout& t = settings.toolWindowLayout[*w];
    const QString& field = parts[2];
    if (field == u"vertical" || field == u"floating" || (field == u"visible" && *w > 0)) {
        if (value != u"true" && value != u"false") return false;
        (field == u"vertical" ? t.vertical : field == u"floating" ? t.floating : t.visible) = value == u"true";
        return true;
    }
    int* number = field == u"dockPos"     ? &t.dockPos
                  : field == u"dockRow"   ? &t.dockRow
                  : field == u"floatLeft" ? &t.floatLeft
                  : field == u"floatTop"  ? &t.floatTop
                  : field == u"dockSide"  ? &t.dockSide
                                          : nullptr;
    const auto v = parseInt32(value);
    // A name that matched no field leaves number null and fails here.
    if (!number || !v || (number == &t.dockSide && (*v < kLeftDock || *v > kRightDock))) return false;
    *number = *v;
    return true;
}

} // namespace

namespace {

// Lines without a range accept anything. A step needs v to be an exact multiple: 70 passes step
// 10, 75 fails.
bool within(const Line& line, double v) {
    if (!line.range) return true;
    return v >= line.range->min && v <= line.range->max &&
           (line.range->step == 0 || std::fmod(v, line.range->step) == 0);
}

} // namespace

std::optional<QString> settingRangeText(const QString& name) {
    for (const Line& line : lineTable()) {
        // Only named lines with a range have range text; unknown names and unranged lines give
        // nullopt.
        if (!line.name || name != QLatin1String(line.name) || !line.range) continue;
        const Line::Range& r = *line.range;
        // The piece-size lines, whose top is INT_MAX, read "at least 1".
        if (r.max == INT_MAX) return QStringLiteral("at least %1").arg(r.min);
        QString text = QStringLiteral("%1 to %2").arg(r.min).arg(r.max);
        // For example, autoGenerateQuality gives "10 to 100 in steps of 10".
        if (r.step) text += QStringLiteral(" in steps of %1").arg(r.step);
        return text;
    }
    return std::nullopt;
}

bool setSettingByName(Settings& settings, const QString& name, const QString& value) {
    // These names have no Line of their own, so they are matched before the table.
    if (name.startsWith(u"toolWindowLayout.")) return setToolWindowField(settings, name, value);
    if (name == QLatin1String("workMode") || name == QLatin1String("jobWorkMode")) {
        WorkMode& mode = name == QLatin1String("workMode") ? settings.workMode : settings.jobWorkMode;
        // Values must be the JSON names "cacheOnly", "internetOnly" or "cacheAndInternet", as
        // workModeName spells them.
        for (const WorkMode m : {WorkMode::CacheOnly, WorkMode::InternetOnly, WorkMode::CacheAndInternet}) {
            if (workModeName(m) == value) {
                mode = m;
                return true;
            }
        }
        return false;
    }
    for (const Line& line : lineTable()) {
        if (!line.name || name != QLatin1String(line.name)) continue;
        switch (line.kind) {
        case Kind::Flag:
            if (value != QLatin1String("true") && value != QLatin1String("false")) return false;
            line.flag(settings) = value == QLatin1String("true");
            return true;
        case Kind::Integer:
            // Unlike reading the file, a value outside the range is refused here, and the setting
            // is left unchanged.
            if (const auto v = parseInt32(value); v && within(line, *v)) {
                line.integer(settings) = *v;
                return true;
            }
            return false;
        case Kind::Text:
            line.text(settings) = value;
            return true;
        case Kind::CommaDecimal:
        case Kind::PointDecimal:
            // The separator is always a point here, whatever separator the line uses in the file.
            if (const auto v = parseDecimal(value, u'.'); v && within(line, *v)) {
                line.decimal(settings) = *v;
                return true;
            }
            return false;
        case Kind::Mouse:
            if (value != QLatin1String("S") && value != QLatin1String("C")) return false;
            settings.mouseMode = value == QLatin1String("S") ? MouseMode::Wheel : MouseMode::Click;
            return true;
        default:
            return false;
        }
    }
    return false;
}

QJsonObject settingsAsJson(const Settings& settings, Secrets secrets) {
    Settings s = settings;
    // An empty password stays empty, so the JSON still shows whether one is set.
    if (secrets == Secrets::Masked && !s.proxyPassword.isEmpty()) s.proxyPassword = QStringLiteral("********");
    QJsonObject json;
    for (const Line& line : lineTable()) {
        if (!line.name) continue;
        const QString name = QLatin1String(line.name);
        switch (line.kind) {
        case Kind::Flag:
            json[name] = line.flag(s);
            break;
        case Kind::Integer:
            json[name] = line.integer(s);
            break;
        case Kind::Text:
            json[name] = line.text(s);
            break;
        case Kind::CommaDecimal:
        case Kind::PointDecimal:
            json[name] = line.decimal(s);
            break;
        case Kind::Mouse:
            // The mouse mode appears as its file letter, "S" or "C".
            json[name] = lineText(line, s);
            break;
        default:
            break;
        }
    }
    json[QStringLiteral("workMode")] = workModeName(s.workMode);
    json[QStringLiteral("jobWorkMode")] = workModeName(s.jobWorkMode);
    QJsonArray layout;
    for (int w = 0; w < kToolWindowCount; ++w) {
        const ToolWindowLayout& t = s.toolWindowLayout[w];
        QJsonObject o{{QStringLiteral("dockPos"), t.dockPos},     {QStringLiteral("dockRow"), t.dockRow},
                      {QStringLiteral("floatLeft"), t.floatLeft}, {QStringLiteral("floatTop"), t.floatTop},
                      {QStringLiteral("vertical"), t.vertical},   {QStringLiteral("floating"), t.floating},
                      {QStringLiteral("dockSide"), t.dockSide}};
        // Window 0 gets no visible key, as in the file and in setToolWindowField.
        if (w > 0) o[QStringLiteral("visible")] = t.visible;
        layout.append(o);
    }
    json[QStringLiteral("toolWindowLayout")] = layout;
    return json;
}

} // namespace zelvano
