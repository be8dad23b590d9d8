// Set-up and row model of the main window: LoadForm, RefreshLists, the clearing
// operations, SetIndex, EmptyCount and ReopenDatabase.

#include "core/collection.h"
#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "platform/dao/dao.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace {

namespace gui = platform::gui;
using editor::Translate;
using testsupport::Items;

// Fixture with Fill helpers that put rows straight into both lists of a window, without any
// database.
class TranslateSetup : public testsupport::EditorFixture {
protected:
    // Fills both lists with `rows` rows, as a loader does (selection handlers kept quiet).
    static void Fill(Translate& w, const QStringList& destination)
    {
        // With UpdatingControls set, the selection handlers do nothing while rows are added.
        // Source rows get generated texts, and destination rows take the given ones.
        core::g.UpdatingControls = true;
        for (int r = 0; r < destination.size(); ++r) {
            w.lstSource->AddItem(QString("source %1").arg(r));
            w.lstDestination->AddItem(destination[r]);
        }
        core::g.UpdatingControls = false;
    }
    // This overload fills `rows` rows with destination texts "text 0", "text 1" and so on.
    static void Fill(Translate& w, int rows)
    {
        QStringList entries;
        for (int r = 0; r < rows; ++r)
            entries << QString("text %1").arg(r);
        Fill(w, entries);
    }
};

TEST_F(TranslateSetup, SetIndexReselectsTheRememberedRowOfTheKind)
{
    // A remembered index at or beyond the row count falls back to row 0, and 0 is stored. -1
    // selects nothing and stays -1. Info texts and form names each use their own index. On empty
    // lists nothing is selected, and the stored index becomes 0.
    const struct {
        const char* name;
        std::int16_t lastText;
        std::int16_t remembered;
        int rows;
        int selected;
        std::int16_t stored;
    } cases[] = {
        {"57 over 40 rows falls back to the first", 0, 57, 40, 0, 0},
        {"exactly the row count falls back too", 0, 40, 40, 0, 0},
        {"the last row", 0, 39, 40, 39, 39},
        {"-1 selects nothing and stays", 0, -1, 40, -1, -1},
        {"info texts use their own index", 1, 12, 40, 12, 12},
        {"form names use their own index", 2, 99, 40, 0, 0},
        {"empty lists: nothing selected, index 0", 0, 5, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the window and calling Bare gives each case a fresh window with empty lists.
        window.reset();
        Translate& w = Bare();
        Fill(w, c.rows);
        auto& g = core::g;
        g.LastText = c.lastText;
        // All three indices start at 7, so the sum check below sees any change to the two that are
        // not under test.
        g.LastListIndex = g.LastInfoListIndex = g.LastFormsListIndex = 7;
        // The reference picks the kind's own remembered index, as SetIndex does: LastInfoListIndex
        // for 1, LastFormsListIndex for 2, LastListIndex for anything else.
        std::int32_t& remembered = c.lastText == 1   ? g.LastInfoListIndex
                                   : c.lastText == 2 ? g.LastFormsListIndex
                                                     : g.LastListIndex;
        remembered = c.remembered;

        w.SetIndex();

        EXPECT_EQ(w.lstSource->ListIndex(), c.selected);
        EXPECT_EQ(w.lstDestination->ListIndex(), c.selected);
        EXPECT_EQ(remembered, c.stored);
        // The other kinds' rows are left alone.
        EXPECT_EQ(g.LastListIndex + g.LastInfoListIndex + g.LastFormsListIndex - remembered, 14);
        EXPECT_FALSE(g.UpdatingControls);
    }
}

TEST_F(TranslateSetup, EmptyCountCountsOnlyEntriesThatAreExactlyATilde)
{
    Translate& w = Bare();
    // Of the nine rows, only the two that are exactly "~" count. "a~", "~ ", " ~", "~~" and "" do
    // not. The Total panel is left as it was.
    Fill(w, {"~", ".", "a~", "~ ", " ~", "~~", "", "~", ">>> deleted <<<"});
    w.barStatus->SetPanelText("Total", "Total: 9");
    w.EmptyCount();
    EXPECT_EQ(w.barStatus->PanelText("Empty"), "Empty: 2");
    EXPECT_EQ(w.barStatus->PanelText("Total"), "Total: 9");

    Translate& empty = Bare();
    // A window with no rows reports zero empty entries.
    empty.EmptyCount();
    EXPECT_EQ(empty.barStatus->PanelText("Empty"), "Empty: 0");
}

TEST_F(TranslateSetup, NumbersInThePanelsHaveOneLeadingBlankFromZeroOn)
{
    // Zero and positive numbers get one leading blank; -1 keeps its sign and gets no blank.
    EXPECT_EQ(Translate::NumberText(0), " 0");
    EXPECT_EQ(Translate::NumberText(12), " 12");
    EXPECT_EQ(Translate::NumberText(-1), "-1");
}

TEST_F(TranslateSetup, StatusBarHasItsFivePanelsInOrder)
{
    Translate& w = Bare();
    EXPECT_EQ(w.barStatus->PanelKeys(), QStringList({"ldb", "ref", "Index", "Empty", "Total"}));
    EXPECT_DOUBLE_EQ(w.barStatus->Height(), 330);
}

TEST_F(TranslateSetup, ClearAllEmptiesListsRowModelAndDetailsButNotTheFormFilter)
{
    Translate& w = Bare();
    Fill(w, 3);
    // Each per-row collection gets three entries to match the three rows filled above.
    for (core::Collection* list : {&w.References, &w.AltTexts, &w.RowForms, &w.DeleteMarks, &w.ChangeMarks})
        for (int i = 0; i < 3; ++i)
            list->Add("x");
    // The form filter is set up under UpdatingControls so that selecting entry 1 runs no reload.
    core::g.UpdatingControls = true;
    w.cmbForms->AddItem("ALL FORMS");
    w.cmbForms->AddItem("Main window");
    w.cmbForms->SetListIndex(1);
    core::g.UpdatingControls = false;
    w.FormKeys.Add("All Forms");
    w.FormKeys.Add("Main");
    w.txtInfo[0]->SetText("info");
    w.txtInfo[1]->SetText("source info");
    w.txtTranslate->SetText("edited");
    w.lblAlternative[1]->SetCaption("alternative");
    w.lblShowForms->SetCaption("Main");
    // DataChanged starts false so the check after ClearAll shows that clearing the boxes counts as
    // no edit.
    core::g.DataChanged = false;

    w.ClearAll();

    EXPECT_EQ(w.lstSource->ListCount(), 0);
    EXPECT_EQ(w.lstDestination->ListCount(), 0);
    for (core::Collection* list : {&w.References, &w.AltTexts, &w.RowForms, &w.DeleteMarks, &w.ChangeMarks})
        EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(w.txtInfo[0]->Text(), "");
    EXPECT_EQ(w.txtInfo[1]->Text(), "");
    EXPECT_EQ(w.txtTranslate->Text(), "");
    EXPECT_EQ(w.lblAlternative[1]->Caption(), "");
    EXPECT_EQ(w.lblShowForms->Caption(), "");
    EXPECT_FALSE(core::g.UpdatingControls);
    EXPECT_FALSE(core::g.DataChanged); // emptying the boxes is no edit
    // The form filter is rebuilt only with the selectors.
    EXPECT_EQ(w.cmbForms->ListCount(), 2);
    EXPECT_EQ(w.cmbForms->ListIndex(), 1);
    EXPECT_EQ(Items(w.FormKeys), QStringList({"All Forms", "Main"}));
}

TEST_F(TranslateSetup, ClearTextEmptiesTheEditBoxAlternativeAndFourPanels)
{
    Translate& w = Bare();
    w.txtTranslate->SetText("edited");
    w.lblAlternative[1]->SetCaption("alternative");
    // All five panels get text; ClearText must empty all but "ldb".
    for (const char* key : {"ldb", "ref", "Index", "Empty", "Total"})
        w.barStatus->SetPanelText(key, QString(key) + " text");
    core::g.DataChanged = false;
    core::g.ListsChanged = false;

    w.ClearText();

    EXPECT_EQ(w.txtTranslate->Text(), "");
    EXPECT_EQ(w.lblAlternative[1]->Caption(), "");
    for (const char* key : {"ref", "Index", "Empty", "Total"})
        EXPECT_EQ(w.barStatus->PanelText(key), "") << key;
    EXPECT_EQ(w.barStatus->PanelText("ldb"), "ldb text");
    EXPECT_FALSE(core::g.UpdatingControls);
    EXPECT_FALSE(core::g.DataChanged); // emptied under UpdatingControls
    EXPECT_FALSE(core::g.ListsChanged);
}

TEST_F(TranslateSetup, RefreshListsCaptionNamesTheDestinationLanguageAndTheKind)
{
    const struct {
        // A pointer to member picks the menu item that marks each case's text kind.
        gui::MenuItem* Translate::*item;
        const char* kind;
    } cases[] = {
        {&Translate::mScreenText, "Screen text"},
        {&Translate::mInfoText, "Info text"},
        {&Translate::mFormText, "Form name text"},
    };
    Translate& w = OpenWindow(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The destination selector is refilled under the flag, with French selected. The caption
        // then reads that language from the selector.
        core::g.UpdatingControls = true;
        w.cmbLanguage[1]->Clear();
        w.cmbLanguage[1]->AddItem("German");
        w.cmbLanguage[1]->AddItem("French");
        w.cmbLanguage[1]->SetListIndex(1);
        core::g.UpdatingControls = false;
        // Only the case's own menu item is checked.
        for (auto* item : {w.mScreenText, w.mInfoText, w.mFormText})
            item->SetChecked(item == w.*c.item);
        w.RefreshLists();
        EXPECT_EQ(w.Caption(), QString("Translate to French / ") + c.kind);
    }
}

TEST_F(TranslateSetup, LoadFormOnScreenTextsCaptionsAndLocksAnEmptyList)
{
    // The destination language and the screen-text kind are set before the window opens, and the
    // work database has no rows.
    core::g.ActualDestinationLanguage = "French";
    core::g.LastText = 0;
    Translate& w = OpenWindow();
    EXPECT_EQ(w.Caption(), "Translate to French / Screen text");
    // With no rows listed, LoadForm locks the edit box and the destination info box.
    EXPECT_EQ(w.lstDestination->ListCount(), 0);
    EXPECT_TRUE(w.txtTranslate->Locked());
    EXPECT_TRUE(w.txtInfo[0]->Locked());
    EXPECT_EQ(w.barStatus->PanelText("ldb"), "Items.mdb");
    EXPECT_EQ(w.barStatus->PanelToolTip("ldb"), work.Path());
    // The captions were set and the transaction is open on the work database.
    EXPECT_EQ(w.fraTranslate->Caption(), "Translating");
    EXPECT_TRUE(platform::dao::Workspace::Default().InTransaction());
}

TEST_F(TranslateSetup, RefreshListsUnlocksTheEditBoxWhenRowsAreListed)
{
    // Two screen texts in form Main give RefreshLists two rows to list.
    work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
    work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Speichern"}, {"French", "Enregistrer"}});
    work.AddItem("Main", "Open", {{"English", "Open"}, {"German", "Öffnen"}, {"French", "Ouvrir"}});
    core::g.ActualDestinationLanguage = "German";
    Translate& w = OpenWindow();
    ASSERT_EQ(w.lstDestination->ListCount(), 2);
    EXPECT_FALSE(w.txtTranslate->Locked());
    EXPECT_FALSE(w.txtInfo[0]->Locked());
    // The first row is selected after loading, and References holds one entry per row.
    EXPECT_EQ(w.lstSource->ListIndex(), 0);
    EXPECT_EQ(w.References.Count(), 2);

    // The boxes are locked by hand, so only RefreshLists can unlock them again.
    w.txtTranslate->SetLocked(true);
    w.txtInfo[0]->SetLocked(true);
    w.RefreshLists();
    EXPECT_FALSE(w.txtTranslate->Locked());
    EXPECT_FALSE(w.txtInfo[0]->Locked());
}

TEST_F(TranslateSetup, LoadFormShowsTheInfoPanesForInfoTexts)
{
    // Each kind restarts the program state so that LoadForm sees only the new LastText.
    for (const std::int16_t kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        window.reset();
        ShutDown();
        StartUp();
        core::g.LastText = kind;
        Translate& w = OpenWindow(false);
        // Both info panes are visible only for info texts (kind 1).
        EXPECT_EQ(w.txtInfo[0]->Visible(), kind == 1);
        EXPECT_EQ(w.txtInfo[1]->Visible(), kind == 1);
    }
}

// A work database that cannot be opened: reported by the open routine, then the window
// opens with empty selectors and lists, its caption set and the file name in "ldb".
TEST_F(TranslateSetup, LoadFormOnABrokenWorkDatabaseStillOpensTheWindow)
{
    // A file that exists but holds plain text instead of a database.
    const QString junk = work.Folder() + "/Broken.mdb";
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no item database");
    }
    core::g.WorkItemFile = core::FileSpec{work.Folder(), "Broken.mdb"};
    core::g.WorkItemFileName = junk;
    // OK is queued for the single error message that opening reports.
    prompter.AnswerMsgBox(gui::vbOK);

    Translate& w = OpenWindow();

    ASSERT_EQ(prompter.Messages().size(), 1u);
    // After the failure, no transaction is left open.
    EXPECT_FALSE(platform::dao::Workspace::Default().InTransaction());
    EXPECT_EQ(w.barStatus->PanelText("ldb"), "Broken.mdb");
    for (const auto& combo : w.cmbLanguage)
        EXPECT_EQ(combo->ListCount(), 0);
    EXPECT_EQ(w.lstSource->ListCount(), 0);
    EXPECT_EQ(w.lstDestination->ListCount(), 0);
    EXPECT_TRUE(w.Caption().startsWith("Translate to")) << w.Caption().toStdString();
    EXPECT_TRUE(w.txtTranslate->Locked());
}

TEST_F(TranslateSetup, ReopenDatabaseCommitsOpensAndBegins)
{
    auto& ws = platform::dao::Workspace::Default();
    Translate& w = Bare();
    // Something pending in the program database is committed first.
    ws.BeginTrans();
    // GetText on a new key adds a row inside the open transaction. The count of 1 afterwards shows
    // that ReopenDatabase committed it.
    core::GetText("Pending key", QString("Translate"));
    w.ReopenDatabase();
    EXPECT_EQ(program.Value("select count(*) from ItemTable where Reference = ?1", {"Pending key"}).toInt(), 1);
    ASSERT_TRUE(core::g.WorkItemDb);
    // The work database is opened, and a new transaction is begun on it.
    EXPECT_TRUE(ws.InTransaction());

    // A file that does not open: reported, and no transaction is left open.
    ws.Rollback();
    core::g.WorkItemFileName = work.Folder() + "/Missing.mdb";
    prompter.AnswerMsgBox(gui::vbOK);
    w.ReopenDatabase();
    // Exactly one message reports the missing file.
    EXPECT_EQ(prompter.Messages().size(), 1u);
    EXPECT_FALSE(ws.InTransaction());
}

} // namespace
