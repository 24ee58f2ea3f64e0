/*
 * Turns a verb's arguments into Options and the Options into the values the verbs run with.
 * parseOptions sorts each "--name" argument into a flag, a single value or a repeated value, and
 * reports the first problem through `error`. The other functions read those Options and throw
 * UsageError when a value is missing or out of range. loadProgramState(options) loads the program
 * folder's state and then rewrites request templates, job layers and the secondary switch for each
 * --source, so a verb that accepts --source has to load its state through that overload.
 */
#include "cli/arguments.h"

#include "base/number_text.h"
#include "config/program_folder.h"
#include "geo/tile_math.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdio>

namespace zelvano::cli {

std::optional<Options> parseOptions(const QStringList& args, const QStringList& valueOptions,
                                    const QStringList& flagOptions, QString& error,
                                    const QStringList& repeatedOptions) {
    Options options;
    // Every argument has to begin with "--"; when a value follows its option as a separate
    // argument, the loop consumes it in the same pass by advancing i.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1StringView("--"))) {
            error = QStringLiteral("unexpected argument \"%1\"").arg(arg);
            return std::nullopt;
        }
        const qsizetype eq = arg.indexOf(u'=');
        // With "--zoom=5", eq is 6 and mid(2, 4) gives "zoom"; without '=', the length is -1 and
        // the name is everything after the dashes.
        const QString name = arg.mid(2, eq < 0 ? -1 : eq - 2);
        // A flag never takes "=value": "--replace=1" falls through to the value check and, unless
        // "replace" is also a value option, is reported as unknown.
        if (flagOptions.contains(name) && eq < 0) {
            options.flags.insert(name);
        } else if (valueOptions.contains(name) || repeatedOptions.contains(name)) {
            QString value;
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = QStringLiteral("option --%1 needs a value").arg(name);
                return std::nullopt;
            }
            // Repeated options accumulate every value in the multimap; a plain value option given
            // twice keeps only the last value.
            if (repeatedOptions.contains(name))
                options.repeated.insert(name, value);
            else
                options.values[name] = value;
        } else {
            error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return std::nullopt;
        }
    }
    return options;
}

// The period reading is tried first, and the comma reading only when the period reading yields
// nothing; a parsed infinity or NaN is refused.
std::optional<double> parseUserNumber(const QString& text) {
    auto value = parseDecimal(text, u'.');
    if (!value) value = parseDecimal(text, u',');
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

ProgramState loadProgramState() {
    return ProgramState::load(programFolder());
}

ProgramState loadProgramState(const Options& o) {
    ProgramState state = loadProgramState();
    const QStringList names = o.repeated.values(QStringLiteral("source"));
    if (names.isEmpty()) return state;
    Settings& s = state.settings;
    // The secondary choice is written back into the settings below, so fetch settings built from
    // this state later use the same service.
    const bool secondary = o.flags.contains(QStringLiteral("secondary")) || s.useSecondaryService;
    bool satellite = false, map = false;
    for (const QString& name : names) {
        const MapSource* source = state.sources.find(name);
        if (!source) {
            QString why = QStringLiteral("--source %1: Sources.ini has no such source").arg(name);
            // The usage error lists each problem reported for Sources.ini, one per line, after the
            // unknown name.
            for (const QString& problem : state.sources.problems)
                why += u'\n' + problem;
            throw UsageError{why};
        }
        const TemplateSlot slot = slotFor(source->layer, secondary);
        // Each source overwrites the template of its slot, so with two sources of the same layer
        // the later one in the list wins.
        templateSetting(s, static_cast<int>(slot)) = source->requestTemplate;
        state.extra.sourceNames[static_cast<int>(slot)] = source->name;
        // A source whose layer is neither Map nor Satellite sets both flags.
        satellite = satellite || source->layer != SourceLayer::Map;
        map = map || source->layer != SourceLayer::Satellite;
    }
    // The job layers follow the sources (an overlay is drawn over satellite pictures); --layers still rules.
    s.jobSatellite = satellite;
    s.jobMap = map;
    s.useSecondaryService = secondary;
    return state;
}

void printJson(const QJsonObject& json) {
    const QByteArray out = QJsonDocument(json).toJson(QJsonDocument::Indented);
    // The bytes go out unchanged through fwrite; any trailing newline comes only from toJson.
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

namespace {

// The range is symmetric: with limit 180, "--lon 181" or "--lon -180.5" throws, while "180"
// passes.
double requiredNumber(const Options& options, const QString& name, double limit) {
    if (!options.values.contains(name)) throw UsageError{QStringLiteral("missing option --%1").arg(name)};
    const auto value = parseUserNumber(options.values[name]);
    if (!value) throw UsageError{QStringLiteral("--%1: \"%2\" is not a number").arg(name, options.values[name])};
    if (*value < -limit || *value > limit)
        throw UsageError{QStringLiteral("--%1 must lie between -%2 and %2").arg(name, QString::number(limit))};
    return *value;
}

} // namespace

ZoomAndPosition requiredPosition(const Options& options) {
    if (!options.values.contains(QStringLiteral("zoom"))) throw UsageError{QStringLiteral("missing option --zoom")};
    const auto zoom = parseInt32(options.values[QStringLiteral("zoom")]);
    // The zoom has to parse as a whole 32-bit number and lie within kMinLevel to kMaxLevel
    // inclusive.
    if (!zoom || *zoom < geo::kMinLevel || *zoom > geo::kMaxLevel)
        throw UsageError{
            QStringLiteral("--zoom must be a whole number from %1 to %2").arg(geo::kMinLevel).arg(geo::kMaxLevel)};
    const double lat = requiredNumber(options, QStringLiteral("lat"), geo::kLatitudeLimit);
    const double lon = requiredNumber(options, QStringLiteral("lon"), 180);
    // The user's east-positive longitude is handed to fromEastLongitude rather than stored
    // directly in the Position.
    return {*zoom, geo::Position::fromEastLongitude(lat, lon)};
}

LayerChoice layersOption(const Options& o, const Settings& s) {
    LayerChoice layers = jobLayers(s);
    // --secondary can only switch the secondary service on; it never turns off a secondary choice
    // that comes from the settings.
    if (o.flags.contains(QStringLiteral("secondary"))) layers.secondary = true;
    if (!o.values.contains(QStringLiteral("layers"))) return layers;
    const QString v = o.values[QStringLiteral("layers")];
    // --layers replaces both layer flags together; any word other than sat, map or both is a usage
    // error.
    if (v == QLatin1StringView("sat")) {
        layers.satellite = true;
        layers.map = false;
    } else if (v == QLatin1StringView("map")) {
        layers.satellite = false;
        layers.map = true;
    } else if (v == QLatin1StringView("both")) {
        layers.satellite = layers.map = true;
    } else {
        throw UsageError{QStringLiteral("--layers takes sat, map or both")};
    }
    return layers;
}

WorkMode workModeOption(const Options& o, const Settings& s) {
    // Without --mode, the settings' job work mode is used unchanged.
    if (!o.values.contains(QStringLiteral("mode"))) return s.jobWorkMode;
    const QString v = o.values[QStringLiteral("mode")];
    if (v == QLatin1StringView("cache")) return WorkMode::CacheOnly;
    if (v == QLatin1StringView("internet")) return WorkMode::InternetOnly;
    if (v == QLatin1StringView("both")) return WorkMode::CacheAndInternet;
    throw UsageError{QStringLiteral("--mode takes cache, internet or both")};
}

} // namespace zelvano::cli
