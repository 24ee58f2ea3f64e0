/*
 * Builds the job tool window's content at fixed geometry: a first row with the job zoom and JPEG
 * quality boxes, the selection summary and the run button, and a second row with the running jobs
 * box and its cancel button. arrange() lays everything out again whenever the language, the
 * docking or the job list changes. It widens labels to fit their texts, moves the boxes after them
 * and grows the panel to match. It shows the jobs row only when the jobs box has items: beside the
 * first row when wide, below a sunken line when narrow.
 */
#include "ui/job_tool_window.h"

#include "geo/tile_id.h"
#include "ui/named.h"
#include "view/view_texts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zelvano {

JobToolWindow::JobToolWindow(QWidget* parent) : ToolWindow(parent) {
    setObjectName(QStringLiteral("TBToolWindow3"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    content_ = new ToolContent(this);
    panel7_ = named(new QFrame(content_), "Panel7");
    panel7_->setGeometry(0, 0, 350, 47);
    named(new QLabel(panel7_), "Label6")->setGeometry(3, 2, 80, 19);
    jobZoom_ = named(new QComboBox(panel7_), "ComboBox2");
    for (int z = geo::kMinLevel; z <= geo::kMaxLevel; ++z)
        jobZoom_->addItem(QString::number(z));
    jobZoom_->setGeometry(84, 0, 50, 21);
    named(new QLabel(panel7_), "Label14")->setGeometry(142, 2, 80, 19);
    jpegQuality_ = named(new QComboBox(panel7_), "ComboBox3");
    // Ten items, 10% to 100%, so item index i means (i + 1) × 10 percent.
    for (int q = 10; q <= 100; q += 10)
        jpegQuality_->addItem(QStringLiteral("%1%").arg(q));
    jpegQuality_->setGeometry(224, 0, 62, 21);
    selectionLabel_ = named(new QLabel(QString::fromUtf16(kNoSelectionLabel), panel7_), "Label15");
    selectionLabel_->setGeometry(3, 24, 255, 21);
    runButton_ = named(new QPushButton(panel7_), "SpeedButton2");
    runButton_->setGeometry(262, 23, 85, 23);
    // Stays disabled until showSelectionLabel() reports a selection; showNoSelection() disables it
    // again.
    runButton_->setEnabled(false);
    bevel_ = named(new QFrame(content_), "Bevel2");
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);
    bevel_->setGeometry(0, 48, 350, 2);
    panel4_ = named(new QFrame(content_), "Panel4");
    named(new QLabel(panel4_), "Label17")->setGeometry(3, 2, 150, 19);
    jobs_ = named(new QComboBox(panel4_), "ComboBox4");
    jobs_->setGeometry(3, 23, 255, 21);
    cancelButton_ = named(new QPushButton(panel4_), "SpeedButton3");
    cancelButton_->setGeometry(262, 23, 85, 23);
    cancelButton_->setEnabled(false);
    panel4_->resize(350, 47);
    setContent(content_);
    for (QComboBox* box : {jobZoom_, jpegQuality_, jobs_})
        connect(box, &QComboBox::currentIndexChanged, this, &JobToolWindow::summaryInputsChanged);
    // Floating gives the narrow layout (jobs row below), docking the wide one (jobs row beside).
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) { setWide(!floating); });
    arrange();
}

void JobToolWindow::setWide(bool wide) {
    wide_ = wide;
    arrange();
}

void JobToolWindow::arrange() {
    // The labels of Panel7 as long as their texts need (another language's may be longer than designed),
    // the boxes after them moved on.
    auto* zoomLabel = findChild<QLabel*>(QStringLiteral("Label6"));
    auto* qualityLabel = findChild<QLabel*>(QStringLiteral("Label14"));
    // A label is never narrower than designed. Example: a 95 px text at x 3 gives right() 97, so
    // the zoom box moves to x 99.
    auto width = [](const QLabel* label, int designed) {
        return std::max(designed, label->fontMetrics().horizontalAdvance(label->text()));
    };
    zoomLabel->setGeometry(3, 2, width(zoomLabel, 80), 19);
    jobZoom_->move(zoomLabel->geometry().right() + 2, 0);
    // The quality label keeps its designed x of 142 unless the zoom box now ends past 133.
    qualityLabel->setGeometry(std::max(142, jobZoom_->geometry().right() + 9), 2, width(qualityLabel, 80), 19);
    jpegQuality_->move(qualityLabel->geometry().right() + 2, 0);
    // The extra width keeps 64 px after the quality box inside the panel. Example: a box ending at
    // right() 300 gives 300 + 1 + 64 − 350 = 15, so the panel is 365 wide.
    const int more = std::max(0, jpegQuality_->geometry().right() + 1 + 64 - 350); // 64 as designed after it
    panel7_->resize(350 + more, 47);

    const bool jobs = jobs_->count() > 0;
    panel4_->setVisible(jobs);
    // The line separates the two rows only in the narrow layout, where the jobs row sits below.
    bevel_->setVisible(!wide_ && jobs);
    bevel_->resize(350 + more, 2);
    if (wide_) {
        // Wide: the jobs row starts 6 px after the first row's 350 (+ more) px.
        panel4_->move(356 + more, 0);
        setContentSize({(jobs ? 723 : 363) + more, 47}); // as the job builders size it
    } else {
        panel4_->move(0, 51);
        setContentSize({350 + more, jobs ? 98 : 47});
    }
}

void JobToolWindow::applyLanguage(const LanguageTable& t) {
    findChild<QLabel*>(QStringLiteral("Label6"))->setText(t.languageText(6));
    findChild<QLabel*>(QStringLiteral("Label14"))->setText(t.languageText(7));
    runButton_->setText(t.languageText(8));
    findChild<QLabel*>(QStringLiteral("Label17"))->setText(t.languageText(207));
    cancelButton_->setText(t.languageText(208));
    setWindowTitle(t.languageText(200));
    arrange();
}

void JobToolWindow::showSelectionLabel(const QString& label) {
    selectionLabel_->setText(label);
    runButton_->setEnabled(true);
}

void JobToolWindow::showNoSelection() {
    selectionLabel_->setText(QString::fromUtf16(kNoSelectionLabel));
    runButton_->setEnabled(false);
}

QString JobToolWindow::selectionLabelText() const {
    return selectionLabel_->text();
}

int JobToolWindow::jobZoom() const {
    // Item index 0 gives 1; applySettings and collectSettings store the index itself.
    return jobZoom_->currentIndex() + 1;
}

} // namespace zelvano
