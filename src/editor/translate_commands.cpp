// The Options menu's text-kind and sort order commands: each group acts like option buttons
// shown as check marks. Switching writes back the edits of the lists shown, then reloads.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

namespace {


enum class Pane { Show, Hide };

struct KindCommand {
    std::int16_t lastText;
    bool saveForms, saveInfos, saveLists; // the write-backs of step 3, always in this order
    Pane info, forms;
};

} // namespace

// The three kind commands differ only in the points of KindCommand.
static void SwitchKind(Translate& w, gui::MenuItem* own, const KindCommand& command)
{
    auto& g = core::g;
    if (own->Checked())
        return;
    Hourglass hourglass;
    w.InfoFocus = false;
    resume([&] { w.ClearText(); });
    if (command.saveForms)
        resume([&] { w.SaveFormLists(); });
    if (command.saveInfos)
        resume([&] { w.SaveInfoLists(); });
    if (command.saveLists)
        resume([&] { w.SaveLists(); });
    for (gui::MenuItem* item : {w.mScreenText, w.mInfoText, w.mFormText})
        item->SetChecked(item == own);
    g.LastText = command.lastText;
    resume([&] {
        if (command.info == Pane::Show)
            w.ShowInfo();
        else
            w.HideInfo();
    });
    resume([&] {
        if (command.forms == Pane::Show)
            w.ShowForms();
        else
            w.HideForms();
    });
    resume([&] { w.RefreshLists(); });
    resume([&] {
        if (g.CurrentFind.FindText.isEmpty())
            return;
        w.txtInfo[0]->SetBackColor(gui::vbWindowBackground);
        w.txtInfo[1]->SetBackColor(gui::vbButtonFace);
        if (g.SearchInSource)
            w.lstSource->SetBackColor(LightYellow);
        else
            w.lstDestination->SetBackColor(LightYellow);
    });
    resume([&] { w.DoResize(); });
}

void Translate::mScreenText_Click()
{
    SwitchKind(*this, mScreenText, {0, true, true, false, Pane::Hide, Pane::Show});
}

void Translate::mInfoText_Click()
{
    SwitchKind(*this, mInfoText, {1, true, true, true, Pane::Show, Pane::Hide});
}

void Translate::mFormText_Click()
{
    SwitchKind(*this, mFormText, {2, false, true, true, Pane::Hide, Pane::Hide});
}

// The two order commands: by source (set) or by destination (clear).
static void SwitchOrder(Translate& w, gui::MenuItem* own, gui::MenuItem* other, bool bySource)
{
    auto& g = core::g;
    if (own->Checked())
        return;
    g.SortBySource = bySource;
    Hourglass hourglass;
    resume([&] { w.ClearText(); });
    resume([&] { w.SaveFormLists(); });
    resume([&] { w.SaveInfoLists(); });
    resume([&] { w.SaveLists(); });
    own->SetChecked(true);
    other->SetChecked(false);
    resume([&] {
        if (g.LastText != 1)
            w.HideInfo();
    });
    resume([&] { w.ShowForms(); });
    resume([&] { w.RefreshLists(); });
    resume([&] { w.DoResize(); });
}

void Translate::mSortByDestination_Click()
{
    SwitchOrder(*this, mSortByDestination, mSortbySource, false);
}

void Translate::mSortbySource_Click()
{
    SwitchOrder(*this, mSortbySource, mSortByDestination, true);
}

} // namespace editor
