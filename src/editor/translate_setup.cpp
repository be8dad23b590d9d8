// Set-up of the main window and its row model: LoadForm, RefreshLists, the clearing
// operations, SetIndex, EmptyCount and ReopenDatabase.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/collection.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

// Non-negative values get a leading blank so they line up with the minus sign of negative ones: 5
// gives " 5", -5 stays "-5".
QString Translate::NumberText(int value)
{
    return value >= 0 ? " " + QString::number(value) : QString::number(value);
}

void Translate::LoadForm()
{
    // Each step runs inside resume, so a failing step does not stop the ones after it. The lists
    // are refreshed last, after the database has been reopened and the languages loaded.
    resume([&] { ApplyWindowPlacement(); });
    resume([&] {
        // LastText 1 is the info text view (SetIndex reads it the same way), so the info pane is
        // shown only for it and hidden otherwise.
        if (core::g.LastText == 1)
            ShowInfo();
        else
            HideInfo();
    });
    resume([&] { ShowForms(); });
    resume([&] { Items(); });
    resume([&] { ReopenDatabase(); });
    resume([&] { LoadLanguages(); });
    resume([&] { RefreshLists(); });
}

void Translate::RefreshLists()
{
    using core::GetText;
    // The caption's start is built once: "Translate to" and the language in the second language
    // box. Each branch below adds the kind of text shown.
    const QString tail = GetText("Translate to", FormKey) + " " + cmbLanguage[1]->Text();

    // The three menu checks are tested one after another, not as else-if. Each checked kind loads
    // its rows, carries pending rows over, restores the remembered position, and then shows the
    // selected row's translation, alternative and reference.
    if (mScreenText->Checked()) {
        SetCaption(tail + " / " + GetText("Screen text", FormKey));
        LoadScreenTexts();
        CarryOverPendingRows();
        SetIndex();
        ShowTranslation(lstSource->ListIndex());
        ShowAlternativeText();
        ShowReference();
        ShowItemForm();
    }
    if (mInfoText->Checked()) {
        SetCaption(tail + " / " + GetText("Info text", FormKey));
        InitInfoText();
        CarryOverPendingRows();
        SetIndex();
        ShowTranslation(lstSource->ListIndex());
        ShowAlternativeText();
        ShowReference();
        ShowInfoTexts();
    }
    if (mFormText->Checked()) {
        SetCaption(tail + " / " + GetText("Form name text", FormKey));
        InitFormText();
        CarryOverPendingRows();
        SetIndex();
        ShowTranslation(lstSource->ListIndex());
        ShowAlternativeText();
        ShowReference();
    }

    // With no destination rows there is nothing to edit, so both edit boxes are locked. A later
    // refresh that finds rows unlocks them.
    const bool empty = lstDestination->ListCount() == 0;
    txtTranslate->SetLocked(empty);
    txtInfo[0]->SetLocked(empty);
}

void Translate::ClearAll()
{
    // The guard spans every clearing step below and ends when the function returns.
    core::UpdatingControlsGuard updating;
    core::ClearCollection(References);
    core::ClearCollection(AltTexts);
    core::ClearCollection(RowForms);
    core::ClearCollection(DeleteMarks);
    core::ClearCollection(ChangeMarks);
    lstSource->Clear();
    lstDestination->Clear();
    txtInfo[0]->SetText("");
    txtInfo[1]->SetText("");
    txtTranslate->SetText("");
    lblAlternative[1]->SetCaption("");
    lblShowForms->SetCaption("");
}

void Translate::ClearText()
{
    {
        // The inner scope ends the guard right after the translation box is emptied, so the label,
        // the status panels and DoEvents run outside it.
        core::UpdatingControlsGuard updating;
        txtTranslate->SetText("");
    }
    lblAlternative[1]->SetCaption("");
    for (const char* key : {"ref", "Empty", "Total", "Index"})
        barStatus->SetPanelText(key, "");
    // Lets pending GUI events run, so the emptied box, label and panels are drawn at once.
    gui::DoEvents();
}

void Translate::SetIndex()
{
    auto& g = core::g;
    core::UpdatingControlsGuard updating;
    // A reference into the globals: writes through it change the remembered index of the current
    // kind. LastText 1 selects the info list, 2 the forms list, and any other value the screen
    // text list.
    std::int32_t& remembered = g.LastText == 1   ? g.LastInfoListIndex
                               : g.LastText == 2 ? g.LastFormsListIndex
                                                 : g.LastListIndex;
    // An index past the end of a shorter list goes back to 0: 12 with 10 rows becomes 0. A
    // negative index is kept, and the next step does not apply it.
    resume([&] {
        if (remembered >= lstSource->ListCount())
            remembered = 0;
    });
    resume([&] {
        if (remembered >= 0 && remembered < lstSource->ListCount())
            lstSource->SetListIndex(remembered);
    });
    // The destination list follows the source selection, so both lists mark the same row.
    resume([&] { lstDestination->SetListIndex(lstSource->ListIndex()); });
}

void Translate::EmptyCount()
{
    int count = 0;
    const int rows = lstDestination->ListCount();
    for (int i = 0; i < rows; ++i) {
        if (lstDestination->List(i) == Empty)
            ++count;
    }
    barStatus->SetPanelText("Empty", core::GetText("Empty:", FormKey) + NumberText(count));
}

void Translate::ReopenDatabase()
{
    auto& g = core::g;
    // Commits the transaction that is open before the database is opened again.
    resume([&] {
        if (g.DefaultWorkspace)
            g.DefaultWorkspace->CommitTrans();
    });
    bool opened = false;
    resume([&] { opened = core::OpenItemDatabase(g.WorkItemFileName, g.WorkItemDb); });
    // A new transaction is begun only when the open succeeds. When it fails, no transaction is
    // left open.
    if (opened) {
        resume([&] {
            if (g.DefaultWorkspace)
                g.DefaultWorkspace->BeginTrans();
        });
        resume([&] { core::NoteReadOnly(g.WorkItemDb); });
    }
}

} // namespace editor
