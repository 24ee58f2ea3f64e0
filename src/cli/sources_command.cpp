/*
 * Lists the sources loaded from Sources.ini as JSON, one object per source with its layer, request
 * template, level range, headers, limits, cache folder and attribution. The file's path and the
 * problems recorded while reading the file are printed alongside the list. parseOptions is given
 * no option names at all.
 */
#include "cli/arguments.h"
#include "cli/commands.h"

#include <QJsonArray>

namespace zelvano::cli {

int sourcesCommand(const QStringList& args) {
    QString error;
    const auto options = parseOptions(args, {}, {}, error);
    if (!options) throw UsageError{error};
    const ProgramState state = loadProgramState();
    QJsonArray list;
    for (const MapSource& s : state.sources.sources) {
        QJsonArray headers;
        for (const QByteArray& h : s.headers)
            headers.append(QString::fromUtf8(h));
        list.append(QJsonObject{
            {QStringLiteral("name"), s.name},
            {QStringLiteral("layer"), layerName(s.layer)},
            {QStringLiteral("template"), s.requestTemplate},
            {QStringLiteral("levels"), QStringLiteral("%1-%2").arg(s.minLevel).arg(s.maxLevel)},
            {QStringLiteral("zoomOffset"), s.zoomOffset},
            {QStringLiteral("headers"), headers},
            {QStringLiteral("connections"), s.connections},
            {QStringLiteral("requestsPerSecond"), s.requestsPerSecond},
            {QStringLiteral("bulkDownload"), s.bulkDownload},
            {QStringLiteral("cacheFolder"), s.cacheFolder},
            {QStringLiteral("attribution"), s.attribution},
        });
    }
    printJson({{QStringLiteral("file"), sourcesPath(state.folder)},
               {QStringLiteral("sources"), list},
               {QStringLiteral("problems"), QJsonArray::fromStringList(state.sources.problems)}});
    return 0;
}

} // namespace zelvano::cli
