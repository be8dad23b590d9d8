// A row that a write-back could not write is never dropped or passed off as saved: it keeps
// its edit and its marks through every reload, the work counts as unsaved, and a later save
// writes it. Yes in the save question with work left unwritten keeps the window and the
// database.

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using testsupport::Choose;
using testsupport::Edit;
using testsupport::InTransaction;
using testsupport::Marks;
using testsupport::RowOf;

namespace gui = platform::gui;
using testsupport::Choice;

class UnwrittenRows : public testsupport::EditorFixture {
protected:
    void MakeContent()
    {
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        d.AddForm("Other", {{"English", "Other window"}, {"German", "Anderes Fenster"}});
        d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}, {"French", "Ouvrir"}});
        d.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}, {"French", "Fermer"}});
        d.AddItem("Other", "R3", {{"English", "Print"}, {"German", "Drucken"}, {"French", "Imprimer"}});
        d.AddInfo("I1", {{"English", "Saving"}, {"German", "Sichern"}, {"GermanInfo", "Schreibt."}});
    }
    // The writes of one key fail, as a lock or a constraint would make them fail, while the
    // row "Block" exists; the test's own connection cannot change the schema while the window
    // holds its transaction, but it can take that row out.
    void Refuse(const char* table, const char* reference, const char* when = "update")
    {
        const char* row = std::strcmp(when, "delete") == 0 ? "old" : "new";
        db->Exec(QStringLiteral("create trigger refuse before %3 on %1 when %4.Reference = '%2' and "
                                "(select count(*) from ItemTable where Reference = 'Block') > 0 "
                                "begin select raise(abort, 'refused by the test'); end")
                     .arg(QLatin1String(table), QLatin1String(reference), QLatin1String(when), QLatin1String(row)));
        // Empty in every language: never listed.
        db->AddItem("Main", "Block", {{"English", ""}});
    }
    void Allow()
    {
        auto rs = core::g.WorkItemDb->OpenRecordset("select * from ItemTable where Reference = \"Block\"");
        ASSERT_FALSE(rs->Bof());
        rs->MoveFirst();
        rs->Delete();
        rs->Close();
    }
    QString Stored(const QString& reference, const QString& column = QStringLiteral("German")) const
    {
        return db->Value("select " + column + " from ItemTable where Reference = ?1", {reference}).toString();
    }
    void ExpectToldAbout(int rows)
    {

        ASSERT_FALSE(prompter.Messages().empty());
        EXPECT_TRUE(prompter.Messages().back().Prompt.startsWith(
            "Rows that could not be written to the database: " + QString::number(rows)))
            << prompter.Messages().back().Prompt.toStdString();
    }
    bool TransactionOpen() const { return platform::dao::Workspace::Default().InTransaction(); }
};

// Every command that writes back and reloads: the failed row survives it, the work stays
// unsaved, and a save once the write can succeed stores the edit.
TEST_F(UnwrittenRows, AFailedRowSurvivesEveryWriteBackAndALaterSaveWritesIt)
{
    struct Case {
        const char* name;
        std::function<void(editor::Translate&)> command;
        bool listedAfterwards; // the reloaded lists show the row again
    };
    const std::vector<Case> cases = {
        {"Save", [](editor::Translate& t) { testsupport::ChooseMenu(*t.mSave); }, true},
        {"sort order", [](editor::Translate& t) { testsupport::ChooseMenu(*t.mSortbySource); }, true},
        {"text kind", [](editor::Translate& t) { testsupport::ChooseMenu(*t.mInfoText); }, false},
        {"destination language",
         [](editor::Translate& t) { testsupport::ChooseComboEntry(*t.cmbLanguage[1], 1); }, false}, // French
        {"form filter", [](editor::Translate& t) { testsupport::ChooseComboEntry(*t.cmbForms, 2); }, false},
        {"alternative language",
         [](editor::Translate& t) { testsupport::ChooseComboEntry(*t.cmbLanguage[2], 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeContent();
        Refuse("ItemTable", "R1");
        Choice choice;
        choice.alternative = "French";
        OpenWindowWith(choice);
        ASSERT_EQ(w->cmbLanguage[1]->List(1), "French");
        Edit(*w, "R1", "Offen");
        Edit(*w, "R2", "Geschlossen");
        const size_t asked = prompter.Messages().size();
        prompter.AnswerMsgBox(gui::vbOK);

        c.command(*w);

        EXPECT_EQ(prompter.Messages().size() - asked, 1u);
        ExpectToldAbout(1);
        EXPECT_EQ(InTransaction("select German from ItemTable where Reference = \"R2\"", "German"), "Geschlossen")
            << "the other row is written";
        EXPECT_EQ(Stored("R1"), "Auf");
        EXPECT_TRUE(core::g.DataChanged) << "not everything is saved";
        if (c.listedAfterwards) {
            ASSERT_GE(RowOf(*w, "R1"), 0);
            EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R1")), "Offen");
            EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +");
            EXPECT_EQ(Marks(*w, RowOf(*w, "R2")), "  ");
            EXPECT_TRUE(core::g.ListsChanged);
        }

        // The lock is gone: the next save writes the row, listed or not, and only then the
        // work counts as saved.
        Allow();
        Choose(*w->mSave);
        EXPECT_EQ(prompter.Messages().size() - asked, 1u) << "no further message";
        EXPECT_EQ(Stored("R1"), "Offen");
        EXPECT_EQ(Stored("R1", "French"), "Ouvrir") << "into the column it was edited in";
        EXPECT_FALSE(core::g.DataChanged);
        EXPECT_TRUE(w->Pending.Rows().empty());
    }
}

// A row marked for deletion whose deletion fails keeps its mark and is deleted later.
TEST_F(UnwrittenRows, AFailedDeletionKeepsItsMark)
{
    MakeContent();
    Refuse("ItemTable", "R1", "delete");
    OpenWindowWith();
    testsupport::ClickListRow(*w->lstDestination, RowOf(*w, "R1"));
    testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
    prompter.AnswerMsgBox(gui::vbOK);
    Choose(*w->mSave);
    ExpectToldAbout(1);
    ASSERT_GE(RowOf(*w, "R1"), 0);
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R1")), ">>> deleted <<<");
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), "+ ");
    EXPECT_TRUE(core::g.DataChanged);

    Allow();
    Choose(*w->mSave);
    EXPECT_EQ(db->Value("select count(*) from ItemTable where Reference = 'R1'").toInt(), 0);
    EXPECT_FALSE(core::g.DataChanged);
}

// A failed deletion is tried again by the next save also when its row is no longer listed
// (another form chosen since): a screen text whose form is Null is found by that Null key (a
// form "" never matches it), and the screen text of the same reference under a form keeps
// its text.
TEST_F(UnwrittenRows, AFailedDeletionOfAScreenTextWithANullFormIsRetriedWhenNoLongerListed)
{
    MakeContent();
    db->Exec("insert into ItemTable (Forms, Reference, English, German) values (null, 'RN', 'Formless', 'Formlos')");
    db->AddItem("Main", "RN", {{"English", "Kept"}, {"German", "Bleibt"}});
    const auto nullForm = [&] { return db->Value("select count(*) from ItemTable where Forms is null and Reference = 'RN'").toInt(); };
    Refuse("ItemTable", "RN", "delete");
    OpenWindowWith();
    const int row = static_cast<int>(testsupport::Column(*w->lstSource).indexOf("Formless"));
    ASSERT_GE(row, 0);
    testsupport::ClickListRow(*w->lstDestination, row);
    testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
    prompter.AnswerMsgBox(gui::vbOK);
    Choose(*w->mSave);
    ExpectToldAbout(1);
    ASSERT_EQ(nullForm(), 1);

    // Only the form Main listed: the row is out of the list, kept for the next save.
    int main = -1;
    for (int i = 0; i < w->cmbForms->ListCount(); ++i)
        if (w->FormKeys.Item(i + 1) == "Main")
            main = i;
    ASSERT_GE(main, 0);
    prompter.AnswerMsgBox(gui::vbOK); // the write-back of the choice fails again
    testsupport::ChooseComboEntry(*w->cmbForms, main);
    ASSERT_EQ(testsupport::Column(*w->lstSource).indexOf("Formless"), -1);
    ASSERT_FALSE(w->Pending.Empty());

    Allow();
    const size_t asked = prompter.Messages().size();
    Choose(*w->mSave);
    EXPECT_EQ(prompter.Messages().size(), asked) << "nothing to report";
    EXPECT_EQ(nullForm(), 0);
    EXPECT_EQ(Stored("RN"), "Bleibt") << "the screen text under its form";
    EXPECT_TRUE(w->Pending.Empty());
    EXPECT_FALSE(core::g.DataChanged);
}

// The title kinds end their write-back at the first failure; the failed row and the marked
// rows after it all survive.
TEST_F(UnwrittenRows, FailedTitlesSurviveTheReload)
{
    MakeContent();
    db->AddInfo("I2", {{"English", "Printing"}, {"German", "Zeichnen"}}); // listed after I1
    Refuse("InfoTable", "I1");
    Choice choice;
    choice.lastText = 1;
    OpenWindowWith(choice);
    Edit(*w, "I1", "Speichern");
    Edit(*w, "I2", "Druck");
    prompter.AnswerMsgBox(gui::vbOK);
    Choose(*w->mSave);
    ExpectToldAbout(2);
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "I1")), "Speichern");
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "I2")), "Druck");
    EXPECT_EQ(Marks(*w, RowOf(*w, "I1")), " +");
    EXPECT_EQ(Marks(*w, RowOf(*w, "I2")), " +");

    Allow();
    Choose(*w->mSave);
    EXPECT_EQ(db->Value("select German from InfoTable where Reference = 'I1'"), "Speichern");
    EXPECT_EQ(db->Value("select German from InfoTable where Reference = 'I2'"), "Druck");
    EXPECT_FALSE(core::g.DataChanged);
}

// Yes in the closing question with a row left unwritten: what could be written is saved, the
// window stays, inside a new transaction, with the row still marked.
TEST_F(UnwrittenRows, YesWhenClosingWithARowLeftUnwrittenKeepsTheWindow)
{
    MakeContent();
    Refuse("ItemTable", "R1");
    OpenWindowWith();
    Edit(*w, "R1", "Offen");
    Edit(*w, "R2", "Geschlossen");
    prompter.AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK);
    Choose(*w->mExit);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    ExpectToldAbout(1);
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_FALSE(processEnd.Ended());
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(Stored("R2"), "Geschlossen");
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +");

    Allow();
    prompter.AnswerMsgBox(gui::vbYes);
    Choose(*w->mExit);
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_EQ(Stored("R1"), "Offen");
}

// The same at Open's question: the current database stays open and shown.
TEST_F(UnwrittenRows, YesAtOpensQuestionWithARowLeftUnwrittenKeepsTheDatabase)
{
    testsupport::ItemDb other({"English", "German"}, "Other.mdb");
    other.AddItem("Other", "X1", {{"English", "Ex"}, {"German", "Iks"}});
    MakeContent();
    Refuse("ItemTable", "R1");
    OpenWindowWith();
    const QString before = core::g.WorkItemFileName;
    Edit(*w, "R1", "Offen");
    prompter.AnswerFile(other.Path()).AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK);
    Choose(*w->mOpen);
    ExpectToldAbout(1);
    EXPECT_EQ(core::g.WorkItemFileName, before);
    EXPECT_NE(core::g.WorkItemDb, nullptr);
    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R1")), "Offen");
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +");
    EXPECT_TRUE(core::g.DataChanged);
}

// An info text that could not be written keeps the window open at Yes, stays in its box, and
// is written by a later save.
TEST_F(UnwrittenRows, AnUnwrittenInfoTextKeepsTheWindowAndIsSavedLater)
{
    MakeContent();
    Refuse("InfoTable", "I1");
    Choice choice;
    choice.lastText = 1;
    OpenWindowWith(choice);
    testsupport::ClickListRow(*w->lstDestination, 0);
    w->txtInfo[0]->SetFocus();
    testsupport::PressKey(*w->txtInfo[0], Qt::Key_End, Qt::ControlModifier);
    testsupport::TypeText(*w->txtInfo[0], " Alles.");
    // Leaving the box fails (told), then Yes: nothing else to write, but the window stays.
    prompter.AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbYes);
    Choose(*w->mExit);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.startsWith("The info text could not be written:"));
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_FALSE(processEnd.Ended());
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(w->txtInfo[0]->Text(), "Schreibt. Alles.") << "the text stays in its box";

    Allow();
    Choose(*w->mSave);
    EXPECT_EQ(db->Value("select GermanInfo from InfoTable where Reference = 'I1'"), "Schreibt. Alles.");
    EXPECT_FALSE(core::g.DataChanged);
}

// An info text that could not be written is not lost by showing another row: it comes back
// into its box with its row, and the save once the write can succeed stores it, while the
// other row's text is left as it is.
TEST_F(UnwrittenRows, AnUnwrittenInfoTextSurvivesSelectingAnotherRow)
{
    MakeContent();
    db->AddInfo("I2", {{"English", "Printing"}, {"German", "Zeichnen"}, {"GermanInfo", "Druckt."}});
    Refuse("InfoTable", "I1");
    Choice choice;
    choice.lastText = 1;
    OpenWindowWith(choice);
    const int first = RowOf(*w, "I1");
    const int second = RowOf(*w, "I2");
    testsupport::ClickListRow(*w->lstDestination, first);
    w->txtInfo[0]->SetFocus();
    testsupport::PressKey(*w->txtInfo[0], Qt::Key_End, Qt::ControlModifier);
    testsupport::TypeText(*w->txtInfo[0], " Alles.");
    // Leaving the box for the other row fails and says so.
    prompter.AnswerMsgBox(gui::vbOK);
    testsupport::ClickListRow(*w->lstDestination, second);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.startsWith("The info text could not be written:"));
    EXPECT_EQ(w->txtInfo[0]->Text(), "Druckt.");

    testsupport::ClickListRow(*w->lstDestination, first);
    EXPECT_EQ(w->txtInfo[0]->Text(), "Schreibt. Alles.") << "the unwritten text comes back with its row";
    EXPECT_TRUE(core::g.DataChanged);

    // Saved from the other row: the kept text is written although its box shows another.
    testsupport::ClickListRow(*w->lstDestination, second);
    Allow();
    Choose(*w->mSave);
    EXPECT_EQ(db->Value("select GermanInfo from InfoTable where Reference = 'I1'"), "Schreibt. Alles.");
    EXPECT_EQ(db->Value("select GermanInfo from InfoTable where Reference = 'I2'"), "Druckt.");
    EXPECT_FALSE(core::g.DataChanged);
}

// Rows waiting for a later save follow a renamed language and are given up with a deleted
// one, so that no save keeps trying a column that is gone.
TEST_F(UnwrittenRows, KeptRowsFollowARenamedLanguageAndGoWithADeletedOne)
{
    MakeContent();
    Refuse("ItemTable", "R1");
    OpenWindowWith();
    Edit(*w, "R1", "Offen");
    // The save question, and the row it could not write.
    prompter.AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK).AnswerInputBox("German").AnswerInputBox("Deutsch");
    Choose(*w->mNewLanguage);
    ExpectToldAbout(1);
    EXPECT_EQ(core::g.ActualDestinationLanguage, "Deutsch");
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R1")), "Offen");
    EXPECT_TRUE(core::g.DataChanged);

    Allow();
    Choose(*w->mSave);
    EXPECT_EQ(Stored("R1", "Deutsch"), "Offen");
    EXPECT_FALSE(core::g.DataChanged);

    // A kept row of a language that is then deleted.
    db->AddItem("Main", "Block", {{"English", ""}});
    Edit(*w, "R1", "Auf");
    // The write-back before the command, the save question, and its write-back.
    prompter.AnswerInputBox("Deutsch").AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK).AnswerMsgBox(
        gui::vbOK);
    Choose(*w->mDeleteLanguage);
    EXPECT_FALSE(core::g.DataChanged) << "nothing is left that could still be written";
    const std::size_t told = prompter.Messages().size();
    Allow();
    Choose(*w->mSave);
    EXPECT_EQ(prompter.Messages().size(), told) << "no save tries the deleted column";
}

// A second process holding the write lock: the first row waits out the busy timeout, the rest
// are not tried, all of them stay marked, and the save after the other let go writes them.
TEST_F(UnwrittenRows, RowsLeftByALockHeldElsewhereAreAllKeptAndWrittenLater)
{
    busyTimeout = 100;
    MakeContent();
    OpenWindowWith();
    Edit(*w, "R1", "Offen");
    Edit(*w, "R2", "Geschlossen");

    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + "/kill_test", {"hold-reserved", db->Path()});
    ASSERT_TRUE(other.waitForStarted(10000));
    while (!other.canReadLine() && other.waitForReadyRead(10000)) {
    }
    ASSERT_EQ(other.readLine().trimmed(), "READY");

    prompter.AnswerMsgBox(gui::vbOK);
    Choose(*w->mSave);
    ExpectToldAbout(2);
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +");
    EXPECT_EQ(Marks(*w, RowOf(*w, "R2")), " +");
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R2")), "Geschlossen");
    EXPECT_TRUE(core::g.DataChanged);

    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    Choose(*w->mSave);
    EXPECT_EQ(prompter.Messages().size(), 1u) << "no further message";
    EXPECT_EQ(Stored("R1"), "Offen");
    EXPECT_EQ(Stored("R2"), "Geschlossen");
    EXPECT_FALSE(core::g.DataChanged);
}

} // namespace
