// zelvano-cli copy: the copy job over a box or the stored selection into a folder, as the window runs
// it; a progress bar when stderr is a terminal, the summary with every file written as JSON on stdout.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interruption.h"
#include "cli/job_options.h"
#include "cli/terminal.h"

#include "jobs/copy_job.h"
#include "jobs/job_builder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>

namespace zelvano::cli {

int copyCommand(const QStringList& args) {
    QString error;
    const auto options = parseOptions(
        args, {QStringLiteral("to"), QStringLiteral("zoom"), QStringLiteral("bbox"), QStringLiteral("calib")},
        {QStringLiteral("calibration-only"), QStringLiteral("replace")}, error, {QStringLiteral("source")});
    if (!options) throw UsageError{error};
    const ProgramState state = loadProgramState(*options);
    const Settings& s = state.settings;
    // Without --to, the settings' copy folder is the target.
    const QString to = options->values.value(QStringLiteral("to"), s.copyFolder);
    // A name ending in .mbtiles is one file of tiles in a folder that exists; anything else a folder.
    const bool mbtiles = namesMbtilesFile(to);
    // An .mbtiles target must not be a directory, and the folder containing it must already exist;
    // the file itself need not exist yet.
    if (mbtiles && (QFileInfo(to).isDir() || !QFileInfo(to).absoluteDir().exists()))
        throw UsageError{QStringLiteral("--to: %1 is not a file in a folder that exists").arg(to)};
    if (!mbtiles && !QFileInfo(to).isDir())
        throw UsageError{QStringLiteral("--to: the folder %1 does not exist").arg(to)};

    JobDefinition area;
    // The level range and the box are filled into a JobDefinition only so that they can be copied
    // into the request below.
    levelRangeOption(*options, s, area);
    areaOption(*options, s, area);
    CopyRequest request;
    request.level = area.level;
    request.lastLevel = area.lastLevel;
    request.topLeft = area.topLeft;
    request.bottomRight = area.bottomRight;
    // The flag can only switch calibration-only on; a setting that is already on stays on.
    request.calibrationOnly = options->flags.contains(QStringLiteral("calibration-only")) || s.copyCalibrationOnly;
    request.formats = calibrationOption(*options, s);
    // --replace counts only for an .mbtiles target; for a folder it is ignored.
    request.replace = mbtiles && options->flags.contains(QStringLiteral("replace"));
    // A folder target is made absolute, while an .mbtiles path is passed on exactly as the user
    // wrote it.
    setCopyTarget(request, mbtiles ? to : QDir(to).absolutePath(),
                  fetchSettingsFrom(s, state.folder, state.extra, state.sources));

    const std::uint64_t tiles = copyTileCount(request);
    // The tile count is checked before any tile is touched, so a box that is too large fails as a
    // usage error.
    if (const auto problem = tileCountProblem(tiles, 0, *state.language)) throw UsageError{*problem};

    Terminal terminal;
    const Interruption interruption;
    QElapsedTimer clock;
    clock.start();
    // The callback reports progress with the elapsed seconds and returns whether to go on, which
    // becomes false once a signal has arrived.
    const CopyResult result = runCopyJob(request, [&](int done) {
        terminal.progress(done, static_cast<qint64>(tiles), clock.elapsed() / 1000.0);
        return !interruption.token().stop_requested();
    });
    terminal.done();
    // Problems reported by the job go to stderr through the terminal, never into the JSON.
    for (const QString& problem : result.problems)
        terminal.line(QStringLiteral("zelvano-cli: ") + problem);
    QJsonArray levels;
    for (const CopyResult::Level& l : result.levels)
        levels.append(QJsonObject{{QStringLiteral("level"), l.level},
                                  {QStringLiteral("visited"), l.visited},
                                  {QStringLiteral("copied"), l.copied}});
    printJson({
        {QStringLiteral("visited"), result.visited},
        {QStringLiteral("progressTotal"), result.total},
        {QStringLiteral("copied"), result.copied},
        {QStringLiteral("calibrated"), result.calibrated},
        {QStringLiteral("failed"), result.failed},
        {QStringLiteral("cancelled"), result.stopped},
        {QStringLiteral("files"), QJsonArray::fromStringList(result.files)},
        {QStringLiteral("levels"), levels},
        {QStringLiteral("seconds"), clock.elapsed() / 1000.0},
    });
    // Any failed tile or a stop gives 1; the status then passes through interruption.exitStatus.
    return interruption.exitStatus(result.failed == 0 && !result.stopped ? 0 : 1);
}

} // namespace zelvano::cli
