// The main window's settings button: the settings dialog on a copy of the settings, taken back on OK in
// the dialog's order (the toolbar's buttons, the languages of every window, the additional caches, the
// view, the file), with the window's input off while it is open.
#include "ui/main_window.h"

#include "config/cache_list.h"
#include "config/extra_settings.h"
#include "config/settings_file.h"
#include "ui/settings_dialog.h"

#include <QMessageBox>

namespace zelvano {

void MainWindow::ToolButton6Click() {
    SetInputEnabled(false);
    // Both files as they are now: the user may have just written one, or the command-line tool saved it.
    state_.sources = loadSources(state_.folder);
    state_.extra = loadExtraSettings(state_.folder);
    ExtraSettings extra = state_.extra;
    settingsDialog_->fill(state_.settings, extra, state_.sources);
    if (settingsDialog_->exec() == QDialog::Accepted) {
        Settings& s = state_.settings;
        settingsDialog_->take(s, extra);
        state_.extra = extra;
        setWorkModeButton();
        UpdateLayerButton();
        jobLimits_->set(jobLimitsFrom(s));
        state_.extraCaches.clear();
        FormShow(); // the language on every window again, the zoom slider
        state_.extraCaches = loadCacheList(state_.folder);
        RefreshView(); // with the cache root the settings now give
        saveSettingsOrSay(this);
        if (!saveExtraSettings(state_.folder, extra))
            QMessageBox::warning(this, state_.language->languageText(36),
                                 state_.language->languageText(kFileNotWritten).arg(extraSettingsPath(state_.folder)));
    }
    SetInputEnabled(true);
}

} // namespace zelvano
