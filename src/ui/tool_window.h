// A tool window: a dock widget whose content has the fixed size of its arrangement (none can be resized by
// the user), except while the user drags it, when any dock it allows may take it whatever the size of the
// arrangement it leaves: it then gets that dock's arrangement. UI thread.
#pragma once

#include <QDockWidget>

namespace zelvano {

// What a tool window holds: its controls placed by their pixels, and the size it asks of its dock: its
// arrangement's, or while it is dragged the least, so that a dock finds room for it.
class ToolContent : public QWidget {
    Q_OBJECT
public:
    explicit ToolContent(QWidget* parent) : QWidget(parent) {}
    QSize sizeHint() const override { return hint_; }
    void setHint(QSize hint) {
        hint_ = hint;
        updateGeometry();
    }

private:
    QSize hint_;
};

class ToolWindow : public QDockWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* parent);

    // The window is being dragged by the user.
    bool isDragged() const { return dragged_; }

protected:
    // The content and the size of its arrangement; with a smaller `least`, the content takes the room its
    // dock gives it between the two (so that a dock shorter than the arrangement does not make the main
    // window grow).
    void setContent(ToolContent* content);
    void setContentSize(QSize size, QSize least = {});

    bool event(QEvent* event) override;

private:
    void applySize();
    void dragEnded();

    ToolContent* content_ = nullptr;
    QSize size_;
    QSize least_;
    bool dragged_ = false;
};

} // namespace zelvano
