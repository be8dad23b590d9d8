// The engine rolls the whole open transaction back when a write or the commit meets a full
// disk. Nothing typed is lost by it: every row the transaction had written comes back marked
// in the lists, the file stays as it was before the save, one message says what happened, and
// a save once there is room again writes all of it.

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/full_disk.h"
#include "support/gui_driver.h"

#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

using testsupport::Choose;
using testsupport::Edit;
using testsupport::Marks;
using testsupport::RowOf;
namespace gui = platform::gui;

class LostTransaction : public testsupport::EditorFixture {
protected:
    static constexpr int kRows = 30;
    // Every row fills a page of its own (with a text the lists do not show), nearly: a far
    // row needs a journal page of its own, and a longer text makes the file grow.
    static QString Long(const QString& text) { return text + QString(3850, QLatin1Char('.')); }

    void Open()
    {
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        // Listed: R01, R02 and R30; the rows between are empty in the source language and
        // so not listed, but fill the pages between.
        for (int i = 1; i <= kRows; ++i) {
            const QString r = QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
            if (i <= 2 || i == kRows)
                d.AddItem("Main", r, {{"English", "e" + r}, {"German", "g" + r}, {"French", Long("f" + r)}});
            else
                d.AddItem("Main", r, {{"English", ""}, {"French", Long("f" + r)}});
        }
        OpenWindowWith();
    }
    QString Stored(const QString& reference) const
    {
        return db->Value("select German from ItemTable where Reference = ?1", {reference}).toString();
    }
    void ExpectMarked(const QString& reference, const QString& text)
    {
        const int row = RowOf(*w, reference);
        ASSERT_GE(row, 0) << reference.toStdString();
        EXPECT_EQ(w->lstDestination->List(row), text) << reference.toStdString();
        EXPECT_EQ(Marks(*w, row), " +") << reference.toStdString();
    }
};

// Type a row and let a command write it back, then, with the disk full, a second one, and a
// command that writes: the first row's write is rolled back with the second's failure.
TEST_F(LostTransaction, EveryRowTheEngineRolledBackComesBackMarkedAndTheNextSaveWritesIt)
{
    struct Case {
        const char* name;
        bool bySave; // the second row is written by Save (its commit fails), else by Sort
        const char* told;
    };
    const std::vector<Case> cases = {
        {"a write-back meets the full disk", false, "Rows that could not be written to the database: 2"},
        {"the save's commit meets the full disk", true, "The changes could not be saved:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const QString before1 = Stored("R01");
        const QString before30 = Stored("R30");
        Edit(*w, "R01", "Eins");
        Choose(*w->mSortbySource); // written back into the open transaction
        ASSERT_EQ(testsupport::ValueInTransaction("select German from ItemTable where Reference = \"R01\"", "German"), "Eins");
        ASSERT_EQ(Marks(*w, RowOf(*w, "R01")), "  ");

        const size_t asked = prompter.Messages().size();
        prompter.AnswerMsgBox(gui::vbOK);
        // By Sort: room for the journal of one page only, the far row needs a second one. By
        // Save: room for the journal, but the file cannot grow by the long text at the commit.
        const QString text = c.bySave ? Long("Dreissig").left(250) : QStringLiteral("Dreissig");
        {
            testsupport::FullDisk full(c.bySave ? rlim_t(QFileInfo(db->Path()).size()) : rlim_t(6000));
            Edit(*w, "R30", text);
            Choose(c.bySave ? *w->mSave : *w->mSortByDestination);
        }
        ASSERT_EQ(prompter.Messages().size() - asked, 1u) << "one message";
        const QString told = prompter.Messages().back().Prompt;
        EXPECT_TRUE(told.startsWith(c.told)) << told.toStdString();
        EXPECT_TRUE(told.contains("Nothing is lost")) << told.toStdString();
        EXPECT_TRUE(told.contains("Items.mdb")) << "the engine's reason: " << told.toStdString();

        EXPECT_EQ(Stored("R01"), before1) << "the file is as before";
        EXPECT_EQ(Stored("R30"), before30);
        EXPECT_FALSE(QFileInfo::exists(db->Path() + "-journal"));
        ExpectMarked("R01", "Eins");
        ExpectMarked("R30", text);
        EXPECT_TRUE(core::g.DataChanged);

        // Other writes after the loss are never written outside a transaction: the file keeps
        // the row's text, the list its edit, until the save.
        const QString before2 = Stored("R02");
        Edit(*w, "R02", "Zwei");
        Choose(*w->mSortbySource);
        EXPECT_EQ(Stored("R02"), before2) << "not written outside the transaction";
        ASSERT_GE(RowOf(*w, "R02"), 0);
        EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R02")), "Zwei");

        Choose(*w->mSave);
        EXPECT_EQ(prompter.Messages().size() - asked, 1u) << "no further message";
        EXPECT_EQ(Stored("R01"), "Eins");
        EXPECT_EQ(Stored("R30"), text);
        EXPECT_EQ(Stored("R02"), "Zwei");
        EXPECT_FALSE(core::g.DataChanged);
        EXPECT_TRUE(w->Pending.Empty());
        TearDown();
    }
}

// No at the closing question after a loss gives up what was rolled back with the rest.
TEST_F(LostTransaction, NoAfterALossWritesNothing)
{
    Open();
    const QString before1 = Stored("R01");
    Edit(*w, "R01", "Eins");
    Choose(*w->mSortbySource);
    prompter.AnswerMsgBox(gui::vbOK);
    {
        testsupport::FullDisk full(6000);
        Edit(*w, "R30", "Dreissig");
        Choose(*w->mSortByDestination);
    }
    ASSERT_EQ(Marks(*w, RowOf(*w, "R01")), " +");
    ASSERT_TRUE(core::g.DataChanged);
    prompter.AnswerMsgBox(gui::vbNo);
    EXPECT_TRUE(w->SaveChanges());
    EXPECT_TRUE(w->Pending.Empty());
    EXPECT_FALSE(platform::dao::Workspace::Default().HasLostWrites());
    platform::dao::Workspace::Default().CommitTrans();
    EXPECT_EQ(Stored("R01"), before1);
    EXPECT_EQ(Stored("R30"), "gR30");
}

// Rows an import wrote into the transaction (new ones included) come back when the engine
// rolls it back, and the next save writes them, new rows inserted again.
TEST_F(LostTransaction, ImportedRowsTheEngineRolledBackAreWrittenByTheNextSave)
{
    Open();
    const auto import = [](const QString& form, const QString& reference, const QString& english, const QString& german) {
        auto rs = core::g.WorkItemDb->OpenRecordset("select * from ItemTable where Forms = \"" + form +
                                                    "\" and Reference = \"" + reference + "\"");
        if (rs->Bof()) {
            rs->AddNew();
            rs->SetValue("Forms", form);
            rs->SetValue("Reference", reference);
        } else {
            rs->MoveFirst();
            rs->Edit();
        }
        rs->SetValue("English", english);
        rs->SetValue("German", german);
        rs->Update();
        rs->Close();
    };
    import("Main", "N1", "Imported", "Importiert");
    import("Other", "N2", "Second", "Zweiter");
    import("Main", "R01", "eR01", "Eingelesen");
    core::g.DataChanged = true;
    {
        testsupport::FullDisk full(6000);
        EXPECT_THROW(import("Main", "R30", "eR30", Long("x")), platform::Error);
    }
    EXPECT_EQ(db->Value("select count(*) from ItemTable where Reference in ('N1', 'N2')").toInt(), 0);
    prompter.AnswerMsgBox(gui::vbOK);
    const size_t asked = prompter.Messages().size();
    Choose(*w->mSortbySource); // the lists are read again, as after an import
    ASSERT_EQ(prompter.Messages().size() - asked, 1u);
    EXPECT_TRUE(prompter.Messages().back().Prompt.contains("Nothing is lost")) << prompter.Messages().back().Prompt.toStdString();
    ExpectMarked("R01", "Eingelesen");
    EXPECT_TRUE(core::g.DataChanged);

    Choose(*w->mSave);
    EXPECT_EQ(prompter.Messages().size() - asked, 1u) << "no further message";
    EXPECT_EQ(db->Rows("select Forms, English, German from ItemTable where Reference in ('N1', 'N2') order by Reference"),
              (std::vector<QVariantList>{{"Main", "Imported", "Importiert"}, {"Other", "Second", "Zweiter"}}));
    EXPECT_EQ(Stored("R01"), "Eingelesen");
    EXPECT_EQ(db->Value("select count(*) from ItemTable").toInt(), kRows + 2) << "each row once";
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_GE(RowOf(*w, "N1"), 0) << "listed after the save";
}

} // namespace
