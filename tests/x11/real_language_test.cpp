// The window as a new user meets it in either language, driven by a real mouse and keyboard: the settings
// dialog with every tab in view, the language changed on its tab and every text following at once, labels
// as long as their texts, the bookmark list as wide as its lines, and the picture buttons named.
#include "support/x11_session.h"
#include "tools/bookmarks.h"
#include "ui/job_tool_window.h"
#include "ui/search_tool_window.h"
#include "ui/window_fixture.h"
#include "ui/zoom_tool_window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace zelvano::test {
namespace {

class RealLanguageTest : public WindowTest {
protected:
    void SetUp() override {
        if (!x11Unavailable.isEmpty()) GTEST_SKIP() << x11Unavailable.toStdString();
        settings.toolWindowLayout[1].visible = true;
    }

    void clickOn(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                 QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void clickOn(QWidget* widget) { clickOn(widget, QPoint(widget->width() / 2, widget->height() / 2)); }

    // Every tab of the settings dialog shows whole in its bar, without scroll arrows.
    static void expectEveryTabInView(QWidget* dialog) {
        auto* bar = in<QTabWidget>(dialog, "PageControl1")->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabRect(i).right() << " of " << bar->width();
        }
        for (const QAbstractButton* arrow : bar->findChildren<QAbstractButton*>())
            EXPECT_FALSE(arrow->isVisible());
    }

    // The label is wide enough for its whole text.
    static void expectWhole(const QLabel* label) {
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
    }
};

// Russian, then English chosen on the Language tab by clicks: all tabs in view both times, the language
// list by name with nothing chosen, and the captions, the status panel and the bookmark box's new name in
// English at once.
TEST_F(RealLanguageTest, TheSettingsDialogInBothLanguages) {
    open();
    auto* search = child<SearchToolWindow>("TBToolWindow2");
    EXPECT_EQ(search->bookmarks()->currentText(), QStringLiteral("---Новое Имя---"));
    bool inspected = false;
    onModal("TForm5", [&](QWidget* d) {
        ASSERT_TRUE(waitUntil([&] { return d->isVisible(); }));
        expectEveryTabInView(d);
        auto* tabs = in<QTabWidget>(d, "PageControl1");
        EXPECT_EQ(tabs->count(), 10);
        const auto showTab = [&](int index) {
            clickOn(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
            return waitUntil([&] { return tabs->currentIndex() == index; });
        };
        ASSERT_TRUE(showTab(4)); // the counters of errors: a few digits each, in boxes to match
        for (const char* counter : {"Edit12", "Edit21", "Edit13", "Edit14", "Edit15"})
            EXPECT_LT(in<QSpinBox>(d, counter)->width(), 120) << counter;
        ASSERT_TRUE(showTab(0));
        EXPECT_LT(in<QSpinBox>(d, "SpinConnections")->width(), 120);

        ASSERT_TRUE(showTab(8)); // Language
        auto* list = in<QListWidget>(d, "ListBox2");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("English"));
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(in<QLabel>(d, "Label33")->text(), QStringLiteral("Russian"));
        clickOn(list->viewport(), list->visualItemRect(list->item(0)).center());
        ASSERT_TRUE(waitUntil([&] { return d->windowTitle() == QStringLiteral("Settings"); }));
        EXPECT_EQ(in<QLabel>(d, "Label33")->text(), QStringLiteral("English"));
        expectEveryTabInView(d);
        const std::pair<const char*, const char*> captions[] = {
            {"CheckBox7", "Additional cache (read only)"},
            {"Button2", "Add"},
            {"Button3", "Remove"},
            {"CheckBox14", "Create calibration files for SeeYou (*.MDS)"},
            {"CheckBox15", "Use mirrors (a0..., a1... etc.)"},
        };
        for (const auto& [name, text] : captions)
            EXPECT_EQ(in<QAbstractButton>(d, name)->text(), QString::fromLatin1(text)) << name;
        EXPECT_EQ(in<QLabel>(d, "LabelConnections")->text(),
                  QStringLiteral("Simultaneous connections of a job (1-8):"));
        // The window behind it already speaks English too.
        EXPECT_TRUE(child<QLabel>("StatusBPanel4")->text().endsWith(QStringLiteral("Mb from the internet")));
        EXPECT_EQ(search->bookmarks()->currentText(), QStringLiteral("---New Name---"));
        EXPECT_EQ(child<QDialog>("TOKBottomDlg")->findChild<QCheckBox*>(QStringLiteral("CheckBox7"))->text(),
                  QStringLiteral("create a calibration file for SeeYou"));
        inspected = true;
        clickOn(in<QPushButton>(d, "OKBtn"));
    });
    clickOn(child<ZoomToolWindow>("TBToolWindow1")->settingsButton());
    ASSERT_TRUE(waitUntil([&] { return inspected && !child<QDialog>("TForm5")->isVisible(); }));
    EXPECT_EQ(w().settings().languageFile, QStringLiteral("English.txt"));

    // English labels whole in the job window and in the search window's vertical arrangement.
    auto* jobs = child<JobToolWindow>("TBToolWindow3");
    for (const char* name : {"Label6", "Label14"})
        expectWhole(jobs->findChild<QLabel*>(QLatin1String(name)));
    search->setFloating(false);
    w().addDockWidget(Qt::LeftDockWidgetArea, search);
    ASSERT_TRUE(waitUntil([&] { return search->isVertical(); }));
    for (const char* name : {"Label5", "Label19", "Label20"})
        expectWhole(search->findChild<QLabel*>(QLatin1String(name)));
}

// The bookmark list opens as wide as its lines, and a saved line shows from its start, where its name is.
// Every button that shows only a picture has a name a screen reader reads, its hint.
TEST_F(RealLanguageTest, BookmarkListsAndButtonNames) {
    const QString line =
        bookmarkLine({QStringLiteral("Moscow, Red Square"), QStringLiteral("12"), QStringLiteral("N"),
                      QStringLiteral("55°45,324'"), QStringLiteral("E"), QStringLiteral("37°37,212'")});
    folder.writeLines(QStringLiteral("Favorites.dat"), {line});
    open();
    auto* box = child<SearchToolWindow>("TBToolWindow2")->bookmarks();
    clickOn(box, QPoint(box->width() - 8, box->height() / 2)); // its arrow
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(line)) << list->width();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));

    clickOn(box->lineEdit());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Home")});
    ASSERT_TRUE(waitUntil([&] { return box->currentText() == QStringLiteral("Home"); }));
    clickOn(child<QPushButton>("ButtonSave"));
    ASSERT_TRUE(waitUntil([&] { return box->currentText().size() > 20; })); // the saved line
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);

    for (QToolButton* button : child<ZoomToolWindow>("TBToolWindow1")->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->icon().isNull() || !button->text().isEmpty()) continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_EQ(button->accessibleName(), button->toolTip());
    }
}

} // namespace
} // namespace zelvano::test
