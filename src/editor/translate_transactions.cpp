// The transaction discipline around opening and closing: the save question, closing the main
// window, the menu commands Open, Exit and Save settings. (ReopenDatabase stands with the
// set-up in translate_setup.cpp.)

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "core/routines.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/error.h"

#include <cmath>
#include <optional>

namespace editor {

using platform::resume;

void Translate::BindTransactionEvents()
{
    UnloadEvent = [this](int& cancel) {
        CommitPendingEdit();
        Form_Unload(cancel);
    };
    mOpen->Click = Committing(&Translate::mOpen_Click);
    mExit->Click = [this] { mExit_Click(); }; // closing commits (UnloadEvent)
    mSaveSettings->Click = [this] { mSaveSettings_Click(); };
}

bool Translate::SaveChanges()
{
    auto& g = core::g;
    int answer = gui::vbCancel;
    resume([&] {
        // The prompt is looked up first: the title's lookup uses the form key it gives.
        const QString prompt = core::GetText("Do you want to save your changes?", FormKey);
        const QString title = core::GetText("Data was modified");
        answer = gui::MsgBox(prompt, gui::vbYesNoCancel | gui::vbExclamation, title);
    });

    bool result = false;
    QString failure;
    bool committed = true;
    {
        gui::Hourglass hourglass;
        switch (answer) {
        case gui::vbYes: {
            const core::OneBusyWait once; // whichever file is locked, the save waits once
            const bool infoUnwritten = WriteAllForSave();
            committed = SaveWork(false, failure);
            if (!committed) {
                // The work stays in the open transaction; the write-back has emptied the row
                // model, so the lists are shown again from that transaction's state.
                resume([&] { RefreshLists(); });
            } else if (!Pending.Empty() || infoUnwritten) {
                // What could be written is saved; what could not (the user has been told) stays
                // in the window, marked, for a later save: neither the window nor the database
                // is left. The editor goes on inside a new transaction.
                resume([] { core::BeginTransactionIfNone(); });
                resume([&] { RefreshLists(); });
            } else {
                g.DataChanged = false;
                result = true;
            }
            break;
        }
        case gui::vbNo:
            // The rows no write could take are given up with the rest.
            Pending.Clear();
            resume([&] {
                if (g.DefaultWorkspace)
                    g.DefaultWorkspace->Rollback();
            });
            resume([&] {
                if (g.DefaultWorkspace)
                    g.DefaultWorkspace->BeginTrans();
            });
            result = true;
            break;
        default:
            // Cancel, or the box closed: everything stays as it was, in the lists and in the
            // open transaction (info texts and earlier write-backs included).
            break;
        }
    }
    if (!committed)
        ReportSaveFailure(failure);
    return result;
}

void Translate::CommitPendingEdit()
{
    platform::gui::Control* focused = ActiveControl();
    if (focused == txtTranslate.get())
        txtTranslate_LostFocus();
    else if (focused == txtInfo[0].get())
        txtInfo_LostFocus(0);
}

void Translate::Form_Unload(int& cancel)
{
    auto& g = core::g;
    if (g.DataChanged) {
        bool goOn = false;
        resume([&] { goOn = SaveChanges(); });
        if (!goOn) {
            cancel = 1;
            return;
        }
    } else {
        resume([&] {
            if (g.DefaultWorkspace)
                g.DefaultWorkspace->Rollback();
        });
    }
    resume([&] {
        auto& placement = g.MainFormWindow;
        placement.WindowState = static_cast<std::int16_t>(WindowState());
        placement.Top = static_cast<std::int32_t>(std::lround(Top()));
        placement.Left = static_cast<std::int32_t>(std::lround(Left()));
        placement.Height = static_cast<std::int32_t>(std::lround(Height()));
        placement.Width = static_cast<std::int32_t>(std::lround(Width()));
    });
    resume([&] { core::EndProgram(); });
}

void Translate::mExit_Click()
{
    resume([&] { Unload(); });
}

void Translate::mOpen_Click()
{
    auto& g = core::g;
    core::FileSpec chosen = g.WorkItemFile;
    const QString title = core::GetText("Open an MOVRA Item Database ...", FormKey);
    const QString filter =
        core::GetText("Item databases", FormKey) + "|*.mdb|" + core::GetText("All files", FormKey) + "|*.*";
    std::int16_t filterIndex = 1;
    bool picked = false;
    resume([&] { picked = core::ShowFileDialog(chosen, title, 0, filter, filterIndex, QStringLiteral("mdb")); });
    if (!picked)
        return;

    if (g.DataChanged) {
        bool goOn = false;
        resume([&] { goOn = SaveChanges(); });
        if (!goOn)
            return;
    }

    g.WorkItemFileName = chosen.Path + "/" + chosen.Title;
    bool opened = false;
    resume([&] { opened = core::OpenItemDatabase(g.WorkItemFileName, g.WorkItemDb); });

    if (opened) {
        g.WorkItemFile = chosen;
        // Rows kept from the previous database's write-backs belong to it.
        Pending.Clear();
        resume([&] { ReopenDatabase(); });
        resume([&] { Items(); });
        resume([&] { LoadLanguages(); });
        resume([&] { RefreshLists(); });
        resume([&] {
            if (g.LastText != 1)
                HideInfo();
        });
        resume([&] { HideForms(); });
        resume([&] { DoResize(); });
        return;
    }

    // Rejected: back to the previous database.
    g.WorkItemFileName = g.WorkItemFile.Path + "/" + g.WorkItemFile.Title;
    bool reopened = false;
    resume([&] { reopened = core::OpenItemDatabase(g.WorkItemFileName, g.WorkItemDb); });
    if (!reopened) {
        resume([&] { Unload(); });
        return;
    }
    // The editor works inside one transaction whenever a database is open; after Yes none
    // is. Yes has also written the lists back and emptied the row model: read them again.
    resume([] { core::BeginTransactionIfNone(); });
    if (References.Count() == 0 && lstDestination->ListCount() > 0)
        resume([&] { RefreshLists(); });
}

void Translate::mSaveSettings_Click()
{
    resume([&] { core::SaveSettings(); });
}

} // namespace editor
