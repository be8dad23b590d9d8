// The import/export dialog's window: its controls with their designed properties, the
// control arrays and the event bindings.

#include "exchange/translate_options.h"

#include "core/errors.h"
#include "core/globals.h"
#include "core/routines.h"
#include "platform/error.h"

#include <QPainter>

namespace exchange {

using namespace platform::gui;

namespace {

// Two sheets with an arrow between them: a file going out or coming in.
QPixmap WindowIcon()
{
    // The pixmap starts transparent so only the two sheets and the arrow show. Each call paints a
    // new one, so the window icon and the options image each get their own.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 3, 11, 15);
    p.drawRect(19, 13, 11, 15);
    // The text lines are three units apart: y = 6, 9, 12, 15 on the left sheet and 16, 19, 22, 25
    // on the right one.
    for (int y = 6; y < 16; y += 3)
        p.drawLine(3, y, 10, y);
    for (int y = 16; y < 26; y += 3)
        p.drawLine(21, y, 28, y);
    // The arrow runs right from (9,22) to (16,22) and then up to its tip at (16,10). The two short
    // strokes from (13,13) and (19,13) meet at that tip to form the head.
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawLine(9, 22, 16, 22);
    p.drawLine(16, 22, 16, 10);
    p.drawLine(13, 13, 16, 10);
    p.drawLine(19, 13, 16, 10);
    p.end();
    return pixmap;
}

// Backs every control-array accessor. An index outside 0..N-1 throws, and so does an empty slot
// (before CreateControls fills it or after the destructor resets it). The negative test comes
// first, so for example -1 never wraps to a huge size_t.
template <typename T, size_t N>
T& Element(const std::array<std::unique_ptr<T>, N>& controls, int index)
{
    if (index < 0 || size_t(index) >= N || !controls[size_t(index)])
        throw platform::Error(core::err::NoControlArrayElement, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return *controls[size_t(index)];
}

} // namespace

// A function-local static, created on first use and shared by every TranslateOptions. The
// constructor binds its reference members to it, which is why the values outlive one opening.
TranslateOptionsFields& TranslateOptions::Fields()
{
    static TranslateOptionsFields fields;
    return fields;
}

void TranslateOptions::ResetFields()
{
    // Assigns defaults into the same storage rather than replacing it, so references held by a
    // live dialog stay valid and see the reset values.
    Fields() = TranslateOptionsFields{};
}

TranslateOptions::TranslateOptions()
    : Form(QStringLiteral("TranslateOptions"), false), SelectedLanguage(Fields().SelectedLanguage),
      ImportStep(Fields().ImportStep), ImportItems(Fields().ImportItems), ImportForms(Fields().ImportForms),
      ImportInfos(Fields().ImportInfos), ImportChoice(Fields().ImportChoice)
{
    SetCaption(QStringLiteral("Options"));
    SetIcon(WindowIcon());
    SetClientSize(6900, 5790);
    // The controls must exist before BindEvents, which dereferences command_, Browse, chkTO_ and
    // cmbTO without checking them.
    CreateControls();
    BindEvents();
}

TranslateOptions::~TranslateOptions()
{
    // Controls before the frames that hold them, inner frames before outer ones.
    for (auto& c : command_)
        c.reset();
    for (auto& c : lblTO_)
        c.reset();
    for (auto& c : chkTO_)
        c.reset();
    for (auto& c : optTO_)
        c.reset();
    for (auto& c : optT_)
        c.reset();
    for (auto& c : lblTbar_)
        c.reset();
    for (auto& c : proTbar_)
        c.reset();
    txtTO.reset();
    Browse.reset();
    cmbTO.reset();
    imgTO.reset();
    // Frame 3 sits inside frame 1, and frames 1 and 2 sit inside frame 0, so counting down from 3
    // frees each inner frame before the frame that holds it.
    for (int i = 3; i >= 0; --i)
        fraTO_[size_t(i)].reset();
}

// Every accessor checks through Element, so for example Command(9) or lblTO(13) throws instead of
// reading past the array.
CommandButton& TranslateOptions::Command(int index) const { return Element(command_, index); }
Frame& TranslateOptions::fraTO(int index) const { return Element(fraTO_, index); }
Label& TranslateOptions::lblTO(int index) const { return Element(lblTO_, index); }
CheckBox& TranslateOptions::chkTO(int index) const { return Element(chkTO_, index); }
OptionButton& TranslateOptions::optTO(int index) const { return Element(optTO_, index); }
OptionButton& TranslateOptions::optT(int index) const { return Element(optT_, index); }
Label& TranslateOptions::lblTbar(int index) const { return Element(lblTbar_, index); }
ProgressBar& TranslateOptions::proTbar(int index) const { return Element(proTbar_, index); }

void TranslateOptions::CreateControls()
{
    const auto button = [this](Container* parent, int index, double left, double top, double width,
                               const char* caption, int tab) {
        auto& b = command_[size_t(index)];
        b = std::make_unique<CommandButton>(parent, QStringLiteral("Command"), index);
        b->Move(left, top, width, 285);
        b->SetCaption(QString::fromLatin1(caption));
        b->SetTabIndex(tab);
    };
    // sized: the label sizes itself to its text; hidden: not visible in the form's design.
    enum LabelStyle { Plain = 0, Right = 1, Sized = 2, Hidden = 4 };
    const auto label = [this](Container* parent, int index, double left, double top, double width, double height,
                              const char* caption, int tab, int style) {
        auto& l = lblTO_[size_t(index)];
        l = std::make_unique<Label>(parent, QStringLiteral("lblTO"), index);
        l->Move(left, top, width, height);
        if (style & Right)
            l->SetAlignment(vbRightJustify);
        l->SetCaption(QString::fromLatin1(caption));
        if (style & Sized)
            l->SetAutoSize(true);
        l->SetTabIndex(tab);
        if (style & Hidden)
            l->SetVisible(false);
    };

    // Cancel takes tab index 0, so it comes before O.K. in the tab order, even though O.K. is the
    // default button.
    button(this, 0, 135, 5445, 1095, "O.K.", 1);
    command_[0]->SetDefault(true);
    button(this, 1, 1305, 5445, 1095, "Cancel", 0);
    button(this, 2, 5760, 5445, 1095, "Default", 2);

    fraTO_[0] = std::make_unique<Frame>(this, QStringLiteral("fraTO"), 0);
    Frame* outer = fraTO_[0].get();
    outer->Move(90, 225, 6765, 5100);
    outer->SetCaption(QStringLiteral("Export options"));
    outer->SetTabIndex(3);

    label(outer, 0, 180, 375, 1620, 225, "Items ASCII file:", 5, Right);
    // A bordered label, not an edit box: its caption changes only from code, and while it is empty
    // chkTO_Click keeps the action button disabled.
    txtTO = std::make_unique<Label>(outer, QStringLiteral("txtTO"));
    txtTO->Move(1890, 315, 4365, 285);
    txtTO->SetBorderStyle(1);
    txtTO->SetBackColor(vbWindowBackground);
    txtTO->SetTabIndex(6);
    Browse = std::make_unique<CommandButton>(outer, QStringLiteral("Browse"));
    Browse->Move(6255, 315, 285, 285);
    Browse->SetCaption(QStringLiteral("v"));
    Browse->SetTabIndex(4);
    label(outer, 10, 1275, 690, 525, 195, "Format:", 40, Right | Sized | Hidden);
    label(outer, 11, 1935, 690, 525, 195, "Format:", 41, Sized | Hidden);

    // The options frame.
    fraTO_[1] = std::make_unique<Frame>(outer, QStringLiteral("fraTO"), 1);
    Frame* options = fraTO_[1].get();
    options->Move(180, 900, 6450, 2940);
    options->SetCaption(QStringLiteral("Options"));
    options->SetTabIndex(10);

    label(options, 8, 180, 450, 1455, 240, "Language:", 26, Plain);
    cmbTO = std::make_unique<ComboBox>(options, QStringLiteral("cmbTO"), -1, ComboBox::DropDownList);
    cmbTO->Move(1755, 405, 3570, 315);
    cmbTO->SetTabIndex(25);
    imgTO = std::make_unique<Image>(options, QStringLiteral("imgTO"));
    imgTO->Move(5625, 225, 645, 645);
    imgTO->SetStretch(true);
    imgTO->SetPicture(WindowIcon());
    label(options, 12, 180, 855, 600, 195, "Content:", 42, Sized | Hidden);

    // All three kind boxes start checked (value 1). Their indexes 0..2 are the indexes of
    // ExchangeChoice::Kinds that Choice fills.
    const char* kinds[3] = {"IMExport Items", "IMExport form names", "IMExport Info text"};
    const double kindTops[3] = {1485, 1935, 2340};
    for (int i = 0; i < 3; ++i) {
        auto& c = chkTO_[size_t(i)];
        c = std::make_unique<CheckBox>(options, QStringLiteral("chkTO"), i);
        c->Move(180, kindTops[i], 2985, 375);
        c->SetCaption(QString::fromLatin1(kinds[i]));
        c->SetValue(1);
        c->SetTabIndex(11 + i);
    }
    const char* rows[4] = {"Replace only empty", "Replace only", "Add only", "Add and Replace"};
    const double rowTops[4] = {1080, 1485, 1890, 2295};
    // The first option takes tab index 30, out of sequence with the other three (14, 15, 16).
    const int rowTabs[4] = {30, 14, 15, 16};
    for (int i = 0; i < 4; ++i) {
        auto& o = optTO_[size_t(i)];
        o = std::make_unique<OptionButton>(options, QStringLiteral("optTO"), i);
        o->Move(3150, rowTops[i], 3165, 420);
        o->SetCaption(QString::fromLatin1(rows[i]));
        o->SetTabIndex(rowTabs[i]);
    }
    // "Add and Replace" is the starting choice; the Default button restores it in every mode
    // except EXPORT, where it selects "Add only".
    optTO_[3]->SetValue(true);

    // The CSV formats, in front of the kind check boxes.
    fraTO_[3] = std::make_unique<Frame>(options, QStringLiteral("fraTO"), 3);
    Frame* formats = fraTO_[3].get();
    formats->Move(1395, 1305, 2895, 1545);
    formats->SetTabIndex(36);
    const char* csv[3] = {"Export Items", "Export form names", "Export info texts"};
    const double csvTops[3] = {270, 675, 1125};
    for (int i = 0; i < 3; ++i) {
        auto& o = optT_[size_t(i)];
        o = std::make_unique<OptionButton>(formats, QStringLiteral("optT"), i);
        o->Move(225, csvTops[i], 2580, 195);
        o->SetCaption(QString::fromLatin1(csv[i]));
        o->SetTabIndex(37 + i);
    }
    // Items is the starting CSV format. The CSV export tests optT(0), then optT(1), and otherwise
    // exports info texts.
    optT_[0]->SetValue(true);

    // The results frame, created after the options frame so that it lies in front of it.
    fraTO_[2] = std::make_unique<Frame>(outer, QStringLiteral("fraTO"), 2);
    Frame* results = fraTO_[2].get();
    results->Move(1020, 3945, 6450, 2940);
    results->SetCaption(QStringLiteral("Results"));
    results->SetTabIndex(17);
    // Starts hidden. ShowResults shows it and disables the options frame, and HideResults reverses
    // both.
    results->SetVisible(false);
    label(results, 1, 225, 585, 5955, 225, "Imported language:", 21, Plain);
    label(results, 2, 450, 1215, 3255, 225, "Imported form names:", 18, Plain);
    label(results, 3, 450, 1575, 3255, 225, "Imported text items:", 19, Plain);
    label(results, 4, 450, 1935, 3255, 225, "Imported infotext items:", 20, Plain);
    // The count labels start at left 4635 with width 90, so their right edge is at 4725.
    label(results, 5, 4635, 1215, 90, 195, "0", 22, Right | Sized);
    label(results, 6, 4635, 1575, 90, 195, "0", 23, Right | Sized);
    label(results, 7, 4635, 1935, 90, 195, "0", 24, Right | Sized);
    // A count grows to the left: its right edge stays where it was placed, clear of the View
    // button beside it, so that a count of seven digits reads whole.
    for (int i = 5; i <= 7; ++i) {
        Label& count = *lblTO_[size_t(i)];
        constexpr double right = 4635 + 90;
        // The handler captures the label itself, so it keeps the right edge at 4725. For example,
        // a count that grows to width 600 is moved to left 4125.
        count.Change = [&count] { count.SetLeft(right - count.Width()); };
        // Called once here so the label sits right-aligned before any change arrives.
        count.Change();
    }
    // Command_Click maps View buttons 6, 7 and 8 to FORM, ITEM and INFO. Each button sits level
    // with the form-name, text-item and infotext labels 2, 3 and 4.
    button(results, 6, 4950, 1170, 1095, "View", 31);
    button(results, 7, 4950, 1530, 1095, "View", 32);
    button(results, 8, 4950, 1890, 1095, "View", 33);
    label(results, 9, 360, 2520, 3300, 225, "Do you want to proceed?", 29, Plain);
    // Index 5 hides the results and re-enables the buttons. Index 4 runs the database import's
    // write step.
    button(results, 5, 3780, 2520, 1095, "Cancel", 28);
    button(results, 4, 4950, 2520, 1095, "O.K.", 27);

    // The progress bars and the action button.
    for (int i = 1; i >= 0; --i) {
        const double top = i == 1 ? 3915 : 4455;
        auto& l = lblTbar_[size_t(i)];
        l = std::make_unique<Label>(outer, QStringLiteral("lblTbar"), i);
        l->Move(225, top, 480, 195);
        l->SetCaption(QStringLiteral("lblTbar"));
        l->SetAutoSize(true);
        l->SetTabIndex(i == 1 ? 35 : 8);
        l->SetVisible(false);
        auto& p = proTbar_[size_t(i)];
        p = std::make_unique<ProgressBar>(outer, QStringLiteral("proTbar"), i);
        p->Move(225, top + 270, 5325, 240);
        p->SetTabIndex(i == 1 ? 34 : 7);
        p->SetVisible(false);
    }
    // Command(3) starts RunAction. chkTO_Click enables it only with a file chosen and at least one
    // kind checked.
    button(outer, 3, 5670, 4680, 915, "ImExport", 9);
}

void TranslateOptions::BindEvents()
{
    for (int i = 0; i < int(command_.size()); ++i)
        command_[size_t(i)]->Click = [this, i] { Command_Click(i); };
    Browse->Click = [this] { Browse_Click(); };
    for (int i = 0; i < 3; ++i)
        chkTO_[size_t(i)]->Click = [this, i] { chkTO_Click(i); };
    cmbTO->Click = [this] { cmbTO_Click(); };
    // No click handlers are bound for optTO or optT; Choice and RunAction read those values when
    // they need them.
    UnloadEvent = [this](int& cancel) { Form_Unload(cancel); };
}

void TranslateOptions::LoadForm()
{
    core::CenterForm(*this);
    Items();
    Init();
}

// The cancel argument is never set, so closing always goes ahead. The flags only record what
// happened, for Abandoned() and for RunAction after the operation returns.
void TranslateOptions::Form_Unload(int& cancel)
{
    (void)cancel;
    // An action that lets the message loop run notices it at its next row.
    if (working_)
        closedWhileWorking_ = true;
    // Rows written in this opening are shown by the caller's reload, also when a file dialog
    // was cancelled before or after the import.
    if (wroteImport_)
        core::g.Cancelled = false;
}

ExchangeChoice TranslateOptions::Choice() const
{
    ExchangeChoice choice;
    for (int i = 0; i < 3; ++i)
        choice.Kinds[size_t(i)] = chkTO(i).Value() == 1;
    // If no optTO is selected, Option stays -1. CsvFormat instead falls back to 0.
    choice.Option = -1;
    for (int i = 0; i < 4; ++i) {
        if (optTO(i).Value()) {
            // The first selected button wins. For example, with "Add and Replace" selected, Option
            // is 3.
            choice.Option = i;
            break;
        }
    }
    choice.CsvFormat = 0;
    for (int i = 0; i < 3; ++i) {
        if (optT(i).Value()) {
            choice.CsvFormat = i;
            break;
        }
    }
    // This is the language last taken from the list by cmbTO_Click, not a fresh read of the combo
    // box's text.
    choice.Language = SelectedLanguage;
    choice.FilePath = FileName();
    return choice;
}

} // namespace exchange
