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
    {u"Дополнительный кэш (только чтение)", // 222
     u"Additional cache (read only)"},
    {u"Добавить", // 223
     u"Add"},
    {u"Удалить", // 224
     u"Remove"},
    {u"Создавать файл привязки для SeeYou (*.MDS)", // 225
     u"Create calibration files for SeeYou (*.MDS)"},
    {u"Использовать зеркала (a0..., a1... и т.д.)", // 226
     u"Use mirrors (a0..., a1... etc.)"},
    {u"создавать файл привязки для SeeYou", // 227
     u"create a calibration file for SeeYou"},
    {u"Одновременных соединений у задания (1-8):", // 228
     u"Simultaneous connections of a job (1-8):"},
    {u"Не удалось записать файл привязки %1. Задание не создано.", // 229
     u"The calibration file %1 cannot be written. No job was made."},
    {u"Изображение %1 пикселей не помещается в JPEG: у него не больше %2 пикселей по каждой стороне. Включите "
     u"«%3» с частями поменьше.", // 230
     u"An image of %1 pixels does not fit in a JPEG, which has at most %2 pixels a side. Turn on \"%3\" with "
     u"smaller pieces."},
    {u"Изображению %1 пикселей нужно %2 МБ памяти, а свободно %3 МБ. Включите «%4» с частями поменьше.", // 231
     u"An image of %1 pixels needs %2 MB of memory, and %3 MB are free. Turn on \"%4\" with smaller pieces."},
    {u"пауза %1 с по просьбе сервера (Retry-After)", // 232
     u"pause of %1 s at the server's request (Retry-After)"},
    {u"сбой задания", // 233
     u"job failure"},
    {u"Нет службы подключений: соединение не установлено", // 234
     u"No dial-up service: no connection was made"},
    {u"Неизвестная подстановка %1 в шаблоне запроса. Известны {z}, {x}, {y}, {-y}, {q}, {bbox} и {switch:a,b,c}.", // 235
     u"Unknown placeholder %1 in the request template. Known are {z}, {x}, {y}, {-y}, {q}, {bbox} and "
     u"{switch:a,b,c}."},
    {u"Фигурная скобка в шаблоне запроса не закрыта: %1", // 236
     u"A brace in the request template is not closed: %1"},
    {u"Задание не создано: источник «%1» не разрешает выкачивать участки (bulkDownload=false в Sources.ini). "
     u"Выберите режим «Только кэш» или другой источник.", // 237
     u"No job was made: the source \"%1\" does not allow downloading areas (bulkDownload=false in Sources.ini). "
     u"Choose cache only or another source."},
    {u"у источника %1 нет уровня %2 (уровни %3-%4)", // 238
     u"the source %1 has no level %2 (levels %3-%4)"},
    {u"Источник:", // 239
     u"Source:"},
    {u"(свой шаблон)", // 240
     u"(own template)"},
    {u"Файл %1 линеен по градусам и смещает строки изображения до %2 пикс.; точно их размещают: %3", // 241
     u"The world file %1 is linear in degrees and puts the image's rows up to %2 px off; exact: %3"},
    {u"В шаблоне запроса есть {switch:...}, но нет подстановки фрагмента ({z}, {x}, {y}, {-y}, {q} или {bbox}): все "
     u"фрагменты получили бы один адрес.", // 242
     u"The request template has {switch:...} but no placeholder of the tile ({z}, {x}, {y}, {-y}, {q} or {bbox}): "
     u"every tile would get one address."},
    {u"Задание не создано: у источника «%1» нет уровня %2 (уровни %3-%4 в Sources.ini).", // 243
     u"No job was made: the source \"%1\" has no level %2 (levels %3-%4 in Sources.ini)."},
    {u"Уровень %1: фрагментов %2", // 244
     u"Level %1: %2 tiles"},
    {u"Уровень %1 — фрагментов получено: %2, не получено: %3, пропущено: %4", // 245
     u"Level %1: obtained %2, failed %3, skipped %4"},
    {u"по уровень", // 246
     u"to level"},
    {u"Изображение %1 x %2 пикселей слишком велико: сторона GeoTIFF не больше 2147483647 пикселей. Выберите "
     u"уровень меньше или часть выделения.", // 247
     u"An image of %1 x %2 pixels is too large: a GeoTIFF side holds at most 2147483647 pixels. Choose a lower "
     u"level or a part of the selection."},
}};

} // namespace zelvano
