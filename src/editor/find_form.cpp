// The find dialog: its controls, find and replace mode, the histories of its two combo boxes,
// its keys, and its placement.

#include "editor/find_form.h"

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/routines.h"
#include "platform/error.h"
#include "platform/sys/zav02.h"

#include <QPainter>
#include <QWidget>
#include <QPixmap>

#include <cmath>

namespace editor {

namespace gui = platform::gui;
using platform::resume;

namespace {

// Used both as the dialog's caption key and as the form key for every interface text on this
// dialog.
const QString FindingKey = QStringLiteral("Finding");

// Draws the window icon at run time on a transparent 32 by 32 pixmap: a ring with a handle.
QPixmap FindIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 3));
    p.setBrush(QColor(192, 224, 255));
    p.drawEllipse(4, 4, 16, 16);
    p.drawLine(18, 18, 28, 28);
    p.end();
    return pixmap;
}

} // namespace

// The English captions set here are replaced by Items from the text table. The replace row, label
// 1 and box 1, starts hidden.
FindForm::FindForm(Translate& owner) : gui::Form(QStringLiteral("FindForm"), false), owner_(owner)
{
    using namespace gui;
    SetCaption(QStringLiteral("Find"));
    SetIcon(FindIcon());
    SetKeyPreview(true);
    SetClientSize(6105, 2040);

    // The arrays are sized before the controls are created; the handler indexes below rely on
    // these sizes.
    cmbFind.resize(2);
    lblFind.resize(2);
    fraFind.resize(1);
    chkFind.resize(2);
    cmdFind.resize(3);

    cmbFind[0] = std::make_unique<ComboBox>(this, "cmbFind", 0, ComboBox::DropDownCombo);
    Place(*cmbFind[0], 1440, 90, 3210, 315, 0);
    lblFind[0] = std::make_unique<Label>(this, "lblFind", 0);
    Place(*lblFind[0], 90, 135, 1230, 240, 1);
    lblFind[0]->SetCaption(QStringLiteral("Find what:"));
    lblFind[1] = std::make_unique<Label>(this, "lblFind", 1);
    Place(*lblFind[1], 90, 495, 1230, 240, 2);
    lblFind[1]->SetCaption(QStringLiteral("Replace with:"));
    lblFind[1]->SetVisible(false);
    cmbFind[1] = std::make_unique<ComboBox>(this, "cmbFind", 1, ComboBox::DropDownCombo);
    Place(*cmbFind[1], 1440, 450, 3210, 315, 3);
    cmbFind[1]->SetVisible(false);

    fraFind[0] = std::make_unique<Frame>(this, "fraFind", 0);
    Place(*fraFind[0], 45, 855, 4605, 1095, 4);
    fraFind[0]->SetCaption(QStringLiteral("Options"));
    // The check boxes are children of the options frame, so their positions are relative to that
    // frame.
    chkFind[0] = std::make_unique<CheckBox>(fraFind[0].get(), "chkFind", 0);
    Place(*chkFind[0], 225, 315, 2805, 195, 5);
    chkFind[0]->SetCaption(QStringLiteral("Find whole word only"));
    chkFind[1] = std::make_unique<CheckBox>(fraFind[0].get(), "chkFind", 1);
    Place(*chkFind[1], 225, 675, 2805, 195, 6);
    chkFind[1]->SetCaption(QStringLiteral("Match case"));

    cmdFind[0] = std::make_unique<CommandButton>(this, "cmdFind", 0);
    Place(*cmdFind[0], 4725, 90, 1320, 330, 7);
    cmdFind[0]->SetCaption(QStringLiteral("Find next"));
    cmdFind[0]->SetDefault(true);
    cmdFind[1] = std::make_unique<CommandButton>(this, "cmdFind", 1);
    Place(*cmdFind[1], 4725, 495, 1320, 330, 8);
    cmdFind[1]->SetCaption(QStringLiteral("Cancel"));
    cmdFind[2] = std::make_unique<CommandButton>(this, "cmdFind", 2);
    Place(*cmdFind[2], 4770, 1620, 1320, 330, 9);
    cmdFind[2]->SetCaption(QStringLiteral("Replace"));

    // Each handler captures its index, so one method serves a whole control array.
    for (int i = 0; i < 2; ++i) {
        chkFind[i]->Click = [this, i] { chkFind_Click(i); };
        cmbFind[i]->Change = [this, i] { cmbFind_Change(i); };
    }
    for (int i = 0; i < 3; ++i)
        cmdFind[i]->Click = [this, i] { cmdFind_Click(i); };
    KeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    UnloadEvent = [this](int& cancel) { Form_Unload(cancel); };
}

FindForm::~FindForm() = default;

// Form_Load runs only when the dialog is unloaded or has not been placed since its last unload.
// Init and Items run on every call, so each opening refreshes the find text from the search box
// and leaves replace mode.
void FindForm::LoadForm()
{
    if (!placed_ || !IsLoaded())
        Form_Load();
    Init();
    Items();
}

void FindForm::Init()
{
    auto& g = core::g;
    // Starts from the search box's text; when that is empty, Find next is disabled.
    resume([&] { cmbFind[0]->SetText(owner_.txtSearch->Text()); });
    resume([&] {
        if (cmbFind[0]->Text().isEmpty())
            cmdFind[0]->SetEnabled(false);
    });
    // Each opening hides the replace row and clears its text.
    resume([&] {
        lblFind[1]->SetVisible(false);
        cmbFind[1]->SetText(QString());
        cmbFind[1]->SetVisible(false);
    });
    resume([&] {
        // Leaves replace mode and puts the owner's search button caption back to Search.
        if (g.CurrentFind.ReplaceMode) {
            owner_.cmdSearch->SetCaption(core::GetText(QStringLiteral("Search"), QStringLiteral("Translate")));
            g.CurrentFind.ReplaceMode = false;
        }
    });
    // Replace is disabled while the kept find text is empty; cmbFind_Change enables it once the
    // find box has text.
    resume([&] {
        if (g.CurrentFind.FindText.isEmpty())
            cmdFind[2]->SetEnabled(false);
    });
}

void FindForm::Items()
{
    using core::GetText;
    resume([&] { SetCaption(GetText(FindingKey, FindingKey)); });
    const std::pair<gui::Label*, const char*> labels[] = {{lblFind[0].get(), "Find what:"},
                                                          {lblFind[1].get(), "Replace with:"}};
    // The array texts serve as the lookup keys, so translations are stored under the English
    // captions.
    for (const auto& [label, key] : labels)
        resume([&] { label->SetCaption(GetText(QString::fromLatin1(key), FindingKey)); });
    resume([&] { fraFind[0]->SetCaption(GetText(QStringLiteral("Options"), FindingKey)); });
    resume([&] { chkFind[0]->SetCaption(GetText(QStringLiteral("Find whole word only"), FindingKey)); });
    resume([&] { chkFind[1]->SetCaption(GetText(QStringLiteral("Match case"), FindingKey)); });
    const std::pair<gui::CommandButton*, const char*> buttons[] = {
        {cmdFind[0].get(), "Find next"}, {cmdFind[1].get(), "Cancel"}, {cmdFind[2].get(), "Replace"}};
    for (const auto& [button, key] : buttons)
        resume([&] { button->SetCaption(GetText(QString::fromLatin1(key), FindingKey)); });
}

void FindForm::chkFind_Click(int index)
{
    auto& options = core::g.CurrentFind;
    // A value of 1 means checked. Index 0 is whole word only and index 1 is match case.
    const bool checked = chkFind[index]->Value() == 1;
    if (index == 0)
        options.WholeWord = checked;
    else
        options.MatchCase = checked;
}

void FindForm::cmbFind_Change(int index)
{
    auto& options = core::g.CurrentFind;
    const QString text = cmbFind[index]->Text();
    // The find box enables both Find next and Replace when it has text. It copies that text into
    // the owner's search box and keeps it as the find text; the replace box only keeps the replace
    // text.
    if (index == 0) {
        resume([&] {
            cmdFind[0]->SetEnabled(!text.isEmpty());
            cmdFind[2]->SetEnabled(!text.isEmpty());
        });
        // The search box's change handler sets the search colours and the find text.
        resume([&] { owner_.txtSearch->SetText(text); });
        options.FindText = text;
    } else {
        options.ReplaceText = text;
    }
}

// Puts a new, non-empty text at the top of the list. A text already listed is neither added again
// nor moved, so searching foo, bar, foo leaves bar above foo.
void FindForm::AddToHistory(gui::ComboBox& box)
{
    const QString text = box.Text();
    if (text.isEmpty())
        return;
    for (int i = 0; i < box.ListCount(); ++i) {
        if (box.List(i) == text)
            return;
    }
    box.AddItem(text, 0);
}

void FindForm::cmdFind_Click(int index)
{
    auto& g = core::g;
    // 0 is Find next, 1 is Cancel and 2 is Replace.
    switch (index) {
    case 0:
        resume([&] { AddToHistory(*cmbFind[0]); });
        if (g.CurrentFind.ReplaceMode) {
            g.CurrentFind.ReplaceMode = false;
            resume([&] { owner_.cmdSearch->SetCaption(core::GetText(QStringLiteral("Search"), QStringLiteral("Translate"))); });
        }
        // The owner's pending edit is committed first, so the search sees it.
        resume([&] { owner_.CommitPendingEdit(); });
        owner_.Search(owner_.SearchList());
        break;
    case 1:
        // Hides the dialog without unloading it, so its position and histories stay.
        Hide();
        break;
    case 2:
        // The first Replace press only shows the replace row; only a later press, with the row
        // visible, replaces.
        if (!cmbFind[1]->Visible()) {
            lblFind[1]->SetVisible(true);
            cmbFind[1]->SetVisible(true);
            return;
        }
        resume([&] { AddToHistory(*cmbFind[1]); });
        // Entering replace mode also changes the owner's button to Replace, so F3 and Return then
        // replace as well.
        if (!g.CurrentFind.ReplaceMode) {
            g.CurrentFind.ReplaceMode = true;
            resume([&] { owner_.cmdSearch->SetCaption(core::GetText(QStringLiteral("Replace"), QStringLiteral("Translate"))); });
        }
        resume([&] { owner_.CommitPendingEdit(); });
        owner_.Replace(owner_.SearchList());
        break;
    default:
        break;
    }
}

void FindForm::Form_KeyDown(int& keyCode, int shift)
{
    (void)shift;
    // F3 and Return repeat the current action: a replace in replace mode, otherwise a search.
    if (keyCode != gui::vbKeyF3 && keyCode != gui::vbKeyReturn)
        return;
    // One press, one search: the key goes no further.
    keyCode = 0;
    resume([&] { owner_.CommitPendingEdit(); });
    if (core::g.CurrentFind.ReplaceMode)
        owner_.Replace(owner_.SearchList());
    else
        owner_.Search(owner_.SearchList());
}

void FindForm::Form_Load()
{
    auto& g = core::g;
    // Marks the dialog as placed, so LoadForm skips Form_Load until the next unload clears the
    // mark.
    placed_ = true;
    // A new loading starts with empty histories; the boxes show the options kept for the run.
    resume([&] {
        cmbFind[0]->Clear();
        cmbFind[1]->Clear();
    });
    resume([&] {
        chkFind[0]->SetValue(g.CurrentFind.WholeWord ? 1 : 0);
        chkFind[1]->SetValue(g.CurrentFind.MatchCase ? 1 : 0);
    });
    resume([&] {
        const auto& placement = g.FindFormWindow;
        // A stored Left of 0 or less counts as no saved position, and the window is centred
        // instead. Top is applied only together with a positive Left, and only when Top itself is
        // positive.
        if (placement.Left > 0) {
            SetLeft(placement.Left);
            if (placement.Top > 0)
                SetTop(placement.Top);
        } else {
            core::CenterForm(*this);
        }
    });
    // Keeps the dialog above other windows.
    resume([&] { platform::zav02::SetTopmost(Window()); });
}

void FindForm::Form_Unload(int& cancel)
{
    (void)cancel;
    auto& placement = core::g.FindFormWindow;
    // Rounded to whole units for the 32-bit fields that SaveSettings writes as FindFormWindowTop
    // and FindFormWindowLeft.
    placement.Top = static_cast<std::int32_t>(std::lround(Top()));
    placement.Left = static_cast<std::int32_t>(std::lround(Left()));
    // Cleared so that the next LoadForm runs Form_Load again.
    placed_ = false;
}

} // namespace editor
