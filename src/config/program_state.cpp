/*
 * Assembles a run's ProgramState from the program folder. It first clears temporary files left by
 * an interrupted save, then reads the cache list, the settings (which also load the language
 * table), the extra settings and the tile sources. ReadMe.txt and Sources.ini are written only
 * when absent.
 */
#include "config/program_state.h"

#include "base/text_file.h"
#include "config/cache_list.h"
#include "config/program_folder.h"

#include <QFile>

namespace zelvano {

ProgramState ProgramState::load(const QString& folder) {
    ProgramState state;
    state.folder = folder;
    // What a crash in the middle of a save left beside the settings, bookmarks, cache list and languages.
    for (const QString& f : {folder, languageFolderPath(folder)})
        removeStaleTemporaryFiles(QFile::encodeName(f).toStdString());
    state.extraCaches = loadCacheList(folder);
    // The settings load may rewrite settings.languageFile: to the system language on a first
    // start, or to Russian.txt when the chosen file is unusable.
    state.loaded = loadSettings(state.settings, *state.language, folder);
    writeReadMeIfMissing(folder);
    writeSourcesIfMissing(folder);
    state.extra = loadExtraSettings(folder);
    state.sources = loadSources(folder);
    return state;
}

void writeReadMeIfMissing(const QString& folder) {
    const QString path = folder + QStringLiteral("/ReadMe.txt");
    // An existing ReadMe.txt, edited or not, is never overwritten.
    if (QFile::exists(path)) return;
    writeTextLines(path, {
                             QStringLiteral("Zelvano - просмотр и загрузка фрагментов карт и космических снимков"),
                             QString(),
                             QStringLiteral("Просмотренные фрагменты остаются в кэше (папка Cache) и доступны без "
                                            "подключения к интернету."),
                             QStringLiteral("Включите инструмент выделения и обведите участок: его можно выкачать в "
                                            "кэш, склеить в одно изображение JPEG или PNG с файлами привязки"),
                             QStringLiteral("(OziExplorer, MapInfo, world file, SeeYou), перенести в отдельную папку "
                                            "или построить по нему слои меньшего увеличения."),
                             QStringLiteral("Кнопка \"Настройки\" открывает все параметры программы; на вкладке "
                                            "Language выбирается язык (Russian.txt, English.txt)."),
                             QStringLiteral("zelvano-cli --help перечисляет команды для работы из командной строки."),
                         });
}

} // namespace zelvano
