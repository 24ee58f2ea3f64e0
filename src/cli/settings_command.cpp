/*
 * Prints the effective settings as JSON after applying each --set NAME=VALUE to the loaded program
 * state in the order given. With --save it then writes both the settings file and Zelvano.ini.
 * Each assignment is tried first against the extra settings and then against the main settings.
 * Any refused assignment stops the verb with a usage error before anything is printed or saved,
 * and nothing is written without --save.
 */
#include "cli/arguments.h"
#include "cli/commands.h"

#include "config/builtin_texts.h"
#include "config/extra_settings.h"
#include "config/settings_file.h"

#include <cstdio>

namespace zelvano::cli {

int settingsCommand(const QStringList& args) {
    QString error;
    // There are no valued options, two flags, and set is the only option that may be repeated.
    const auto options = parseOptions(args, {}, {QStringLiteral("save"), QStringLiteral("show-secrets")}, error,
                                      {QStringLiteral("set")});
    if (!options) throw UsageError{error};

    ProgramState state = loadProgramState();
    Settings& settings = state.settings;
    const LanguageTable& language = *state.language;
    ExtraSettings& extra = state.extra;
    // QMultiMap keeps the values of one key newest first; apply them in the order given.
    const QStringList assignments = options->repeated.values(QStringLiteral("set"));
    for (auto it = assignments.crbegin(); it != assignments.crend(); ++it) {
        // Only the first '=' splits the name from the value, so the value itself may contain '='.
        const qsizetype eq = it->indexOf(u'=');
        // A request template is checked as the settings dialog checks it, a source's name against
        // Sources.ini; the old value stays.
        if (eq > 0 && it->left(eq).endsWith(QLatin1StringView("Template")))
            if (const auto problem = templateProblem(it->mid(eq + 1), language))
                throw UsageError{QStringLiteral("--set %1: %2").arg(*it, *problem)};
        // An empty value is allowed and clears the slot's source name; a non-empty value must name
        // a source that Sources.ini defines.
        if (eq > 0 && it->startsWith(QLatin1StringView("source.")) && !it->mid(eq + 1).isEmpty() &&
            !state.sources.find(it->mid(eq + 1)))
            throw UsageError{QStringLiteral("--set %1: Sources.ini has no such source").arg(*it)};
        // setSettingByName is reached only when the extra settings refuse the name or the value.
        // An assignment without '=', or with '=' first as in "=5", is refused.
        if (eq <= 0 || !(setExtraSettingByName(extra, it->left(eq), it->mid(eq + 1)) ||
                         setSettingByName(settings, it->left(eq), it->mid(eq + 1)))) {
            // When settingRangeText has a range text for the name, the message gives it; otherwise
            // the general message follows.
            if (const auto range = eq > 0 ? settingRangeText(it->left(eq)) : std::nullopt)
                throw UsageError{QStringLiteral("--set %1: %2 takes %3").arg(*it, it->left(eq), *range)};
            throw UsageError{QStringLiteral("--set %1: no such setting, or not a value for it").arg(*it)};
        }
    }

    QJsonObject json = settingsAsJson(
        settings, options->flags.contains(QStringLiteral("show-secrets")) ? Secrets::Shown : Secrets::Masked);
    json[QStringLiteral("downloadConnections")] = extra.downloadConnections; // Zelvano.ini
    QJsonObject sources;
    // Only slots with a source name appear, so an empty sources object means no slot has one.
    for (int i = 0; i < kTemplateSlotCount; ++i)
        if (!extra.sourceNames[i].isEmpty()) sources[slotKey(TemplateSlot(i))] = extra.sourceNames[i];
    json[QStringLiteral("sources")] = sources;
    printJson(json);

    // Saving happens after printing, so the values are shown even when writing fails. If the
    // settings file fails, && stops there and Zelvano.ini is not written.
    if (options->flags.contains(QStringLiteral("save")) &&
        !(saveSettings(settings, state.folder) && saveExtraSettings(state.folder, extra))) {
        // Entries 35 and 36: "cannot write the settings file", "cannot save".
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(language.languageText(36)),
                     qUtf8Printable(language.languageText(35)));
        // Status 1 reports a failed save, distinct from the status 2 of a usage error.
        return 1;
    }
    return 0;
}

} // namespace zelvano::cli
