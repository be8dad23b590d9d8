/*
 * Tests ParseSource, the reader for the small query language the program sends. A query is a
 * select with "*" or a column list, one table, at most two equality conditions joined by "and"
 * with double-quoted values, and at most one "order by" column; a bare table name is also a query.
 * Accepted sources are compared part by part with the expected Shape, using two helpers that
 * flatten a Query into strings. Refused sources must throw platform::Error with errSyntax and a
 * message that starts "Syntax error in query" and says what was expected. A random mutation test
 * checks that every input either parses into plain names or is refused with errSyntax.
 */
#include "platform/dao/dao.h"
#include "platform/dao/sql_parser.h"

#include <gtest/gtest.h>

#include <random>

using platform::dao::detail::ParseSource;
using platform::dao::detail::Query;

namespace {

// An expected parse result written as strings, where an empty string means the part is absent.
struct Shape {
    const char* source;
    const char* table;
    const char* columns; // "*" or comma-joined
    const char* where1;  // "col=value" or ""
    const char* where2;
    const char* orderBy;
};

// "*" takes precedence, so a star query compares as "*" whatever its column list holds.
QString Columns(const Query& q)
{
    return q.star ? QStringLiteral("*") : q.columns.join(QLatin1Char(','));
}

// Gives "column=value" for the i-th condition, or an empty string when there are fewer conditions,
// so a missing condition matches an empty expectation.
QString Where(const Query& q, size_t i)
{
    return i < q.where.size() ? q.where[i].column + QLatin1Char('=') + q.where[i].value : QString();
}

} // namespace

TEST(SqlParser, AcceptsTheShapesTheProgramSends)
{
    // Trace: in "say ""hi""" each doubled quote becomes one quote, giving say "hi". In the value
    // that looks like SQL, only the last, unpaired quote closes it, so the whole text stays one
    // value. In "select from from from", the three "from"s are read by position as column, keyword
    // and table.
    const Shape shapes[] = {
        {"select * from ItemTable", "ItemTable", "*", "", "", ""},
        {"Select * from FormTable order by Forms", "FormTable", "*", "", "", "Forms"},
        {"SELECT * FROM InfoTable ORDER BY English", "InfoTable", "*", "", "", "English"},
        {"select * from LanguageTable where Languages = \"German\"", "LanguageTable", "*", "Languages=German", "", ""},
        {"select * from ItemTable where Forms = \"Translate\" and Reference = \"Save\" order by German", "ItemTable", "*",
         "Forms=Translate", "Reference=Save", "German"},
        {"select German from ItemTable where Forms = \"F\" and Reference = \"R\" order by German", "ItemTable", "German",
         "Forms=F", "Reference=R", "German"},
        {"select German, Forms, Reference from ItemTable where Forms = \"F\"", "ItemTable", "German,Forms,Reference",
         "Forms=F", "", ""},
        {"select Forms,Reference,English,L from ItemTable where Forms = \"a\" and Reference = \"b\" order by Reference",
         "ItemTable", "Forms,Reference,English,L", "Forms=a", "Reference=b", "Reference"},
        {"Select Languages from LanguageTable order by Languages", "LanguageTable", "Languages", "", "", "Languages"},
        // Inner quotes doubled, and text that looks like SQL, stay values.
        {"select * from ItemTable where Reference = \"say \"\"hi\"\"\"", "ItemTable", "*", "Reference=say \"hi\"", "", ""},
        {"select * from ItemTable where Reference = \"x\"\" or 1=1; drop table ItemTable; --\"", "ItemTable", "*",
         "Reference=x\" or 1=1; drop table ItemTable; --", "", ""},
        {"select * from ItemTable where Reference = \"\"", "ItemTable", "*", "Reference=", "", ""},
        // Blanks are free between the parts; names may be any letters.
        {"  select   *   from  ItemTable  where  Forms=\"x\"   order   by   Forms  ", "ItemTable", "*", "Forms=x", "", "Forms"},
        {"select Français from ItemTable", "ItemTable", "Français", "", "", ""},
        // Keywords are placed by position, so they work as names too.
        {"select from from from", "from", "from", "", "", ""},
        // A bare name opens the whole table.
        {"ItemTable", "ItemTable", "*", "", "", ""},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.source);
        const Query q = ParseSource(QString::fromUtf8(s.source));
        EXPECT_EQ(q.table, QString::fromUtf8(s.table));
        EXPECT_EQ(Columns(q), QString::fromUtf8(s.columns));
        EXPECT_EQ(Where(q, 0), QString::fromUtf8(s.where1));
        EXPECT_EQ(Where(q, 1), QString::fromUtf8(s.where2));
        EXPECT_EQ(q.orderBy, QString::fromUtf8(s.orderBy));
    }
    // Only the bare-name form sets wholeTable; "select *" on the same table does not.
    EXPECT_TRUE(ParseSource(QStringLiteral("ItemTable")).wholeTable);
    EXPECT_FALSE(ParseSource(QStringLiteral("select * from ItemTable")).wholeTable);
}

TEST(SqlParser, RefusesEverythingElseSayingWhatIsWrong)
{
    struct Bad {
        const char* source;
        const char* message; // a part of the message
    };
    // Trace: in "select English, from ItemTable", the "from" after the comma is taken as a column
    // name because keywords are placed by position, so the parser then expects "from" and finds
    // "ItemTable". Likewise "Eng lish" reads Eng as the column and then finds "lish". Single
    // quotes, brackets, parentheses, ";" and "-" are refused as single characters before any
    // grammar rule applies.
    const Bad cases[] = {
        {"", "expected a statement beginning with \"select\""},
        {"delete from ItemTable", "expected a statement beginning with \"select\", found \"delete\""},
        {"update ItemTable set English = \"x\"", "expected a statement beginning with \"select\""},
        {"select * from ItemTable order by ", "expected a column name after \"order by\", found the end of the text"},
        {"select * from ItemTable order English", "expected \"by\" after \"order\""},
        {"select * from", "expected a table name after \"from\""},
        {"select from ItemTable", "expected \"from\" after the column list"},
        {"select English, from ItemTable", "expected \"from\" after the column list, found \"ItemTable\""},
        {"select English, * from ItemTable", "expected a column name after \",\""},
        {"select * from ItemTable where Forms = 'x'", "unexpected character '''"},
        {"select * from ItemTable where Forms = x", "expected a double-quoted value"},
        {"select * from ItemTable where Forms = \"x", "the quoted value is not closed"},
        {"select * from ItemTable where Forms \"x\"", "expected \"=\" after \"Forms\""},
        {"select * from ItemTable where Forms = \"x\" or Forms = \"y\"", "unexpected \"or\" after the end"},
        {"select * from ItemTable where Forms = \"x\" and Reference = \"y\" and English = \"z\"", "unexpected \"and\""},
        {"select * from ItemTable; drop table ItemTable", "unexpected character ';'"},
        {"select * from [ItemTable]", "unexpected character '['"},
        {"select \"English\" from ItemTable", "expected a column name or \"*\" after \"select\""},
        {"select Eng lish from ItemTable", "expected \"from\" after the column list, found \"lish\""},
        {"select Eng;lish from ItemTable", "unexpected character ';'"},
        {"select * from Item Table", "unexpected \"Table\" after the end"},
        {"select * from ItemTable where 1 = \"1\" -- comment", "unexpected character '-'"},
        {"select count(*) from ItemTable", "unexpected character '('"},
        {"select * from ItemTable order by English desc", "unexpected \"desc\""},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.source);
        // ParseSource is called only for its throw. Any exception other than platform::Error
        // escapes the catch and fails the test.
        try {
            ParseSource(QString::fromUtf8(b.source));
            // Records an accepted source without stopping the loop, so every case is still tried.
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.Number(), platform::dao::errSyntax);
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(b.message))) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("Syntax error in query"))) << e.Description().toStdString();
        }
    }
}

// Mutations of valid statements: each is either parsed or refused with errSyntax, and a
// parsed one holds no name with a character outside letters, digits and "_".
TEST(SqlParser, MutatedStatementsParseOrFailCleanly)
{
    // The seeds cover doubled quotes, two conditions, order by and a column list, so mutations
    // reach every part of the grammar.
    const QString seeds[] = {
        QStringLiteral("select * from ItemTable where Forms = \"a\"\"b\" and Reference = \"c\" order by English"),
        QStringLiteral("Select German, Forms, Reference from ItemTable where Forms = \"x\" order by German"),
        QStringLiteral("select Forms,Reference,English,L from ItemTable"),
    };
    // The mix holds characters the grammar uses, characters it refuses, a non-ASCII letter,
    // whitespace and a backslash.
    const QString alphabet = QStringLiteral(" \"*,=;()'[]`.!-_aZ9é\t\n\\");
    // A fixed seed makes the 20000 inputs the same on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    int parsed = 0;
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        QString s = seeds[round % 3];
        // Each round applies one to four edits.
        const int edits = 1 + int(random() % 4);
        // Stops early if deletions empty the string, since an edit position must exist.
        for (int e = 0; e < edits && !s.isEmpty(); ++e) {
            // The position is always inside the current text, so an insertion lands before an
            // existing character and never at the end.
            const int at = int(random() % uint32_t(s.size()));
            // Removes, inserts or replaces one character, each with equal chance.
            switch (random() % 3) {
            case 0:
                s.remove(at, 1);
                break;
            case 1:
                s.insert(at, alphabet.at(int(random() % uint32_t(alphabet.size()))));
                break;
            default:
                s[at] = alphabet.at(int(random() % uint32_t(alphabet.size())));
                break;
            }
        }
        try {
            const Query q = ParseSource(s);
            ++parsed;
            // Collects every name the query holds; an empty orderBy adds nothing to check.
            QStringList names = q.columns;
            names << q.table << q.orderBy;
            for (const auto& c : q.where)
                names << c.column;
            for (const QString& name : names)
                for (const QChar c : name)
                    ASSERT_TRUE(c.isLetterOrNumber() || c == QLatin1Char('_')) << s.toStdString();
        } catch (const platform::Error& e) {
            ++refused;
            // Any error number other than errSyntax ends the test and names the input that caused
            // it.
            ASSERT_EQ(e.Number(), platform::dao::errSyntax) << s.toStdString();
        }
    }
    // Both counts must be positive, so the mutations exercise both the accepting and the refusing
    // paths.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}
