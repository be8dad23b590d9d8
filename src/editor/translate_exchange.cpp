// The File menu's import and export commands, which open the import/export dialog, and the
// Info menu's help and about commands.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/routines.h"
#include "core/startup.h"
#include "editor/exchange_dialog.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

void Translate::mExport_Click()
{
    // An export changes nothing in the work database: nothing follows.
    OpenExchangeDialog(QStringLiteral("EXPORT"));
}

// The two imports differ only in the mode.
void Translate::ImportThroughDialog(const QString& mode)
{
    auto& g = core::g;
    // The list edits go into the open transaction first, so that the reload loses nothing
    // typed and the imported rows come after them.
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });

    OpenExchangeDialog(mode);

    gui::Hourglass hourglass;
    if (g.Cancelled) {
        g.Cancelled = false;
        return;
    }
    resume([&] { LoadLanguages(); });
    resume([&] { RefreshLists(); });
    if (g.LastText != 1)
        resume([&] { HideInfo(); });
    resume([&] { HideForms(); });
    resume([&] { DoResize(); });
}

void Translate::mImport_Click()
{
    ImportThroughDialog(QStringLiteral("IMPORT"));
}

void Translate::mImportDb_Click()
{
    ImportThroughDialog(QStringLiteral("DBIMPORT"));
}

void Translate::mHelp_Click()
{
    auto& g = core::g;
    gui::CommonDialog& dialog = core::CMDialog1();
    dialog.HelpFile = g.HelpFile.Path + "/" + g.HelpFile.Title;
    dialog.HelpCommand = 3; // the contents
    dialog.ShowHelp();
}

void Translate::mAbout_Click()
{
    core::ShowStartForm();
}

void Translate::BindExchangeEvents()
{
    // The imports reload the lists: what is typed in a box with the focus is committed first.
    mImportDb->Click = Committing(&Translate::mImportDb_Click);
    mImport->Click = Committing(&Translate::mImport_Click);
    mExport->Click = [this] { mExport_Click(); };
    mHelp->Click = [this] { mHelp_Click(); };
    mAbout->Click = [this] { mAbout_Click(); };
}

} // namespace editor
