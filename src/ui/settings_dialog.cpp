/*
 * Builds a modal settings dialog of ten tab pages, each made by its own builder, which stores the
 * controls in members and registers a caption for each translatable text. caption adds a closure
 * to captions_, and applyLanguage runs them all, then sizes the dialog to fit the tab bar.
 * applyLanguage runs once at construction and again on every change the language table reports
 * through the subscription, so texts are never set directly. Tab texts follow the same scheme,
 * except the two service names and "Language", which are fixed.
 */
#include "ui/settings_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/named.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvano {

namespace {

// Fixed service names used both as tab texts and as the secondary tab's radio buttons; they are
// never translated.
constexpr char16_t kPrimaryName[] = u"orbexa.com";
constexpr char16_t kSecondaryName[] = u"orbexa.net";

// Returns the same label so it can be nested inside named(...) for help texts that need several
// lines.
QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

} // namespace

SettingsDialog::SettingsDialog(std::shared_ptr<LanguageTable> language, QString programFolder, QWidget* parent)
    : QDialog(parent), language_(std::move(language)), folder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("TForm5"));
    tabs_ = named(new QTabWidget(this), "PageControl1");
    // A braced list is evaluated left to right, so the pages are built, and their captions
    // registered, in tab order. A non-negative number is a language entry; -1, -2 and -3 select
    // the fixed texts below.
    const std::pair<QWidget*, int> pages[] = {
        {internetTab(), 105}, {primaryTab(), -1},    {secondaryTab(), -2}, {cacheTab(), 107},   {errorsTab(), 108},
        {timerTab(), 109},    {stitchingTab(), 110}, {controlTab(), 111},  {languageTab(), -3}, {aboutTab(), 112},
    };
    for (const auto& [page, entry] : pages) {
        const int index = tabs_->addTab(page, QString());
        // Captures the index addTab returned and the entry by value, so each closure renames its
        // own tab on every language change.
        captions_.push_back([this, index, entry] {
            tabs_->setTabText(index, entry >= 0    ? language_->languageText(entry)
                                     : entry == -1 ? QString::fromUtf16(kPrimaryName)
                                     : entry == -2 ? QString::fromUtf16(kSecondaryName)
                                                   : QStringLiteral("Language"));
        });
    }
    // Index 2 is the third page in the list above.
    tabs_->setCurrentIndex(2); // the secondary service's tab, the first time
    const DialogButtons buttons = okCancelButtons(this, QStringLiteral("OK"), "OKBtn", "CancelBtn");
    // Only the cancel button follows the language; OK keeps its fixed text.
    caption(buttons.cancel, 85);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons.row);
    // Subscribing comes before the first applyLanguage, and applyLanguage comes after every
    // builder has registered its captions, so no text is missed.
    relabel_ = language_->subscribe([this] { applyLanguage(); });
    applyLanguage();
}

void SettingsDialog::caption(QWidget* widget, int entry) {
    // The text is read only when the closure runs, so the widget stays empty until applyLanguage.
    captions_.push_back([this, widget, entry] {
        const QString text = language_->languageText(entry);
        // QGroupBox is tried first. Check boxes, radio buttons and push buttons all match
        // QAbstractButton. Any other widget type gets no text.
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
    });
}

void SettingsDialog::applyLanguage() {
    setWindowTitle(language_->languageText(104));
    // Captions come first because the tab bar's size hint below depends on the new tab texts.
    for (const auto& caption : captions_)
        caption();
    // Wide enough that every tab is in view in the language at hand, never narrower than designed.
    const QMargins margins = layout()->contentsMargins();
    // Tab bar width plus the layout's side margins and 8 px of slack. For example, a 850 px hint
    // with 11 px margins gives 880.
    const int tabs = tabs_->tabBar()->sizeHint().width() + margins.left() + margins.right() + 8;
    // 880 beats the designed 798, so the width becomes 880; the height is always 433.
    setFixedSize(std::max(798, tabs), 433);
}

// --- the tabs ---

QWidget* SettingsDialog::internetTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* mode = named(new QGroupBox, "GroupBox1");
    auto* modeRow = new QHBoxLayout(mode);
    internetOnly_ = named(new QRadioButton, "RadioButton2");
    cacheAndInternet_ = named(new QRadioButton, "RadioButton3");
    cacheOnly_ = named(new QRadioButton, "RadioButton1");
    // Radio buttons are exclusive among siblings with the same parent, so each group box forms its
    // own choice: one of three modes, and separately one of three layers.
    for (QRadioButton* b : {internetOnly_, cacheAndInternet_, cacheOnly_})
        modeRow->addWidget(b);
    auto* layers = named(new QGroupBox, "GroupBox10");
    auto* layerRow = new QHBoxLayout(layers);
    satelliteOnly_ = named(new QRadioButton, "RadioButton7");
    bothLayers_ = named(new QRadioButton, "RadioButton8");
    mapOnly_ = named(new QRadioButton, "RadioButton6");
    for (QRadioButton* b : {satelliteOnly_, bothLayers_, mapOnly_})
        layerRow->addWidget(b);
    auto* note = named(new QLabel, "Label1");
    // Its title is fixed and gets no caption, so it stays the same in every language.
    auto* proxy = named(new QGroupBox(QStringLiteral("Proxy")), "GroupBox2");
    auto* form = new QFormLayout(proxy);
    useProxy_ = named(new QCheckBox, "CheckBox2");
    proxyHost_ = named(new QLineEdit, "Edit5");
    proxyPort_ = named(new QLineEdit, "Edit6");
    proxyUser_ = named(new QLineEdit, "Edit8");
    proxyPassword_ = named(new QLineEdit, "Edit9");
    proxyPassword_->setEchoMode(QLineEdit::Password);
    auto* portLabel = named(new QLabel, "Label16");
    auto* userLabel = named(new QLabel, "Label17");
    auto* passwordLabel = named(new QLabel, "Label18");
    form->addRow(useProxy_);
    auto* hostRow = new QHBoxLayout;
    // The stretch factors 3 and 1 give the host field three times the port field's extra room.
    hostRow->addWidget(proxyHost_, 3);
    hostRow->addWidget(portLabel);
    hostRow->addWidget(proxyPort_, 1);
    form->addRow(hostRow);
    form->addRow(userLabel, proxyUser_);
    form->addRow(passwordLabel, proxyPassword_);
    auto* warning = named(wrapped(new QLabel), "Label2");
    form->addRow(warning);
    // CheckBox2Click takes no arguments, so the toggled state is dropped; the handler reads the
    // box itself.
    connect(useProxy_, &QCheckBox::toggled, this, &SettingsDialog::CheckBox2Click);
    caption(mode, 113);
    caption(internetOnly_, 17);
    caption(cacheAndInternet_, 18);
    caption(cacheOnly_, 16);
    caption(satelliteOnly_, 71);
    caption(bothLayers_, 70);
    caption(mapOnly_, 72);
    caption(note, 114);
    caption(useProxy_, 115);
    caption(portLabel, 118);
    caption(userLabel, 116);
    caption(passwordLabel, 117);
    caption(warning, 119);
    // The download connections (of Zelvano.ini), a setting of the network as the others here.
    auto* connectionsRow = new QHBoxLayout;
    auto* connectionsLabel = named(new QLabel, "LabelConnections");
    connections_ = named(new QSpinBox, "SpinConnections");
    // The spin box clamps any value to this range.
    connections_->setRange(kMinDownloadConnections, kMaxDownloadConnections);
    connectionsRow->addWidget(connectionsLabel);
    connectionsRow->addWidget(connections_);
    connectionsRow->addStretch();
    caption(connectionsLabel, kConnectionsCaption);
    for (QWidget* w : std::initializer_list<QWidget*>{mode, layers, note, proxy})
        layout->addWidget(w);
    layout->addLayout(connectionsRow);
    layout->addStretch();
    return page;
}

// For each of the three edits, the edit pointer is written both to the member named in
// TemplateEdit and to templateEdits_ at its slot, so sourceRow and watchTemplate can find it by
// slot.
void SettingsDialog::templateEdits(QVBoxLayout* box, const std::array<TemplateEdit, 3>& edits) {
    for (int n = 0; n < 3; ++n) {
        const TemplateEdit& e = edits[static_cast<std::size_t>(n)];
        auto* label = named(new QLabel, e.labelName);
        *e.edit = named(new QLineEdit, e.editName);
        // Follows the assignment above so the stored pointer is the new edit, not null.
        templateEdits_[static_cast<std::size_t>(e.slot)] = *e.edit;
        box->addWidget(label);
        box->addWidget(sourceRow(*e.edit, e.slot));
        // Needs the edit already stored under its slot.
        watchTemplate(e.slot);
        // Entries 121 to 123 go by position, so both services list their edits in the same order
        // and share these three label texts.
        caption(label, 121 + n); // the satellite, hybrid and map requests
    }
}

QWidget* SettingsDialog::primaryTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = named(new QGroupBox, "GroupBox4");
    auto* box = new QVBoxLayout(group);
    templateEdits(box, {{{&satTemplate_, "Edit11", "Label21", TemplateSlot::PrimarySatellite},
                         {&hybridTemplate_, "Edit3", "Label30", TemplateSlot::PrimaryHybrid},
                         {&mapTemplate_, "Edit4", "Label31", TemplateSlot::PrimaryMap}}});
    auto* restore = named(new QPushButton, "ButtonS");
    primaryMirrors_ = named(new QCheckBox, "CheckBox11");
    // Left alignment keeps the button at its hint width instead of stretching across the group.
    box->addWidget(restore, 0, Qt::AlignLeft);
    box->addWidget(primaryMirrors_);
    QLabel* help[3] = {named(wrapped(new QLabel), "Label3"), named(wrapped(new QLabel), "Label4"),
                       named(wrapped(new QLabel), "Label5")};
    for (QLabel* h : help)
        box->addWidget(h);
    connect(restore, &QPushButton::clicked, this, &SettingsDialog::ButtonSClick);
    caption(group, 120);
    caption(restore, 128);
    caption(primaryMirrors_, 124);
    // The three help labels take entries 125, 126 and 127.
    for (int n = 0; n < 3; ++n)
        caption(help[n], 125 + n);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::secondaryTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = named(new QGroupBox, "GroupBox12");
    auto* box = new QVBoxLayout(group);
    templateEdits(box, {{{&aerialTemplate_, "Edit10", "Label37", TemplateSlot::SecondaryAerial},
                         {&secHybridTemplate_, "Edit20", "Label38", TemplateSlot::SecondaryHybrid},
                         {&roadTemplate_, "Edit22", "Label39", TemplateSlot::SecondaryRoad}}});
    auto* restore = named(new QPushButton, "Button5");
    secondaryMirrors_ = named(new QCheckBox, "CheckBox15");
    box->addWidget(restore, 0, Qt::AlignLeft);
    box->addWidget(secondaryMirrors_);
    auto* source = named(new QGroupBox, "GroupBox13");
    auto* sourceRow = new QHBoxLayout(source);
    primaryService_ = named(new QRadioButton(QString::fromUtf16(kPrimaryName)), "RadioButton9");
    secondaryService_ = named(new QRadioButton(QString::fromUtf16(kSecondaryName)), "RadioButton10");
    sourceRow->addWidget(primaryService_);
    sourceRow->addWidget(secondaryService_);
    auto* beta = named(new QLabel(QStringLiteral("The cache is used the same (beta-version)")), "Label41");
    connect(restore, &QPushButton::clicked, this, &SettingsDialog::Button5Click);
    // clicked fires only on a user click or click(), not on setChecked. Checking the button from
    // code therefore does not run RadioButton10Click.
    connect(secondaryService_, &QRadioButton::clicked, this, &SettingsDialog::RadioButton10Click);
    // The group and the service choice show the same entry 106.
    caption(group, 106);
    caption(source, 106);
    caption(restore, 128);
    caption(secondaryMirrors_, kSecondaryMirrorsCaption);
    for (QWidget* w : std::initializer_list<QWidget*>{group, source, beta})
        layout->addWidget(w);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::cacheTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* place = named(new QGroupBox, "GroupBox6");
    auto* box = new QVBoxLayout(place);
    useCacheFolder_ = named(new QCheckBox, "CheckBox4");
    cacheFolder_ = named(new QLineEdit, "Edit16");
    // Neither named nor captioned: its text is fixed.
    browseCache_ = new QPushButton(QStringLiteral("..."));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(useCacheFolder_);
    folderRow->addWidget(cacheFolder_, 1);
    folderRow->addWidget(browseCache_);
    box->addLayout(folderRow);
    cacheFolderNote_ = named(wrapped(new QLabel), "CacheFolderNote");
    box->addWidget(cacheFolderNote_);
    singleFolder_ = named(new QCheckBox, "CheckBox12");
    auto* convert = named(new QPushButton, "Button4");
    auto* convertRow = new QHBoxLayout;
    convertRow->addWidget(singleFolder_);
    convertRow->addWidget(convert);
    box->addLayout(convertRow);
    auto* where = named(wrapped(new QLabel), "Label6");
    box->addWidget(where);
    // The additional caches stay visible: a hidden control helps nobody.
    auto* extra = named(new QWidget, "Panel1");
    auto* extraRow = new QHBoxLayout(extra);
    extraRow->setContentsMargins(0, 0, 0, 0);
    extraCaches_ = named(new QCheckBox, "CheckBox7");
    extraList_ = named(new QListWidget, "ListBox1");
    extraList_->setMaximumHeight(60);
    addExtra_ = named(new QPushButton, "Button2");
    removeExtra_ = named(new QPushButton, "Button3");
    caption(extraCaches_, kExtraCachesCaption);
    caption(addExtra_, kAddExtraCacheCaption);
    caption(removeExtra_, kRemoveExtraCacheCaption);
    extraRow->addWidget(extraCaches_);
    extraRow->addWidget(extraList_, 1);
    auto* extraButtons = new QVBoxLayout;
    extraButtons->addWidget(addExtra_);
    extraButtons->addWidget(removeExtra_);
    extraRow->addLayout(extraButtons);
    box->addWidget(extra);
    auto* generation = named(new QGroupBox, "GroupBox7");
    auto* genBox = new QVBoxLayout(generation);
    autoGenerate_ = named(new QCheckBox, "CheckBox5");
    autoReplace_ = named(new QCheckBox, "CheckBox6");
    auto* qualityLabel = named(new QLabel, "Label29");
    autoQuality_ = named(new QComboBox, "ComboBox3");
    // Ten items from 10% to 100%, so item i stands for (i + 1) * 10 percent; for example, item 4
    // is 50%.
    for (int q = 10; q <= 100; q += 10)
        autoQuality_->addItem(QStringLiteral("%1%").arg(q));
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(qualityLabel);
    qualityRow->addWidget(autoQuality_);
    qualityRow->addStretch();
    auto* genHelp = named(wrapped(new QLabel), "Label27");
    genBox->addWidget(autoGenerate_);
    genBox->addWidget(autoReplace_);
    genBox->addLayout(qualityRow);
    genBox->addWidget(genHelp);
    connect(useCacheFolder_, &QCheckBox::toggled, this, &SettingsDialog::CheckBox4Click);
    // Both ticking the box and typing a folder run CheckBox4Click, so the note can follow the text
    // while it is typed.
    connect(cacheFolder_, &QLineEdit::textChanged, this, &SettingsDialog::CheckBox4Click);
    connect(extraCaches_, &QCheckBox::toggled, this, &SettingsDialog::CheckBox7Click);
    connect(addExtra_, &QPushButton::clicked, this, &SettingsDialog::Button2Click);
    connect(removeExtra_, &QPushButton::clicked, this, &SettingsDialog::Button3Click);
    connect(extraList_, &QListWidget::itemSelectionChanged, this, &SettingsDialog::ListBox1Click);
    connect(convert, &QPushButton::clicked, this, &SettingsDialog::Button4Click);
    // The dialog starts at the folder typed so far. A cancelled choice returns an empty string,
    // and the field keeps its text.
    connect(browseCache_, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), cacheFolder_->text());
        if (!chosen.isEmpty()) cacheFolder_->setText(chosen);
    });
    caption(place, 129);
    caption(useCacheFolder_, 130);
    caption(cacheFolderNote_, kCacheFolderNotGiven);
    caption(singleFolder_, 131);
    caption(convert, 132);
    caption(where, 133);
    caption(generation, 134);
    caption(autoGenerate_, 135);
    caption(autoReplace_, 136);
    caption(qualityLabel, 137);
    caption(genHelp, 138);
    layout->addWidget(place);
    layout->addWidget(generation);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::errorsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = named(new QGroupBox, "GroupBox5");
    auto* form = new QFormLayout(group);
    // Keeps each counter box at its own size hint instead of stretching to the form's width.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint); // a few digits need no wide box
    errorControl_ = named(new QCheckBox, "CheckBox3");
    form->addRow(errorControl_);
    struct Counter {
        const char *edit, *label;
        int entry, low, high;
    };
    // Each row gives a spin box and its label, the label's entry, and the allowed range; for
    // example, Edit21 accepts 1 to 60.
    const Counter counters[5] = {{"Edit12", "Label22", 141, 1, 10},
                                 {"Edit21", "Label15", 144, 1, 60},
                                 {"Edit13", "Label25", 142, 1, 50},
                                 {"Edit14", "Label23", 143, 1, 100},
                                 {"Edit15", "Label24", 145, 1, 200}};
    for (int i = 0; i < 5; ++i) {
        counters_[i] = named(new QSpinBox, counters[i].edit);
        counters_[i]->setRange(counters[i].low, counters[i].high);
        // Read-only text: the value changes only through the arrows, inside the range.
        counters_[i]->findChild<QLineEdit*>()->setReadOnly(true);
        // Kept in counterLabels_ so the loop below can caption each label with its row's entry.
        counterLabels_[i] = named(new QLabel, counters[i].label);
        form->addRow(counterLabels_[i], counters_[i]);
    }
    showLog_ = named(new QCheckBox, "CheckBox8");
    form->addRow(showLog_);
    auto* help = named(wrapped(new QLabel), "Label7");
    form->addRow(help);
    // CheckBox3Click runs on every toggle, whether from a click or from code.
    connect(errorControl_, &QCheckBox::toggled, this, &SettingsDialog::CheckBox3Click);
    caption(group, 139);
    caption(errorControl_, 140);
    caption(showLog_, 146);
    caption(help, 147);
    for (int i = 0; i < 5; ++i)
        caption(counterLabels_[i], counters[i].entry);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::timerTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = named(new QGroupBox, "GroupBox3");
    auto* box = new QVBoxLayout(group);
    showTimer_ = named(new QCheckBox, "CheckBox1");
    auto* help = named(wrapped(new QLabel), "Label11");
    box->addWidget(showTimer_);
    box->addWidget(help);
    caption(group, 148);
    caption(showTimer_, 149);
    caption(help, 150);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::stitchingTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = named(new QGroupBox, "GroupBox8");
    auto* box = new QVBoxLayout(group);
    calibOzi_ = named(new QCheckBox, "CheckBox9");
    calibMapInfo_ = named(new QCheckBox, "CheckBox10");
    calibArcGis_ = named(new QCheckBox, "CheckBox13");
    calibSeeYou_ = named(new QCheckBox, "CheckBox14");
    auto* help = named(wrapped(new QLabel), "Label34");
    // Shown in this order: the four calibration boxes, then the help text beneath them.
    for (QWidget* w : std::initializer_list<QWidget*>{calibOzi_, calibMapInfo_, calibArcGis_, calibSeeYou_, help})
        box->addWidget(w);
    caption(group, 151);
    caption(calibOzi_, 152);
    caption(calibMapInfo_, 153);
    caption(calibArcGis_, 154);
    caption(calibSeeYou_, kSettingsSeeYouCaption);
    caption(help, 155);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::controlTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = named(new QGroupBox, "GroupBox9");
    auto* box = new QVBoxLayout(group);
    // Siblings in one group box, so exactly one of the two can be checked once either is set.
    clickMouse_ = named(new QRadioButton, "RadioButton4");
    wheelMouse_ = named(new QRadioButton, "RadioButton5");
    box->addWidget(clickMouse_);
    box->addWidget(wheelMouse_);
    caption(group, 157);
    caption(clickMouse_, 158);
    caption(wheelMouse_, 159);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::languageTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* title = named(new QLabel, "Label32");
    // The hint is fixed, and languageLabel_ gets no caption here; only the title follows the
    // language.
    auto* hint = named(new QLabel(QStringLiteral("(Choose a file with the necessary variant:)")), "Label35");
    languages_ = named(new QListWidget, "ListBox2");
    languageLabel_ = named(new QLabel, "Label33");
    for (QWidget* w : std::initializer_list<QWidget*>{title, hint, languages_, languageLabel_})
        layout->addWidget(w);
    // itemClicked needs a mouse click on an item, so moving through the list with the keys does
    // not run ListBox2Click.
    connect(languages_, &QListWidget::itemClicked, this, &SettingsDialog::ListBox2Click);
    caption(title, 204);
    return page;
}

QWidget* SettingsDialog::aboutTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* about = named(wrapped(new QLabel), "Label8");
    // Fixed text, never captioned.
    auto* readMe = named(new QPushButton(QStringLiteral("ReadMe Ver. 2.9")), "Button1");
    layout->addWidget(about);
    layout->addWidget(readMe, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(readMe, &QPushButton::clicked, this, &SettingsDialog::Button1Click);
    caption(about, 160);
    return page;
}

} // namespace zelvano
