// The language and form selectors: filling them from the work database, and what a change
// of one of them writes back and reloads; the re-labelling of every visible window when the
// interface language changes.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace editor {

using platform::resume;

void Translate::BindSelectorEvents()
{
    // The four selectors share one handler that takes their index: 0 source, 1 destination, 2
    // alternative, 3 interface language, the order in which LoadLanguages fills them.
    for (int i = 0; i < 4; ++i)
        cmbLanguage[i]->Click = [this, i] { cmbLanguage_Click(i); };
    cmbForms->Click = [this] { cmbForms_Click(); };
}

void Translate::LoadLanguages()
{
    auto& g = core::g;
    barStatus->SetPanelText("ldb", g.WorkItemFile.Title);
    barStatus->SetPanelToolTip("ldb", g.WorkItemFileName);

    // While the guard lives, UpdatingControls is set, so the selectors' Click handlers return
    // early.
    core::UpdatingControlsGuard updating;
    resume([&] {
        gui::MenuItem* kinds[] = {mScreenText, mInfoText, mFormText};
        // A LastText outside 0 to 2 leaves the menu checks as they were.
        if (g.LastText >= 0 && g.LastText <= 2) {
            for (int i = 0; i < 3; ++i)
                kinds[i]->SetChecked(i == g.LastText);
        }
    });
    resume([&] {
        mSortbySource->SetChecked(g.SortBySource);
        mSortByDestination->SetChecked(!g.SortBySource);
    });
    resume([&] {
        txtInfo[0]->SetText("");
        // The tag marks the info boxes as shown when the info text kind (1) is chosen; the search
        // code reads this tag.
        txtInfo[0]->SetTag(g.LastText == 1 ? "VIS" : "");
        txtInfo[1]->SetText("");
        txtTranslate->SetText("");
        lblAlternative[1]->SetCaption("");
        lblLen->SetCaption("[0]");
    });
    resume([&] { g.CurrentFind.ReplaceMode = false; });
    resume([&] {
        for (auto& selector : cmbLanguage)
            selector->Clear();
    });

    try {
        auto& rs = OpenItemRecordset(QStringLiteral("Select Languages from LanguageTable order by Languages"));
        // Each selector gets every language and selects the row equal to its remembered name; a
        // name that is not in the table leaves it unselected for now.
        const std::array<const QString*, 4> remembered = {&g.ActualSourceLanguage, &g.ActualDestinationLanguage,
                                                          &g.AlternativeLanguage, &g.Language};
        QStringList unreachable;
        while (!rs.Eof()) {
            const QString name = core::NullToEmpty(rs.Value(LanguagesColumn));
            for (int i = 0; i < 4; ++i) {
                cmbLanguage[i]->AddItem(name);
                if (name == *remembered[i])
                    cmbLanguage[i]->SetListIndex(cmbLanguage[i]->ListCount() - 1);
            }
            // Names that a query cannot use as a column are collected and reported once after the
            // loop.
            if (!name.isEmpty() && !platform::dao::IsStatementName(name))
                unreachable << name;
            rs.MoveNext();
        }
        rs.Close();
        if (!unreachable.isEmpty())
            resume([&] { TellUnreachableLanguages(unreachable); });
        // Unmatched selectors fall back to the first language, and the globals then take the
        // selectors' text, so a remembered name missing from the table is replaced.
        for (auto& selector : cmbLanguage) {
            if (selector->ListIndex() < 0)
                selector->SetListIndex(0);
        }
        g.ActualSourceLanguage = cmbLanguage[0]->Text();
        g.ActualDestinationLanguage = cmbLanguage[1]->Text();
        g.AlternativeLanguage = cmbLanguage[2]->Text();
        g.Language = cmbLanguage[3]->Text();
        // LanguageRows is the rowid snapshot that FollowGoneLanguages compares against later.
        resume([&] { LanguageRows = ReadLanguageRows(); });
        LoadFormList(g.ActualSourceLanguage);
    } catch (const platform::Error&) {
        // A database error drops the item recordset and skips the remaining steps, leaving the
        // selectors filled only as far as they got.
        g.ItemRecordset.reset();
    }
}

// A language that another tool named with characters no query can name ("Ger[man]") lists
// nothing; the user learns why, and that a new name through the program cures it.
void Translate::TellUnreachableLanguages(const QStringList& languages)
{
    const QString& crLf = core::g.CrLf;
    gui::MsgBoxUnderNormalPointer(
        core::GetText("The texts of these languages cannot be shown:", FormKey) + crLf + languages.join(crLf) + crLf +
            crLf +
            core::GetText("Their names hold characters other than letters, digits and \"_\", which the database "
                          "queries cannot name. Give each of them another name with \"New language name\"."),
        gui::vbOKOnly | gui::vbExclamation);
}

// Fills the form selector with an ALL FORMS entry, then one entry per FormTable row, ordered by
// and named in the given language's column. FormKeys is kept in the same order, so entry i pairs
// with FormKeys.Item(i + 1).
void Translate::LoadFormList(const QString& language)
{
    auto& g = core::g;
    core::UpdatingControlsGuard updating;
    resume([&] { ShowStatusText("Reading form text from database"); });
    resume([&] {
        core::ClearCollection(FormKeys);
        cmbForms->Clear();
    });
    resume([&] {
        cmbForms->AddItem(core::GetText("ALL FORMS", FormKey));
        FormKeys.Add("All Forms");
    });

    try {
        // The language name is put into the query as a column name.
        auto& rs = OpenItemRecordset("Select * from FormTable order by " + language);
        if (!rs.Bof()) {
            while (!rs.Eof()) {
                // Both fields are read before either list grows, so a failure keeps them in step.
                const QString key = core::NullToEmpty(rs.Value(FormsColumn));
                const QString name = core::NullToEmpty(rs.Value(language));
                FormKeys.Add(key);
                // A form with no name in this language is shown as Empty.
                cmbForms->AddItem(name.isEmpty() ? Empty : name);
                rs.MoveNext();
            }
            // The form whose key matches ActualForm is selected, otherwise ALL FORMS at 0. With no
            // rows at all, no selection is set.
            int selected = 0;
            for (int i = 0; i < cmbForms->ListCount(); ++i) {
                if (FormKeys.Item(i + 1) == g.ActualForm) {
                    selected = i;
                    break;
                }
            }
            cmbForms->SetListIndex(selected);
        }
        rs.Close();
    } catch (const platform::Error&) {
        g.ItemRecordset.reset();
    }

    resume([&] { ShowStatusPanels(); });
}

// Saves the lists under the form they were loaded for, then resets the remembered row to 0 and
// reloads.
void Translate::cmbForms_Click()
{
    if (core::g.UpdatingControls)
        return;
    gui::Hourglass hourglass;
    resume([&] { SaveLists(); });
    core::g.LastListIndex = 0;
    resume([&] { RefreshLists(); });
}

void Translate::cmbLanguage_Click(int index)
{
    auto& g = core::g;
    // Only indices 0 to 3 exist.
    if (g.UpdatingControls || index < 0 || index > 3)
        return;
    gui::Hourglass hourglass;

    // Into the languages and form the lists were loaded with, before the reload reads new ones.
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });

    switch (index) {
    // A new source language changes the form names too, because they come from that language's
    // column.
    case 0:
        resume([&] { LoadFormList(cmbLanguage[0]->Text()); });
        resume([&] { RefreshLists(); });
        break;
    case 1:
        resume([&] { RefreshLists(); });
        break;
    case 2:
        resume([&] { RefreshLists(); });
        resume([&] { g.AlternativeLanguage = cmbLanguage[2]->Text(); });
        break;
    case 3:
        resume([&] { RefreshLists(); });
        resume([&] { g.Language = cmbLanguage[3]->Text(); });
        // Every visible window sets its captions again; hidden ones do so when next prepared.
        for (gui::Form* form : gui::Form::Forms()) {
            resume([&] {
                if (form->IsLoaded() && form->Visible())
                    form->Items();
            });
        }
        // The layout is redone after the captions change.
        resume([&] { DoResize(); });
        break;
    }
}

// Maps each language name to its LanguageTable rowid, read through the work recordset; a repeated
// name keeps the last rowid read.
QHash<QString, qint64> Translate::ReadLanguageRows()
{
    QHash<QString, qint64> rows;
    auto rs = core::OpenWorkRecordset(QStringLiteral("select rowid, Languages from LanguageTable"));
    while (!rs->Eof()) {
        rows.insert(core::NullToEmpty(rs->Value(LanguagesColumn)), rs->Value(QStringLiteral("rowid")).toLongLong());
        rs->MoveNext();
    }
    rs->Close();
    return rows;
}

// Moves or drops the unwritten edits whose language column has left ItemTable, and returns how
// many pending rows were moved or dropped; info texts are moved but not counted. It returns 0 at
// once when already running, when nothing is pending, when there is no work database, when the
// column list cannot be read, or when no pending language is missing.
int Translate::FollowGoneLanguages()
{
    auto& g = core::g;
    if (FollowingLanguages || Pending.Empty() || !g.WorkItemDb)
        return 0;
    // The languages of the unwritten rows whose columns are no longer in the file.
    QStringList columns;
    if (!resume([&] { columns = g.WorkItemDb->TableDefs(QStringLiteral("ItemTable")).Fields().Names(); }))
        return 0;
    // Column names are compared without regard to case.
    const auto isGone = [&](const QString& language) { return !columns.contains(language, Qt::CaseInsensitive); };
    QStringList gone;
    const auto note = [&](const QString& language) {
        if (isGone(language) && !gone.contains(language, Qt::CaseInsensitive))
            gone << language;
    };
    for (const PendingRows::Row& pending : Pending.Rows())
        note(pending.language);
    for (const PendingRows::Info& pending : Pending.Infos())
        note(pending.column.chopped(4)); // "<language>Info"
    if (gone.isEmpty())
        return 0;
    // The flag blocks a nested call while the retries and LoadLanguages below run; it is cleared
    // only at the end.
    FollowingLanguages = true;

    // Another copy renamed a language by changing its LanguageTable row: the same row (rowid)
    // now names the column its edits belong in. A language whose row is gone was deleted.
    QHash<QString, qint64> now;
    // If the table cannot be read, now stays empty and every gone language is treated as deleted.
    resume([&] { now = ReadLanguageRows(); });
    QHash<QString, QString> renamed;
    QStringList deleted;
    // Example: pending edits are in Deutsch, there is no Deutsch column, the snapshot has row 7
    // for Deutsch, and row 7 is now named German with a German column, so Deutsch is renamed to
    // German. With no snapshot row, or if the new name has no column either, the language counts
    // as deleted.
    for (const QString& language : gone) {
        const auto row = LanguageRows.constFind(language);
        QString to;
        if (row != LanguageRows.constEnd()) {
            for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
                if (it.value() == *row)
                    to = it.key();
            }
        }
        if (!to.isEmpty() && !isGone(to))
            renamed.insert(language, to);
        else
            deleted << language;
    }

    int handled = 0;
    bool infoRenamed = false;
    for (auto it = renamed.constBegin(); it != renamed.constEnd(); ++it) {
        const PendingRows::Moved moved = Pending.RenameLanguage(it.key(), it.value());
        handled += moved.rows;
        infoRenamed = infoRenamed || moved.infos > 0;
    }
    for (const QString& language : deleted) {
        // Only the dropped rows are counted, and the message gives the language and the number
        // lost.
        const int lost = Pending.DropLanguage(language).rows;
        handled += lost;
        resume([&] {
            const QString text = core::GetText("The language", FormKey) + " " + language + " " +
                                 core::GetText("was deleted from the database by another program; its edits that "
                                               "were not saved are lost:") +
                                 NumberText(lost);
            gui::MsgBoxUnderNormalPointer(text, gui::vbOKOnly | gui::vbExclamation);
        });
    }

    // The renamed rows are written under their language's new name at once.
    const std::size_t count = Pending.PutFirst(renamed.values());
    resume([&] { RetryPendingRows(count); });
    // Info texts are retried only when a rename moved any of them.
    if (infoRenamed)
        resume([&] { RetryPendingInfoTexts(nullptr); });

    // The selectors show the languages the file has now, each still on its language.
    const auto follow = [&](const QString& language) { return renamed.value(language, language); };
    resume([&] {
        g.ActualSourceLanguage = follow(cmbLanguage[0]->Text());
        g.ActualDestinationLanguage = follow(cmbLanguage[1]->Text());
        g.AlternativeLanguage = follow(cmbLanguage[2]->Text());
        g.Language = follow(cmbLanguage[3]->Text());
    });
    resume([&] { LoadLanguages(); });
    FollowingLanguages = false;
    return handled;
}

} // namespace editor
