// The Options menu's text-kind and sort order commands: each group acts like option buttons
// shown as check marks. Switching writes back the edits of the lists shown, then reloads.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

namespace {

// Whether SwitchKind shows or hides the info pane, and separately the forms pane.
enum class Pane { Show, Hide };

} // namespace

// The points in which the three kind commands differ: the LastText value it sets (0 screen texts,
// 1 info texts, 2 form names), which write-backs run before the switch, and what happens to the
// two panes.
struct Translate::KindCommand {
    std::int16_t lastText;
    bool saveForms, saveInfos, saveLists; // the write-backs of step 3, always in this order
    Pane info, forms;
};

// Each command is wrapped in Committing, so text still typed in a focused box reaches its row
// before any write-back runs.
void Translate::BindCommandEvents()
{
    mScreenText->Click = Committing(&Translate::mScreenText_Click);
    mInfoText->Click = Committing(&Translate::mInfoText_Click);
    mFormText->Click = Committing(&Translate::mFormText_Click);
    mSortByDestination->Click = Committing(&Translate::mSortByDestination_Click);
    mSortbySource->Click = Committing(&Translate::mSortbySource_Click);
}

void Translate::SwitchKind(gui::MenuItem* own, const KindCommand& command)
{
    auto& g = core::g;
    // A checked item is the kind already shown: nothing is written back or reloaded.
    if (own->Checked())
        return;
    gui::Hourglass hourglass;
    InfoFocus = false;
    // The write-backs run while LastText and the check marks still name the kind being left.
    resume([&] { ClearText(); });
    if (command.saveForms)
        resume([&] { SaveFormLists(); });
    if (command.saveInfos)
        resume([&] { SaveInfoLists(); });
    if (command.saveLists)
        resume([&] { SaveLists(); });
    // Exactly one of the three kind items ends up checked, as with option buttons.
    for (gui::MenuItem* item : {mScreenText, mInfoText, mFormText})
        item->SetChecked(item == own);
    g.LastText = command.lastText;
    resume([&] {
        if (command.info == Pane::Show)
            ShowInfo();
        else
            HideInfo();
    });
    resume([&] {
        if (command.forms == Pane::Show)
            ShowForms();
        else
            HideForms();
    });
    resume([&] { RefreshLists(); });
    // After the reload, with a find text set, the searched list gets the highlight again and the
    // info boxes get their normal colours.
    resume([&] {
        if (g.CurrentFind.FindText.isEmpty())
            return;
        txtInfo[0]->SetBackColor(gui::vbWindowBackground);
        txtInfo[1]->SetBackColor(gui::vbButtonFace);
        if (g.SearchInSource)
            lstSource->SetBackColor(LightYellow);
        else
            lstDestination->SetBackColor(LightYellow);
    });
    resume([&] { DoResize(); });
}

void Translate::mScreenText_Click()
{
    SwitchKind(mScreenText, {0, true, true, false, Pane::Hide, Pane::Show});
}

void Translate::mInfoText_Click()
{
    SwitchKind(mInfoText, {1, true, true, true, Pane::Show, Pane::Hide});
}

void Translate::mFormText_Click()
{
    // Form names skip the forms write-back; the other two kinds run all their write-backs but the
    // last one differs.
    SwitchKind(mFormText, {2, false, true, true, Pane::Hide, Pane::Hide});
}

void Translate::SwitchOrder(gui::MenuItem* own, gui::MenuItem* other, bool bySource)
{
    auto& g = core::g;
    if (own->Checked())
        return;
    // SortBySource is set before anything is written back or reloaded.
    g.SortBySource = bySource;
    gui::Hourglass hourglass;
    resume([&] { ClearText(); });
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });
    own->SetChecked(true);
    other->SetChecked(false);
    resume([&] {
        if (g.LastText != 1)
            HideInfo();
    });
    resume([&] { ShowForms(); });
    resume([&] { RefreshLists(); });
    resume([&] { DoResize(); });
}

void Translate::mSortByDestination_Click()
{
    // false: the lists are sorted by destination.
    SwitchOrder(mSortByDestination, mSortbySource, false);
}

void Translate::mSortbySource_Click()
{
    SwitchOrder(mSortbySource, mSortByDestination, true);
}

} // namespace editor
