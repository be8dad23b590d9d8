// The queue of work not in the file yet, without a window: rows and info texts kept, taken
// back into a reloaded list, written by a retry, and made from what the engine rolled back.

#include "editor/pending_rows.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace {

using editor::PendingRows;
using platform::dao::LostWrite;

// Builds a row marked as changed but not for deletion; the fields are kind, language, form,
// reference, entry, delete mark, change mark and the insert columns, and the marks read " +" when
// joined, as the lost-write test checks.
PendingRows::Row Changed(std::int16_t kind, const QString& language, const QString& form, const QString& reference,
                         const QString& entry)
{
    return {kind, language, form, reference, entry, QStringLiteral(" "), QStringLiteral("+"), {}};
}

// A writer that records what it was asked and fails for the references in `refuse`.
struct Recorder {
    // Holds every attempt in order, failed ones too, as "delete R", "update R=text" or "info
    // R=text".
    QStringList calls;
    QStringList refuse;
    // Compared with the zero-based index of the call just recorded, so 1 makes the second call
    // meet the lock; -1 matches no call.
    int lockAt = -1; // the call that meets a lock
    PendingRows::Writer Writer()
    {
        PendingRows::Writer w;
        // Records the call before it throws, and the lock is checked before the refusal.
        auto run = [this](const QString& call, const QString& reference) {
            calls << call;
            if (lockAt == calls.size() - 1)
                throw platform::Error(platform::dao::errLocked, "locked");
            if (refuse.contains(reference))
                throw platform::Error(platform::dao::errEngine, "refused " + reference);
        };
        w.remove = [run](const PendingRows::Row& r) { run("delete " + r.reference, r.reference); };
        w.update = [run](const PendingRows::Row& r, const QString& text) { run("update " + r.reference + "=" + text, r.reference); };
        w.updateInfo = [run](const PendingRows::Info& i) { run("info " + i.reference + "=" + i.text, i.reference); };
        return w;
    }
};

// Rows match on language, form and reference without regard to case, so the fourth row replaces
// the first; another form or another language is a separate row. The replacement ends up last,
// after the french row, so it is not updated in its old place.
TEST(PendingRowsTest, ALaterEditOfTheSameRowReplacesTheKeptOne)
{
    PendingRows p;
    p.Keep(Changed(0, "German", "Main", "R1", "eins"));
    p.Keep(Changed(0, "German", "Other", "R1", "other form"));
    p.Keep(Changed(0, "french", "Main", "R1", "un"));
    p.Keep(Changed(0, "GERMAN", "main", "r1", "Eins"));
    ASSERT_EQ(p.Rows().size(), 3u);
    EXPECT_EQ(p.Rows().back().entry, "Eins");
}

// The accessor gives the form and reference at each list position; R1 is listed at positions 1 and
// 2, and only position 1 is taken. R9 is not listed, and the French row and the kind 2 row differ
// in language or kind, so these three stay kept.
TEST(PendingRowsTest, AReloadTakesBackTheFirstListedRowOfEachKeyOfItsKindAndLanguage)
{
    PendingRows p;
    p.Keep(Changed(0, "German", "Main", "R1", "eins"));
    p.Keep(Changed(0, "German", "Main", "R9", "not listed"));
    p.Keep(Changed(0, "French", "Main", "R2", "other language"));
    p.Keep(Changed(2, "German", "", "Main", "form name"));
    const std::vector<std::pair<QString, QString>> listed = {{"Main", "R2"}, {"Main", "R1"}, {"Main", "R1"}};
    const auto taken = p.TakeListed(0, "German", int(listed.size()), [&](int i) { return listed[size_t(i)]; });
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].position, 1);
    EXPECT_EQ(taken[0].row.entry, "eins");
    EXPECT_EQ(p.Rows().size(), 3u) << "the others wait";
}

// The count 3 limits the retry to the first three kept rows, so R4 is not written. The entry "~"
// is written as an empty update. R2 carries both marks, so it is deleted and then updated. The
// refused R3 stays kept ahead of R4, and its error text becomes the message.
TEST(PendingRowsTest, ARetryWritesTheRowsKeptBeforeAndKeepsWhatFails)
{
    PendingRows p;
    p.Keep(Changed(0, "German", "Main", "R1", "~"));
    p.Keep({0, "German", "Main", "R2", "x", "+", "+", {}});
    p.Keep(Changed(0, "German", "Main", "R3", "drei"));
    p.Keep(Changed(0, "German", "Main", "R4", "after")); // kept by this save's own write-backs
    Recorder r;
    r.refuse = {"R3"};
    const PendingRows::Failures failed = p.RetryRows(3, r.Writer(), false);
    EXPECT_EQ(r.calls, (QStringList{"update R1=", "delete R2", "update R2=x", "update R3=drei"}));
    EXPECT_EQ(failed.rows, 1);
    EXPECT_EQ(failed.message, "refused R3");
    ASSERT_EQ(p.Rows().size(), 2u);
    EXPECT_EQ(p.Rows()[0].reference, "R3");
    EXPECT_EQ(p.Rows()[1].reference, "R4");
}

// The lock is met at the second call, R2, so R3 is never tried. Both count as failed and both stay
// kept, while R1 is written and dropped.
TEST(PendingRowsTest, NothingIsTriedAfterALock)
{
    PendingRows p;
    for (const char* reference : {"R1", "R2", "R3"})
        p.Keep(Changed(0, "German", "Main", reference, "t"));
    p.KeepInfo("I1", "GermanInfo", "info");
    Recorder r;
    r.lockAt = 1;
    const PendingRows::Failures failed = p.RetryRows(3, r.Writer(), false);
    EXPECT_TRUE(failed.locked);
    EXPECT_EQ(failed.rows, 2);
    EXPECT_EQ(r.calls.size(), 2);
    EXPECT_EQ(p.Rows().size(), 2u);
    const PendingRows::Failures infos = p.RetryInfos(nullptr, r.Writer(), true);
    EXPECT_EQ(r.calls.size(), 2) << "a lock met earlier in the save: not tried";
    EXPECT_EQ(infos.rows, 0);
    EXPECT_EQ(p.Infos().size(), 1u);
}

// An info text is keyed by reference and column without regard to case, so "germaninfo" replaces
// the text kept under "GermanInfo" instead of adding one.
TEST(PendingRowsTest, InfoTextsAreKeptOncePerKeyAndColumnAndFollowTheirLanguage)
{
    PendingRows p;
    p.KeepInfo("I1", "GermanInfo", "a");
    p.KeepInfo("I1", "germaninfo", "b");
    p.KeepInfo("I2", "GermanInfo", "c");
    ASSERT_EQ(p.Infos().size(), 2u);
    ASSERT_NE(p.FindInfo("I1", "GERMANINFO"), nullptr);
    EXPECT_EQ(p.FindInfo("I1", "GermanInfo")->text, "b");
    p.Keep(Changed(1, "German", "", "I1", "title"));
    // Renaming also renames an info column named after the language, so "GermanInfo" becomes
    // "DeutschInfo".
    p.RenameLanguage("German", "Deutsch");
    EXPECT_EQ(p.Rows()[0].language, "Deutsch");
    EXPECT_NE(p.FindInfo("I2", "DeutschInfo"), nullptr);
    p.ForgetInfo("I2", "DeutschInfo");
    EXPECT_EQ(p.Infos().size(), 1u);
    // Dropping matches the language without regard to case and removes both the row and the
    // remaining info text I1.
    p.DropLanguage("deutsch");
    EXPECT_TRUE(p.Empty());
}

// What the engine rolled back comes back by table: screen texts, titles, form names and info
// texts, marked as changed or for deletion; rows of another file and the version stamp do not.
TEST(PendingRowsTest, LostWritesComeBackAsMarkedRows)
{
    // The file the lost writes are matched against; the last lost write names another file.
    const QString path = "/w/Items.mdb";
    std::vector<LostWrite> lost = {
        {LostWrite::Updated, path, "ItemTable", {{"Forms", "Main"}, {"Reference", "R1"}, {"German", "alt"}}, {{"German", "neu"}}},
        {LostWrite::Updated, path, "ItemTable", {{"Forms", "Main"}, {"Reference", "R2"}}, {{"German", ""}}},
        {LostWrite::Deleted, path, "ItemTable", {{"Forms", "Main"}, {"Reference", "R3"}, {"German", "drei"}}, {}},
        {LostWrite::Inserted, path, "ItemTable", {}, {{"Forms", "New"}, {"Reference", "N1"}, {"German", "importiert"}}},
        {LostWrite::Updated, path, "InfoTable", {{"Reference", "I1"}}, {{"German", "Titel"}, {"GermanInfo", "Text"}}},
        {LostWrite::Updated, path, "FormTable", {{"Forms", "Main"}}, {{"German", "Haupt"}}},
        {LostWrite::Updated, path, "ZAVProperties", {{"Name", "ZAVMajor"}}, {{"Value", "3"}}},
        {LostWrite::Updated, "/other.mdb", "ItemTable", {{"Forms", "Main"}, {"Reference", "R9"}}, {{"German", "x"}}},
    };
    PendingRows p;
    EXPECT_EQ(p.TakeLost(lost, path, "German"), 7);
    const std::vector<PendingRows::Row>& rows = p.Rows();
    ASSERT_EQ(rows.size(), 6u);
    // The two marks are compared joined together: " +" for a changed row and "+ " for a row to
    // delete.
    const auto expect = [&](size_t i, std::int16_t kind, const char* form, const char* reference, const char* entry,
                            const char* marks) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].kind, kind);
        EXPECT_EQ(rows[i].language, "German");
        EXPECT_EQ(rows[i].form, form);
        EXPECT_EQ(rows[i].reference, reference);
        EXPECT_EQ(rows[i].entry, entry);
        EXPECT_EQ(rows[i].deleteMark + rows[i].changeMark, marks);
    };
    expect(0, 0, "Main", "R1", "neu", " +");
    // An empty text that was rolled back comes back as "~", the entry a retry writes as an empty
    // update.
    expect(1, 0, "Main", "R2", "~", " +");
    // A deleted row takes its entry from the old values, an inserted row from the new ones.
    expect(2, 0, "Main", "R3", "drei", "+ ");
    expect(3, 0, "New", "N1", "importiert", " +");
    expect(4, 1, "", "I1", "Titel", " +");
    expect(5, 2, "", "Main", "Haupt", " +");
    EXPECT_EQ(rows[3].insert.size(), 3u) << "an inserted row is inserted again when it is not found";
    EXPECT_TRUE(rows[0].insert.empty());
    ASSERT_NE(p.FindInfo("I1", "GermanInfo"), nullptr);
    EXPECT_EQ(p.FindInfo("I1", "GermanInfo")->text, "Text");
}

} // namespace
