// What opening an item database and adding a language tell the user, in message boxes: the
// windows' side of the item-database rules of itemdb.cpp.

#include "core/itemdb.h"

#include "platform/gui/gui.h"
#include "platform/sys/app.h"

namespace core {

using platform::resume;

namespace {

// Gives each notice its own box: NotFound a plain box under the program's title, NotValid a
// critical box under its own fixed title, InUse an exclamation box through
// MsgBoxUnderNormalPointer, and PendingNotSaved a critical box under the program's title.
void ShowBox(ItemDbNotice notice, const QString& text)
{
    namespace gui = platform::gui;
    resume([&] {
        switch (notice) {
        case ItemDbNotice::NotFound:
            gui::MsgBox(text, gui::vbOKOnly, platform::app::Title());
            break;
        case ItemDbNotice::NotValid:
            gui::MsgBox(text, gui::vbOKOnly | gui::vbCritical, QStringLiteral("ZAV software terminates"));
            break;
        case ItemDbNotice::InUse:
            gui::MsgBoxUnderNormalPointer(text, gui::vbOKOnly | gui::vbExclamation, platform::app::Title());
            break;
        case ItemDbNotice::PendingNotSaved:
            gui::MsgBox(text, gui::vbOKOnly | gui::vbCritical, platform::app::Title());
            break;
        }
    });
}

} // namespace

bool OpenItemDatabase(const QString& path, DatabasePtr& database)
{
    // ShowBox is the ItemDbTell here, so each failure the core overload tells becomes one message
    // box.
    return OpenItemDatabase(path, database, ShowBox);
}

void ReportInUse(const QString& path)
{
    // The text comes from InUseText, so this box reads the same as the InUse box shown when
    // opening the file fails.
    ShowBox(ItemDbNotice::InUse, InUseText(path));
}

bool AddLanguage(const QString& name, bool* inUse)
{
    // The core overload closes and reopens the shared g.WorkItemDb itself; DataChanged is set only
    // when a language was created, not when it already existed, was refused or failed.
    const bool added = AddLanguage(g.WorkItemDb, g.WorkItemFileName, name, ShowBox, inUse);
    if (added)
        g.DataChanged = true;
    return added;
}

void NoteReadOnly(const DatabasePtr& database)
{
    // A missing, closed or writable database gets no box; only an open read-only one is told.
    if (!database || !database->IsOpen() || database->Updatable())
        return;
    platform::gui::MsgBox("The item database " + database->Name() +
                              " is read-only for you: you can look at it, but changes cannot be saved to it.",
                          platform::gui::vbOKOnly | platform::gui::vbExclamation, platform::app::Title());
}

} // namespace core
