// A tile source chosen as a user chooses it: in the settings dialog's source box by mouse and keys, its
// template in the field at once, the view then drawn from that server's z/x/y form; a source whose terms
// forbid bulk download refuses the download job the user asks for, while the view keeps loading.
#include "config/tile_sources.h"
#include "support/x11_session.h"
#include "ui/window_fixture.h"
#include "ui/zoom_tool_window.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

namespace zelvano::test {
namespace {

class RealTileSourceTest : public WindowTest {
protected:
    void SetUp() override {
        if (!x11Unavailable.isEmpty()) GTEST_SKIP() << x11Unavailable.toStdString();
        settings.toolWindowLayout[2].visible = true; // the selection tool
        sourceTemplate = server.base() + QStringLiteral("/{z}/{x}/{y}.jpg?k={switch:a,b}");
        folder.write(
            QStringLiteral("Sources.ini"),
            QStringLiteral("[Community]\nlayer=satellite\ntemplate=%1\nbulkDownload=false\ncacheFolder=community\n")
                .arg(sourceTemplate)
                .toUtf8());
    }

    void clickAt(QPoint global) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                 QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void clickOn(QWidget* widget, QPoint at) { clickAt(widget->mapToGlobal(at)); }
    void clickOn(QWidget* widget) { clickOn(widget, widget->rect().center()); }
    void keys(const QStringList& names) { xdotool(QStringList{QStringLiteral("key")} + names); }

    // Requests of the z/x/y form, as the server received them.
    int sourceRequests() const {
        static const QRegularExpression form(QStringLiteral("^/\\d+/\\d+/\\d+\\.jpg\\?k=[ab]$"));
        int n = 0;
        for (const QString& r : server.requests())
            n += form.match(r).hasMatch();
        return n;
    }

    QString sourceTemplate;
};

TEST_F(RealTileSourceTest, ChosenInTheSettingsDialogThenViewedButNotBulkDownloaded) {
    open();
    EXPECT_EQ(sourceRequests(), 0);
    bool chosen = false;
    onModal("TForm5", [&](QWidget* d) {
        ASSERT_TRUE(waitUntil([&] { return d->isVisible(); }));
        auto* tabs = in<QTabWidget>(d, "PageControl1");
        clickOn(tabs->tabBar(), tabs->tabBar()->tabRect(1).center()); // the primary service's templates
        ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == 1; }));
        auto* box = in<QComboBox>(d, "SourceBoxprimarySatelliteTemplate");
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(1), QStringLiteral("Community"));
        clickOn(box);
        ASSERT_TRUE(waitUntil([&] { return box->view()->isVisible(); }));
        keys({QStringLiteral("Down"), QStringLiteral("Return")});
        ASSERT_TRUE(waitUntil([&] { return box->currentIndex() == 1; }));
        EXPECT_EQ(in<QLineEdit>(d, "Edit11")->text(), sourceTemplate);
        chosen = true;
        clickOn(in<QPushButton>(d, "OKBtn"));
    });
    clickOn(child<ZoomToolWindow>("TBToolWindow1")->settingsButton());
    ASSERT_TRUE(waitUntil([&] { return chosen && !child<QDialog>("TForm5")->isVisible(); }));
    EXPECT_EQ(w().settings().primarySatelliteTemplate, sourceTemplate);
    EXPECT_EQ(loadExtraSettings(folder.path()).sourceNames[0], QStringLiteral("Community"));

    // The view asks the source for its tiles, which it keeps in a folder of their own.
    ASSERT_TRUE(w().waitForLoaders(20000));
    ASSERT_TRUE(waitUntil([&] { return sourceRequests() > 0; }));
    const int viewed = sourceRequests();

    // A rectangle dragged with the selection tool, "Выполнить", the download task, OK: refused, named.
    const QPoint from = view()->mapToGlobal(QPoint(100, 100)), to = view()->mapToGlobal(QPoint(300, 200));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
             QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 6; ++step) {
        const QPoint at = from + (to - from) * step / 6;
        xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return w().selectionPresent(); }));
    QString shown;
    onModal("TOKBottomDlg", [&](QWidget* d) {
        clickOn(in<QRadioButton>(d, "RadioButton1"));
        ASSERT_TRUE(waitUntil([&] { return in<QRadioButton>(d, "RadioButton1")->isChecked(); }));
        onModal("", [&](QWidget* message) {
            auto* box = static_cast<QMessageBox*>(message);
            shown = box->text();
            ASSERT_TRUE(waitUntil([&] { return box->isVisible(); }));
            clickOn(box->defaultButton() ? static_cast<QWidget*>(box->defaultButton()) : box->buttons().front());
        });
        clickOn(in<QPushButton>(d, "OKBtn"));
    });
    clickOn(child<QPushButton>("SpeedButton2"));
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(shown.contains(QStringLiteral("«Community»")) && shown.contains(QStringLiteral("bulkDownload=false")))
        << shown.toStdString();
    EXPECT_EQ(w().jobList().size(), 0);

    // Viewing still works: a step east loads the tiles that came into view from the same source.
    keys({QStringLiteral("Right")});
    ASSERT_TRUE(waitUntil([&] { return sourceRequests() > viewed; }));
}

} // namespace
} // namespace zelvano::test
