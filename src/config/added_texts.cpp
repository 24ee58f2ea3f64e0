#include "config/builtin_texts.h"

namespace zelvano {

// Entries 215 and after. A language file that ends before them takes them from here: in Russian for
// Russian.txt, in English for every other file.
const std::array<AddedText, kAddedTextCount> kAddedTexts = {{
    {u"Фрагментов получено: %1, не получено: %2, пропущено: %3", // 215
     u"Tiles obtained: %1, failed: %2, skipped: %3"},
    {u"Задание не создано: выделенный участок на этом увеличении не содержит ни одного фрагмента (0).", // 216
     u"No job was made: the selection holds no tile at this zoom level (0)."},
    {u"Задание не создано: %1 фрагментов не поместятся в памяти. Выберите участок меньше или увеличение ниже.", // 217
     u"No job was made: %1 tiles would not fit in memory. Choose a smaller area or a lower zoom level."},
    {u"завершено с ошибками:", // 218
     u"ended with failures:"},
    {u"Не удалось прочитать или записать файлов: %1. Первый из них: %2", // 219
     u"Files that could not be read or written: %1. The first: %2"},
    {u"Папка не указана: кэш остается в папке Cache рядом с программой.", // 220
     u"No folder given: the cache stays in the Cache folder beside the program."},
    {u"Запись файла %1 невозможна", // 221
     u"The file %1 cannot be written"},
}};

} // namespace zelvano
