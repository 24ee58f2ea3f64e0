/*
 * Builds a dockable window with four panels: latitude, longitude, zoom with a show button, and an
 * editable bookmark box with save and delete buttons. The constructor only creates the widgets.
 * Layout lives in arrange, which runs again whenever the orientation changes through setVertical
 * or the texts change through applyLanguage, because label widths depend on both. When no bookmark
 * is chosen, the bookmark box shows a language-dependent "new name" text. newName_ remembers that
 * text so a language change can replace it without touching what the user typed.
 */
#include "ui/search_tool_window.h"

#include "geo/tile_id.h"
#include "tools/bookmarks.h"
#include "ui/coordinate_edit.h"
#include "ui/named.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>

namespace zelvano {

namespace {

// The bookmark box's only item until showBookmarks is given a list.
constexpr char16_t kDesignedBookmark[] = u"____________________ N E";

} // namespace

// Every widget is parented to its panel, so arrange's coordinates are relative to that panel. The
// language table is only passed on to the coordinate fields here; the labels stay empty until
// applyLanguage gives them text.
SearchToolWindow::SearchToolWindow(const LanguageTable& language, QWidget* parent) : ToolWindow(parent) {
    setObjectName(QStringLiteral("TBToolWindow2"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    content_ = new ToolContent(this);
    // The panel order matters everywhere: index 0 is latitude, 1 longitude, 2 zoom and 3
    // bookmarks, and arrange and the labels_ indices rely on it.
    const char* panelNames[] = {"Panel2", "Panel3", "Panel6", "Panel5"};
    for (int i = 0; i < 4; ++i)
        panels_[i] = named(new QFrame(content_), panelNames[i]);
    labels_ = {named(new QLabel(panels_[0]), "Label5"), named(new QLabel(panels_[1]), "Label19"),
               named(new QLabel(panels_[2]), "Label20")};
    latHemisphere_ = named(new QComboBox(panels_[0]), "SCB");
    latHemisphere_->addItems({QStringLiteral("N"), QStringLiteral("S")});
    lonHemisphere_ = named(new QComboBox(panels_[1]), "DCB");
    lonHemisphere_->addItems({QStringLiteral("W"), QStringLiteral("E")});
    // Each coordinate edit gets the hemisphere box beside it. Item 0 is N or W and item 1 is S or
    // E.
    latitudeEdit_ = named(new CoordinateEdit(CoordinateAxis::Latitude, latHemisphere_, panels_[0]), "Edit7");
    longitudeEdit_ = named(new CoordinateEdit(CoordinateAxis::Longitude, lonHemisphere_, panels_[1]), "Edit10");
    fields_ = new CoordinateFields(latitudeEdit_, longitudeEdit_, language, this);
    searchZoom_ = named(new QComboBox(panels_[2]), "FCB");
    // One item per level from kMinLevel to kMaxLevel inclusive, so item i stands for level
    // kMinLevel + i.
    for (int z = geo::kMinLevel; z <= geo::kMaxLevel; ++z)
        searchZoom_->addItem(QString::number(z));
    showButton_ = named(new QPushButton(panels_[2]), "SpeedButton1");
    bookmarks_ = named(new QComboBox(panels_[3]), "ComboBox1");
    // Editable so a new name can be typed. NoInsert keeps Enter from adding the typed text as a
    // new item.
    bookmarks_->setEditable(true);
    bookmarks_->setInsertPolicy(QComboBox::NoInsert);
    bookmarks_->setMaxVisibleItems(10);
    // A typed name has at most 20 characters; a chosen bookmark shows its whole line.
    bookmarks_->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(".{0,%1}").arg(kBookmarkNameLength)), bookmarks_));
    bookmarks_->addItem(QString::fromUtf16(kDesignedBookmark));
    // The list as wide as its lines (a bookmark line is 55 characters, wider than the box), and a line
    // chosen shows from its start, where the name is.
    bookmarks_->view()->setTextElideMode(Qt::ElideRight);
    // rowsInserted and rowsRemoved share one signature, so they fit one pointer list. modelReset
    // has a different signature and is connected on its own.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(bookmarks_->model(), signal, this, &SearchToolWindow::fitBookmarkList);
    connect(bookmarks_->model(), &QAbstractItemModel::modelReset, this, &SearchToolWindow::fitBookmarkList);
    // Index -1, set by showBookmarks before it writes the new-name text, is skipped, so only a
    // real choice moves the cursor to the start.
    connect(bookmarks_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) bookmarks_->lineEdit()->setCursorPosition(0);
    });
    // The designed item was added before the model signals were connected, so the list is fitted
    // once by hand.
    fitBookmarkList();
    saveButton_ = named(new QPushButton(panels_[3]), "ButtonSave");
    deleteButton_ = named(new QPushButton(panels_[3]), "ButtonDel");
    setContent(content_);
    // The labels are still empty here, so every extra in arrange is 0 and the designed horizontal
    // sizes apply until applyLanguage rearranges.
    setVertical(false);
}

void SearchToolWindow::setVertical(bool vertical) {
    vertical_ = vertical;
    arrange();
}

// Both arrangements in the pixels of the designed window. A label whose text is longer than its designed
// width (in another language) gets the room it needs, and what stands after it in its panel moves on.
void SearchToolWindow::arrange() {
    auto place = [](QWidget* w, int left, int top, int width, int height) { w->setGeometry(left, top, width, height); };
    // The pixels by which a label's text is wider than its designed width, or 0 when it fits.
    auto extra = [](const QLabel* label, int designed) {
        return std::max(0, label->fontMetrics().horizontalAdvance(label->text()) - designed);
    };
    if (!vertical_) {
        // For example, if the latitude text measures 80 px, more[0] is 14. Panel 0 becomes 144
        // wide, its hemisphere box moves to 86 and its edit grows to 135, while panel 1 starts at
        // 144.
        const int more[3] = {extra(labels_[0], 66), extra(labels_[1], 66), extra(labels_[2], 90)};
        const int widths[4] = {130 + more[0], 130 + more[1], 189 + more[2], 322};
        for (int i = 0, left = 0; i < 4; left += widths[i++])
            place(panels_[i], left, 0, widths[i], 47);
        // The content is exactly as wide as the four panels summed, so a longer label widens the
        // whole window rather than overlapping.
        setContentSize({widths[0] + widths[1] + widths[2] + widths[3], 47});
        for (int i = 0; i < 2; ++i) {
            place(labels_[i], 5, 2, 66 + more[i], 19);
            place(i == 0 ? latHemisphere_ : lonHemisphere_, 72 + more[i], 0, 53, 21);
            place(i == 0 ? latitudeEdit_ : longitudeEdit_, 5, 22, 121 + more[i], 21);
        }
        place(labels_[2], 5, 2, 90 + more[2], 19);
        place(searchZoom_, 96 + more[2], 0, 54, 21);
        place(showButton_, 5, 22, 145 + more[2], 23);
        // The bookmark panel does not depend on any label, so it keeps its designed places.
        place(bookmarks_, 4, 0, 313, 21);
        place(saveButton_, 145, 22, 85, 23);
        place(deleteButton_, 232, 22, 85, 23);
    } else {
        // Stacked, the three label columns must line up, so one shift (the largest overflow of the
        // three) moves every box and widens every panel alike.
        const int more = std::max({extra(labels_[0], 51), extra(labels_[1], 51), extra(labels_[2], 76)});
        const int width = 192 + more;
        // The height is the four panel heights summed: 24 + 24 + 24 + 70 = 142.
        setContentSize({width, 142});
        place(panels_[0], 0, 0, width, 24);
        place(panels_[1], 0, 24, width, 24);
        place(panels_[2], 0, 48, width, 24);
        place(panels_[3], 0, 72, width, 70);
        for (int i = 0; i < 2; ++i) {
            place(labels_[i], 3, 2, 51 + more, 21);
            place(i == 0 ? latHemisphere_ : lonHemisphere_, 55 + more, 1, 40, 21);
            place(i == 0 ? latitudeEdit_ : longitudeEdit_, 99 + more, 1, 91, 21);
        }
        place(labels_[2], 3, 2, 76 + more, 21); // room for the whole "Увеличение"; two digits fit the narrower box
        place(searchZoom_, 80 + more, 1, 40, 21);
        place(showButton_, 122 + more, 0, 68, 23);
        // The bookmark controls keep designed widths; a wider window only leaves room to their
        // right.
        place(bookmarks_, 3, 2, 185, 21);
        place(saveButton_, 4, 26, 84, 23);
        place(deleteButton_, 90, 26, 84, 23);
    }
}

void SearchToolWindow::moveEvent(QMoveEvent* event) {
    ToolWindow::moveEvent(event);
    // Only a floating window reports its place; moves while docked are not signalled.
    if (isFloating()) emit floatingPlaceChanged(pos());
}

// Entries 0 to 2 label the three panels in labels_ order, and entries 3 to 5 go to the show, save
// and delete buttons.
void SearchToolWindow::applyLanguage(const LanguageTable& t) {
    for (int i = 0; i < 3; ++i)
        labels_[i]->setText(t.languageText(i));
    showButton_->setText(t.languageText(3));
    saveButton_->setText(t.languageText(4));
    deleteButton_->setText(t.languageText(5));
    setWindowTitle(t.languageText(206));
    // Runs after the texts are set, because arrange measures them.
    arrange();
    // newName_ still holds the old language's text here. A box showing anything else (a typed name
    // or a chosen line) is left alone.
    if (bookmarks_->currentText() == newName_) showNewName(t); // "---Новое Имя---" in the new language
}

void SearchToolWindow::showBookmarks(const std::optional<QStringList>& lines, const LanguageTable& language) {
    // With no value the current items stay. With a list, even an empty one, they are replaced.
    if (lines) {
        bookmarks_->clear();
        bookmarks_->addItems(*lines);
    }
    // Clearing the selection first matters: changing the index rewrites the edit text, which would
    // overwrite the new-name text set next.
    bookmarks_->setCurrentIndex(-1);
    showNewName(language);
}

void SearchToolWindow::fitBookmarkList() {
    QAbstractItemView* list = bookmarks_->view();
    // The widest item's width, in pixels.
    const int lines = list->sizeHintForColumn(0);
    // Room for the frame on both sides, a vertical scroll bar and 8 px of slack, so the longest
    // line is not cut off.
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // The list is never narrower than the box itself.
    list->setMinimumWidth(std::max(bookmarks_->width(), lines + frame));
}

void SearchToolWindow::showNewName(const LanguageTable& language) {
    // Kept so applyLanguage can tell whether the box still shows this text.
    newName_ = language.languageText(19);
    bookmarks_->setEditText(newName_);
}

} // namespace zelvano
