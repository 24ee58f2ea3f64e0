/*
 * Builds the modal dialog for a job over a selected area: four tasks chosen by radio buttons, each
 * with its own groups of settings. showTask empties a shared column of groups, adds back the
 * chosen task's groups and then fixes the dialog's height. fill loads a Settings, the selection's
 * corners and a level into the widgets; take writes the widgets back into a Settings. refresh
 * turns the corners and the first level into the area's pixel size, which then bounds the piece
 * sizes for splitting a stitched image. Piece edits are checked when they lose focus and again on
 * OK, with the focus sent back by a deferred call.
 */
#include "ui/job_dialog.h"

#include "config/builtin_texts.h"
#include "geo/tile_math.h"
#include "jobs/job_dialog_rules.h"
#include "ui/coordinate_dialog.h"
#include "ui/dialog_buttons.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zelvano {

namespace {

// Adds the widget to the layout and returns it, so creating, naming and placing fit in one
// expression.
template <class W> W* add(QLayout* layout, W* widget) {
    layout->addWidget(widget);
    return widget;
}

// The frame owns a horizontal row; callers reach it through layout() to add widgets, casting it
// back to QHBoxLayout for stretches.
QFrame* panel(QWidget* parent, const char* name) {
    auto* frame = named(new QFrame(parent), name);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 2, 8, 2);
    return frame;
}

} // namespace

// Widgets get object names through named(). applyLanguage and refresh later find labels and
// buttons by those names, so renaming a widget here means renaming it there as well.
JobDialog::JobDialog(const LanguageTable& language, CoordinateDialog& coordinates, QWidget* parent)
    : QDialog(parent), coordinates_(coordinates), language_(language) {
    setObjectName(QStringLiteral("TOKBottomDlg"));
    setModal(true);
    setFixedWidth(494);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    taskGroup_ = named(new QGroupBox(this), "GroupBox1");
    auto* taskColumn = new QVBoxLayout(taskGroup_);
    taskColumn->setSpacing(0);
    const char* taskNames[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
    for (int i = 0; i < 4; ++i) {
        tasks_[i] = add(taskColumn, named(new QRadioButton(taskGroup_), taskNames[i]));
        // A button's index is the JobTask value it shows; task() and setTask rely on that same
        // order.
        connect(tasks_[i], &QRadioButton::clicked, this, [this, i] { showTask(static_cast<JobTask>(i)); });
    }
    tasks_[0]->setChecked(true);
    outer->addWidget(taskGroup_);

    auto* groupsHolder = new QWidget(this);
    groups_ = new QVBoxLayout(groupsHolder);
    groups_->setContentsMargins(0, 0, 0, 0);
    groups_->setSpacing(2);
    // The column of groups takes the dialog's spare height (stretch 1). The stretch that showTask
    // appends keeps the groups at the top.
    outer->addWidget(groupsHolder, 1);

    workMode_ = named(new QGroupBox(groupsHolder), "GroupBox6");
    auto* modeColumn = new QVBoxLayout(workMode_);
    auto* modeRow = new QHBoxLayout;
    internetOnly_ = add(modeRow, named(new QRadioButton(workMode_), "RadioButton8"));
    cacheAndInternet_ = add(modeRow, named(new QRadioButton(workMode_), "RadioButton9"));
    cacheOnly_ = add(modeRow, named(new QRadioButton(workMode_), "RadioButton7"));
    modeColumn->addLayout(modeRow);
    layers_ = named(new QGroupBox(workMode_), "GroupBox7");
    auto* layerRow = new QHBoxLayout(layers_);
    satellite_ = add(layerRow, named(new QRadioButton(layers_), "RadioButton10"));
    both_ = add(layerRow, named(new QRadioButton(layers_), "RadioButton11"));
    map_ = add(layerRow, named(new QRadioButton(layers_), "RadioButton12"));
    modeColumn->addWidget(layers_);

    area_ = named(new QGroupBox(groupsHolder), "GroupBox2");
    auto* grid = new QGridLayout(area_);
    grid->setVerticalSpacing(2);
    grid->addWidget(named(new QLabel(area_), "Label1"), 0, 0);
    grid->addWidget(named(new QLabel(area_), "Label4"), 0, 1);
    grid->addWidget(named(new QLabel(area_), "Label5"), 0, 2);
    auto* button1 = named(new QPushButton(area_), "Button1");
    grid->addWidget(button1, 0, 3);
    grid->addWidget(named(new QLabel(area_), "Label2"), 1, 0);
    grid->addWidget(named(new QLabel(area_), "Label6"), 1, 1);
    grid->addWidget(named(new QLabel(area_), "Label7"), 1, 2);
    auto* button2 = named(new QPushButton(area_), "Button2");
    grid->addWidget(button2, 1, 3);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(named(new QLabel(area_), "Label3"));
    level_ = named(new QComboBox(area_), "FCB");
    for (int z = geo::kMinLevel; z <= geo::kMaxLevel; ++z)
        level_->addItem(QString::number(z));
    level_->setFixedWidth(56);
    levelRow->addWidget(level_);
    levelRow->addWidget(named(new QLabel(area_), "Label9"), 1);
    grid->addLayout(levelRow, 2, 0, 1, 4);
    // The last level of a range, on a row of its own under the first, for a download or a copy; hidden, the
    // row takes no room.
    lastLevelRow_ = new QWidget(area_);
    auto* lastLevelRow = new QHBoxLayout(lastLevelRow_);
    lastLevelRow->setContentsMargins(0, 0, 0, 0);
    lastLevelLabel_ = add(lastLevelRow, named(new QLabel(lastLevelRow_), "LastLevelLabel"));
    lastLevel_ = named(new QComboBox(lastLevelRow_), "LastLevelBox");
    for (int z = geo::kMinLevel; z <= geo::kMaxLevel; ++z)
        lastLevel_->addItem(QString::number(z));
    lastLevel_->setFixedWidth(56);
    lastLevelRow->addWidget(lastLevel_);
    lastLevelRow->addStretch(1);
    grid->addWidget(lastLevelRow_, 3, 0, 1, 4);
    grid->setColumnStretch(0, 1);
    // Both corner buttons share one handler, and the flag picks the bottom-right corner.
    connect(button1, &QPushButton::clicked, this, [this] { Button1Click(false); });
    connect(button2, &QPushButton::clicked, this, [this] { Button1Click(true); });
    // activated is emitted only for the user's choice, not for setCurrentIndex. Indexes set by
    // fill, FCBChange or lastLevelChosen therefore do not call back here.
    connect(level_, &QComboBox::activated, this, &JobDialog::FCBChange);
    connect(lastLevel_, &QComboBox::activated, this, &JobDialog::lastLevelChosen);

    copy_ = named(new QGroupBox(groupsHolder), "GroupBox3");
    auto* copyColumn = new QVBoxLayout(copy_);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(named(new QLabel(copy_), "Label10"));
    folder_ = add(folderRow, named(new QLineEdit(copy_), "DirectoryEdit1"));
    auto* browse = add(folderRow, named(new QPushButton(QStringLiteral("…"), copy_), "DirectoryButton"));
    browse->setFixedWidth(28);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
        if (!chosen.isEmpty()) folder_->setText(chosen);
    });
    copyColumn->addLayout(folderRow);
    calibrationOnly_ = add(copyColumn, named(new QCheckBox(copy_), "CheckBox5"));

    stitch_ = named(new QGroupBox(groupsHolder), "GroupBox4");
    auto* stitchColumn = new QVBoxLayout(stitch_);
    addCoordinates_ = add(stitchColumn, named(new QCheckBox(stitch_), "CheckBox3"));
    auto* pieceRow = new QHBoxLayout;
    split_ = add(pieceRow, named(new QCheckBox(stitch_), "CheckBox1"));
    pieceWidthEdit_ = add(pieceRow, named(new QLineEdit(stitch_), "Edit1"));
    pieceRow->addWidget(new QLabel(QStringLiteral("X"), stitch_));
    pieceHeightEdit_ = add(pieceRow, named(new QLineEdit(stitch_), "Edit2"));
    for (QLineEdit* e : {pieceWidthEdit_, pieceHeightEdit_}) {
        e->setFixedWidth(60);
        e->setEnabled(false);
        // The dialog watches both edits so that eventFilter can check a value as its edit loses
        // focus.
        e->installEventFilter(this);
    }
    stitchColumn->addLayout(pieceRow);
    // clicked is not emitted by setChecked, so fill calls CheckBox1Click itself after changing the
    // box.
    connect(split_, &QCheckBox::clicked, this, &JobDialog::CheckBox1Click);

    generate_ = named(new QGroupBox(groupsHolder), "GroupBox5");
    auto* generateColumn = new QVBoxLayout(generate_);
    replace_ = add(generateColumn, named(new QRadioButton(generate_), "RadioButton5"));
    keep_ = add(generateColumn, named(new QRadioButton(generate_), "RadioButton6"));
    replace_->setChecked(true);

    quality_ = panel(groupsHolder, "Panel1");
    quality_->layout()->addWidget(named(new QLabel(quality_), "Label11"));
    qualityBox_ = add(quality_->layout(), named(new QComboBox(quality_), "ComboBox3"));
    for (int q = 10; q <= 100; q += 10)
        qualityBox_->addItem(QStringLiteral("%1%").arg(q));
    // The items run from 10% to 100% in steps of ten, so index 7 is 80%.
    qualityBox_->setCurrentIndex(7);
    static_cast<QHBoxLayout*>(quality_->layout())->addStretch();
    ozi_ = panel(groupsHolder, "Panel2");
    calibOzi_ = add(ozi_->layout(), named(new QCheckBox(ozi_), "CheckBox4"));
    others_ = named(new QFrame(groupsHolder), "Panel3");
    auto* othersColumn = new QVBoxLayout(others_);
    othersColumn->setContentsMargins(8, 0, 8, 0);
    othersColumn->setSpacing(0);
    calibMapInfo_ = add(othersColumn, named(new QCheckBox(others_), "CheckBox2"));
    calibArcGis_ = add(othersColumn, named(new QCheckBox(others_), "CheckBox6"));
    calibSeeYou_ = add(othersColumn, named(new QCheckBox(others_), "CheckBox7"));

    const DialogButtons dialogButtons = okCancelButtons(this, QStringLiteral("OK"), "OKBtn", "CancelBtn");
    okButton_ = dialogButtons.ok;
    cancelButton_ = dialogButtons.cancel;
    QHBoxLayout* buttons = dialogButtons.row;
    outer->addLayout(buttons);

    // Tight rows: the stitch task's six groups share the dialog's height.
    for (QLayout* l : findChildren<QLayout*>()) {
        // Every layout built so far, nested ones included, gets tight margins and spacing. Only
        // the dialog's own layout and the column of groups keep theirs.
        if (l == outer || l == groups_) continue;
        l->setContentsMargins(8, 2, 8, 2);
        l->setSpacing(2);
    }
    // Set after the loop, which would otherwise overwrite it.
    layers_->layout()->setContentsMargins(8, 6, 8, 6);
    for (QWidget* w : std::initializer_list<QWidget*>{taskGroup_, workMode_, layers_, area_, copy_, stitch_, generate_,
                                                      quality_, ozi_, others_})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // applyLanguage ends with refresh, so the labels show the default corners and their size
    // before fill is called.
    applyLanguage(language);
    // The column is empty until this first call, and the dialog's height is only set there.
    showTask(JobTask::Stitch);
}

void JobDialog::setLabelText(const char* name, const QString& text) {
    // The name must belong to a QLabel made in the constructor.
    findChild<QLabel*>(QLatin1String(name))->setText(text);
}

void JobDialog::applyLanguage(const LanguageTable& t) {
    setWindowTitle(t.languageText(174));
    taskGroup_->setTitle(t.languageText(202));
    for (int i = 0; i < 4; ++i)
        tasks_[i]->setText(t.languageText(175 + i));
    workMode_->setTitle(t.languageText(113));
    internetOnly_->setText(t.languageText(17));
    cacheAndInternet_->setText(t.languageText(18));
    cacheOnly_->setText(t.languageText(16));
    satellite_->setText(t.languageText(71));
    both_->setText(t.languageText(70));
    map_->setText(t.languageText(72));
    area_->setTitle(t.languageText(179));
    setLabelText("Label1", t.languageText(180));
    setLabelText("Label2", t.languageText(181));
    setLabelText("Label3", t.languageText(183));
    lastLevelLabel_->setText(t.languageText(kLastLevel));
    for (const char* b : {"Button1", "Button2"})
        findChild<QPushButton*>(QLatin1String(b))->setText(t.languageText(182));
    copy_->setTitle(t.languageText(184));
    setLabelText("Label10", t.languageText(185));
    calibrationOnly_->setText(t.languageText(186));
    stitch_->setTitle(t.languageText(187));
    addCoordinates_->setText(t.languageText(188));
    split_->setText(t.languageText(189));
    generate_->setTitle(t.languageText(134));
    replace_->setText(t.languageText(191));
    keep_->setText(t.languageText(192));
    setLabelText("Label11", t.languageText(193));
    calibOzi_->setText(t.languageText(194));
    calibMapInfo_->setText(t.languageText(195));
    calibArcGis_->setText(t.languageText(196));
    calibSeeYou_->setText(t.languageText(kJobSeeYouCaption));
    cancelButton_->setText(t.languageText(85));
    // The size label's leading text comes from the table, so it is rebuilt with the new language.
    refresh();
}

void JobDialog::Allfalse() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{quality_, ozi_, others_, area_, stitch_, workMode_, copy_, generate_}) {
        w->hide();
        // removeWidget only detaches a group from the column; the group keeps its parent and can
        // be added again by showTask.
        groups_->removeWidget(w);
    }
    while (QLayoutItem* item = groups_->takeAt(0)) // the stretch of the previous task
        delete item;
}

void JobDialog::showTask(JobTask task) {
    Allfalse();
    std::vector<QWidget*> shown;
    switch (task) {
    case JobTask::Stitch:
        shown = {workMode_, area_, stitch_, quality_, ozi_, others_};
        break;
    case JobTask::Download:
        shown = {workMode_, area_};
        break;
    case JobTask::Copy:
        shown = {area_, copy_, others_};
        break;
    case JobTask::Generate:
        shown = {area_, generate_, quality_};
        break;
    }
    // The last-level row is shown only for download and copy. lastLevel() still gives at least
    // level() while the row is hidden.
    lastLevelRow_->setVisible(task == JobTask::Download || task == JobTask::Copy);
    for (QWidget* w : shown) {
        groups_->addWidget(w);
        w->show();
    }
    area_->layout()->activate(); // its height with or without the last level's row, before the dialog's
    groups_->addStretch();
    // A fixed border, 494 × 514 or as tall as the fonts make the stitch task's groups.
    layout()->activate();
    // The width stays at 494 from the constructor, so each task changes only the height.
    // Activating the layout first makes totalSizeHint count the groups just added.
    setFixedHeight(std::max(514, layout()->totalSizeHint().height()));
}

JobTask JobDialog::task() const {
    for (int i = 0; i < 4; ++i)
        if (tasks_[i]->isChecked()) return static_cast<JobTask>(i);
    return JobTask::Stitch;
}

void JobDialog::setTask(JobTask task) {
    // setChecked does not emit clicked, so the groups are switched here directly.
    tasks_[static_cast<int>(task)]->setChecked(true);
    showTask(task);
}

int JobDialog::level() const {
    // The level is one more than the index, so index 0 is level 1.
    return level_->currentIndex() + 1;
}

int JobDialog::lastLevel() const {
    // Never below the first level: first level 5 with index 2 (level 3) in the last box gives 5.
    return std::max(level(), lastLevel_->currentIndex() + 1);
}

bool JobDialog::splitChecked() const {
    return split_->isChecked();
}

bool JobDialog::addCoordinates() const {
    return addCoordinates_->isChecked();
}

bool JobDialog::replaceGenerated() const {
    return replace_->isChecked();
}

QString JobDialog::copyFolder() const {
    return folder_->text();
}

void JobDialog::refresh() {
    setLabelText("Label4", dialogLatitudeText(corners_.topLeft.lat));
    setLabelText("Label5", dialogLongitudeText(corners_.topLeft.lonW));
    setLabelText("Label6", dialogLatitudeText(corners_.bottomRight.lat));
    setLabelText("Label7", dialogLongitudeText(corners_.bottomRight.lonW));
    // The signed offsets between the corners at the first level become the area's size in pixels,
    // whichever corner lies further. Choosing another level therefore changes the size, and width_
    // and height_ are what the piece checks compare against.
    const geo::PixelOffsetResult o = geo::PixelOffset(level(), corners_.bottomRight, corners_.topLeft);
    width_ = std::abs(o.ox);
    height_ = std::abs(o.oy);
    setLabelText("Label9", language_.languageText(197) + QStringLiteral(" %1 x %2").arg(width_).arg(height_));
}

void JobDialog::FCBChange() {
    // A range stays as long as it ends below the first level; one level stays one level.
    if (!lastLevelChosen_ || lastLevel_->currentIndex() <= level_->currentIndex())
        lastLevel_->setCurrentIndex(level_->currentIndex());
    // The flag marks a range the user set, and equal levels count as no range. Example: first 3,
    // last 6; choosing first 4 keeps 6, while choosing first 7 moves the last level to 7 and
    // clears the flag.
    lastLevelChosen_ = lastLevel_->currentIndex() != level_->currentIndex();
    refresh();
}

void JobDialog::lastLevelChosen() {
    // A last level below the first is raised to it, which also clears the range.
    if (lastLevel_->currentIndex() < level_->currentIndex()) lastLevel_->setCurrentIndex(level_->currentIndex());
    lastLevelChosen_ = lastLevel_->currentIndex() != level_->currentIndex();
}

void JobDialog::fill(const Settings& s, const SelectionCorners& corners, int level) {
    corners_ = corners;
    level_->setCurrentIndex(level - 1);
    // Both boxes start on the same level, so no range exists until the user picks one.
    lastLevel_->setCurrentIndex(level - 1);
    lastLevelChosen_ = false;
    refresh();
    // The pieces start as the whole area, taken from the refresh just above; that refresh must run
    // first.
    pieceWidth_ = width_;
    pieceHeight_ = height_;
    calibOzi_->setChecked(s.calibOzi);
    calibMapInfo_->setChecked(s.calibMapInfo);
    calibArcGis_->setChecked(s.calibArcGis);
    calibSeeYou_->setChecked(s.calibSeeYou);
    addCoordinates_->setChecked(s.stitchAddCoords);
    pieceWidthEdit_->setText(QString::number(pieceWidth_));
    pieceHeightEdit_->setText(QString::number(pieceHeight_));
    // CheckBox1Click runs only when the box changes. It disables the edits, or checks their sizes
    // against the area.
    if (split_->isChecked() != s.stitchSplit) {
        split_->setChecked(s.stitchSplit);
        CheckBox1Click();
    }
    folder_->setText(s.copyFolder);
    (s.generateReplace ? replace_ : keep_)->setChecked(true);
    switch (s.jobWorkMode) {
    case WorkMode::InternetOnly:
        internetOnly_->setChecked(true);
        break;
    case WorkMode::CacheOnly:
        cacheOnly_->setChecked(true);
        break;
    case WorkMode::CacheAndInternet:
        cacheAndInternet_->setChecked(true);
        break;
    }
    switch (layerButtonFor(s.jobSatellite, s.jobMap)) {
    case LayerButton::Satellite:
        satellite_->setChecked(true);
        break;
    case LayerButton::Map:
        map_->setChecked(true);
        break;
    case LayerButton::Both:
        both_->setChecked(true);
        break;
    }
    // Clamping to the ten items means any stored quality still selects an item.
    qualityBox_->setCurrentIndex(std::clamp(jpegQualityIndex(s.jobJpegQuality), 0, 9));
    calibrationOnly_->setChecked(s.copyCalibrationOnly);
}

void JobDialog::take(Settings& s) const {
    s.calibOzi = calibOzi_->isChecked();
    s.calibMapInfo = calibMapInfo_->isChecked();
    s.calibArcGis = calibArcGis_->isChecked();
    s.calibSeeYou = calibSeeYou_->isChecked();
    s.stitchAddCoords = addCoordinates_->isChecked();
    s.stitchSplit = split_->isChecked();
    const int w = pieceEditValue(pieceWidthEdit_->text()), h = pieceEditValue(pieceHeightEdit_->text());
    // A negative result from pieceEditValue is stored as 5000 for that side.
    s.stitchPieceWidth = w < 0 ? 5000 : w;
    s.stitchPieceHeight = h < 0 ? 5000 : h;
    s.copyFolder = folder_->text();
    s.generateReplace = replace_->isChecked();
    s.jobWorkMode = internetOnly_->isChecked() ? WorkMode::InternetOnly
                    : cacheOnly_->isChecked()  ? WorkMode::CacheOnly
                                               : WorkMode::CacheAndInternet;
    // The combo index is stored, not the level.
    s.jobZoomIndex = level_->currentIndex();
    s.jobJpegQuality = jpegQualityOf(qualityBox_->currentIndex());
    s.copyCalibrationOnly = calibrationOnly_->isChecked();
    // Both is tested first; when neither both_ nor satellite_ is checked, Map is taken.
    setLayersFrom(both_->isChecked()        ? LayerButton::Both
                  : satellite_->isChecked() ? LayerButton::Satellite
                                            : LayerButton::Map,
                  s);
}

void JobDialog::CheckBox1Click() {
    // When unchecked, the edits are only disabled and keep their text.
    if (!split_->isChecked()) {
        pieceWidthEdit_->setEnabled(false);
        pieceHeightEdit_->setEnabled(false);
        return;
    }
    // The typed sizes are checked against the area's size. The result replaces both edits and may
    // uncheck the box again, which disables the edits.
    const PieceSizes p = checkedPieceSizes(pieceEditValue(pieceWidthEdit_->text()),
                                           pieceEditValue(pieceHeightEdit_->text()), width_, height_);
    pieceWidth_ = p.width;
    pieceHeight_ = p.height;
    pieceWidthEdit_->setText(QString::number(p.width));
    pieceHeightEdit_->setText(QString::number(p.height));
    split_->setChecked(p.checked);
    pieceWidthEdit_->setEnabled(p.checked);
    pieceHeightEdit_->setEnabled(p.checked);
}

void JobDialog::Edit1Exit() {
    pieceWidth_ = pieceEditValue(pieceWidthEdit_->text());
    // pieceWidth_ keeps the typed value even when it is refused; only the focus is sent back.
    if (!pieceSizeAccepted(pieceWidth_, width_)) refocus(pieceWidthEdit_);
}

void JobDialog::Edit2Exit() {
    pieceHeight_ = pieceEditValue(pieceHeightEdit_->text());
    if (!pieceSizeAccepted(pieceHeight_, height_)) refocus(pieceHeightEdit_);
}

void JobDialog::accept() {
    // Only the stitch task with splitting on checks piece sizes; every other case accepts at once.
    if (task() == JobTask::Stitch && split_->isChecked()) {
        // What the user typed; the halves CheckBox1 put there stand, as they do when the edit is left.
        for (QLineEdit* edit : {pieceWidthEdit_, pieceHeightEdit_}) {
            const int value = pieceEditValue(edit->text());
            // isModified is cleared by setText, so sizes written by fill or CheckBox1Click pass
            // unchecked.
            if (edit->isModified() && !pieceSizeAccepted(value, edit == pieceWidthEdit_ ? width_ : height_)) {
                refocus(edit);
                return;
            }
        }
    }
    QDialog::accept();
}

// The focus goes back to a piece edit once the focus change at hand is over; the other edit's exit check
// waits until then, so two wrong edits do not pass the focus back and forth.
void JobDialog::refocus(QLineEdit* edit) {
    // While this is set, eventFilter skips focus-out checks, so the edit that loses focus to the
    // deferred setFocus is not checked too.
    refocusing_ = true;
    QTimer::singleShot(0, edit, [this, edit] {
        edit->setFocus();
        refocusing_ = false;
    });
}

bool JobDialog::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes while the dialog is hidden run no checks.
    if (event->type() == QEvent::FocusOut && isVisible() && !refocusing_) {
        if (watched == pieceWidthEdit_) Edit1Exit();
        if (watched == pieceHeightEdit_) Edit2Exit();
    }
    // The event is never consumed and still reaches the edit.
    return QDialog::eventFilter(watched, event);
}

void JobDialog::Button1Click(bool bottomRight) {
    geo::Position& corner = bottomRight ? corners_.bottomRight : corners_.topLeft;
    // ask starts from the current corner. An empty result leaves the corner, the labels and the
    // size unchanged.
    if (const auto typed = coordinates_.ask(corner)) {
        corner = *typed;
        refresh();
    }
}

} // namespace zelvano
