// The scope guards reset what they set on every way out, a thrown error included; the window
// slot creates, replaces and lets go of its window.

#include "core_test.h"

#include "core/errors.h"
#include "core/guards.h"
#include "core/window_slot.h"
#include "support/itemdb_fixture.h"

namespace {

using core::g;
using testsupport::ItemDb;

class GuardsTest : public coretest::CoreTest {};

TEST_F(GuardsTest, UpdatingControlsIsSetForTheSpanAndClearedOnEveryWayOut)
{
    {
        core::UpdatingControlsGuard updating;
        EXPECT_TRUE(g.UpdatingControls);
    }
    EXPECT_FALSE(g.UpdatingControls);

    EXPECT_THROW(
        {
            core::UpdatingControlsGuard updating;
            throw platform::Error(5, "Invalid procedure call or argument");
        },
        platform::Error);
    EXPECT_FALSE(g.UpdatingControls);

    // A plain flag: a guard inside another span clears it for the outer one too.
    {
        core::UpdatingControlsGuard outer;
        { core::UpdatingControlsGuard inner; }
        EXPECT_FALSE(g.UpdatingControls);
    }
}

class TransactionBreakTest : public GuardsTest {
protected:
    void SetUp() override
    {
        GuardsTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}});
        g.WorkItemFileName = work.Path();
        g.WorkItemDb = Open(work.Path());
        g.DefaultWorkspace->BeginTrans();
        auto rs = core::OpenWorkRecordset("select * from FormTable where Forms = \"Main\"");
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue("English", "Changed");
        rs->Update();
        rs->Close();
    }

    QString Stored() const { return work.Value("select English from FormTable where Forms = 'Main'").toString(); }

    ItemDb work{{"English"}, "Work.mdb"};
};

TEST_F(TransactionBreakTest, CommitsFirstAndBeginsAgainWhenTheSpanEndsByAThrow)
{
    ASSERT_EQ(Stored(), "Main window");
    EXPECT_THROW(
        {
            core::TransactionBreak outside;
            EXPECT_FALSE(outside.Refused());
            EXPECT_FALSE(g.DefaultWorkspace->InTransaction());
            EXPECT_EQ(Stored(), "Changed");
            throw platform::Error(91, "Object variable not set");
        },
        platform::Error);
    EXPECT_TRUE(g.DefaultWorkspace->InTransaction());

    // The new transaction is a real one: what it holds goes with a rollback.
    auto rs = core::OpenWorkRecordset("select * from FormTable where Forms = \"Main\"");
    rs->MoveFirst();
    rs->Edit();
    rs->SetValue("English", "Rolled back");
    rs->Update();
    rs->Close();
    g.DefaultWorkspace->Rollback();
    EXPECT_EQ(Stored(), "Changed");
}

TEST_F(TransactionBreakTest, SkipEndsWithoutATransactionAndNoneOpenCommitsNothing)
{
    {
        core::TransactionBreak outside;
        outside.Skip();
    }
    EXPECT_FALSE(g.DefaultWorkspace->InTransaction());
    EXPECT_EQ(Stored(), "Changed");

    // Nothing open: the commit does nothing, is not refused, and a transaction begins at the end.
    {
        core::TransactionBreak outside;
        EXPECT_FALSE(outside.Refused());
        EXPECT_TRUE(outside.Why().isEmpty());
    }
    EXPECT_TRUE(g.DefaultWorkspace->InTransaction());
}

TEST_F(GuardsTest, WithoutAWorkspaceTheCommitIsRefusedAndNothingBegins)
{
    g.DefaultWorkspace = nullptr;
    core::TransactionBreak outside;
    EXPECT_TRUE(outside.Refused());
    EXPECT_EQ(outside.Why(), "Object variable not set");
}

TEST_F(GuardsTest, TheWorkDatabasesAccessorFailsLikeAMissingObjectWhenItIsClosed)
{
    g.WorkItemDb.reset();
    g.ItemRecordset.reset();
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        try {
            if (shared)
                core::OpenItemRecordset("select * from FormTable");
            else
                core::OpenWorkRecordset("select * from FormTable");
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.Number(), core::err::ObjectNotSet);
            EXPECT_EQ(e.Description(), "Object variable not set");
        }
        EXPECT_EQ(g.ItemRecordset, nullptr);
    }
}

// A window that counts how many of its kind exist.
class CountedForm : public platform::gui::Form {
public:
    explicit CountedForm(int tag) : platform::gui::Form(QStringLiteral("CountedForm"), false), tag(tag) { ++alive; }
    ~CountedForm() override { --alive; }
    const int tag;
    static inline int alive = 0;
};

TEST_F(GuardsTest, AWindowSlotKeepsItsWindowUntilItIsUnloadedAndLetsItGoAtTheEnd)
{
    {
        core::WindowSlot<CountedForm> slot;
        EXPECT_FALSE(slot);
        EXPECT_EQ(slot.Get(), nullptr);

        CountedForm& first = slot.Loaded(1);
        EXPECT_EQ(CountedForm::alive, 1);
        EXPECT_EQ(&slot.Loaded(2), &first); // loaded: the same window, no new one
        first.Show(false);
        first.Hide();
        EXPECT_EQ(slot.Loaded(3).tag, 1); // hidden only: still the same
        EXPECT_EQ(CountedForm::alive, 1);

        slot.ReleaseUnloaded(); // still loaded: kept
        EXPECT_EQ(slot.Get(), &first);

        first.Unload();
        CountedForm& second = slot.Loaded(4); // unloaded: replaced by a new one
        EXPECT_EQ(second.tag, 4);
        EXPECT_EQ(CountedForm::alive, 1);

        second.Unload();
        slot.ReleaseUnloaded();
        EXPECT_FALSE(slot);
        EXPECT_EQ(CountedForm::alive, 0);

        slot.Loaded(5);
        EXPECT_EQ(CountedForm::alive, 1);
    }
    EXPECT_EQ(CountedForm::alive, 0); // the slot's end deletes its window
}

} // namespace
