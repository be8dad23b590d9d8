// New, renamed and deleted languages. A language is a row of LanguageTable and a column of
// its name in FormTable, ItemTable and InfoTable, with its info column in InfoTable. Each
// command settles the pending work first (save question, commit), changes the schema outside
// any transaction and begins a new one afterwards.

#include "core/errors.h"
#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <cmath>

namespace editor {

using platform::resume;

namespace {

const char* const LanguageTables[] = {"ItemTable", "FormTable", "InfoTable"};

QString Text(const char* key)
{
    return core::GetText(QString::fromLatin1(key), FormKey);
}

// The source texts, the key column and the interface language are no language to rename or
// delete. Compared as the engine compares names (case does not matter), so that "english"
// cannot reach the English column.
bool IsSystemLanguage(const QString& name)
{
    for (const QString& system : {QStringLiteral("Reference"), QStringLiteral("English"), core::g.Language}) {
        if (name.compare(system, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// True when LanguageTable has a row of that name; the shared recordset is closed afterwards.
bool LanguageListed(const QString& name)
{
    auto& rs = OpenItemRecordset("select * from " + QStringLiteral("LanguageTable") + " where " +
                                 QStringLiteral("Languages") + " = " + core::QuoteText(name));
    const bool found = !rs.Bof();
    rs.Close();
    core::g.ItemRecordset.reset();
    return found;
}

// The engine takes both column names of a language of that name (CreateField checks a name
// and writes nothing).
bool EngineTakesName(const QString& name)
{
    bool taken = false;
    resume([&] {
        if (!core::g.WorkItemDb)
            throw core::err::ObjectNotSetError();
        const auto info = core::g.WorkItemDb->TableDefs(QStringLiteral("InfoTable"));
        info.CreateField(name, platform::dao::dbText, 255);
        info.CreateField(name + "Info", platform::dao::dbMemo);
        taken = true;
    });
    return taken;
}

// Neither column name of a language of that name is a column of the three tables already (a
// key column, another language's text or info column): otherwise some renames of a language
// onto it would go through and others not.
bool ColumnsFree(const QString& name)
{
    bool free = false;
    resume([&] {
        if (!core::g.WorkItemDb)
            throw core::err::ObjectNotSetError();
        for (const char* table : LanguageTables) {
            const QStringList columns = core::g.WorkItemDb->TableDefs(QLatin1String(table)).Fields().Names();
            if (columns.contains(name, Qt::CaseInsensitive) || columns.contains(name + "Info", Qt::CaseInsensitive))
                return;
        }
        free = true;
    });
    return free;
}

void RefuseColumnName(const QString& name, const QString& title)
{
    resume([&] {
        const QString text = Text("The name") + " " + name + " " + Text("cannot be given to a language in this database.");
        gui::MsgBox(text, gui::vbOKOnly | gui::vbCritical, title);
    });
}

// A menu item disabled while its command runs, enabled again on every way out.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(gui::MenuItem* item) : item_(item)
    {
        resume([&] { item_->SetEnabled(false); });
    }
    ~DisabledWhileRunning()
    {
        resume([&] { item_->SetEnabled(true); });
    }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    gui::MenuItem* item_;
};

} // namespace

QString Translate::DAOFieldName(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_')
            result += c;
        else if (u >= u'0' && u <= u'9' && !result.isEmpty())
            result += c;
    }
    return result;
}

bool Translate::AskSaveBeforeSchemaChange()
{
    auto& g = core::g;
    if (!g.DataChanged)
        return true;
    int answer = gui::vbCancel;
    resume([&] {
        // The prompt first: the title's lookup uses the form key it gives.
        const QString prompt = Text("Do you want to save your changes?");
        const QString title = core::GetText(QStringLiteral("Data was modified"));
        answer = gui::MsgBox(prompt, gui::vbOKCancel | gui::vbExclamation, title);
    });
    if (answer != gui::vbOK)
        return false;
    resume([] { gui::Screen::SetMousePointer(gui::vbHourglass); });
    resume([&] { WriteAllForSave(); });
    return true;
}

bool Translate::CommitBeforeSchemaChange()
{
    QString failure;
    if (!CommitWork(false, failure)) {
        resume([] { gui::Screen::SetMousePointer(gui::vbDefault); });
        ReportSaveFailure(failure);
        return false;
    }
    // Rows no write-back could take are still only in the window.
    core::g.DataChanged = !Pending.Empty();
    return true;
}

void Translate::CreateNewLanguage()
{
    auto& g = core::g;
    // Whichever file is locked, the command waits once in all: the save it offers, that
    // save's commit and the new language's own writes.
    const core::OneBusyWait once;
    gui::NormalPointerAtEnd pointer;
    const double x = std::round(Left() + Width() / 10);
    const double y = std::round(Top() + Height() / 10);

    if (g.DataChanged) {
        if (!AskSaveBeforeSchemaChange())
            return;
        if (!CommitBeforeSchemaChange())
            return;
        resume([] { core::BeginTransactionIfNone(); });
    }

    QString name;
    resume([&] {
        name = DAOFieldName(gui::InputBox(Text("Please enter name of new language:"), Text("Select new Language"),
                                          QString(), x, y));
    });
    if (name.isEmpty())
        return;
    int answer = gui::vbCancel;
    resume([&] { answer = gui::MsgBox(name, gui::vbOKCancel, Text("New language")); });
    if (answer != gui::vbOK)
        return;

    // Refused here, before AddLanguage writes anything, rather than half made.
    if (!EngineTakesName(name)) {
        pointer.End();
        RefuseColumnName(name, Text("New language"));
        return;
    }

    bool added = false;
    bool inUse = false;
    resume([&] { added = core::AddLanguage(name, &inUse); });
    if (!added) {
        pointer.End();
        // A lock of another program was reported as such: the name may well be new.
        if (!inUse)
            resume([&] { gui::MsgBox(name + " " + Text("exits already in the database!"), gui::vbOKOnly); });
        return;
    }
    resume([&] { LoadLanguages(); });
    resume([&] { RefreshLists(); });
    pointer.End();
    resume([&] { gui::MsgBox(name + " " + Text("succesfully created."), gui::vbOKOnly); });
}

void Translate::NewLanguageName()
{
    auto& g = core::g;
    const core::OneBusyWait once; // the offered save, its commit and the rename wait once in all
    if (g.DataChanged && !AskSaveBeforeSchemaChange())
        return;
    if (!CommitBeforeSchemaChange())
        return;
    // Nothing is open after that commit: the break begins the new transaction on every way out.
    gui::NormalPointerAtEnd pointer;
    core::TransactionBreak outside;

    const QString title = Text("Change language name");
    const QString oldName = gui::InputBox(Text("Enter an existing language:"), title);
    if (oldName.isEmpty())
        return;
    if (IsSystemLanguage(oldName)) {
        gui::MsgBox(Text("Changing") + " " + oldName + " " + Text("is not allowed!"), gui::vbOKOnly | gui::vbCritical,
                    Text("Attempt to change system language"));
        return;
    }
    if (!LanguageListed(oldName)) {
        gui::MsgBox(Text("Language") + " " + oldName + " " + Text("does not exists!"), gui::vbOKOnly | gui::vbCritical,
                    Text("Language not found"));
        return;
    }

    const QString newName = DAOFieldName(gui::InputBox(Text("Enter a new language name:"), title));
    if (newName.isEmpty())
        return;
    if (LanguageListed(newName)) {
        gui::MsgBox(Text("Language") + " " + newName + " " + Text("exists!"), gui::vbOKOnly | gui::vbCritical,
                    Text("Language found"));
        return;
    }
    if (!EngineTakesName(newName) || !ColumnsFree(newName)) {
        RefuseColumnName(newName, title);
        return;
    }

    if (!RenameLanguage(oldName, newName))
        return;
    // The selectors and the write-back follow the language under its new name.
    for (QString* remembered : {&g.ActualSourceLanguage, &g.ActualDestinationLanguage, &g.AlternativeLanguage}) {
        if (remembered->compare(oldName, Qt::CaseInsensitive) == 0)
            *remembered = newName;
    }
    core::BeginTransactionIfNone();
    Items();
    LoadLanguages();
    RefreshLists();
    if (g.LastText != 1)
        HideInfo();
    HideForms();
    DoResize();
}

bool Translate::RenameLanguage(const QString& oldName, const QString& newName)
{
    // The row and the columns in one transaction of their own: all renamed or none.
    const core::LanguageChange change = core::RenameLanguageColumns(oldName, newName);
    if (!ReportLanguageChange(change, "The language could not be renamed:"))
        return false;
    // What waits for a later save follows its column.
    Pending.RenameLanguage(oldName, newName);
    return true;
}

bool Translate::ReportLanguageChange(const core::LanguageChange& change, const char* failedKey)
{
    switch (change.result) {
    case core::LanguageChange::Done:
        return true;
    case core::LanguageChange::NotFound:
        return false;
    case core::LanguageChange::InUse:
        core::ReportInUse(core::g.WorkItemFileName);
        return false;
    case core::LanguageChange::Failed:
        break;
    }
    resume([&] {
        gui::MsgBoxUnderNormalPointer(Text(failedKey) + core::g.CrLf + change.why, gui::vbOKOnly | gui::vbCritical);
    });
    return false;
}

void Translate::DeleteLanguage(const QString& language)
{
    auto& g = core::g;
    const core::OneBusyWait once; // the offered save, its commit and the delete wait once in all
    if (g.DataChanged && !AskSaveBeforeSchemaChange())
        return;
    QString failure;
    if (!CommitWork(false, failure)) {
        ReportSaveFailure(failure);
        return;
    }
    g.DataChanged = !Pending.Empty();

    // The row and the columns in one transaction of their own: all removed or none.
    const core::LanguageChange change = core::RemoveLanguageColumns(language);
    const bool found = change.result == core::LanguageChange::Done;
    if (found) {
        // Nothing can be written into the columns now gone.
        Pending.DropLanguage(language);
        g.DataChanged = !Pending.Empty();
    } else if (change.result == core::LanguageChange::NotFound) {
        resume([&] { gui::MsgBox(Text("Language") + " " + language + " " + Text("does not exist."), gui::vbOKOnly); });
    } else {
        ReportLanguageChange(change, "The language could not be deleted:");
    }
    resume([] { core::BeginTransactionIfNone(); });
}

void Translate::mNew_Click()
{
    resume([&] { CreateNewLanguage(); });
}

void Translate::mNewLanguage_Click()
{
    DisabledWhileRunning running(mNewLanguage);
    try {
        NewLanguageName();
    } catch (const platform::Error& e) {
        resume([&] { gui::MsgBox(e.Description(), gui::vbOKOnly | gui::vbCritical); });
    }
}

void Translate::mDeleteLanguage_Click()
{
    const QString language =
        gui::InputBox(Text("Enter an existing language:"), Text("Delete language from database"));
    if (language.isEmpty())
        return;
    if (IsSystemLanguage(language)) {
        resume([&] {
            gui::MsgBox(Text("Deleting") + " " + language + " " + Text("is not allowed!"), gui::vbOKOnly | gui::vbCritical,
                        Text("Attempt to delete system language"));
        });
        return;
    }
    int answer = gui::vbNo;
    resume([&] {
        answer = gui::MsgBox(Text("Do you really want to delete") + " " + language + "?", gui::vbYesNo | gui::vbQuestion,
                             Text("Please confirm:"));
    });
    if (answer != gui::vbYes)
        return;

    gui::Hourglass pointer;
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });
    resume([&] { DeleteLanguage(language); });
    resume([&] { LoadLanguages(); });
    resume([&] { RefreshLists(); });
}

void Translate::BindLanguageEvents()
{
    // What is typed in the edit box or the destination info box is committed first, as
    // leaving the box would.
    const auto committing = [this](void (Translate::*command)()) {
        return [this, command] {
            CommitPendingEdit();
            (this->*command)();
        };
    };
    mNew->Click = committing(&Translate::mNew_Click);
    mNewLanguage->Click = committing(&Translate::mNewLanguage_Click);
    mDeleteLanguage->Click = committing(&Translate::mDeleteLanguage_Click);
}

} // namespace editor
