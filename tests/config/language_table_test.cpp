/*
 * Tests the language table: its built-in Russian texts, how a file in the Language folder of a
 * temporary program folder becomes the entries, when loading falls back to the built-ins and
 * writes them out as Russian.txt, the English.txt written beside it, and the subscriptions that
 * tell windows a load happened. Each test makes its own TempProgramFolder, so no files are shared
 * between tests. The helper load builds a fresh table for each call, hooks a counter, loads the
 * named file and returns the entries together with the file name as loadLanguage left it. A test
 * therefore sees one load on its own, including any name the fallback put in place.
 */
#include "base/text_file.h"
#include "config/language_table.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace zelvano;

namespace {

// Builds count entries, leaving every seventh one empty (i = 3, 10, 17, ...) so that blank lines
// in a file are checked as real empty entries rather than skipped; count 5 gives "текст 0", "текст
// 1", "текст 2", "", "текст 4".
QStringList numberedTexts(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(i % 7 == 3 ? QString() : QStringLiteral("текст %1").arg(i));
    return lines;
}

// What one load leaves behind: the entries, the file name after loadLanguage may have replaced it,
// and how many times subscribers were called.
struct Loaded {
    QStringList entries;
    QString languageFile;
    int applied = 0;
};

// languageFile is a copy because loadLanguage takes it by reference and may rewrite it; the tests
// expect "Russian.txt" here after a fallback, and the rewritten copy is what goes into the result.
Loaded load(const test::TempProgramFolder& folder, QString languageFile) {
    LanguageTable table;
    Loaded result;
    // The handle is held in a local until the function returns; a handle that goes away stops its
    // notifications, as the subscriber test shows, and then applied would stay 0.
    const auto relabel = table.subscribe([&] { ++result.applied; });
    table.loadLanguage(folder.path(), languageFile);
    result.entries = table.entries();
    result.languageFile = languageFile;
    return result;
}

} // namespace

// The built-ins must hold no '#' and no line break: CommentRules shows that a '#' cuts the text
// after it, and a line break would split one entry into two lines when the table is written out as
// Russian.txt.
TEST(LanguageTable, BuiltinTexts) {
    const QStringList builtin = LanguageTable::builtinEntries();
    ASSERT_EQ(builtin.size(), kLanguageTextCount);
    EXPECT_EQ(builtin[0], QStringLiteral("широта"));
    EXPECT_EQ(builtin[8], QStringLiteral("Выполнить"));
    EXPECT_EQ(builtin[25], QStringLiteral("Mb из интернета"));
    EXPECT_EQ(builtin[35], QStringLiteral("Запись файла ZLV.ini невозможна"));
    EXPECT_EQ(builtin[61], QStringLiteral(" начало ..."));
    EXPECT_EQ(builtin[142], QStringLiteral("Остановка, если ошибок записи  фрагментов на диск"));
    EXPECT_EQ(builtin[208], QStringLiteral("Прекратить"));
    // The tile fetcher's and the view's messages.
    const std::pair<int, const char*> messages[] = {
        {20, "найден недокачанный файл, удален"},
        {21, "найден ошибочный файл, удален"},
        {22, "Снимок отсутствует в кэше"},
        {23, "ожидает загрузки..."},
        {24, "ошибка при получении"},
        {26, "ошибка записи на диск"},
        {27, "недокачаный файл, не сохранен"},
        {28, "файл менее 4 байт"},
        {29, "файл испорчен, удален"},
        {33, "Карта отсутствует в кэше"},
        {34, "Работа с картографическими слоями возможна только после преобразования кэша в новый формат. См. "
             "Настройки"},
        {168, "Предупреждение"},
        {201, "Векторный слой оключен, так как для этого увеличения недоступен."},
    };
    // The message is streamed so that a failing check names its index among the many in the loop.
    for (const auto& [entry, text] : messages)
        EXPECT_EQ(builtin[entry], QString::fromUtf8(text)) << "entry " << entry;
    // Slots that the built-in table leaves empty; a file may still put text there, as
    // FileEntriesAreTakenVerbatim loads any line as it stands.
    for (int reserved : {40, 41, 47, 156, 203, 209, 210, 211, 212, 213, 214})
        EXPECT_TRUE(builtin[reserved].isEmpty());
    for (int ours : {125, 126, 160})
        EXPECT_FALSE(builtin[ours].isEmpty());
    for (const QString& text : builtin) {
        EXPECT_FALSE(text.contains(u'#')) << text.toStdString();
        EXPECT_FALSE(text.contains(u'\n')) << text.toStdString();
    }
}

// A file of exactly kLanguageTextCount lines, empty ones included, becomes the table unchanged,
// keeps its name, and subscribers hear of exactly one load.
TEST(LanguageTable, FileEntriesAreTakenVerbatim) {
    test::TempProgramFolder folder;
    const QStringList texts = numberedTexts(kLanguageTextCount);
    folder.writeLines(QStringLiteral("Language/Plain.txt"), texts);
    const Loaded loaded = load(folder, QStringLiteral("Plain.txt"));
    EXPECT_EQ(loaded.entries, texts);
    EXPECT_EQ(loaded.languageFile, QStringLiteral("Plain.txt"));
    EXPECT_EQ(loaded.applied, 1);
}

// Lines that start with '#' are skipped and not counted, text from a '#' inside a line is cut with
// the space before it kept, and lines past the table are dropped. The prepended comment moves
// every text down one line, so lines[5] holds entry 4 and "word # a comment" must load as "word ".
TEST(LanguageTable, CommentRules) {
    test::TempProgramFolder folder;
    QStringList texts = numberedTexts(kLanguageTextCount);
    QStringList lines = texts;
    lines.prepend(QStringLiteral("# English, by a volunteer"));
    lines[5] = QStringLiteral("word # a comment");
    texts[4] = QStringLiteral("word ");
    lines.insert(100, QStringLiteral("#another comment line"));
    lines.append({QStringLiteral("beyond 1"), QStringLiteral("beyond 2")});
    folder.writeLines(QStringLiteral("Language/Commented.txt"), lines);
    const Loaded loaded = load(folder, QStringLiteral("Commented.txt"));
    EXPECT_EQ(loaded.entries, texts);
    EXPECT_EQ(loaded.languageFile, QStringLiteral("Commented.txt"));
}

// A file of the 215 entries every language file holds (one written before the added texts) takes the
// added texts in Russian when it is Russian.txt, in English otherwise.
TEST(LanguageTable, FilesOfTheFirstEntriesTakeTheAddedTextsBuiltIn) {
    // The same short file under two names, so that only the name decides which language the added
    // texts take.
    for (const QString& name : {QStringLiteral("Russian.txt"), QStringLiteral("Deutsch.txt")}) {
        SCOPED_TRACE(name.toStdString());
        test::TempProgramFolder folder;
        const QStringList texts = numberedTexts(kLanguageEntryCount);
        folder.writeLines(QStringLiteral("Language/") + name, texts);
        const Loaded loaded = load(folder, name);
        ASSERT_EQ(loaded.entries.size(), kLanguageTextCount);
        EXPECT_EQ(loaded.entries.mid(0, kLanguageEntryCount), texts);
        // Entries from kLanguageEntryCount onward come from kAddedTexts; kJobCountsLine is where
        // the first of them lands, and its text must be the Russian one only for Russian.txt.
        const AddedText& first = kAddedTexts[0];
        EXPECT_EQ(loaded.entries[kJobCountsLine],
                  QString::fromUtf16(name == u"Russian.txt" ? first.russian : first.english));
        EXPECT_EQ(loaded.languageFile, name);
    }
}

// Every unusable case ends the same way: built-in entries, the name replaced by Russian.txt, one
// notification, and Russian.txt written with the built-ins, even over a too-short Russian.txt of
// the user's.
TEST(LanguageTable, UnusableFilesFallBackToTheBuiltinTexts) {
    struct Case {
        const char* label;
        QString languageFile;
        int entriesInFile; // -1: no file
    };
    const Case cases[] = {
        {"214 entries", QStringLiteral("Short.txt"), 214},
        {"missing file", QStringLiteral("Nowhere.txt"), -1},
        {"empty name", QString(), -1},
        {"Russian.txt too short", QStringLiteral("Russian.txt"), 10},
    };
    // Taken once; each case compares both the loaded entries and the file written back against it.
    const QStringList builtin = LanguageTable::builtinEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempProgramFolder folder;
        if (c.entriesInFile >= 0)
            folder.writeLines(QStringLiteral("Language/") + c.languageFile, numberedTexts(c.entriesInFile));
        const Loaded loaded = load(folder, c.languageFile);
        EXPECT_EQ(loaded.entries, builtin);
        EXPECT_EQ(loaded.languageFile, QStringLiteral("Russian.txt"));
        EXPECT_EQ(loaded.applied, 1);
        EXPECT_EQ(readTextLines(folder.file(QStringLiteral("Language/Russian.txt"))), builtin);
    }
}

// A load without the Language folder creates it and writes Russian.txt in CRLF form: one line end
// for each entry and none besides. The bytes searched for are entry 208 in the file's encoding,
// followed by the empty entries after it.
TEST(LanguageTable, MissingFolderIsRecreatedAndReadsBackIdentical) {
    test::TempProgramFolder folder;
    ASSERT_FALSE(QDir(folder.file(QStringLiteral("Language"))).exists());
    const Loaded first = load(folder, QStringLiteral("Russian.txt"));
    const QByteArray written = folder.read(QStringLiteral("Language/Russian.txt"));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.contains(
        "\r\n\xCF\xF0\xE5\xEA\xF0\xE0\xF2\xE8\xF2\xFC\r\n\r\n\r\n\r\n\r\n\r\n\r\n")); // "Прекратить", 208
    EXPECT_EQ(written.count("\r\n"), kLanguageTextCount);
    EXPECT_FALSE(QByteArray(written).replace("\r\n", "").contains('\n'));

    // Loading the file just written must give the same table, so writing and reading are exact
    // inverses.
    const Loaded second = load(folder, QStringLiteral("Russian.txt"));
    EXPECT_EQ(second.entries, first.entries);
    EXPECT_EQ(second.entries, LanguageTable::builtinEntries());
}

// languageText gives an empty string before any load and for any index outside 0 to
// kLanguageTextCount - 1, negative ones included, instead of failing.
TEST(LanguageTable, LanguageTextOutsideTheTableIsEmpty) {
    test::TempProgramFolder folder;
    LanguageTable table;
    EXPECT_EQ(table.languageText(0), QString());
    QString name = QStringLiteral("Russian.txt");
    table.loadLanguage(folder.path(), name);
    EXPECT_EQ(table.languageText(36), QStringLiteral("Сохранение невозможно"));
    EXPECT_EQ(table.languageText(kLanguageTextCount), QString());
    EXPECT_EQ(table.languageText(-1), QString());
}

// Every window subscribes for itself: a dialog that subscribes later or goes away unhooks no one else.
TEST(LanguageTable, NotifiesEverySubscriberUntilItsHandleGoes) {
    // outlivesTable is declared outside the block so that its handle is still alive after the
    // table is destroyed.
    test::TempProgramFolder folder;
    QString name = QStringLiteral("Russian.txt");
    LanguageTable::Subscription outlivesTable;
    int window = 0;
    int dialog = 0;
    {
        LanguageTable table;
        const auto windowHandle = table.subscribe([&] { ++window; });
        auto dialogHandle = table.subscribe([&] { ++dialog; });
        table.loadLanguage(folder.path(), name);
        EXPECT_EQ(std::make_pair(window, dialog), std::make_pair(1, 1));
        // Only the dialog is unhooked, so the second load must move the window's counter alone.
        dialogHandle.reset();
        table.loadLanguage(folder.path(), name);
        EXPECT_EQ(std::make_pair(window, dialog), std::make_pair(2, 1));
        outlivesTable = table.subscribe([] {});
    }
    outlivesTable.reset(); // the table is gone: nothing to unhook, nothing touched
}

// English.txt is written beside Russian.txt on the first load and kept after; chosen, it gives 215 English
// texts whose spaces at either end are those of the Russian ones (the program joins texts around them).
TEST(LanguageTable, EnglishFileShippedAndRead) {
    // The first load, of Russian.txt, is what writes English.txt.
    test::TempProgramFolder folder;
    load(folder, QStringLiteral("Russian.txt"));
    const QByteArray written = folder.read(QStringLiteral("Language/English.txt"));
    ASSERT_TRUE(written.startsWith("# "));
    EXPECT_EQ(written.count("\r\n"), kLanguageTextCount + 2); // two comment lines and the entries

    const Loaded english = load(folder, QStringLiteral("English.txt"));
    EXPECT_EQ(english.languageFile, QStringLiteral("English.txt"));
    ASSERT_EQ(english.entries.size(), kLanguageTextCount);
    EXPECT_EQ(english.entries[3], QStringLiteral("Show"));
    const QStringList russian = LanguageTable::builtinEntries();
    for (int i = 0; i < kLanguageTextCount; ++i) {
        SCOPED_TRACE(i);
        const QString& e = english.entries[i];
        const QString& r = russian[i];
        EXPECT_EQ(e.isEmpty(), r.isEmpty());
        // The count of leading blanks: when trimming shortens the text it is where the trimmed
        // text starts, otherwise 0; " начало ..." gives 1, and the English entry must give the
        // same.
        const auto lead = [](const QString& s) { return s.size() - s.trimmed().size() ? s.indexOf(s.trimmed()) : 0; };
        EXPECT_EQ(lead(e), lead(r));
        EXPECT_EQ(e.endsWith(u' '), r.endsWith(u' '));
        for (const QChar c : e)
            EXPECT_LT(c.unicode(), 128) << e.toStdString(); // code page 1251 safe
    }
    // A hand-edited English.txt must survive a later load, so the file is written only when it is
    // missing.
    folder.write(QStringLiteral("Language/English.txt"), "# edited by hand\r\n");
    load(folder, QStringLiteral("Russian.txt"));
    EXPECT_EQ(folder.read(QStringLiteral("Language/English.txt")), "# edited by hand\r\n"); // not overwritten
}
