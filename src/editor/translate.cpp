// The main window's controls at the form's designed geometry, its menus and status bar. The
// layout code moves them afterwards; each concern file binds the events it handles.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include <QPainter>
#include <QPixmap>

namespace editor {

namespace {

// Set at the end of the constructor and cleared by the destructor, so Current returns null before
// the first window is built and after it is gone.
Translate* current = nullptr;

// Draws the 32×32 window icon in code: two overlapping rectangles with four ruled lines, at y 13,
// 17, 21 and 25.
QPixmap WindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 192));
    p.drawRect(2, 4, 17, 22);
    p.setBrush(QColor(192, 224, 255));
    p.drawRect(12, 8, 17, 22);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(15, y, 26, y);
    // Ends painting before the pixmap is returned, so the painter no longer works on it.
    p.end();
    return pixmap;
}

gui::FontSpec BoldCaptionFont()
{
    gui::FontSpec font;
    font.Name = "MS Sans Serif";
    font.Size = 8.25;
    font.Bold = true;
    return font;
}

} // namespace

Translate* Translate::Current() { return current; }

// The sizes and positions below use the same units as every Place call in this file.
Translate::Translate() : gui::Form("Translate", true)
{
    SetCaption("Translate");
    SetKeyPreview(true);
    SetIcon(WindowIcon());
    SetClientSize(9705, 8820);
    SetLeft(2805);
    SetTop(3540);

    // The menus and controls must exist before the Bind calls, which attach handlers to these
    // members. The window registers itself as current and as host only after all the binding is
    // done.
    CreateMenus();
    CreateControls();
    BindLayoutEvents();
    BindSelectorEvents();
    BindSelectionEvents();
    BindEditEvents();
    BindInfoEvents();
    BindSaveEvents();
    BindTransactionEvents();
    BindCommandEvents();
    BindLanguageEvents();
    BindSearchEvents();
    BindExchangeEvents();
    BindPrintEvents();
    current = this;
    core::setMainWindowHost(this);
}

// Clears each registration only while it still names this window, so a window registered later
// keeps its own.
Translate::~Translate()
{
    if (current == this)
        current = nullptr;
    if (core::mainWindowHost() == this)
        core::setMainWindowHost(nullptr);
}

void Translate::CreateControls()
{
    using namespace gui;

    // The frames first: they hold most of the other controls.
    fraTranslate = std::make_unique<Frame>(this, "fraTranslate");
    // The frames are parented to the window, and most controls after them are parented to a frame.
    // Their positions are therefore relative to that frame.
    Place(*fraTranslate, 90, 450, 9510, 4110, 5);
    fraTranslate->SetCaption("Translate");
    fraTranslate->SetFont(BoldCaptionFont());

    fraSelect = std::make_unique<Frame>(this, "fraSelect");
    Place(*fraSelect, 90, 4725, 9510, 3030, 3);
    fraSelect->SetCaption("Select");
    fraSelect->SetFont(BoldCaptionFont());

    // Top bar.
    cmdSearch = std::make_unique<CommandButton>(this, "cmdSearch");
    Place(*cmdSearch, 180, 45, 960, 315, 16);
    cmdSearch->SetCaption("Search");

    txtSearch = std::make_unique<TextBox>(this, "txtSearch");
    Place(*txtSearch, 1215, 45, 5775, 315, 13);

    // These sizes set how many indexed slots each array has; every slot stays null until it is
    // assigned below. cmbLanguage holds indices 0 to 3.
    lblLanguage.resize(3);
    cmbLanguage.resize(4);
    lblAlternative.resize(2);
    txtInfo.resize(2);
    imgDiv.resize(3);

    lblLanguage[1] = std::make_unique<Label>(this, "lblLanguage", 1);
    Place(*lblLanguage[1], 7290, 135, 885, 195, 14);
    lblLanguage[1]->SetAlignment(vbRightJustify);
    lblLanguage[1]->SetCaption("Translate to:");
    lblLanguage[1]->SetAutoSize(true);

    // Index 1 sits beside "Translate to:". In the lower frame, index 0 sits beside "Translate
    // from:", index 2 beside the alternative text and index 3 beside "Default language:".
    cmbLanguage[1] = std::make_unique<ComboBox>(this, "cmbLanguage", 1, ComboBox::DropDownList);
    Place(*cmbLanguage[1], 8280, 45, 1320, 315, 15);

    // Upper frame. The grip first, so that it lies beneath everything it crosses: an invisible
    // grip area is reached only where no list, box or bar covers it.
    Frame* upper = fraTranslate.get();
    // The grip sits between the list, whose bottom is at 405 + 2790 = 3195, and the label at 3735.
    // It is positioned with Move, unlike the controls placed with Place.
    imgDiv[1] = std::make_unique<Image>(upper, "imgDiv", 1);
    imgDiv[1]->Move(225, 3330, 150, 120);
    imgDiv[1]->SetMouseIcon(gui::DividerCursor(false));
    imgDiv[1]->SetMousePointer(vbCustom);

    lstDestination = std::make_unique<ListBox>(upper, "lstDestination");
    Place(*lstDestination, 135, 405, 3210, 2790, 9);

    // Shares the list's top edge but sits to its right; it is created hidden.
    txtInfo[0] = std::make_unique<TextBox>(upper, "txtInfo", 0, true);
    Place(*txtInfo[0], 3465, 405, 5910, 3165, 21);
    txtInfo[0]->SetScrollBars(vbBoth);
    txtInfo[0]->SetVisible(false);

    lblTranslate = std::make_unique<Label>(upper, "lblTranslate");
    Place(*lblTranslate, 225, 3735, 870, 240, 6);
    lblTranslate->SetCaption("Translate:");

    txtTranslate = std::make_unique<TextBox>(upper, "txtTranslate");
    Place(*txtTranslate, 1170, 3690, 7485, 315, 0);
    // Entries longer than 255 characters cannot be typed.
    txtTranslate->SetMaxLength(255);

    lblLen = std::make_unique<Label>(upper, "lblLen");
    Place(*lblLen, 8730, 3735, 645, 255, 24);
    // Starts at "[0]" and is bordered and centred.
    lblLen->SetCaption("[0]");
    lblLen->SetBorderStyle(1);
    lblLen->SetAlignment(vbCenter);

    // Lower frame, its grip first as above.
    Frame* lower = fraSelect.get();
    imgDiv[2] = std::make_unique<Image>(lower, "imgDiv", 2);
    imgDiv[2]->Move(315, 1755, 150, 120);
    imgDiv[2]->SetMouseIcon(gui::DividerCursor(false));
    imgDiv[2]->SetMousePointer(vbCustom);

    lblForms = std::make_unique<Label>(lower, "lblForms");
    Place(*lblForms, 225, 315, 390, 195, 11);
    lblForms->SetAlignment(vbRightJustify);
    lblForms->SetCaption("Form:");
    lblForms->SetAutoSize(true);

    // Passes -1 where the arrayed controls pass their index.
    cmbForms = std::make_unique<ComboBox>(lower, "cmbForms", -1, ComboBox::DropDownList);
    Place(*cmbForms, 720, 225, 2175, 315, 10);

    lblShowForms = std::make_unique<Label>(lower, "lblShowForms");
    Place(*lblShowForms, 3015, 225, 585, 315, 23);
    lblShowForms->SetCaption("Form ...");
    lblShowForms->SetBorderStyle(1);

    lblLanguage[0] = std::make_unique<Label>(lower, "lblLanguage", 0);
    Place(*lblLanguage[0], 6885, 270, 1050, 195, 4);
    lblLanguage[0]->SetAlignment(vbRightJustify);
    lblLanguage[0]->SetCaption("Translate from:");
    lblLanguage[0]->SetAutoSize(true);

    cmbLanguage[0] = std::make_unique<ComboBox>(lower, "cmbLanguage", 0, ComboBox::DropDownList);
    Place(*cmbLanguage[0], 8055, 225, 1320, 315, 1);

    lstSource = std::make_unique<ListBox>(lower, "lstSource");
    Place(*lstSource, 135, 585, 3210, 1035, 7);
    // The source side uses the button-face colour; txtInfo[1] below does the same, while the
    // destination controls keep their default colour.
    lstSource->SetBackColor(vbButtonFace);

    txtInfo[1] = std::make_unique<TextBox>(lower, "txtInfo", 1, true);
    Place(*txtInfo[1], 3420, 585, 5910, 1410, 22);
    txtInfo[1]->SetScrollBars(vbBoth);
    txtInfo[1]->SetBackColor(vbButtonFace);
    txtInfo[1]->SetVisible(false);

    lblAlternative[0] = std::make_unique<Label>(lower, "lblAlternative", 0);
    Place(*lblAlternative[0], 180, 2205, 870, 180, 20);
    lblAlternative[0]->SetCaption("Alternative:");

    lblAlternative[1] = std::make_unique<Label>(lower, "lblAlternative", 1);
    Place(*lblAlternative[1], 1125, 2160, 6855, 315, 19);
    lblAlternative[1]->SetBorderStyle(1);

    cmbLanguage[2] = std::make_unique<ComboBox>(lower, "cmbLanguage", 2, ComboBox::DropDownList);
    Place(*cmbLanguage[2], 8055, 2160, 1320, 315, 18);

    lblTbar = std::make_unique<Label>(lower, "lblTbar");
    Place(*lblTbar, 210, 2655, 750, 195, 17);
    lblTbar->SetCaption("lblTbar");
    lblTbar->SetVisible(false);

    lblLanguage[2] = std::make_unique<Label>(lower, "lblLanguage", 2);
    Place(*lblLanguage[2], 6660, 2655, 1260, 195, 8);
    lblLanguage[2]->SetAlignment(vbRightJustify);
    lblLanguage[2]->SetCaption("Default language:");
    lblLanguage[2]->SetAutoSize(true);

    // After the label it stands over while it is shown.
    proTbar = std::make_unique<ProgressBar>(lower, "proTbar");
    Place(*proTbar, 1128, 2628, 6852, 240, 25);
    // A range of 0 to 100 means callers set the value directly as a percentage.
    proTbar->SetMin(0);
    proTbar->SetMax(100);

    cmbLanguage[3] = std::make_unique<ComboBox>(lower, "cmbLanguage", 3, ComboBox::DropDownList);
    Place(*cmbLanguage[3], 8055, 2565, 1320, 315, 2);

    // On the window, above the frames.
    imgDiv[0] = std::make_unique<Image>(this, "imgDiv", 0);
    // This grip sits on the window below the lower frame, which ends at 4725 + 3030 = 7755, and it
    // is the only one given DividerCursor(true).
    imgDiv[0]->Move(225, 7920, 150, 165);
    imgDiv[0]->SetMouseIcon(gui::DividerCursor(true));
    imgDiv[0]->SetMousePointer(vbCustom);

    picDiv = std::make_unique<PictureBox>(this, "picDiv");
    // Starts hidden, above the frames.
    Place(*picDiv, 630, 7875, 60, 228, 26);
    picDiv->SetBackColor(0x00808080); // a mid grey that shows on both frames
    picDiv->SetVisible(false);

    barStatus = std::make_unique<StatusBar>(this, "barStatus");
    barStatus->SetHeight(330);
    barStatus->SetTabIndex(12);
    // Five panels are added, in this order; only "ref" passes the extra arguments.
    barStatus->AddPanel("ldb");
    barStatus->AddPanel("ref", QString(), true);
    barStatus->AddPanel("Index");
    barStatus->AddPanel("Empty");
    barStatus->AddPanel("Total");
}

void Translate::CreateMenus()
{
    mFile = AddMenu("mFile", "&File");
    mOpen = mFile->AddItem("mOpen", "&Open");
    // A "-" caption gives a separator item; md11 to md24 are these separators.
    md11 = mFile->AddItem("md11", "-");
    mSave = mFile->AddItem("mSave", "&Save");
    mPrint = mFile->AddItem("mPrint", "&Print");
    md12 = mFile->AddItem("md12", "-");
    mImportDb = mFile->AddItem("mImportDb", "Import from &database");
    md13 = mFile->AddItem("md13", "-");
    mImport = mFile->AddItem("mImport", "&Import");
    mExport = mFile->AddItem("mExport", "&Export as...");
    md14 = mFile->AddItem("md14", "-");
    mExit = mFile->AddItem("mExit", "&Exit");

    mOptions = AddMenu("mOptions", "&Options");
    mScreenText = mOptions->AddItem("mScreenText", "&Screen Text");
    mInfoText = mOptions->AddItem("mInfoText", "&Info text");
    mFormText = mOptions->AddItem("mFormText", "&Form names");
    md21 = mOptions->AddItem("md21", "-");
    mSortByDestination = mOptions->AddItem("mSortByDestination", "Sort by Destination");
    mSortbySource = mOptions->AddItem("mSortbySource", "Sort by source");
    md22 = mOptions->AddItem("md22", "-");
    mNew = mOptions->AddItem("mNew", "&New Language");
    mNewLanguage = mOptions->AddItem("mNewLanguage", "&New Language Name");
    md23 = mOptions->AddItem("md23", "-");
    mDeleteLanguage = mOptions->AddItem("mDeleteLanguage", "&Delete Language");
    md24 = mOptions->AddItem("md24", "-");
    mSaveSettings = mOptions->AddItem("mSaveSettings", "&Save Settings");

    mInfo = AddMenu("mInfo", "&Info");
    mHelp = mInfo->AddItem("mHelp", "&Help");
    mAbout = mInfo->AddItem("mAbout", "&About");
}

// Wraps a member command so that CommitPendingEdit runs before it. The lambda captures `this`, so
// the returned function must not be called after the window is destroyed.
std::function<void()> Translate::Committing(void (Translate::*command)())
{
    return [this, command] {
        CommitPendingEdit();
        (this->*command)();
    };
}

} // namespace editor
