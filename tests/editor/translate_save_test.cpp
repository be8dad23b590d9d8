// Write-back and save, checked against the database afterwards: what each mark writes in each
// text kind, the version stamp, and that no row is dropped without the user being told.

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <vector>

namespace {

using testsupport::Choose;
using testsupport::Column;
using testsupport::Edit;
using testsupport::InTransaction;
using testsupport::Items;
using testsupport::Key;
using testsupport::Marks;
using testsupport::RowOf;
using testsupport::Select;
using testsupport::Type;

namespace gui = platform::gui;
using testsupport::Choice;

// Fixture for saving tests: each helper drives the window the way a user would, and Item and Count
// read the work database back through the fixture's db connection, which shows only committed
// data.
class Save : public testsupport::EditorFixture {
protected:
    // Goes through the Save menu entry, so the whole save runs: write-back, version stamp, commit,
    // a new transaction and the reload.
    void SaveNow() { Choose(*w->mSave); }
    // Marks a row for deletion by clicking it in the destination list and pressing Delete; if the
    // reference is not listed, the failed ASSERT returns from this helper only and the test goes
    // on.
    void Delete(const QString& reference)
    {
        const int row = RowOf(*w, reference);
        ASSERT_GE(row, 0) << reference.toStdString();
        testsupport::ClickListRow(*w->lstDestination, row);
        testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
    }
    // The column name is pasted into the SQL while form and reference are bound as ?1 and ?2, so
    // keys holding quotes need no escaping; German is the destination language throughout these
    // tests.
    QVariant Item(const QString& form, const QString& reference, const QString& column = QStringLiteral("German"))
    {
        return db->Value("select " + column + " from ItemTable where Forms = ?1 and Reference = ?2", {form, reference});
    }
    // Returns the first value of the query as an int, for the count(*) checks.
    int Count(const QString& sql, const QVariantList& binds = {})
    {
        return db->Value(sql, binds).toInt();
    }
};

// Covers each kind of mark: R1, R2 and R3 get a change mark, R4 a delete mark, and R5 is never
// touched, so it shows that unmarked rows are left alone.
TEST_F(Save, MarkedScreenTextsAreWrittenAndTheRestIsLeftAlone)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Offnen"}});
    d.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}});
    d.AddItem("Main", "R3", {{"English", "Print"}, {"German", "Drucken"}});
    d.AddItem("Main", "R4", {{"English", "Quit"}, {"German", "Ende"}});
    d.AddItem("Main", "R5", {{"English", "Help"}, {"German", "Hilfe"}});
    OpenWindowWith();

    Edit(*w, "R1", "");      // "~" is stored as an empty text, never as Null
    Edit(*w, "R2", ".");     // "." as it stands
    Edit(*w, "R3", "Druck"); // a plain change
    Delete("R4");
    SaveNow();

    // A QVariant comparison alone does not prove the stored value is an empty text, so the isNull
    // check below rules out a Null read-back.
    EXPECT_EQ(Item("Main", "R1"), QVariant(QString("")));
    EXPECT_FALSE(Item("Main", "R1").isNull());
    EXPECT_EQ(Item("Main", "R2"), ".");
    EXPECT_EQ(Item("Main", "R3"), "Druck");
    // The count has no form or language filter, so it shows that the whole row went, not just its
    // German text.
    EXPECT_EQ(Count("select count(*) from ItemTable where Reference = 'R4'"), 0) << "deleted in all languages";
    EXPECT_EQ(Item("Main", "R5"), "Hilfe");
    EXPECT_EQ(Item("Main", "R3", "English"), "Print") << "only the destination column is written";

    // The save has committed, begun anew and reloaded with fresh marks.
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_FALSE(core::g.ListsChanged);
    EXPECT_TRUE(platform::dao::Workspace::Default().InTransaction());
    // Four rows are left because R4 was deleted, and the reference list holds the same four after
    // the reload.
    EXPECT_EQ(w->lstDestination->ListCount(), 4);
    EXPECT_EQ(w->References.Count(), 4);
    // Marks gives two characters, one for each kind of mark; two blanks mean neither mark is set
    // after the reload.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Marks(*w, r), "  ");
    EXPECT_EQ(w->barStatus->Style(), gui::StatusBar::Normal);
    EXPECT_TRUE(prompter.Messages().empty());
}

// Both forms hold the reference R1. The save must write only the row under Second, whether all
// forms are listed or only Second.
TEST_F(Save, EachRowIsWrittenUnderItsOwnFormOrTheOneFormListed)
{
    for (const QString form : {"All Forms", "Second"}) {
        SCOPED_TRACE(form.toStdString());
        auto& d = MakeDb();
        d.AddForm("First", {{"English", "First"}});
        d.AddForm("Second", {{"English", "Second"}});
        d.AddItem("First", "R1", {{"English", "One"}, {"German", "Eins"}});
        d.AddItem("Second", "R1", {{"English", "One too"}, {"German", "Eins auch"}});
        Choice choice;
        choice.form = form;
        OpenWindowWith(choice);
        // The row is found by its source text, because under All Forms the reference R1 appears
        // twice.
        const int row = static_cast<int>(Column(*w->lstSource).indexOf("One too"));
        ASSERT_GE(row, 0);
        Select(*w, row);
        Type(*w, "Auch eins");
        Key(*w, Qt::Key_Return);
        SaveNow();
        EXPECT_EQ(Item("Second", "R1"), "Auch eins");
        EXPECT_EQ(Item("First", "R1"), "Eins");
    }
}

// Main/Twin and Main/Gone each appear twice. The edit lands on only one Twin row, but the delete
// removes every Gone row.
TEST_F(Save, DuplicateKeysUpdateTheFirstInDestinationOrderAndDeleteBoth)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "Twin", {{"English", "Twin"}, {"German", "b-second"}});
    d.AddItem("Main", "Twin", {{"English", "Twin"}, {"German", "a-first"}});
    d.AddItem("Main", "Gone", {{"English", "Gone"}, {"German", "x"}});
    d.AddItem("Main", "Gone", {{"English", "Gone"}, {"German", "y"}});
    OpenWindowWith();
    Edit(*w, "Twin", "changed");
    Delete("Gone");
    SaveNow();
    // Ordering by German makes the check independent of which row was updated: the untouched
    // "b-second" sorts before "changed".
    const auto twins = d.Rows("select German from ItemTable where Reference = 'Twin' order by German");
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0][0], "b-second");
    EXPECT_EQ(twins[1][0], "changed") << "the first in the order of the destination column was a-first";
    EXPECT_EQ(Count("select count(*) from ItemTable where Reference = 'Gone'"), 0);
}

// R2 gets the delete mark first and then a change mark from typing and PageDown, so it carries
// both marks at once.
TEST_F(Save, ARowWithBothMarksIsDeleted)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "One"}, {"German", "Eins"}});
    d.AddItem("Main", "R2", {{"English", "Two"}, {"German", "Zwei"}});
    d.AddItem("Main", "R3", {{"English", "Three"}, {"German", "Drei"}});
    OpenWindowWith();
    const int row = RowOf(*w, "R2");
    Select(*w, row);
    Delete("R2");
    // The focus goes to the translation box so that the typed text replaces R2's translation while
    // R2 stays selected.
    w->txtTranslate->SetFocus();
    Type(*w, "Zwo");
    Key(*w, Qt::Key_PageDown);
    ASSERT_EQ(Marks(*w, row), "++");
    Edit(*w, "R3", "Dry");
    // SaveLists and SaveLanguages are called one at a time so the progress maximum can be read
    // between them: R2 with both marks counts 2 and R3 counts 1, which gives 3.
    w->SaveLists();
    EXPECT_EQ(w->proTbar->Max(), 3) << "a row with both marks counts twice";
    w->SaveLanguages();
    EXPECT_EQ(Count("select count(*) from ItemTable where Reference = 'R2'"), 0);
    EXPECT_EQ(Item("Main", "R3"), "Dry");
}

// Both the form name and a reference contain double quotes, so the write-back has to match each
// key by its exact value.
TEST_F(Save, KeysHoldingQuotesAreFound)
{
    auto& d = MakeDb();
    d.AddForm("Ma\"in", {{"English", "Main"}, {"German", "Haupt"}});
    d.AddItem("Ma\"in", "Say \"Hi\"", {{"English", "Hi"}, {"German", "Hallo"}});
    d.AddItem("Ma\"in", "Other", {{"English", "Other"}, {"German", "Andere"}});
    OpenWindowWith();
    Edit(*w, "Say \"Hi\"", "Servus");
    Delete("Other");
    SaveNow();
    EXPECT_EQ(Item("Ma\"in", "Say \"Hi\""), "Servus");
    EXPECT_EQ(Count("select count(*) from ItemTable where Reference = 'Other'"), 0);

    // As a form name too.
    Choose(*w->mFormText);
    Edit(*w, "Ma\"in", "Hauptfenster");
    SaveNow();
    EXPECT_EQ(d.Value("select German from FormTable where Forms = ?1", {"Ma\"in"}), "Hauptfenster");
}

// lastText 2 opens the window on form names. Deleting Main has to remove its FormTable row and
// every ItemTable row under Main, including R2, which has no German, and R1's French text.
TEST_F(Save, DeletingAFormNameDeletesEveryScreenTextOfTheForm)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
    d.AddForm("Find", {{"English", "Find dialog"}, {"German", "Suchen"}});
    d.AddItem("Main", "R1", {{"English", "One"}, {"German", "Eins"}, {"French", "Un"}});
    d.AddItem("Main", "R2", {{"English", "Two"}});
    d.AddItem("Find", "R1", {{"English", "Find"}, {"German", "Finden"}});
    Choice choice;
    choice.lastText = 2;
    OpenWindowWith(choice);
    ASSERT_TRUE(w->mFormText->Checked());
    Delete("Main");
    Edit(*w, "Find", "Suche");
    SaveNow();
    EXPECT_EQ(Count("select count(*) from FormTable where Forms = 'Main'"), 0);
    EXPECT_EQ(Count("select count(*) from ItemTable where Forms = 'Main'"), 0) << "in all languages";
    EXPECT_EQ(d.Value("select German from FormTable where Forms = 'Find'"), "Suche");
    // The Find form's own screen text keeps Finden, because only its form name was edited.
    EXPECT_EQ(Item("Find", "R1"), "Finden");
}

// lastText 1 shows info titles. Editing I1's title writes the German column only and leaves
// GermanInfo as it was. Deleting I2 removes the whole row, its FrenchInfo included.
TEST_F(Save, InfoTitlesAreWrittenAndADeletedOneTakesItsTextsAlong)
{
    auto& d = MakeDb();
    d.AddInfo("I1", {{"English", "Saving"}, {"German", "Sichern"}, {"EnglishInfo", "Writes."}, {"GermanInfo", "Schreibt."}});
    d.AddInfo("I2", {{"English", "Loading"}, {"German", "Laden"}, {"FrenchInfo", "Charge."}});
    Choice choice;
    choice.lastText = 1;
    OpenWindowWith(choice);
    Edit(*w, "I1", "Speichern");
    Delete("I2");
    SaveNow();
    EXPECT_EQ(d.Value("select German from InfoTable where Reference = 'I1'"), "Speichern");
    EXPECT_EQ(d.Value("select GermanInfo from InfoTable where Reference = 'I1'"), "Schreibt.");
    EXPECT_EQ(Count("select count(*) from InfoTable where Reference = 'I2'"), 0);
}

// All three version properties start as "old", so every one that ends up stamped must have been
// written by the save.
TEST_F(Save, SavingWithoutEditsStampsCommitsAndReloads)
{
    itemdb::Options options;
    options.languages = QStringList{"English", "German", "French"};
    options.major = "old";
    options.minor = "old";
    options.revision = "old";
    auto& d = MakeDb(options);
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "One"}, {"German", "Eins"}});
    d.AddItem("Main", "", {{"English", "No key"}}); // deleted by the load, inside the transaction
    OpenWindowWith();
    // The row with the empty key has already been deleted inside the editor's transaction, but db
    // still counts 2 because that delete is not yet committed.
    ASSERT_EQ(Count("select count(*) from ItemTable"), 2) << "nothing is committed by loading";
    SaveNow();
    // Each property is overwritten with a fixed stamp, whatever its old value was.
    EXPECT_EQ(d.Property("ZAVMajor"), " 3");
    EXPECT_EQ(d.Property("ZAVMinor"), " 6");
    EXPECT_EQ(d.Property("ZAVRevision"), "0201");
    EXPECT_EQ(Count("select count(*) from ItemTable"), 1) << "the save committed the transaction";
    EXPECT_TRUE(platform::dao::Workspace::Default().InTransaction()) << "and began a new one";
    EXPECT_EQ(Column(*w->lstDestination), QStringList({"Eins"}));
}

// With ZAVRevision removed, the save stamps only the two properties that still exist and shows no
// message.
TEST_F(Save, AMissingVersionPropertyStaysMissing)
{
    auto& d = MakeDb();
    d.Exec("delete from Properties where Name = 'ZAVRevision'");
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "One"}, {"German", "Eins"}});
    OpenWindowWith();
    SaveNow();
    EXPECT_EQ(d.Property("ZAVRevision"), std::nullopt);
    EXPECT_EQ(d.Property("ZAVMajor"), " 3");
    EXPECT_EQ(d.Property("ZAVMinor"), " 6");
    EXPECT_TRUE(prompter.Messages().empty()) << "nothing is reported";
}

// A screen text that cannot be written is passed over, the others are written and committed,
// and the user is told; the work then still counts as unsaved.
TEST_F(Save, AScreenTextThatCannotBeWrittenIsReportedAndTheOthersAreSaved)
{
    // The trigger aborts any update of R2, so exactly one of the three edited screen texts fails.
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "One"}, {"German", "Eins"}});
    d.AddItem("Main", "R2", {{"English", "Two"}, {"German", "Zwei"}});
    d.AddItem("Main", "R3", {{"English", "Three"}, {"German", "Drei"}});
    d.Exec("create trigger refuse before update on ItemTable when new.Reference = 'R2' "
           "begin select raise(abort, 'refused by the test'); end");
    OpenWindowWith();
    Edit(*w, "R1", "Uno");
    Edit(*w, "R2", "Due");
    Edit(*w, "R3", "Tre");
    // The answer is queued before saving because the save shows one message box, and the scripted
    // prompter needs a reply ready for it.
    prompter.AnswerMsgBox(gui::vbOK);
    SaveNow();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    const auto& message = prompter.Messages()[0];
    // The count is 1: only R2 failed. R1 and R3 were still written and committed, because db can
    // see them.
    EXPECT_TRUE(message.Prompt.startsWith("Rows that could not be written to the database: 1")) << message.Prompt.toStdString();
    EXPECT_TRUE(message.Prompt.contains("refused by the test"));
    EXPECT_EQ(message.Icon, gui::vbCritical);
    EXPECT_EQ(Item("Main", "R1"), "Uno");
    EXPECT_EQ(Item("Main", "R2"), "Zwei");
    EXPECT_EQ(Item("Main", "R3"), "Tre");
    EXPECT_TRUE(core::g.DataChanged) << "the save is not complete";
}

// In the title kinds the first failure ends the write-back; every row from there on is
// counted as not written.
TEST_F(Save, AFailingTitleEndsItsWriteBackAndIsReported)
{
    // The same kind of trigger on InfoTable, this time for title I2: I1 is written, I2 fails, and
    // I3 is never tried.
    auto& d = MakeDb();
    d.AddInfo("I1", {{"English", "A"}, {"German", "a"}});
    d.AddInfo("I2", {{"English", "B"}, {"German", "b"}});
    d.AddInfo("I3", {{"English", "C"}, {"German", "c"}});
    d.Exec("create trigger refuse before update on InfoTable when new.Reference = 'I2' "
           "begin select raise(abort, 'refused by the test'); end");
    Choice choice;
    choice.lastText = 1;
    OpenWindowWith(choice);
    Edit(*w, "I1", "a1");
    Edit(*w, "I2", "b1");
    Edit(*w, "I3", "c1");
    prompter.AnswerMsgBox(gui::vbOK);
    SaveNow();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    // The count is 2, for I2 and I3, while a screen text failing in the same position counts only
    // 1.
    EXPECT_TRUE(prompter.Messages()[0].Prompt.startsWith("Rows that could not be written to the database: 2"));
    EXPECT_EQ(d.Value("select German from InfoTable where Reference = 'I1'"), "a1");
    EXPECT_EQ(d.Value("select German from InfoTable where Reference = 'I2'"), "b");
    EXPECT_EQ(d.Value("select German from InfoTable where Reference = 'I3'"), "c");
    EXPECT_TRUE(core::g.DataChanged);
}

// Only a screen-text list is shown, so the form and info write-backs must do nothing. SaveLists
// writes into the open transaction without committing.
TEST_F(Save, AWriteBackActsOnlyForTheKindShownAndOnlyWithEdits)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "One"}, {"German", "Eins"}});
    OpenWindowWith();
    Edit(*w, "R1", "Uno");
    const QStringList before = Items(w->References);
    w->SaveFormLists();
    w->SaveInfoLists();
    EXPECT_EQ(Items(w->References), before) << "other kinds leave the lists alone";
    EXPECT_TRUE(core::g.ListsChanged);
    w->SaveLists();
    // SaveLists clears ListsChanged and empties References, but DataChanged stays set until a
    // commit.
    EXPECT_EQ(w->References.Count(), 0) << "the row model waits for the reload";
    EXPECT_FALSE(core::g.ListsChanged);
    EXPECT_TRUE(core::g.DataChanged) << "still to be saved";
    // InTransaction reads inside the editor's transaction and sees Uno, while db still sees Eins.
    EXPECT_EQ(InTransaction("select German from ItemTable where Reference = \"R1\"", "German"), "Uno");
    EXPECT_EQ(Item("Main", "R1"), "Eins") << "not committed";
}

} // namespace

namespace {

// A row whose key is Null: a screen text with a Null form, a form name whose Forms is Null.
// The write-back finds it by that Null key (a key "" would never match it), beside a row whose
// key is an empty text, which keeps its own text.
TEST_F(Save, ARowWhoseKeyIsNullIsWritten)
{
    // One case for each kind of row whose key is Null: the query that reads the typed row back,
    // and a row with the same visible key that must keep its text.
    struct Case {
        const char* name;
        std::int16_t lastText;
        const char* reference; // as the list shows it
        const char* readBack;  // the typed row, read back
        const char* other;     // a row that must keep its text
        const char* otherText;
    };
    const std::vector<Case> cases = {
        {"screen text with a Null form", 0, "RN", "select German from ItemTable where Forms is null and Reference = 'RN'",
         "select German from ItemTable where Forms = 'Main' and Reference = 'RN'", "Bleibt"},
        {"form name that is Null", 2, "", "select German from FormTable where Forms is null",
         "select German from FormTable where Forms = 'Main'", "Haupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main"}, {"German", "Haupt"}});
        d.AddItem("Main", "RN", {{"English", "Kept"}, {"German", "Bleibt"}});
        // These rows are inserted with raw SQL so that Forms is really Null. Each one sits beside
        // a Main row with the same visible reference.
        d.Exec("insert into FormTable (Forms, English, German) values (null, 'Nameless', 'Namenlos')");
        d.Exec("insert into ItemTable (Forms, Reference, English, German) values (null, 'RN', 'Formless', 'Formlos')");
        Choice choice;
        choice.lastText = c.lastText;
        // Sorting by source text puts the rows in a known order; the row is then found by its
        // source text.
        choice.sortBySource = true;
        OpenWindowWith(choice);
        int row = -1;
        for (int i = 0; i < w->lstSource->ListCount(); ++i)
            if (w->lstSource->List(i) == (c.lastText == 0 ? "Formless" : "Nameless"))
                row = i;
        ASSERT_GE(row, 0);
        // References counts from 1 while list rows count from 0, hence the row + 1. A Null form
        // name shows as an empty reference.
        ASSERT_EQ(w->References.Item(row + 1), c.reference);
        testsupport::Select(*w, row);
        Type(*w, "Neu");
        Key(*w, Qt::Key_Return);
        const size_t asked = prompter.Messages().size();
        SaveNow();
        EXPECT_EQ(prompter.Messages().size(), asked) << "nothing to report";
        EXPECT_EQ(db->Value(c.readBack).toString(), "Neu");
        EXPECT_EQ(db->Value(c.other).toString(), c.otherText);
        EXPECT_FALSE(core::g.DataChanged);
        EXPECT_EQ(w->lstDestination->List(row), "Neu") << "the reloaded list shows what was saved";
        // TearDown runs for each case so the next one starts from a fresh fixture.
        TearDown();
    }
}

} // namespace
