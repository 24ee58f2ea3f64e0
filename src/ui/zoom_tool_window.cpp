#include "ui/zoom_tool_window.h"

#include "geo/tile_id.h"
#include "ui/drag_handle.h"
#include "ui/named.h"
#include "ui/tool_icons.h"

#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace zelvano {

ZoomToolWindow::ZoomToolWindow(QWidget* parent) : ToolWindow(parent) {
    setObjectName(QStringLiteral("TBToolWindow1"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    content_ = new ToolContent(this);
    slider_ = named(new QSlider(Qt::Horizontal, content_), "RxSlider1");
    slider_->setRange(geo::kMinLevel, geo::kMaxLevel);
    slider_->setPageStep(1);
    zoomLabel_ = named(new QLabel(content_), "Label1");
    zoomLabel_->setAlignment(Qt::AlignCenter);
    toolBar_ = named(new QToolBar(content_), "ToolBar1");
    toolBar_->setIconSize(QSize(20, 20));
    auto button = [this](const char* name, int image, bool checkable) {
        auto* b = named(new QToolButton(toolBar_), name);
        b->setIcon(toolIcon(image));
        b->setProperty("imageIndex", image);
        b->setCheckable(checkable);
        toolBar_->addWidget(b);
        return b;
    };
    workModeButton_ = button("ToolButton2", kImageCacheAndInternet, false);
    layerButton_ = button("ToolButton1", kImageSatellite, false);
    fetchButton_ = button("ToolButton3", kImageFetchMissing, false);
    searchButton_ = button("ToolButton5", kImageSearch, true);
    selectButton_ = button("ToolButton8", kImageSelection, true);
    measureButton_ = button("ToolButton9", kImageMeasure, true);
    settingsButton_ = button("ToolButton6", kImageSettings, false);
    setContent(content_);
    content_->installEventFilter(this);
    setTitleBarWidget(new DragHandle(this)); // no caption, no close button
    connect(this, &QDockWidget::topLevelChanged, this, [this] { arrange(); });
    setVertical(false);
}

void ZoomToolWindow::setVertical(bool vertical) {
    vertical_ = vertical;
    // The handle runs across the window's narrow side: at the left of the horizontal window, on top of
    // the vertical one.
    setFeatures(vertical ? features() & ~QDockWidget::DockWidgetVerticalTitleBar
                         : features() | QDockWidget::DockWidgetVerticalTitleBar);
    arrange();
}

// Slider 269 long, the label 28 after its start + 1, the toolbar (222 long) after that. Floating, the
// slider and the toolbar 7 pixels in, the label at 276 and the window 260 longer than the slider. Docked
// at a side of a window too low for it, the slider is shorter (down to 80): the window keeps its size.
void ZoomToolWindow::arrange() {
    const bool floating = isFloating();
    const int length = floating ? 269 + 260 : 520;
    slider_->setOrientation(vertical_ ? Qt::Vertical : Qt::Horizontal);
    toolBar_->setOrientation(vertical_ ? Qt::Vertical : Qt::Horizontal);
    if (!vertical_)
        setContentSize({length, 28});
    else
        setContentSize({29, length}, {29, floating ? length : length - 269 + kShortestSlider});
    place();
}

void ZoomToolWindow::place() {
    const int inset = isFloating() ? 7 : 0;
    const int beyond = isFloating() ? 260 : 251; // the content's length past the slider
    const int slider = std::max(kShortestSlider, (vertical_ ? content_->height() : content_->width()) - beyond);
    const int label = slider + (isFloating() ? 7 : 1); // 270 docked, 276 floating
    const int bar = slider + 29 + inset;
    if (!vertical_) {
        slider_->setGeometry(inset, 0, slider, 28);
        zoomLabel_->setGeometry(label, 0, 27, 28);
        toolBar_->setGeometry(bar, 0, 222, 28);
    } else {
        slider_->setGeometry(0, inset, 29, slider);
        zoomLabel_->setGeometry(0, label, 29, 27);
        toolBar_->setGeometry(0, bar, 29, 222);
    }
}

bool ZoomToolWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) place();
    return ToolWindow::eventFilter(watched, event);
}

namespace {

// A button that shows only a picture: its hint, which a screen reader reads as its name.
void describe(QToolButton* button, const QString& text) {
    button->setToolTip(text);
    button->setAccessibleName(text);
}

} // namespace

void ZoomToolWindow::applyLanguage(const LanguageTable& t) {
    describe(fetchButton_, t.languageText(9));
    describe(searchButton_, t.languageText(10));
    describe(measureButton_, t.languageText(11));
    describe(selectButton_, t.languageText(12));
    describe(settingsButton_, t.languageText(13));
    slider_->setAccessibleName(t.languageText(37));
}

void ZoomToolWindow::setLook(QToolButton* button, const ButtonLook& look, const LanguageTable& language) {
    button->setIcon(toolIcon(look.image));
    button->setProperty("imageIndex", look.image);
    describe(button, language.languageText(look.hintEntry));
}

void ZoomToolWindow::showZoom(int zoom, const LanguageTable& language) {
    slider_->setToolTip(language.languageText(37) + u' ' + QString::number(zoom));
    zoomLabel_->setText(QString::number(zoom));
    if (slider_->isVisible())
        QToolTip::showText(slider_->mapToGlobal(QPoint(0, slider_->height())), slider_->toolTip(), slider_);
}

} // namespace zelvano
