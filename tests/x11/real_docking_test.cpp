// The tool windows dragged by a real mouse on a real X server, at the window's default size: each docks
// where it is dropped, in that dock's arrangement, and the window keeps its size.
#include "support/x11_session.h"
#include "ui/job_tool_window.h"
#include "ui/search_tool_window.h"
#include "ui/window_fixture.h"
#include "ui/zoom_tool_window.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMouseEvent>

namespace zelvano::test {
namespace {

class RealDockingTest : public WindowTest {
protected:
    void SetUp() override {
        if (!x11Unavailable.isEmpty()) GTEST_SKIP() << x11Unavailable.toStdString();
        settings.windowWidth = 792; // the designed size
        settings.windowHeight = 564;
        settings.toolWindowLayout[2].visible = true;
        qApp->installEventFilter(&pointer);
    }

    // Takes the window by its handle or caption once it stands there, moves in steps to `to` (each step
    // taken in by the window before the next) and lets go there.
    void drag(QDockWidget* dock, QPoint to) {
        QPoint from;
        ASSERT_TRUE(waitUntil([&] {
            from = handleOf(dock);
            const QWidget* under = QApplication::widgetAt(from);
            return under && (under == dock || dock->isAncestorOf(under));
        }));
        moveTo(from);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        ASSERT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() & Qt::LeftButton; }));
        for (int step = 1; step <= 12; ++step)
            moveTo(from + (to - from) * step / 12);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        ASSERT_TRUE(waitUntil([] { return !(QGuiApplication::mouseButtons() & Qt::LeftButton); }));
    }
    // The pointer there, and the window told of it.
    void moveTo(QPoint at) {
        xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
        ASSERT_TRUE(waitUntil([&] { return pointer.seen == at; })) << at.x() << "," << at.y();
    }

    // The last place the window was told the pointer moved to.
    struct Pointer : QObject {
        QPoint seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseMove) seen = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            return false;
        }
    } pointer;
    void TearDown() override { qApp->removeEventFilter(&pointer); }

    // Where a window is taken to drag it: its handle, or its caption.
    static QPoint handleOf(QDockWidget* dock) {
        if (QWidget* handle = dock->titleBarWidget())
            return handle->mapToGlobal(QPoint(handle->width() / 2, handle->height() / 2));
        return dock->mapToGlobal(QPoint(40, 8));
    }
    // Where a user drops a window to dock it on a side: onto a window docked there already, else just
    // inside that edge of the map.
    QPoint dropPlace(QDockWidget* dragged, Qt::DockWidgetArea area, Qt::Edge edge) const {
        for (QDockWidget* other : w().findChildren<QDockWidget*>())
            if (other != dragged && other->isVisible() && !other->isFloating() && w().dockWidgetArea(other) == area)
                return other->mapToGlobal(QPoint(other->width() / 2, other->height() / 2));
        return mapEdge(edge);
    }
    // Just inside one edge of the map.
    QPoint mapEdge(Qt::Edge edge) const {
        const QWidget* map = child<QWidget>("Panel1");
        const QRect r = map->rect();
        const QPoint at = edge == Qt::LeftEdge    ? QPoint(3, r.height() / 2)
                          : edge == Qt::RightEdge ? QPoint(r.width() - 4, r.height() / 2)
                          : edge == Qt::TopEdge   ? QPoint(r.width() / 2, 3)
                                                  : QPoint(r.width() / 2, r.height() - 4);
        return map->mapToGlobal(at);
    }

    bool dockedAt(QDockWidget* dock, Qt::DockWidgetArea area) const {
        return !dock->isFloating() && w().dockWidgetArea(dock) == area;
    }
};

// The zoom window to the left edge and back to the bottom: vertical there, horizontal here, and the
// window as large as before both times.
TEST_F(RealDockingTest, TheZoomWindowDocksLeftAndBackAtTheBottom) {
    open();
    auto* zoom = child<ZoomToolWindow>("TBToolWindow1");
    ASSERT_TRUE(dockedAt(zoom, Qt::BottomDockWidgetArea));
    const QSize size = w().size();

    drag(zoom, mapEdge(Qt::LeftEdge));
    ASSERT_TRUE(waitUntil([&] { return dockedAt(zoom, Qt::LeftDockWidgetArea); }));
    EXPECT_TRUE(zoom->isVertical());
    EXPECT_TRUE(waitUntil([&] { return zoom->widget()->height() > zoom->widget()->width(); }));
    EXPECT_EQ(w().size(), size);

    drag(zoom, mapEdge(Qt::BottomEdge));
    ASSERT_TRUE(waitUntil([&] { return dockedAt(zoom, Qt::BottomDockWidgetArea); })) << zoom->isFloating();
    EXPECT_FALSE(zoom->isVertical());
    EXPECT_EQ(zoom->widget()->size(), QSize(520, 28));
    EXPECT_EQ(w().size(), size);
}

// The search window to each side and back to the top, the job window to the bottom and back: each in the
// arrangement of its dock, the window's size kept.
TEST_F(RealDockingTest, EveryWindowDocksOnEverySideItAllows) {
    open();
    auto* search = child<SearchToolWindow>("TBToolWindow2");
    auto* jobs = child<JobToolWindow>("TBToolWindow3");
    const QSize size = w().size();
    struct Step {
        QDockWidget* window;
        Qt::Edge edge;
        Qt::DockWidgetArea area;
    };
    const Step steps[] = {
        {search, Qt::LeftEdge, Qt::LeftDockWidgetArea},     {search, Qt::RightEdge, Qt::RightDockWidgetArea},
        {search, Qt::BottomEdge, Qt::BottomDockWidgetArea}, {search, Qt::TopEdge, Qt::TopDockWidgetArea},
        {jobs, Qt::BottomEdge, Qt::BottomDockWidgetArea},   {jobs, Qt::TopEdge, Qt::TopDockWidgetArea},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.window->objectName().toStdString() << " to " << s.area);
        drag(s.window, dropPlace(s.window, s.area, s.edge));
        ASSERT_TRUE(waitUntil([&] { return dockedAt(s.window, s.area); }))
            << s.window->isFloating() << " in " << w().dockWidgetArea(s.window) << " at " << s.window->x() << ","
            << s.window->y() << " window " << w().size().width() << "x" << w().size().height();
        const bool side = s.area == Qt::LeftDockWidgetArea || s.area == Qt::RightDockWidgetArea;
        if (s.window == search) {
            EXPECT_EQ(search->isVertical(), side);
        }
        if (s.window == jobs) {
            EXPECT_TRUE(jobs->isWide());
        }
        EXPECT_EQ(w().size(), size);
        for (QDockWidget* dock : w().findChildren<QDockWidget*>()) // beside each other, none a hidden tab
            EXPECT_FALSE(dock->visibleRegion().isEmpty()) << dock->objectName().toStdString();
    }
}

} // namespace
} // namespace zelvano::test
