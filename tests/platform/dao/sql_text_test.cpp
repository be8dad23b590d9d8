/*
 * Checks that parsed source turns into SQLite text in which every table and column name is
 * double-quoted and every compared value becomes a numbered parameter, so no value ever appears in
 * the text. SELECT puts the row-id column first, compares WHERE values with COLLATE NOCASE and
 * sorts with COLLATE ZAV_UNICASE. The count text keeps the WHERE clause and drops ORDER BY. The
 * write statements address one row by its row id, which is bound as the last parameter.
 */
#include "platform/dao/dao.h"
#include "platform/dao/sql_parser.h"
#include "platform/dao/sql_text.h"

#include <gtest/gtest.h>

using namespace platform::dao::detail;

TEST(SqlText, SelectsQuoteEveryNameAndBindEveryValue)
{
    // Each case holds the source as typed, the expected select text and the expected count text.
    struct Case {
        const char* source;
        const char* sql;
        const char* countSql;
    };
    const Case cases[] = {
        {"select * from ItemTable", "SELECT rowid, * FROM \"ItemTable\"", "SELECT count(*) FROM \"ItemTable\""},
        {"ItemTable", "SELECT rowid, * FROM \"ItemTable\"", "SELECT count(*) FROM \"ItemTable\""},
        {"Select * from FormTable order by Forms", "SELECT rowid, * FROM \"FormTable\" ORDER BY \"Forms\" COLLATE ZAV_UNICASE",
         "SELECT count(*) FROM \"FormTable\""},
        {"select German from ItemTable where Forms = \"F\" and Reference = \"R\" order by German",
         "SELECT rowid, \"German\" FROM \"ItemTable\" WHERE \"Forms\" = ?1 COLLATE NOCASE AND \"Reference\" = ?2 COLLATE NOCASE "
         "ORDER BY \"German\" COLLATE ZAV_UNICASE",
         "SELECT count(*) FROM \"ItemTable\" WHERE \"Forms\" = ?1 COLLATE NOCASE AND \"Reference\" = ?2 COLLATE NOCASE"},
        // Values never reach the text, whatever they hold.
        {"select * from ItemTable where Reference = \"x\"\" or 1=1; drop table ItemTable; --\"",
         "SELECT rowid, * FROM \"ItemTable\" WHERE \"Reference\" = ?1 COLLATE NOCASE",
         "SELECT count(*) FROM \"ItemTable\" WHERE \"Reference\" = ?1 COLLATE NOCASE"},
        // Names that are keywords, or not ASCII, stay names.
        {"select Group, Français from Order where Select = \"a\" order by Group",
         "SELECT rowid, \"Group\", \"Français\" FROM \"Order\" WHERE \"Select\" = ?1 COLLATE NOCASE ORDER BY \"Group\" COLLATE ZAV_UNICASE",
         "SELECT count(*) FROM \"Order\" WHERE \"Select\" = ?1 COLLATE NOCASE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // ParseSource also takes a bare table name, as the second case shows; the second argument
        // names the row-id column that leads the select list.
        const SelectText text = SelectStatement(ParseSource(QString::fromUtf8(c.source)), QStringLiteral("rowid"));
        EXPECT_EQ(text.sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(text.countSql, QString::fromUtf8(c.countSql));
    }
    // A table whose column has taken "rowid" reaches it under another name.
    const SelectText other = SelectStatement(ParseSource(QStringLiteral("select a from T")), QStringLiteral("_rowid_"));
    // The row-id name is written as given and unquoted, while the table and column names are
    // quoted and also returned apart for later writes.
    EXPECT_EQ(other.sql, "SELECT _rowid_, \"a\" FROM \"T\"");
    EXPECT_EQ(other.table, "\"T\"");
    EXPECT_EQ(other.quotedColumns, (QStringList{"\"a\""}));
}

TEST(SqlText, WritesOfARecordsetGoByRowidWithBoundValues)
{
    // QuoteName doubles an embedded quote, so Item"Table becomes "Item""Table".
    const QString table = QuoteName(QStringLiteral("Item\"Table"));
    EXPECT_EQ(table, "\"Item\"\"Table\"");
    const QStringList two{QuoteName(QStringLiteral("German")), QuoteName(QStringLiteral("Order"))};

    // The SET columns take ?1 to ?n and the row id comes last, so with two columns the key is ?3.
    EXPECT_EQ(UpdateStatement(table, two, QStringLiteral("rowid")),
              "UPDATE \"Item\"\"Table\" SET \"German\" = ?1, \"Order\" = ?2 WHERE rowid = ?3");
    EXPECT_EQ(UpdateStatement(table, {two[0]}, QStringLiteral("oid")), "UPDATE \"Item\"\"Table\" SET \"German\" = ?1 WHERE oid = ?2");
    EXPECT_EQ(InsertStatement(table, two), "INSERT INTO \"Item\"\"Table\" (\"German\", \"Order\") VALUES (?1, ?2)");
    // With no columns the insert falls back to DEFAULT VALUES rather than writing empty
    // parentheses.
    EXPECT_EQ(InsertStatement(table, {}), "INSERT INTO \"Item\"\"Table\" DEFAULT VALUES");
    EXPECT_EQ(DeleteStatement(table, QStringLiteral("rowid")), "DELETE FROM \"Item\"\"Table\" WHERE rowid = ?1");
    EXPECT_EQ(LoadRowStatement(table, two, QStringLiteral("rowid")), "SELECT \"German\", \"Order\" FROM \"Item\"\"Table\" WHERE rowid = ?1");
    // With no columns the select list becomes the constant 1, so it is never empty.
    EXPECT_EQ(LoadRowStatement(table, {}, QStringLiteral("rowid")), "SELECT 1 FROM \"Item\"\"Table\" WHERE rowid = ?1");
}
