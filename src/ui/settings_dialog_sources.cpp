// The settings dialog's tile sources: a box beside each request template that offers the Sources.ini
// sources of its layer, and the check of the six templates on OK.
#include "ui/settings_dialog.h"

#include "config/builtin_texts.h"
#include "geo/request_template.h"
#include "ui/named.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

namespace zelvano {

// Builds one row: the template edit, which stretches, then a caption and the source box. The box
// is stored at the slot's index, and choosing an item runs sourceChosen.
QWidget* SettingsDialog::sourceRow(QWidget* edit, TemplateSlot slot) {
    const auto i = static_cast<std::size_t>(slot);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = named(new QLabel, ("SourceLabel" + slotKey(slot)).toLatin1().constData());
    auto* box = named(new QComboBox, ("SourceBox" + slotKey(slot)).toLatin1().constData());
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Item 0 carries no data, so takeSources saves an empty name for it.
    box->addItem(QString()); // a template typed in
    sourceBoxes_[i] = box;
    layout->addWidget(edit, 1);
    layout->addWidget(caption);
    layout->addWidget(box);
    this->caption(caption, kSourceCaption);
    // Item 0's text comes from the language table through a callback kept in captions_.
    captions_.push_back([this, box] { box->setItemText(0, language_->languageText(kOwnTemplate)); });
    connect(box, &QComboBox::activated, this, [this, slot] { sourceChosen(slot); });
    return row;
}

void SettingsDialog::watchTemplate(TemplateSlot slot) {
    // Every change to a slot's template text runs templateTyped.
    connect(templateEdits_[static_cast<std::size_t>(slot)], &QLineEdit::textChanged, this,
            [this, slot] { templateTyped(slot); });
}

void SettingsDialog::fillSources(const ExtraSettings& extra) {
    for (int i = 0; i < kTemplateSlotCount; ++i) {
        QComboBox* box = sourceBoxes_[i];
        QLineEdit* edit = templateEdits_[i];
        const TemplateSlot slot{i};
        // All items after 0 are removed so that refilling does not duplicate sources.
        while (box->count() > 1)
            box->removeItem(1);
        for (const MapSource& source : sources_.sources)
            if (source.layer == slotLayer(slot)) box->addItem(source.name, source.name);
        const MapSource* chosen = sources_.find(extra.sourceNames[i]);
        // The saved source is selected only if its template still equals the edit's text.
        // Otherwise findData is skipped and item 0 is chosen, as it also is when findData returns
        // -1.
        const int index = chosen && chosen->requestTemplate == edit->text() ? box->findData(chosen->name) : -1;
        box->setCurrentIndex(std::max(index, 0));
    }
}

void SettingsDialog::takeSources(ExtraSettings& extra) const {
    for (int i = 0; i < kTemplateSlotCount; ++i)
        extra.sourceNames[i] = sourceBoxes_[i]->currentData().toString();
}

void SettingsDialog::sourceChosen(TemplateSlot slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (const MapSource* source = sources_.find(sourceBoxes_[i]->currentData().toString()))
        templateEdits_[i]->setText(source->requestTemplate);
}

void SettingsDialog::templateTyped(TemplateSlot slot) {
    const auto i = static_cast<std::size_t>(slot);
    const MapSource* source = sources_.find(sourceBoxes_[i]->currentData().toString());
    // Any edit that departs from the chosen source's template moves the box back to item 0.
    if (source && source->requestTemplate != templateEdits_[i]->text()) sourceBoxes_[i]->setCurrentIndex(0);
}

void SettingsDialog::accept() {
    // The first template with a problem stops the checks. The dialog stays open, and
    // QDialog::accept runs only when all six pass.
    for (QLineEdit* edit : templateEdits_) {
        const auto problem = templateProblem(edit->text(), *language_);
        if (!problem) continue;
        const geo::TemplateCheck check = geo::checkTemplate(edit->text());
        // The tab that holds the field, then the field with the fault selected.
        for (QWidget* w = edit; w; w = w->parentWidget())
            if (const int tab = tabs_->indexOf(w); tab >= 0) tabs_->setCurrentIndex(tab);
        edit->setFocus();
        // The fault is selected only if its detail text is non-empty and occurs in the field.
        const qsizetype at = edit->text().indexOf(check.detail);
        if (at >= 0 && !check.detail.isEmpty())
            edit->setSelection(static_cast<int>(at), static_cast<int>(check.detail.size()));
        QMessageBox::warning(this, language_->languageText(104), *problem);
        return;
    }
    QDialog::accept();
}

} // namespace zelvano
