#include "ui/tool_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

namespace zelvano {

ToolWindow::ToolWindow(QWidget* parent) : QDockWidget(parent) {
    // Undocked by a drag: the button is still down. Plugged into a dock: the dock's arrangement comes with
    // the dock change that follows at once, and only then is the size fixed again, so that a moment of the
    // old arrangement never makes the main window grow.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            dragged_ = true;
            applySize();
        } else if (!floating && dragged_) {
            QTimer::singleShot(0, this, [this] { dragEnded(); });
        }
    });
}

void ToolWindow::setContent(ToolContent* content) {
    content_ = content;
    setWidget(content);
}

void ToolWindow::setContentSize(QSize size, QSize least) {
    size_ = size;
    least_ = least.isValid() ? least : size;
    applySize();
}

bool ToolWindow::event(QEvent* event) {
    const bool handled = QDockWidget::event(event);
    // Dropped where no dock takes it: it floats in the arrangement it has.
    if (event->type() == QEvent::MouseButtonRelease && dragged_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, [this] { dragEnded(); }); // after a dock has taken it, if one does
    return handled;
}

void ToolWindow::dragEnded() {
    if (!dragged_) return;
    dragged_ = false;
    applySize();
}

void ToolWindow::applySize() {
    if (!content_) return;
    content_->setMinimumSize(dragged_ ? QSize(1, 1) : least_); // what a dock checks for room
    content_->setMaximumSize(size_);
    content_->setHint(dragged_ ? QSize(1, 1) : size_);
    content_->resize(size_);
}

} // namespace zelvano
