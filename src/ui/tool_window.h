// A tool window: a dock widget whose content has the fixed size of its arrangement (none can be resized by
// the user), except while the user drags it, when any dock it allows may take it whatever the size of the
// arrangement it leaves: it then gets that dock's arrangement. UI thread.
#pragma once

#include <QDockWidget>

namespace zelvano {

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
    void setContent(QWidget* content);
    void setContentSize(QSize size, QSize least = {});

    bool event(QEvent* event) override;

private:
    void applySize();
    void dragEnded();

    QWidget* content_ = nullptr;
    QSize size_;
    QSize least_;
    bool dragged_ = false;
};

} // namespace zelvano
