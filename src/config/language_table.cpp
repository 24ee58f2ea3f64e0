/*
 * Loads the numbered interface texts from a file in the Language folder, or the built-in texts
 * when that file is unusable. The result is published as one immutable list behind an atomic
 * shared pointer, so languageText on any thread sees either the old list or the new one whole.
 * loadLanguage first writes English.txt where it is missing, then parses the chosen file, pads it,
 * swaps the table in and runs the relabel callbacks. Subscriptions share the callback list through
 * a shared pointer and hold it only weakly, so a handle may outlive the table.
 */
#include "config/language_table.h"

#include "base/text_file.h"
#include "config/program_folder.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <utility>
#include <vector>

namespace zelvano {

// No trimming is done: "Open #menu" gives "Open " with its space. An empty line still counts, so
// entry N stays the Nth non-comment line of the file.
QStringList languageEntries(const QStringList& fileLines) {
    QStringList entries;
    for (const QString& line : fileLines) {
        if (line.startsWith(u'#')) continue;
        const qsizetype hash = line.indexOf(u'#');
        entries.append(hash < 0 ? line : line.left(hash));
    }
    return entries;
}

bool isLanguageFileName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

// The table is an empty list from the start, so languageText before the first load returns empty
// strings rather than reading a null pointer.
LanguageTable::LanguageTable() : table_(std::make_shared<const QStringList>()) {}

QStringList LanguageTable::builtinEntries() {
    QStringList entries;
    entries.reserve(kLanguageTextCount);
    for (const char16_t* text : kBuiltinTexts)
        entries.append(QString::fromUtf16(text));
    for (const AddedText& added : kAddedTexts)
        entries.append(QString::fromUtf16(added.russian));
    return entries;
}

void LanguageTable::loadLanguage(const QString& programFolder, QString& languageFile) {
    const QString folder = languageFolderPath(programFolder);
    // The English file the program ships, written when it is missing: before it may be read.
    const QString english = folder + QStringLiteral("/English.txt");
    // Only a missing file is written, so edits to English.txt survive; when the folder cannot be
    // made, nothing is written.
    if (!QFile::exists(english) && QDir().mkpath(folder)) writeTextLines(english, englishFileLines());
    QStringList entries;
    if (isLanguageFileName(languageFile)) {
        if (const auto lines = readTextLines(folder + u'/' + languageFile)) entries = languageEntries(*lines);
    }
    // A file with fewer than kLanguageEntryCount entries falls back whole to the built-in texts.
    // An invalid file name or an unreadable file also reaches here, with no entries.
    const bool usable = entries.size() >= kLanguageEntryCount;
    if (usable) {
        // A file written before the added texts existed takes them in its own language where the program
        // has it: Russian for Russian.txt, English for the others.
        const bool russian = languageFile.compare(u"Russian.txt", Qt::CaseInsensitive) == 0;
        for (auto i = entries.size(); i < kLanguageTextCount; ++i) {
            // Entry i past the first kLanguageEntryCount takes added text i - kLanguageEntryCount.
            // For example, a file holding kLanguageEntryCount + 2 entries starts at added text 2.
            // Entries beyond kLanguageTextCount are cut off by the resize below.
            const AddedText& added = kAddedTexts[static_cast<std::size_t>(i - kLanguageEntryCount)];
            entries.append(QString::fromUtf16(russian ? added.russian : added.english));
        }
        entries.resize(kLanguageTextCount);
    } else {
        entries = builtinEntries();
        // languageFile is the caller's setting, so the fallback changes the setting too.
        languageFile = QStringLiteral("Russian.txt");
    }
    table_.store(std::make_shared<const QStringList>(entries));
    // Called outside the lock, each only while still subscribed: a relabel may end other subscriptions.
    std::vector<std::pair<int, std::function<void()>>> relabel;
    {
        std::lock_guard lock(subscribers_->mutex);
        // The callbacks run from this copy, so a callback that subscribes or resets a subscription
        // does not disturb the iteration.
        relabel.assign(subscribers_->list.begin(), subscribers_->list.end());
    }
    for (const auto& [id, fn] : relabel) {
        bool subscribed = false;
        {
            std::lock_guard lock(subscribers_->mutex);
            for (const auto& entry : subscribers_->list)
                subscribed = subscribed || entry.first == id;
        }
        if (subscribed) fn();
    }
    // This runs only on fallback, after the new table is in place, so an unusable Russian.txt is
    // replaced with the built-in texts.
    if (!usable && QDir().mkpath(folder)) writeTextLines(folder + QStringLiteral("/Russian.txt"), entries);
}

QString systemLanguageFile() {
    const QStringList languages = QLocale::system().uiLanguages();
    const bool russian = !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::Russian;
    return russian ? QStringLiteral("Russian.txt") : QStringLiteral("English.txt");
}

QStringList LanguageTable::englishFileLines() {
    QStringList lines{QStringLiteral("# Zelvano in English: one text per line, in the order of the entries."),
                      QStringLiteral("# A line that starts with # is a comment; elsewhere # ends the text.")};
    lines.reserve(kLanguageTextCount + 2);
    for (const char16_t* text : kEnglishTexts)
        lines.append(QString::fromUtf16(text));
    for (const AddedText& added : kAddedTexts)
        lines.append(QString::fromUtf16(added.english));
    return lines;
}

LanguageTable::Subscription LanguageTable::subscribe(std::function<void()> relabel) {
    std::lock_guard lock(subscribers_->mutex);
    const int id = subscribers_->nextId++;
    subscribers_->list.emplace_back(id, std::move(relabel));
    return Subscription(subscribers_, id);
}

// Ends this handle's own subscription first. The moved weak pointer leaves other empty with id -1,
// so its destructor removes nothing.
LanguageTable::Subscription& LanguageTable::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        subscribers_ = std::move(other.subscribers_);
        id_ = std::exchange(other.id_, -1);
    }
    return *this;
}

void LanguageTable::Subscription::reset() {
    // When the table and its list are already gone, the lock fails and only the handle is cleared.
    if (const auto subscribers = subscribers_.lock()) {
        std::lock_guard lock(subscribers->mutex);
        subscribers->list.remove_if([this](const auto& entry) { return entry.first == id_; });
    }
    subscribers_.reset();
    id_ = -1;
}

QString LanguageTable::languageText(int index) const {
    const auto table = table_.load();
    return index >= 0 && index < table->size() ? table->at(index) : QString();
}

} // namespace zelvano
