// The transaction discipline around closing and opening: the save question and its answers,
// closing the window, Open with an accepted and a rejected file, Save settings.

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <QCoreApplication>
#include <QSettings>
#include <QWidget>

namespace {

using testsupport::Choose;
using testsupport::Column;
using testsupport::Edit;
using testsupport::Marks;
using testsupport::RowOf;
using testsupport::Select;
using testsupport::Type;

namespace gui = platform::gui;
using testsupport::Choice;

// Drives the editor window through Exit, the close box, Open and Save settings, and checks what
// each save question's answer does to the one open workspace transaction, by reading the committed
// work database, the program database and the settings file. SetUp builds a program database and a
// fresh work database with two items, R1 and R2, and one info, I1, then opens the window; tests
// that loop call MakeContent before OpenWindowWith so that each case starts from untouched rows.
// Answers for message boxes and file dialogs are queued on the prompter before the command that
// uses them, and Messages() records every box that was shown. R1, R2 and Info read committed
// values, while the static InTransaction reads what the transaction holds.
class Transactions : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        MakeProgramDb();
        MakeContent();
        OpenWindowWith();
    }
    // A fresh work database.
    void MakeContent()
    {
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        d.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}});
        // GermanInfo holds I1's body text; DoAllKindsOfWork appends " Alles." to it, so the
        // expected result is "Schreibt. Alles.".
        d.AddInfo("I1", {{"English", "Saving"}, {"German", "Sichern"}, {"GermanInfo", "Schreibt."}});
    }
    // Work of every kind the transaction can hold: an info text written at once, a screen text
    // written back by a command (the lists show it unmarked afterwards) and an edit that is
    // still only in the lists.
    void DoAllKindsOfWork()
    {
        Choose(*w->mInfoText);
        // I1 is the only info, so row 0 selects it and fills the info box being typed into.
        testsupport::ClickListRow(*w->lstDestination, 0);
        w->txtInfo[0]->SetFocus();
        // Ctrl+End puts the caret after "Schreibt." so that the typed text is appended rather than
        // inserted.
        testsupport::PressKey(*w->txtInfo[0], Qt::Key_End, Qt::ControlModifier);
        testsupport::TypeText(*w->txtInfo[0], " Alles.");
        testsupport::ClickListRow(*w->lstDestination, 0); // leaves the box: the info text is written
        Choose(*w->mScreenText);
        Edit(*w, "R1", "Offen");
        // After this reload R1 shows no mark, yet its "Offen" exists only in the transaction; this
        // is the written-back kind of work.
        Choose(*w->mSortbySource); // writes R1 back and reloads
        ASSERT_EQ(Marks(*w, RowOf(*w, "R1")), "  ");
        Edit(*w, "R2", "Geschlossen");
        // The " +" mark shows that R2 was changed in the lists only and has not been written
        // anywhere yet.
        ASSERT_EQ(Marks(*w, RowOf(*w, "R2")), " +");
        ASSERT_TRUE(core::g.DataChanged);
    }
    QVariant Committed(const QString& sql) const { return db->Value(sql); }
    QString R1() const { return Committed("select German from ItemTable where Reference = 'R1'").toString(); }
    QString R2() const { return Committed("select German from ItemTable where Reference = 'R2'").toString(); }
    QString Info() const { return Committed("select GermanInfo from InfoTable where Reference = 'I1'").toString(); }
    // Opens the INI file on each call, so it shows only what has reached the file and not what the
    // globals hold.
    QVariant Setting(const QString& key) const { return QSettings(settings.File(), QSettings::IniFormat).value(key); }
    // Asks the default workspace, which the tests treat as the single transaction spanning every
    // open database.
    bool InTransaction() const { return platform::dao::Workspace::Default().InTransaction(); }
    // The read-back of that name, which the member above hides.
    static QVariant InTransaction(const QString& sql, const QString& column)
    {
        return testsupport::InTransaction(sql, column);
    }
};

TEST_F(Transactions, ClosingWithoutChangesAsksNothingAndRollsBack)
{
    // Texts registered before the transaction began stay; those registered since go.
    ASSERT_TRUE(programDb->Value("select count(*) from ItemTable where Reference = '&File'").toInt() == 1);
    Choose(*w->mExit);
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(programDb->Value("select count(*) from ItemTable where Reference = 'Index:'").toInt(), 0);
    EXPECT_EQ(programDb->Value("select count(*) from ItemTable where Reference = '&File'").toInt(), 1);
    EXPECT_EQ(Setting("LastSettings/LastText"), "0") << "the settings are written at the end";
}

TEST_F(Transactions, CancelKeepsTheWindowAndAllTheWork)
{
    DoAllKindsOfWork();
    // Queued before Exit; the Cancel answer abandons the exit, so the window stays loaded.
    prompter.AnswerMsgBox(gui::vbCancel); // also what closing the box answers
    Choose(*w->mExit);

    ASSERT_EQ(prompter.Messages().size(), 1u);
    const auto& question = prompter.Messages()[0];
    // Text, title, buttons and icon are all compared exactly, so a change to any part of the
    // question fails here.
    EXPECT_EQ(question.Prompt, "Do you want to save your changes?");
    EXPECT_EQ(question.Title, "Data was modified");
    EXPECT_EQ(question.Buttons, gui::vbYesNoCancel);
    EXPECT_EQ(question.Icon, gui::vbExclamation);

    EXPECT_TRUE(w->IsLoaded());
    EXPECT_FALSE(processEnd.Ended());
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_EQ(Marks(*w, RowOf(*w, "R2")), " +");
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R2")), "Geschlossen");
    // Nothing of the transaction is thrown away: the info text and the written-back row.
    EXPECT_EQ(InTransaction("select GermanInfo from InfoTable where Reference = \"I1\"", "GermanInfo"), "Schreibt. Alles.");
    // R1 was written back by the sort command, so Cancel must keep it in the transaction even
    // though its mark is gone.
    EXPECT_EQ(InTransaction("select German from ItemTable where Reference = \"R1\"", "German"), "Offen");

    // So a later save writes all of it.
    Choose(*w->mSave);
    EXPECT_EQ(Info(), "Schreibt. Alles.");
    EXPECT_EQ(R1(), "Offen");
    EXPECT_EQ(R2(), "Geschlossen");
}

TEST_F(Transactions, TheCloseBoxAsksAsExitDoes)
{
    Edit(*w, "R1", "Offen");
    prompter.AnswerMsgBox(gui::vbCancel);
    // Closing the window goes through the same question as Exit: Cancel keeps the window, and the
    // second close with No ends the program and leaves R1 at "Auf".
    w->Window()->close();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_FALSE(processEnd.Ended());
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +");

    prompter.AnswerMsgBox(gui::vbNo);
    w->Window()->close();
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_EQ(R1(), "Auf");
}

TEST_F(Transactions, NoEndsWithoutWritingAnything)
{
    DoAllKindsOfWork();
    prompter.AnswerMsgBox(gui::vbNo);
    Choose(*w->mExit);
    EXPECT_TRUE(processEnd.Ended());
    // No rolls back even the work already written into the transaction, so the info and R1 keep
    // their first texts.
    EXPECT_EQ(Info(), "Schreibt.");
    EXPECT_EQ(R1(), "Auf");
    EXPECT_EQ(R2(), "Zu");
    // SortBySource was switched on by the sort command inside DoAllKindsOfWork.
    EXPECT_EQ(Setting("LastSettings/SortBySource"), "True") << "the settings are still written";
}

TEST_F(Transactions, YesWritesEverythingAndEnds)
{
    DoAllKindsOfWork();
    prompter.AnswerMsgBox(gui::vbYes);
    Choose(*w->mExit);
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_FALSE(InTransaction()) << "no new transaction after Yes";
    EXPECT_EQ(Info(), "Schreibt. Alles.");
    EXPECT_EQ(R1(), "Offen");
    EXPECT_EQ(R2(), "Geschlossen");
    // The save also stamps the database's ZAVRevision property, which is compared here as a
    // string.
    EXPECT_EQ(db->Property("ZAVRevision"), "0201");
    EXPECT_FALSE(core::g.DataChanged);
}

TEST_F(Transactions, ThePlacementIsStoredAsTheWindowReportsIt)
{
    // Each state gets a fresh window; the stored placement must match the window's own measures
    // rounded with lround, so a width of 800.4 would be stored as 800.
    for (int state : {gui::vbNormal, gui::vbMaximized}) {
        SCOPED_TRACE(state);
        OpenWindowWith();
        w->SetWindowState(state);
        // Lets the window apply the new state before its measures are read.
        QCoreApplication::processEvents();
        const double left = w->Left(), top = w->Top(), width = w->Width(), height = w->Height();
        Choose(*w->mExit);
        const auto& p = core::g.MainFormWindow;
        EXPECT_EQ(p.WindowState, state);
        EXPECT_EQ(p.Left, std::lround(left));
        EXPECT_EQ(p.Top, std::lround(top));
        EXPECT_EQ(p.Width, std::lround(width));
        EXPECT_EQ(p.Height, std::lround(height));
        EXPECT_EQ(Setting("LastSettings/MainFormWindowState").toInt(), state);
    }
}

TEST_F(Transactions, OpenCancelledInTheFileDialogAsksNothing)
{
    Edit(*w, "R1", "Offen");
    // The dialog returns no file, so the current database stays open and no save question is
    // asked; the edit stays marked.
    prompter.CancelFile();
    Choose(*w->mOpen);
    ASSERT_EQ(prompter.Files().size(), 1u);
    const auto& request = prompter.Files()[0].Request;
    EXPECT_EQ(request.DialogTitle, "Open an MOVRA Item Database ...");
    EXPECT_EQ(request.Filter, "Item databases|*.mdb|All files|*.*");
    EXPECT_EQ(request.FilterIndex, 1);
    EXPECT_EQ(request.DefaultExt, "mdb");
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +");
    EXPECT_EQ(core::g.WorkItemFileName, db->Path());
}

TEST_F(Transactions, OpenAnotherDatabase)
{
    testsupport::ItemDb other({"English", "German", "French"}, "Other.mdb");
    other.AddForm("Other", {{"English", "Other"}});
    other.AddItem("Other", "X1", {{"English", "Ex"}, {"German", "Iks"}});

    struct Case {
        int answer; // 0: no unsaved changes, no question
        QString r1; // committed afterwards in the first database
        bool dataChanged;
    };
    // Answer 0 means no edit and no question. No keeps R1 at "Auf" and leaves DataChanged set. Yes
    // commits "Offen" and clears the flag.
    for (const Case& c : {Case{0, "Auf", false}, Case{gui::vbNo, "Auf", true}, Case{gui::vbYes, "Offen", false}}) {
        SCOPED_TRACE(c.answer);
        MakeContent();
        OpenWindowWith();
        // Counts the boxes shown earlier so that only this case's boxes are compared.
        const size_t asked = prompter.Messages().size();
        if (c.answer) {
            Edit(*w, "R1", "Offen");
            prompter.AnswerFile(other.Path()).AnswerMsgBox(c.answer);
        } else {
            prompter.AnswerFile(other.Path());
        }
        Choose(*w->mOpen);
        EXPECT_EQ(prompter.Messages().size() - asked, c.answer ? 1u : 0u);
        EXPECT_EQ(core::g.WorkItemFileName, other.Path());
        EXPECT_EQ(core::g.WorkItemFile.Title, "Other.mdb");
        EXPECT_EQ(Column(*w->lstDestination), QStringList({"Iks"}));
        EXPECT_EQ(w->barStatus->PanelText("ldb"), "Other.mdb");
        // Whatever the answer, a transaction is open on the newly opened database.
        EXPECT_TRUE(InTransaction());
        EXPECT_EQ(R1(), c.r1);
        EXPECT_EQ(core::g.DataChanged, c.dataChanged) << "No leaves the flag as it was";
    }
    // With the flag left set by No, closing asks again.
    MakeContent();
    OpenWindowWith();
    const size_t asked = prompter.Messages().size();
    Edit(*w, "R1", "Offen");
    prompter.AnswerFile(other.Path()).AnswerMsgBox(gui::vbNo);
    Choose(*w->mOpen);
    prompter.AnswerMsgBox(gui::vbNo);
    Choose(*w->mExit);
    EXPECT_EQ(prompter.Messages().size() - asked, 2u);
    EXPECT_TRUE(processEnd.Ended());
}

TEST_F(Transactions, ARejectedFileReopensThePreviousDatabaseInsideOneTransaction)
{
    testsupport::TempDir junkDir;
    // The file exists but holds plain text, so opening it fails and the previous database is
    // reopened.
    const QString junk = junkDir.WriteFile("junk.mdb", "not a database");
    struct Case {
        int answer; // 0: no question
        QString r1; // committed afterwards
        QString r1Shown;
    };
    // After No, the committed R1 is "Auf" while the reopened lists still show "Offen".
    for (const Case& c : {Case{0, "Auf", "Auf"}, Case{gui::vbNo, "Auf", "Offen"}, Case{gui::vbYes, "Offen", "Offen"}}) {
        SCOPED_TRACE(c.answer);
        MakeContent();
        OpenWindowWith();
        const size_t asked = prompter.Messages().size();
        prompter.AnswerFile(junk);
        if (c.answer) {
            Edit(*w, "R1", "Offen");
            prompter.AnswerMsgBox(c.answer);
        }
        // Queued last because the open routine reports the bad file only after the save question
        // has been answered.
        prompter.AnswerMsgBox(gui::vbOK); // the open routine's report
        Choose(*w->mOpen);
        ASSERT_EQ(prompter.Messages().size() - asked, c.answer ? 2u : 1u);
        EXPECT_TRUE(prompter.Messages().back().Prompt.contains("is not a valid ZAV item database file"));
        EXPECT_EQ(core::g.WorkItemFileName, db->Path());
        ASSERT_TRUE(core::g.WorkItemDb && core::g.WorkItemDb->IsOpen());
        EXPECT_EQ(R1(), c.r1);
        // RowOf gives a negative row when R1 is missing from the lists; row 0 is read instead, so
        // List is never given a negative index.
        EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R1") >= 0 ? RowOf(*w, "R1") : 0), c.r1Shown);
        EXPECT_EQ(w->References.Count(), w->lstDestination->ListCount()) << "the lists never wait for a reload";

        // Exactly one transaction is open: further work is not permanent before a save.
        EXPECT_TRUE(InTransaction());
        Edit(*w, "R2", "Zuletzt");
        // SaveLists writes R2 into the transaction only; the committed R2 stays "Zu" until the
        // Save command commits it.
        w->SaveLists();
        EXPECT_EQ(R2(), "Zu");
        Choose(*w->mSave);
        EXPECT_EQ(R2(), "Zuletzt");
    }
}

TEST_F(Transactions, SaveSettingsWritesThemAtOnce)
{
    // The globals are set directly; Save settings must write them to the file at once without
    // ending the program.
    core::g.LastText = 2;
    core::g.FrameHeight = 4321;
    Choose(*w->mSaveSettings);
    EXPECT_EQ(Setting("LastSettings/LastText"), "2");
    EXPECT_EQ(Setting("LastSettings/FrameHeight"), "4321");
    EXPECT_FALSE(processEnd.Ended());
}

} // namespace

TEST_F(Transactions, WhatIsTypedButNotYetCommittedIsSavedByTheMenuAndByClosing)
{
    // A menu command leaves the focus in the edit box: its text is committed first.
    Select(*w, RowOf(*w, "R1"));
    Type(*w, "Offen");
    // Focus still in the edit box shows that nothing has written the typed text before Save runs.
    ASSERT_TRUE(w->txtTranslate->HasFocus());
    Choose(*w->mSave);
    EXPECT_EQ(R1(), "Offen");
    EXPECT_FALSE(core::g.DataChanged);

    // The same for an info text that is still in its box.
    Choose(*w->mInfoText);
    testsupport::ClickListRow(*w->lstDestination, 0);
    w->txtInfo[0]->SetFocus();
    testsupport::PressKey(*w->txtInfo[0], Qt::Key_End, Qt::ControlModifier);
    testsupport::TypeText(*w->txtInfo[0], " Alles.");
    // This time the info text is still in its box and nothing has written it on leaving, so Save
    // itself must write it.
    Choose(*w->mSave);
    EXPECT_EQ(Info(), "Schreibt. Alles.");

    // And for the close box, whose question then offers to save it.
    Choose(*w->mScreenText);
    Select(*w, RowOf(*w, "R2"));
    Type(*w, "Geschlossen");
    prompter.AnswerMsgBox(gui::vbYes);
    // Yes to the close box's question saves the R2 text that was only typed before the program
    // ends.
    w->Window()->close();
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_EQ(R2(), "Geschlossen");
}
