// The settings dialog's filling, taking back and control handlers (the tabs are built in
// settings_dialog.cpp).
#include "ui/settings_dialog.h"

#include "config/cache_list.h"
#include "config/program_folder.h"
#include "tiles/cache_conversion.h"
#include "tiles/tile_paths.h"
#include "ui/progress_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

namespace zelvano {

// --- filling and taking ---

void SettingsDialog::fill(const Settings& s, const ExtraSettings& extra, const TileSources& sources) {
    // Each work-mode radio is checked only when the stored WorkMode is its own value.
    internetOnly_->setChecked(s.workMode == WorkMode::InternetOnly);
    cacheAndInternet_->setChecked(s.workMode == WorkMode::CacheAndInternet);
    cacheOnly_->setChecked(s.workMode == WorkMode::CacheOnly);
    useProxy_->setChecked(s.useProxy);
    // Runs straight after useProxy_ is set, so the enabled state of the four proxy fields and
    // their three labels matches the loaded setting.
    CheckBox2Click();
    proxyHost_->setText(s.proxyHost);
    proxyPort_->setText(s.proxyPort);
    proxyUser_->setText(s.proxyUser);
    proxyPassword_->setText(s.proxyPassword);
    showTimer_->setChecked(s.showTimerDialog);
    satTemplate_->setText(s.primarySatelliteTemplate);
    hybridTemplate_->setText(s.primaryHybridTemplate);
    mapTemplate_->setText(s.primaryMapTemplate);
    useCacheFolder_->setChecked(s.useCacheFolder);
    aerialTemplate_->setText(s.secondaryAerialTemplate);
    secHybridTemplate_->setText(s.secondaryHybridTemplate);
    roadTemplate_->setText(s.secondaryRoadTemplate);
    secondaryMirrors_->setChecked(s.secondaryMirrors);
    cacheFolder_->setText(s.cacheFolder);
    (s.useSecondaryService ? secondaryService_ : primaryService_)->setChecked(true);
    // The level folders of the secondary service are made only when that service is loaded as
    // chosen. RadioButton10Click finds the cache root from useCacheFolder_ and cacheFolder_, so
    // both must be filled before this call.
    if (s.useSecondaryService) RadioButton10Click();
    errorControl_->setChecked(s.errorControl);
    // Enables or disables the five counters and their labels to match the just-loaded
    // errorControl_.
    CheckBox3Click();
    // The order here maps each setting to counters_[0..4]. take() writes them back in the same
    // order, so the two arrays must change together.
    const int values[5] = {s.retryCount, s.retryInterval, s.writeErrorLimit, s.fetchErrorLimit, s.badFileErrorLimit};
    for (int i = 0; i < 5; ++i)
        counters_[i]->setValue(values[i]);
    autoGenerate_->setChecked(s.autoGenerate);
    autoReplace_->setChecked(s.autoGenerateReplace);
    showLog_->setChecked(s.showLogAuto);
    calibOzi_->setChecked(s.calibOzi);
    calibMapInfo_->setChecked(s.calibMapInfo);
    calibArcGis_->setChecked(s.calibArcGis);
    calibSeeYou_->setChecked(s.calibSeeYou);
    wheelMouse_->setChecked(s.mouseMode == MouseMode::Wheel);
    clickMouse_->setChecked(s.mouseMode != MouseMode::Wheel);
    // The quality becomes a list index: 30 gives item 2 and 10 gives item 0. take() reverses this
    // as (index + 1) * 10, so a stored 35 comes back as 30.
    autoQuality_->setCurrentIndex(s.autoGenerateQuality / 10 - 1); // below 10: no item
    // Placed after cacheFolder_ gets its text, because the note is shown only when that text is
    // blank.
    CheckBox4Click();
    primaryMirrors_->setChecked(s.primaryMirrors);
    singleFolder_->setChecked(s.singleFolderCache);
    mapOnly_->setChecked(s.viewMap);
    satelliteOnly_->setChecked(s.viewSatellite);
    // With both flags true, bothLayers_ is checked after the single-layer controls. take() reads
    // bothLayers_ first.
    if (s.viewMap && s.viewSatellite) bothLayers_->setChecked(true);
    // fillLanguages labels the language in use from languageFile_, so it must be set first.
    languageFile_ = s.languageFile;
    fillLanguages();
    const QStringList caches = loadCacheList(folder_);
    // The stored list replaces the widget's items only if it has entries or the widget is empty.
    // An empty load leaves any items already shown.
    if (!caches.isEmpty() || extraList_->count() == 0) {
        extraList_->clear();
        extraList_->addItems(caches);
    }
    extraCaches_->setChecked(s.useExtraCaches);
    // Shows or hides the list and its buttons, then sets the remove button from the current
    // selection of the list just filled.
    CheckBox7Click();
    ListBox1Click();
    connections_->setValue(extra.downloadConnections);
    // fillSources reads sources_ and compares against the template texts set above, so both must
    // be in place before the call.
    sources_ = sources;
    fillSources(extra);
}

void SettingsDialog::take(Settings& s, ExtraSettings& extra) const {
    // internetOnly_ is tested first, then cacheOnly_. If neither is checked, the mode is
    // CacheAndInternet.
    s.workMode = internetOnly_->isChecked() ? WorkMode::InternetOnly
                 : cacheOnly_->isChecked()  ? WorkMode::CacheOnly
                                            : WorkMode::CacheAndInternet;
    // bothLayers_ takes precedence over the two single-layer controls.
    if (bothLayers_->isChecked()) {
        s.viewSatellite = s.viewMap = true;
    } else {
        s.viewSatellite = satelliteOnly_->isChecked();
        s.viewMap = mapOnly_->isChecked();
    }
    s.useProxy = useProxy_->isChecked();
    s.proxyHost = proxyHost_->text();
    s.proxyPort = proxyPort_->text();
    s.proxyUser = proxyUser_->text();
    s.proxyPassword = proxyPassword_->text();
    s.showTimerDialog = showTimer_->isChecked();
    s.primarySatelliteTemplate = satTemplate_->text();
    s.primaryHybridTemplate = hybridTemplate_->text();
    s.primaryMapTemplate = mapTemplate_->text();
    s.primaryMirrors = primaryMirrors_->isChecked();
    s.secondaryAerialTemplate = aerialTemplate_->text();
    s.secondaryHybridTemplate = secHybridTemplate_->text();
    s.secondaryRoadTemplate = roadTemplate_->text();
    s.secondaryMirrors = secondaryMirrors_->isChecked();
    s.useSecondaryService = secondaryService_->isChecked();
    s.singleFolderCache = singleFolder_->isChecked();
    s.useCacheFolder = useCacheFolder_->isChecked();
    s.cacheFolder = cacheFolder_->text();
    s.errorControl = errorControl_->isChecked();
    // Same order as in fill(): counters_[i] writes back to the i-th setting here.
    int* values[5] = {&s.retryCount, &s.retryInterval, &s.writeErrorLimit, &s.fetchErrorLimit, &s.badFileErrorLimit};
    for (int i = 0; i < 5; ++i)
        *values[i] = counters_[i]->value();
    s.autoGenerate = autoGenerate_->isChecked();
    s.autoGenerateReplace = autoReplace_->isChecked();
    s.useExtraCaches = extraCaches_->isChecked();
    s.showLogAuto = showLog_->isChecked();
    s.calibOzi = calibOzi_->isChecked();
    s.calibMapInfo = calibMapInfo_->isChecked();
    s.calibArcGis = calibArcGis_->isChecked();
    s.calibSeeYou = calibSeeYou_->isChecked();
    // Any state other than a checked wheelMouse_ is stored as Click.
    s.mouseMode = wheelMouse_->isChecked() ? MouseMode::Wheel : MouseMode::Click;
    // With no item chosen (index -1), this writes 0.
    s.autoGenerateQuality = (autoQuality_->currentIndex() + 1) * 10;
    extra.downloadConnections = connections_->value();
    takeSources(extra);
}

// --- handlers ---

void SettingsDialog::CheckBox2Click() {
    // The three labels are looked up by object name on every call. The four fields and the labels
    // follow the checkbox together.
    for (QWidget* w : std::initializer_list<QWidget*>{proxyHost_, proxyPort_, proxyUser_, proxyPassword_})
        w->setEnabled(useProxy_->isChecked());
    for (const char* name : {"Label16", "Label17", "Label18"})
        findChild<QLabel*>(QLatin1StringView(name))->setEnabled(useProxy_->isChecked());
}

// All five counters and their labels follow errorControl_.
void SettingsDialog::CheckBox3Click() {
    for (int i = 0; i < 5; ++i) {
        counters_[i]->setEnabled(errorControl_->isChecked());
        counterLabels_[i]->setEnabled(errorControl_->isChecked());
    }
}

void SettingsDialog::CheckBox4Click() {
    // The field and the browse button are shown only while the box is checked.
    cacheFolder_->setVisible(useCacheFolder_->isChecked());
    browseCache_->setVisible(useCacheFolder_->isChecked());
    // The note appears only while the box is checked and the field holds nothing but whitespace.
    cacheFolderNote_->setVisible(useCacheFolder_->isChecked() && cacheFolder_->text().trimmed().isEmpty());
}

void SettingsDialog::CheckBox7Click() {
    // The list and both of its buttons are shown or hidden together.
    for (QWidget* w : std::initializer_list<QWidget*>{extraList_, addExtra_, removeExtra_})
        w->setVisible(extraCaches_->isChecked());
}

void SettingsDialog::ButtonSClick() {
    // Restores the three primary templates from built-in UTF-16 constants. Their textChanged
    // signals run templateTyped for each slot.
    satTemplate_->setText(QString::fromUtf16(kDefaultSatelliteTemplate));
    hybridTemplate_->setText(QString::fromUtf16(kDefaultHybridTemplate));
    mapTemplate_->setText(QString::fromUtf16(kDefaultMapTemplate));
}

void SettingsDialog::Button5Click() {
    // Restores the three secondary templates the same way as ButtonSClick does for the primary
    // ones.
    aerialTemplate_->setText(QString::fromUtf16(kDefaultAerialTemplate));
    secHybridTemplate_->setText(QString::fromUtf16(kDefaultSecondaryHybridTemplate));
    roadTemplate_->setText(QString::fromUtf16(kDefaultRoadTemplate));
}

QString SettingsDialog::cacheRoot() const {
    // A temporary Settings carries only the two cache fields read from the controls. The root
    // therefore follows unsaved edits, and every other field keeps its default.
    Settings s;
    s.useCacheFolder = useCacheFolder_->isChecked();
    s.cacheFolder = cacheFolder_->text();
    return zelvano::cacheRoot(s, folder_);
}

void SettingsDialog::RadioButton10Click() {
    // Creates the vea/, veh/ and ver/ level folders under virtualearth/ in the current root.
    createLevelFolders(cacheRoot() + QStringLiteral("virtualearth/"), {"vea/", "veh/", "ver/"});
}

void SettingsDialog::Button2Click() {
    const QString chosen = QFileDialog::getExistingDirectory(this);
    // A cancelled folder dialog returns an empty string, and nothing is added.
    if (chosen.isEmpty()) return;
    // Every add is saved to disk at once.
    extraList_->addItem(chosen);
    saveExtraList();
}

void SettingsDialog::Button3Click() {
    // With no current row, currentRow() is -1 and takeItem returns null, so nothing is deleted.
    // The list is still saved.
    delete extraList_->takeItem(extraList_->currentRow());
    saveExtraList();
}

// CacheList.dat written whole from the list, at once.
void SettingsDialog::saveExtraList() {
    // Folders are written in display order. The remove button is then refreshed, because the
    // selection may have gone with the removed item.
    QStringList folders;
    for (int i = 0; i < extraList_->count(); ++i)
        folders << extraList_->item(i)->text();
    saveCacheList(folder_, folders);
    ListBox1Click();
}

void SettingsDialog::ListBox1Click() {
    const QListWidgetItem* item = extraList_->currentItem();
    // An item can be current without being selected. Only a selected item enables removal and puts
    // its full text in the tooltip.
    const bool selected = item && item->isSelected();
    removeExtra_->setEnabled(selected);
    extraList_->setToolTip(selected ? item->text() : QString());
}

namespace {

// "English.txt" → "English": a language as the tab names it.
QString languageName(const QString& file) {
    // Cuts at the first dot, so "My.Lang.txt" gives "My".
    return file.section(u'.', 0, 0);
}

} // namespace

// One item per language file, named without its extension, none chosen; the label names the language in use.
void SettingsDialog::fillLanguages() {
    languages_->clear();
    const QStringList files =
        QDir(languageFolderPath(folder_)).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        languages_->addItem(languageName(file));
    // No row is highlighted. The in-use language is named only by the label.
    languages_->setCurrentRow(-1);
    languageLabel_->setText(languageName(languageFile_));
}

void SettingsDialog::ListBox2Click() {
    const QListWidgetItem* item = languages_->currentItem();
    if (!item) return;
    // The file name is rebuilt from the shown name.
    QString file = item->text() + QStringLiteral(".txt");
    language_->loadLanguage(folder_, file); // every window relabels at once
    languageFile_ = file;
    languageLabel_->setText(languageName(file));
    // The optional callback runs last, after the language has loaded and the label is updated.
    if (languageChosen_) languageChosen_(file);
}

void SettingsDialog::Button1Click() {
    // The file name comes from the language table and is opened from the program folder with the
    // system handler for local files.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder_ + u'/' + language_->languageText(205)));
}

void SettingsDialog::Button4Click() {
    const LanguageTable& t = *language_;
    const QString root = cacheRoot();
    // The whole dialog is disabled for the duration, and it is re-enabled below on both answers.
    setEnabled(false);
    // Layer folders are created before the conversion sources are counted.
    createLayerFolders(root);
    // The progress window is created once and reused on later clicks.
    if (!progress_) progress_ = new ProgressWindow(*language_, this);
    const int count = static_cast<int>(conversionSources(root).size());
    progress_->start(count, ProgressWindow::Texts{162, 163, 161});
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, t.languageText(168), conversionQuestion(t, count),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer == QMessageBox::Ok) {
        // Each converted item steps the bar. processEvents keeps the window painted while the
        // conversion runs on this thread.
        convertCache(root, [this](int) {
            progress_->step();
            QCoreApplication::processEvents();
        });
        // After a conversion, only the controls change to a split cache showing both layers. The
        // settings follow them on take().
        singleFolder_->setChecked(false);
        bothLayers_->setChecked(true);
    }
    progress_->hide();
    setEnabled(true);
    if (answer == QMessageBox::Ok) {
        showNormal();
        raise();
    }
}

} // namespace zelvano
