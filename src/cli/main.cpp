// zelvano-cli: the program's core from the command line.
#include "cli/arguments.h"
#include "cli/commands.h"

#include "base/headless_gui.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// This text goes to stdout for --help, to stderr with status 2 when no argument is given, and to
// stderr after every usage error.
constexpr char kUsage[] =
    "usage:\n"
    "  zelvano-cli locate --zoom L --lat LAT --lon LON\n"
    "      the tile that holds a position (decimal degrees, north and east positive)\n"
    "  zelvano-cli fetch --zoom L --lat LAT --lon LON [--layers sat|map|both] [--secondary]\n"
    "                    [--mode cache|internet|both]\n"
    "      obtains one tile as a download job does; log lines on stderr, the outcome on stdout\n"
    "  zelvano-cli download [--zoom L|FROM-TO] [--bbox WEST,SOUTH,EAST,NORTH] [--mode cache|internet|both]\n"
    "                       [--layers sat|map|both] [--secondary] [--connections N]\n"
    "      downloads every tile of the box (or the stored selection) into the cache as a job, over\n"
    "      one level or each level of a range in turn;\n"
    "      the job's log on stderr, its summary on stdout\n"
    "  zelvano-cli generate [--zoom L|FROM-TO] [--bbox WEST,SOUTH,EAST,NORTH] [--replace|--keep]\n"
    "      builds the lower zoom levels of the box from the cached tiles\n"
    "  zelvano-cli stitch --out FILE [--zoom L] [--bbox WEST,SOUTH,EAST,NORTH] [--split WxH|none]\n"
    "                     [--coords-in-name] [--quality Q] [--calib ozi,mapinfo,world,seeyou|none]\n"
    "                     [--mode cache|internet|both] [--layers sat|map|both] [--secondary]\n"
    "                     [--connections N]\n"
    "      glues the tiles of the box into one JPEG, PNG or Cloud-Optimized GeoTIFF (by the\n"
    "      extension: .jpg, .png, .tif), or into pieces, with calibration files beside each image;\n"
    "      the files written are listed in the summary\n"
    "  zelvano-cli copy [--to FOLDER|FILE.mbtiles] [--replace] [--calibration-only] [--zoom L|FROM-TO]\n"
    "                   [--bbox WEST,SOUTH,EAST,NORTH] [--calib ozi,mapinfo,world,seeyou|none]\n"
    "      copies the cached satellite tiles of the box into a folder with calibration files or into\n"
    "      one MBTiles file, or writes only calibration files that point into the cache\n"
    "  zelvano-cli measure LAT,LON LAT,LON [LAT,LON ...]\n"
    "      the length of the path through the points on the WGS 84 ellipsoid, as the window\n"
    "      measures it (decimal degrees, north and east positive)\n"
    "  zelvano-cli settings [--set NAME=VALUE]... [--save] [--show-secrets]\n"
    "      the effective settings of the program folder, changed by --set; --save writes them;\n"
    "      the proxy password shows masked unless --show-secrets\n"
    "  zelvano-cli sources\n"
    "      the tile sources of Sources.ini, and what in the file is left out and why\n"
    "every verb that reads tiles takes --source NAME (may be repeated): that Sources.ini source\n"
    "fills its layer's request template for the run\n";

} // namespace

int main(int argc, char* argv[]) {
    // Placeholder tiles draw text, which needs a GUI application; no window is ever shown.
    zelvano::prepareHeadlessGui();
    // Constructed after prepareHeadlessGui has run, and it lives until main returns, so it covers
    // every verb.
    QGuiApplication app(argc, argv);
    // arguments() starts with the program path; mid(1) drops it, so args[0] is the verb or a help
    // flag.
    QStringList args = QGuiApplication::arguments().mid(1);
    // Help is recognised only in first place, so "download --help" reaches the download verb and
    // its own option parsing.
    if (args.isEmpty() || args[0] == QLatin1StringView("--help") || args[0] == QLatin1StringView("-h")) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        // Status 2 marks a usage problem, as in the catch below, while asking for help counts as
        // success.
        return args.isEmpty() ? 2 : 0;
    }
    // takeFirst removes the verb, so each command receives only its own options.
    const QString verb = args.takeFirst();
    // Each verb returns its own exit status. Only UsageError is caught here; any other exception
    // passes out of main.
    try {
        if (verb == QLatin1StringView("locate")) return zelvano::cli::locateCommand(args);
        if (verb == QLatin1StringView("settings")) return zelvano::cli::settingsCommand(args);
        if (verb == QLatin1StringView("fetch")) return zelvano::cli::fetchCommand(args);
        if (verb == QLatin1StringView("measure")) return zelvano::cli::measureCommand(args);
        if (verb == QLatin1StringView("download")) return zelvano::cli::downloadCommand(args);
        if (verb == QLatin1StringView("generate")) return zelvano::cli::generateCommand(args);
        if (verb == QLatin1StringView("stitch")) return zelvano::cli::stitchCommand(args);
        if (verb == QLatin1StringView("copy")) return zelvano::cli::copyCommand(args);
        if (verb == QLatin1StringView("sources")) return zelvano::cli::sourcesCommand(args);
        // A verb that matches none of the names ends on the same path as a bad option: "unknown
        // command" with the name, then the usage text, then status 2.
        throw zelvano::cli::UsageError{QStringLiteral("unknown command \"%1\"").arg(verb)};
    } catch (const zelvano::cli::UsageError& e) {
        // The message ends with a newline before the usage text, which ends with its own newline.
        std::fprintf(stderr, "zelvano-cli: %s\n%s", qUtf8Printable(e.message), kUsage);
        return 2;
    }
}
