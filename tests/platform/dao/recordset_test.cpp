/*
 * Tests Recordset over a seven-row ItemTable with English and German columns. It covers statement
 * shapes and their row order, access by column name, Bof, Eof and RecordCount, the rules for
 * calling Edit, AddNew, Update and CancelUpdate, deletes, texts, and walks that must stay correct
 * while rows change. RecordsetTest writes the rows through testsupport::ItemDb and opens one
 * Database for each test. Count reads the file through that helper rather than through a set, so
 * checks see what was written. The program's pattern of counting with MoveLast and then walking
 * from MoveFirst, sometimes writing as it goes, is checked to visit each row once, pass over rows
 * deleted elsewhere and leave out rows added later.
 */
#include "dao_test_support.h"

#include <QSet>

#include <sqlite3.h>

using namespace daotest;
using platform::dao::errClosed;
using platform::dao::errNoCurrentRecord;
using platform::dao::errNoEdit;
using platform::dao::errRecordDeleted;
using platform::dao::errSyntax;
using platform::dao::errUnknownName;

namespace {

// Lists references in insertion order, which is the order an unsorted read of the whole table
// gives. "Save" appears twice, once under Main and once under Other.
const QStringList kAllReferences{"Save", "Open", "Quote", "Save", "close", "Zoom", "Save2"};

class RecordsetTest : public DaoTest {
protected:
    // The fixture has two language columns, English and German.
    RecordsetTest() : items({QStringLiteral("English"), QStringLiteral("German")})
    {
        // Mixed case and non-ASCII initials, so that binary and folded orders differ.
        items.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Ärger"}});
        items.AddItem("Main", "Open", {{"English", "open"}, {"German", "Speichern"}});
        items.AddItem("Main", "Quote", {{"English", "say \"hi\""}, {"German", "äpfel"}});
        items.AddItem("Other", "Save", {{"English", "Save as"}, {"German", "Speichern unter"}});
        items.AddItem("Other", "close", {{"English", "Close"}, {"German", QVariant()}});
        items.AddItem("Other", "Zoom", {{"English", "zoom"}, {"German", "Zebra"}});
        items.AddItem("Main", "Save2", {{"English", "save2"}, {"German", "speichern"}});
        // One database per test, closed in the destructor.
        db = ws().OpenDatabase(items.Path());
    }
    ~RecordsetTest() override { db->Close(); }

    // The where text is appended verbatim as SQL for the helper; an empty text counts every row.
    int Count(const QString& where = QString()) const
    {
        return items.Value("select count(*) from ItemTable " + where).toInt();
    }

    testsupport::ItemDb items;
    std::shared_ptr<Database> db;
};

} // namespace

TEST_F(RecordsetTest, StatementShapesGiveTheirRowsInOrder)
{
    struct Case {
        const char* sql;
        const char* column;
        QStringList expected;
    };
    // Trace for the folded English order: "open" comes before "Save", which comes before "save2"
    // and then "say "hi"". Texts equal but for case fall back to their bytes, so "Speichern" (S,
    // 0x53) sorts before "speichern" (s, 0x73). "MAIN" and "SAVE" find the rows Main and Save, so
    // conditions compare without case.
    const Case cases[] = {
        {"ItemTable", "Reference", kAllReferences},
        {"select * from ItemTable", "Reference", kAllReferences},
        {"Select * from ItemTable where Forms = \"Main\" order by English", "Reference", {"Open", "Save", "Save2", "Quote"}},
        // Values, names and keywords in any case.
        {"SELECT * FROM itemtable WHERE forms = \"MAIN\" ORDER BY english", "english", {"open", "Save", "save2", "say \"hi\""}},
        // A quote inside the value, doubled.
        {"select * from ItemTable where English = \"say \"\"hi\"\"\"", "Reference", {"Quote"}},
        // Two conditions.
        {"select * from ItemTable where Forms = \"Other\" and Reference = \"SAVE\"", "English", {"Save as"}},
        // A language column: Null first, then by the locale's rules without case, so that "ä"
        // sorts with "a" (texts equal but for case by their bytes).
        {"select * from ItemTable order by German", "German",
         {"<null>", "äpfel", "Ärger", "Speichern", "speichern", "Speichern unter", "Zebra"}},
        {"select German, Forms, Reference from ItemTable where Forms = \"Other\" order by German", "Reference",
         {"close", "Save", "Zoom"}},
        {"select Forms,Reference from ItemTable where Reference = \"Save\" order by Forms", "Forms", {"Main", "Other"}},
        // Values that look like SQL are values.
        {"select * from ItemTable where Reference = \"x\"\"; delete from ItemTable; --\"", "Reference", {}},
        {"select * from ItemTable where Reference = \"Save\" and Forms = \"Nowhere\"", "Reference", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(WalkQuery(*db, QString::fromUtf8(c.sql), QString::fromUtf8(c.column)), c.expected);
    }
    // Seven rows are still there, so none of the statements above, including the one that looks
    // like SQL, wrote anything.
    EXPECT_EQ(Count(), 7) << "no statement changed the table";
}

TEST_F(RecordsetTest, ValuesByNameInAnyCaseWithNullAsNullVariant)
{
    auto rs = db->OpenRecordset("select * from ItemTable where Forms = \"Other\" and Reference = \"close\"");
    // Field names come in table order with their declared case.
    EXPECT_EQ(rs->FieldNames(), (QStringList{"Forms", "Reference", "English", "German"}));
    EXPECT_EQ(rs->Value("ENGLISH").toString(), "Close");
    EXPECT_EQ(rs->Value("english").toString(), "Close");
    // Null comes back as a default QVariant, which is both null and invalid, not as a null string.
    EXPECT_TRUE(rs->Value("German").isNull());
    EXPECT_FALSE(rs->Value("German").isValid());
    const QString message = ExpectError([&] { rs->Value("French"); }, errUnknownName);
    EXPECT_TRUE(message.contains("French")) << message.toStdString();

    // A name with quotes, semicolons or blanks is only a name that is not there.
    rs->Edit();
    // Hostile names are unknown names both when reading and when assigning during an edit.
    for (const char* name : {"English\"; delete from ItemTable; --", "Eng lish", "English;"}) {
        ExpectError([&] { rs->Value(QString::fromUtf8(name)); }, errUnknownName);
        ExpectError([&] { rs->SetValue(QString::fromUtf8(name), "x"); }, errUnknownName);
    }
    // The update after the refused assignments writes no new row.
    rs->Update();
    EXPECT_EQ(Count(), 7);

    // A column subset exposes only its selected columns.
    auto subset = db->OpenRecordset("select German from ItemTable where Reference = \"Zoom\"");
    EXPECT_EQ(subset->FieldNames(), QStringList{"German"});
    ExpectError([&] { subset->Value("English"); }, errUnknownName);
}

TEST_F(RecordsetTest, BofEofAndRecordCount)
{
    // An empty set is both Bof and Eof, and every move, read or edit on it gives
    // errNoCurrentRecord.
    auto none = db->OpenRecordset("select * from ItemTable where Forms = \"Nowhere\"");
    EXPECT_TRUE(none->Bof());
    EXPECT_TRUE(none->Eof());
    EXPECT_EQ(none->RecordCount(), 0);
    ExpectError([&] { none->MoveFirst(); }, errNoCurrentRecord);
    ExpectError([&] { none->MoveLast(); }, errNoCurrentRecord);
    ExpectError([&] { none->MoveNext(); }, errNoCurrentRecord);
    ExpectError([&] { none->Value("English"); }, errNoCurrentRecord);
    ExpectError([&] { none->Edit(); }, errNoCurrentRecord);

    auto rs = db->OpenRecordset("select * from ItemTable order by English");
    EXPECT_FALSE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    rs->MoveLast();
    // After MoveLast, RecordCount counts all seven rows.
    EXPECT_EQ(rs->RecordCount(), 7);
    EXPECT_EQ(rs->Value("English").toString(), "zoom");
    rs->MoveFirst();
    EXPECT_FALSE(rs->Bof());
    // "Close" comes first in the folded English order.
    EXPECT_EQ(rs->Value("English").toString(), "Close");
    // A walk after MoveLast and MoveFirst (the counting pattern of the exports) sees every row.
    EXPECT_EQ(Walk(*rs, "English"), (QStringList{"Close", "open", "Save", "Save as", "save2", "say \"hi\"", "zoom"}));
    // After the walk the set is at Eof but not at Bof.
    EXPECT_TRUE(rs->Eof());
    EXPECT_FALSE(rs->Bof());
    ExpectError([&] { rs->MoveNext(); }, errNoCurrentRecord);
    ExpectError([&] { rs->Value("English"); }, errNoCurrentRecord);
}

TEST_F(RecordsetTest, ColumnSubsetIsUpdatedByRowid)
{
    // The set selects only German, yet the update must find its row; the test name says it does so
    // by rowid.
    auto rs = db->OpenRecordset("select German from ItemTable where Forms = \"Main\" and Reference = \"Save\" order by German");
    ASSERT_FALSE(rs->Bof());
    rs->MoveFirst();
    rs->Edit();
    // The name is given in lower case. The value holds quotes and a statement but is written as
    // plain data.
    rs->SetValue("german", "Sichern \"jetzt\"; drop table ItemTable");
    EXPECT_EQ(rs->Value("German").toString(), "Sichern \"jetzt\"; drop table ItemTable") << "the edit buffer";
    // English is outside the subset, so it is unknown even while an edit is in progress.
    ExpectError([&] { rs->SetValue("English", "x"); }, errUnknownName);
    rs->Update();
    EXPECT_EQ(rs->Value("German").toString(), "Sichern \"jetzt\"; drop table ItemTable");
    rs->Close();

    const auto rows = items.Rows("select Forms, Reference, English, German from ItemTable where German like 'Sichern%'");
    ASSERT_EQ(rows.size(), 1u);
    // The columns outside the subset kept their values, and only the one row changed.
    EXPECT_EQ(rows[0], (QVariantList{"Main", "Save", "Save", "Sichern \"jetzt\"; drop table ItemTable"}));
    EXPECT_EQ(Count(), 7);
}

TEST_F(RecordsetTest, EditAndAddNewNeedTheirOrderOfCalls)
{
    auto rs = db->OpenRecordset("select * from ItemTable");
    // SetValue and Update without a preceding Edit or AddNew each give errNoEdit.
    ExpectError([&] { rs->SetValue("English", "x"); }, errNoEdit);
    ExpectError([&] { rs->Update(); }, errNoEdit);
    rs->Edit();
    rs->SetValue("English", "changed");
    // CancelUpdate drops the edit buffer, so the Update that follows has nothing to write.
    rs->CancelUpdate();
    ExpectError([&] { rs->Update(); }, errNoEdit);
    // Value reads the stored row again, not the dropped buffer.
    EXPECT_EQ(rs->Value("English").toString(), "Save");
    rs->Edit();
    rs->SetValue("English", "moved away");
    rs->MoveNext(); // moving drops the edit
    ExpectError([&] { rs->Update(); }, errNoEdit);
    rs->Close();
    // Neither the cancelled value nor the one left behind by moving reached the file.
    EXPECT_EQ(Count("where English in ('changed', 'moved away')"), 0);
}

TEST_F(RecordsetTest, AddNewInsertsTheAssignedColumnsAndKeepsThePosition)
{
    auto rs = db->OpenRecordset("select Forms, Reference, English from ItemTable where Forms = \"Main\" order by English");
    // By English order, the first Main row is Open.
    EXPECT_EQ(rs->Value("Reference").toString(), "Open");
    rs->AddNew();
    // AddNew starts with a buffer of Nulls.
    EXPECT_TRUE(rs->Value("English").isNull());
    rs->SetValue("Forms", "Main");
    rs->SetValue("Reference", "New \"one\"");
    rs->SetValue("English", "a; b");
    rs->Update();
    // After Update the set stands where it stood before AddNew.
    EXPECT_EQ(rs->Value("Reference").toString(), "Open");
    EXPECT_EQ(Walk(*rs, "Reference"), (QStringList{"Open", "Save", "Save2", "Quote"})) << "the new row is not in the set";
    rs->Close();

    const auto rows = items.Rows("select English, German from ItemTable where Reference = 'New \"one\"'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "a; b");
    // German was never assigned, so it stays Null in the new row.
    EXPECT_TRUE(rows[0][1].isNull());
}

TEST_F(RecordsetTest, DeleteThenMoveNextWalksOnOverEveryRow)
{
    auto rs = db->OpenRecordset("select * from ItemTable where Forms = \"Main\"");
    int deleted = 0;
    while (!rs->Eof()) {
        // Delete leaves the set on the deleted row, so reads give errRecordDeleted until MoveNext
        // moves on.
        rs->Delete();
        ++deleted;
        ExpectError([&] { rs->Value("English"); }, errRecordDeleted);
        rs->MoveNext();
    }
    // Main has four rows, and each was deleted once.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(rs->RecordCount(), 0);
    rs->Close();
    EXPECT_EQ(Count("where Forms = 'Main'"), 0);
    // The three Other rows are untouched.
    EXPECT_EQ(Count("where Forms = 'Other'"), 3);
}

TEST_F(RecordsetTest, WalkVisitsEveryRowOnceWhileItsRowsChange)
{
    // Moving rows forward in the index that serves the walk would make a live cursor meet them
    // again; a row inserted at the end would be met too.
    for (int i = 0; i < 300; ++i)
        items.AddItem("Bulk", QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')), {{"English", QString::number(i)}});

    struct Case {
        const char* sql;
        const char* column;
        const char* prefix;
        bool insert;
    };
    // Trace: the first case prefixes each Reference with "z", moving "r000" to "zr000", past every
    // "r..." key. The second prefixes English with "~", which sorts after the digits. The third
    // walks the whole table and adds a Copy row for each row visited.
    const Case cases[] = {
        {"select * from ItemTable where Forms = \"Bulk\"", "Reference", "z", false},
        {"select * from ItemTable where Forms = \"Bulk\" order by English", "English", "~", false},
        {"ItemTable", "English", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const int before = Count();
        // The Bulk cases expect 300 rows. The whole-table case expects the rows present when it
        // starts, 7 + 300 = 307, since the first two cases only edit.
        const int expected = QString::fromUtf8(c.sql).contains("Bulk") ? 300 : before;
        ws().BeginTrans(); // many small writes: one commit for all
        auto rs = db->OpenRecordset(QString::fromUtf8(c.sql));
        QSet<QString> seen;
        int visits = 0;
        while (!rs->Eof()) {
            const QString key = rs->Value("Forms").toString() + "/" + rs->Value("Reference").toString();
            // Stops after one visit too many, so a row met again shows as a count above the
            // expected number instead of as a walk that never ends.
            if (++visits > expected)
                break; // a row met again: no endless walk
            if (c.insert) {
                rs->AddNew();
                rs->SetValue("Forms", "Copy");
                rs->SetValue("Reference", key);
                rs->Update();
            } else {
                rs->Edit();
                rs->SetValue(c.column, QString::fromLatin1(c.prefix) + rs->Value(c.column).toString());
                rs->Update();
            }
            // Keys are Forms/Reference, which is unique here, so the size of the set counts
            // distinct rows.
            seen.insert(key);
            rs->MoveNext();
        }
        rs->Close();
        ws().CommitTrans();
        EXPECT_EQ(visits, expected);
        // A set as large as the number of visits means no key was met twice.
        EXPECT_EQ(seen.size(), expected);
    }
    // The edits were committed, and every Bulk row got its prefix exactly once.
    EXPECT_EQ(Count("where Forms = 'Bulk' and Reference like 'z%'"), 300);
    EXPECT_EQ(Count("where Forms = 'Bulk' and English like '~%'"), 300);
}

TEST_F(RecordsetTest, CountingWithMoveLastThenWalkingFromTheFirstGivesEveryRowOnce)
{
    // The loaders count with MoveLast and walk again from MoveFirst; the second walk may write.
    const char* sql = "select * from ItemTable order by English";
    const QStringList expected{"Close", "open", "Save", "Save as", "save2", "say \"hi\"", "zoom"};
    // A write position of -1 means no write. Positions 0, 3 and 6 write at the first, a middle and
    // the last row.
    for (int writeAt : {-1, 0, 3, 6}) {
        SCOPED_TRACE(writeAt);
        ws().BeginTrans();
        auto rs = db->OpenRecordset(sql);
        // Counts first, as the loaders do.
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), 7);
        EXPECT_EQ(rs->Value("English").toString(), "zoom");
        rs->MoveFirst();
        QStringList walked;
        for (int i = 0; !rs->Eof(); ++i) {
            walked << rs->Value("English").toString();
            if (i == writeAt) {
                rs->Edit();
                rs->SetValue("German", "changed");
                rs->Update();
                // The set reads back its own write at once.
                EXPECT_EQ(rs->Value("German").toString(), "changed");
            }
            rs->MoveNext();
        }
        // A write during the walk changes neither the rows walked nor their order.
        EXPECT_EQ(walked, expected);
        // And once more after the walk ended.
        rs->MoveFirst();
        // MoveFirst after Eof starts over at the first row.
        EXPECT_EQ(rs->Value("English").toString(), "Close");
        rs->Close();
        // Rolling back undoes the German writes, so every round starts from the same rows.
        ws().Rollback();
    }
    // Counted without reading the last row: the walk starts at the first; MoveNext at the last ends it.
    {
        auto rs = db->OpenRecordset("select * from ItemTable where Forms = \"Main\" order by English");
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), 4);
        rs->MoveFirst();
        // MoveFirst does not lower the count reached by MoveLast.
        EXPECT_EQ(rs->RecordCount(), 4);
        QStringList walked;
        for (; !rs->Eof(); rs->MoveNext())
            walked << rs->Value("Reference").toString();
        EXPECT_EQ(walked, (QStringList{"Open", "Save", "Save2", "Quote"}));
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveNext();
        // MoveNext from the last row reaches Eof.
        EXPECT_TRUE(rs->Eof());
        // MoveLast from Eof returns to the last row, Quote ("say "hi"" in English order), which
        // then takes a write.
        rs->MoveLast();
        rs->Edit();
        rs->SetValue("German", "last");
        rs->Update();
        rs->Close();
        EXPECT_EQ(Count("where Reference = 'Quote' and German = 'last'"), 1);
    }
    // A write by another set between the count and the walk: the walk passes over a deleted row.
    auto rs = db->OpenRecordset(sql);
    rs->MoveLast();
    auto other = db->OpenRecordset("select * from ItemTable where Reference = \"Zoom\"");
    // Deletes Zoom, the last row in English order, after the count but before the walk.
    other->Delete();
    other->Close();
    rs->MoveFirst();
    QStringList walked;
    for (; !rs->Eof(); rs->MoveNext())
        walked << rs->Value("English").toString();
    // The walk gives the first six rows and passes over the deleted last one.
    EXPECT_EQ(walked, QStringList(expected.begin(), expected.end() - 1));
}

TEST_F(RecordsetTest, RowsDeletedBySomeoneElseArePassedOver)
{
    auto walk = db->OpenRecordset("select * from ItemTable where Forms = \"Main\" order by English");
    // The walk stands on Open, the first Main row in English order.
    EXPECT_EQ(walk->Value("Reference").toString(), "Open");
    auto other = db->OpenRecordset("select * from ItemTable where Reference = \"Save2\"");
    // Deletes Save2, a row the walk has not reached yet.
    other->Delete();
    other->Close();
    walk->MoveNext();
    EXPECT_EQ(walk->Value("Reference").toString(), "Save");
    walk->MoveNext();
    EXPECT_EQ(walk->Value("Reference").toString(), "Quote") << "Save2 is gone";
    walk->MoveNext();
    EXPECT_TRUE(walk->Eof());
}

TEST_F(RecordsetTest, UnknownTablesAndColumnsSayWhichName)
{
    struct Case {
        const char* sql;
        const char* name;
    };
    // Unknown names are tried in every position: the table, a bare name, the column list, each
    // condition and the order-by column.
    const Case cases[] = {
        {"select * from ItemTabel", "ItemTabel"},
        {"Nowhere", "Nowhere"},
        {"select Germn from ItemTable", "Germn"},
        {"select * from ItemTable where Frms = \"x\"", "Frms"},
        {"select * from ItemTable where Forms = \"x\" and Ref = \"y\"", "Ref"},
        {"select * from ItemTable order by French", "French"},
        // Would be a text literal in SQLite's lenient mode; here it must name no column.
        {"select English from ItemTable order by rowidx", "rowidx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString message = ExpectError([&] { db->OpenRecordset(QString::fromUtf8(c.sql)); }, errUnknownName);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.name))) << message.toStdString();
        // The message also quotes the whole statement.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.sql))) << message.toStdString();
    }
}

TEST_F(RecordsetTest, NamesHoldingQuotesSemicolonsOrBlanksAreRefused)
{
    // These names fail in the parser, so the error is errSyntax rather than errUnknownName.
    for (const char* sql : {"select Eng\"lish from ItemTable", "select English; from ItemTable", "select Eng lish from ItemTable",
                            "select * from ItemTable where For ms = \"x\"", "select * from ItemTable order by \"English\""}) {
        SCOPED_TRACE(sql);
        ExpectError([&] { db->OpenRecordset(QString::fromUtf8(sql)); }, errSyntax);
    }
    // None of them changed the table.
    EXPECT_EQ(Count(), 7);
}

TEST_F(RecordsetTest, ClosedSetsAndSetsOfClosedDatabasesRefuseWork)
{
    auto rs = db->OpenRecordset("select * from ItemTable");
    rs->Close();
    rs->Close(); // twice is harmless
    ExpectError([&] { rs->MoveNext(); }, errClosed);
    ExpectError([&] { rs->Value("English"); }, errClosed);

    // The set is opened before the database closes; closing the database leaves it unusable as
    // well.
    auto pending = db->OpenRecordset("select * from ItemTable");
    db->Close();
    ExpectError([&] { pending->Eof(); }, errClosed);
    ExpectError([&] { db->OpenRecordset("ItemTable"); }, errClosed);
    EXPECT_FALSE(db->IsOpen());
}

TEST_F(RecordsetTest, TextGivesWhatValueGivesAsText)
{
    // A table without declared types, holding text, Null, an integer, a real, a blob and an empty
    // text.
    items.Exec("create table Mixed(a, b)");
    items.Exec("insert into Mixed values ('Äpfel', NULL), (42, 2.5), (x'4142', '')");
    auto rs = db->OpenRecordset("select * from Mixed");
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // "B" finds column b, because names match without case.
        for (const char* column : {"a", "B"}) {
            // Text must equal Value as a string and agree on null-ness: Null gives a null string,
            // while '' gives an empty string that is not null.
            EXPECT_EQ(rs->Text(column), rs->Value(column).toString());
            EXPECT_EQ(rs->Text(column).isNull(), rs->Value(column).isNull());
        }
        rs->MoveNext();
    }
    // Rows fetched by rowid, and values being edited or added, as well.
    rs->MoveLast();
    // The bytes of the blob read back as their text.
    EXPECT_EQ(rs->Text("a"), "AB");
    rs->MoveFirst();
    EXPECT_EQ(rs->Text("a"), "Äpfel");
    rs->Edit();
    // An integer assigned into the edit buffer reads back through Text as "7".
    rs->SetValue("b", 7);
    EXPECT_EQ(rs->Text("b"), "7");
    EXPECT_EQ(rs->Text("a"), "Äpfel");
    rs->CancelUpdate();
    rs->AddNew();
    // A new row's buffer is Null, so Text gives a null string.
    EXPECT_TRUE(rs->Text("a").isNull());
    rs->CancelUpdate();
    ExpectError([&] { rs->Text("c"); }, errUnknownName);
}

TEST_F(RecordsetTest, TextsKeptByTheCallerStayAsTheyWereWhileTheWalkGoesOn)
{
    auto rs = db->OpenRecordset("select * from ItemTable order by English");
    QStringList texts;
    QVariantList values;
    QStringList dropped; // read, compared and let go of at once, row by row
    while (!rs->Eof()) {
        texts << rs->Text("English");
        const QString again = rs->Text("English");
        EXPECT_EQ(again, texts.last()) << "a second read of the row holding the first";
        values << rs->Value("Reference");
        dropped << QString(rs->Text("German").constData()); // a deep copy
        rs->MoveNext();
    }
    rs->Close();
    EXPECT_EQ(texts, QStringList({"Close", "open", "Save", "Save as", "save2", "say \"hi\"", "zoom"}));
    QStringList references;
    for (const QVariant& v : values)
        references << v.toString();
    // The values kept as QVariant still hold the rows they were read from, after the walk has
    // moved on.
    EXPECT_EQ(references, QStringList({"close", "Open", "Save", "Save", "Save2", "Quote", "Zoom"}));
    // The row Close has a Null German, which compares here as an empty text.
    EXPECT_EQ(dropped, QStringList({"", "Speichern", "Ärger", "Speichern unter", "speichern", "äpfel", "Zebra"}));
}

TEST_F(RecordsetTest, AnUpdatedRowReadsBackWhatWasWrittenWhoeverWritesNext)
{
    struct Case {
        const char* name;
        bool walkOn; // read the row again after the walk moved on and came back
    };
    for (const Case& c : {Case{"read at once", false}, Case{"after moving", true}}) {
        SCOPED_TRACE(c.name);
        // Read before each round. In the second round it is the text the first round wrote.
        const QString english = items.Value("select English from ItemTable where Forms = 'Main' and Reference = 'Save'").toString();
        const QString later = QString::fromUtf8(c.name) + "!";
        auto rs = db->OpenRecordset("select German, English from ItemTable where Forms = \"Main\" and Reference = \"Save\"");
        ASSERT_FALSE(rs->Bof());
        rs->Edit();
        rs->SetValue("German", QString::fromUtf8(c.name));
        rs->Update();
        EXPECT_EQ(rs->Value("German").toString(), QString::fromUtf8(c.name));
        // The update of German left English as the set read it.
        EXPECT_EQ(rs->Text("English"), english) << "the columns not written keep their values";
        // A second write through the same set, to the row it stands on.
        rs->Edit();
        rs->SetValue("English", later);
        rs->Update();
        // The set holds one row, so MoveNext reaches Eof and MoveFirst returns to that row.
        if (c.walkOn) {
            rs->MoveNext();
            EXPECT_TRUE(rs->Eof());
            rs->MoveFirst();
        }
        EXPECT_EQ(rs->Value("German").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(rs->Value("English").toString(), later);
        rs->Close();
        // Both writes reached the file.
        EXPECT_EQ(items.Value("select German || '/' || English from ItemTable where Forms = 'Main' and Reference = 'Save'").toString(),
                  QString::fromUtf8(c.name) + "/" + later);
    }
    // A row the set stood on while another set wrote keeps the values the set read.
    auto reader = db->OpenRecordset("select * from ItemTable where Reference = \"Zoom\"");
    auto writer = db->OpenRecordset("select German from ItemTable where Reference = \"Zoom\"");
    writer->Edit();
    writer->SetValue("German", "Zoomen");
    writer->Update();
    // The reader stood on the row before the writer updated it, so it still gives the value it
    // read.
    EXPECT_EQ(reader->Value("German").toString(), "Zebra");
    EXPECT_EQ(writer->Value("German").toString(), "Zoomen");
}

TEST_F(RecordsetTest, WritesOfManyRowsThroughSetsOfOneShape)
{
    // The same shape with other values, written again and again, and another column set between.
    ws().BeginTrans();
    // Three rounds over the same three rows. Only the round with index 1 also writes English.
    for (int round = 0; round < 3; ++round) {
        for (const char* reference : {"Save", "Open", "Quote"}) {
            auto rs = db->OpenRecordset(QStringLiteral("select German, English from ItemTable where Forms = \"Main\" and Reference = \"%1\"")
                                            .arg(QLatin1String(reference)));
            rs->Edit();
            rs->SetValue("German", QStringLiteral("%1 %2").arg(QLatin1String(reference)).arg(round));
            if (round == 1)
                rs->SetValue("English", QStringLiteral("E %1").arg(QLatin1String(reference)));
            rs->Update();
        }
    }
    ws().CommitTrans();
    // Trace: German holds the last round's "Open 2", "Quote 2" and "Save 2" beside Save2's
    // untouched "speichern". English keeps the "E ..." values written in round 1, because later
    // rounds never set English.
    EXPECT_EQ(WalkQuery(*db, "select * from ItemTable where Forms = \"Main\" order by German", "German"),
              (QStringList{"Open 2", "Quote 2", "Save 2", "speichern"}));
    EXPECT_EQ(WalkQuery(*db, "select * from ItemTable where Forms = \"Main\" order by English", "English"),
              (QStringList{"E Open", "E Quote", "E Save", "save2"}));
}

namespace {

// The bytes the engine itself makes of a UTF-16 text.
QByteArray EngineUtf8(const QString& text)
{
    sqlite3* db = nullptr;
    // An in-memory database, so nothing is written to disk.
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* stmt = nullptr;
    // Casting to BLOB returns the bytes SQLite stored for the text in its UTF-8 encoding.
    sqlite3_prepare_v2(db, "SELECT CAST(?1 AS BLOB)", -1, &stmt, nullptr);
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text
    // before the call returns.
    sqlite3_bind_text16(stmt, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    QByteArray bytes;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

} // namespace

TEST_F(RecordsetTest, TextsOfAnyKindAreWrittenAndFoundAsGiven)
{
    struct Case {
        const char* name;
        QString text;
        bool readsBack; // a lone surrogate is stored as the engine translates it, and reads back otherwise
    };
    // The explicit length keeps the characters after the inner nul. The lone surrogates cannot be
    // represented in UTF-8 as they are, so the engine stores a translation of them.
    const Case cases[] = {
        {"beyond Latin-1", QString::fromUtf8("日本語 – € 😀"), true},
        {"Latin-1", QString::fromUtf8("Grüße"), true},
        {"an inner nul and quotes", QString::fromUtf16(u"a\0b \"c\"\"", 9), true},
        {"empty, not Null", QString(""), true},
        {"a lone high surrogate", QString::fromUtf16(u"a\xD800" u"b"), false},
        {"a lone low surrogate at the end", QString::fromUtf16(u"ab\xDC00"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto rs = db->OpenRecordset("select * from ItemTable where Forms = \"Main\" and Reference = \"Save2\"");
            rs->Edit();
            rs->SetValue("English", c.text);
            rs->Update();
            rs->Close();
        }
        // The stored bytes must match what the engine itself makes of the same text, for lone
        // surrogates too.
        const QByteArray stored = items.Value("select hex(English) from ItemTable where Reference = 'Save2'").toByteArray();
        EXPECT_EQ(stored, EngineUtf8(c.text).toHex().toUpper());
        // The value is stored as text, not as a blob, even when it holds a nul.
        EXPECT_EQ(items.Value("select typeof(English) from ItemTable where Reference = 'Save2'").toString(), "text");

        // The same text as a value of the statement finds the row.
        QString quoted = c.text;
        // Quotes are doubled so the text can be a double-quoted value of the statement.
        quoted.replace(u'"', QStringLiteral("\"\""));
        auto found = db->OpenRecordset("select * from ItemTable where English = \"" + quoted + "\" and Forms = \"Main\"");
        ASSERT_FALSE(found->Bof());
        EXPECT_EQ(found->Text("Reference"), "Save2");
        // Lone surrogates do not read back unchanged, so only the other cases compare the text
        // read back.
        if (c.readsBack) {
            EXPECT_EQ(found->Text("English"), c.text);
        }
        found->MoveNext();
        EXPECT_TRUE(found->Eof());
    }
}

TEST_F(RecordsetTest, ASetOfAShapeCountedBeforeItsWalksAnswersAsEverySetDoes)
{
    // The exports and loaders count a shape with MoveLast right after opening; later sets of the
    // shape count before they sort. Every answer stays what a set gives.
    const QString main = "select * from ItemTable where Forms = \"Main\" order by English";
    const QStringList mainOrder{"Open", "Save", "Save2", "Quote"};
    // Walks from the current row to Eof and collects the references.
    auto references = [](Recordset& rs) {
        QStringList walked;
        for (; !rs.Eof(); rs.MoveNext())
            walked << rs.Text("Reference");
        return walked;
    };
    {
        // This set counts the shape first. Every later set of the same shape must answer the same
        // way as a set opened fresh.
        auto first = db->OpenRecordset(main);
        first->MoveLast();
        EXPECT_EQ(first->RecordCount(), 4);
    }
    {
        SCOPED_TRACE("Bof, the rows reached, the count, the walk");
        auto rs = db->OpenRecordset(main);
        EXPECT_FALSE(rs->Bof());
        // Before MoveLast, RecordCount counts only the rows reached so far, which is 1 here.
        EXPECT_EQ(rs->RecordCount(), 1);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), 4);
        rs->MoveFirst();
        EXPECT_EQ(references(*rs), mainOrder);
    }
    {
        SCOPED_TRACE("read at once");
        auto rs = db->OpenRecordset(main);
        // The first row is read before any move.
        EXPECT_EQ(rs->Text("Reference"), "Open");
        EXPECT_EQ(references(*rs), mainOrder);
    }
    {
        SCOPED_TRACE("nothing matches");
        auto none = db->OpenRecordset("select * from ItemTable where Forms = \"Nowhere\" order by English");
        EXPECT_TRUE(none->Bof());
        EXPECT_TRUE(none->Eof());
        EXPECT_EQ(none->RecordCount(), 0);
        ExpectError([&] { none->MoveLast(); }, errNoCurrentRecord);
    }
    {
        SCOPED_TRACE("counted, then written through itself at the last row");
        auto rs = db->OpenRecordset(main);
        ASSERT_FALSE(rs->Bof());
        rs->MoveLast();
        rs->Edit();
        rs->SetValue("German", "last");
        rs->Update();
        // After the update the set still stands on Quote, the last row.
        EXPECT_EQ(rs->Text("Reference"), "Quote");
        rs->Close();
        EXPECT_EQ(Count("where Reference = 'Quote' and German = 'last'"), 1);
    }
    {
        SCOPED_TRACE("other sets write before its first row is read");
        // The transaction lets the rollback below undo both the added row and the deleted one.
        ws().BeginTrans();
        auto rs = db->OpenRecordset(main);
        ASSERT_FALSE(rs->Bof());
        auto adder = db->OpenRecordset("ItemTable");
        adder->AddNew();
        adder->SetValue("Forms", "Main");
        adder->SetValue("Reference", "Added");
        adder->SetValue("English", "aaa");
        adder->Update();
        adder->Close();
        auto deleter = db->OpenRecordset("select * from ItemTable where Reference = \"Save2\"");
        deleter->Delete();
        deleter->Close();
        // Its rows are those of the first write: the added row is not among them, the deleted one
        // is passed over.
        rs->MoveFirst();
        // The Added row, which would sort first, is not in the set, and the deleted Save2 is
        // passed over.
        EXPECT_EQ(references(*rs), (QStringList{"Open", "Save", "Quote"}));
        ws().Rollback();
    }
}
