// make-itemdb as the build and the fixtures use it, checked with plain SQLite.

#include "dao_test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

using namespace daotest;

namespace {

// Result of one tool run. exitCode stays -1 when the process did not finish or crashed, so a check
// for 0, 1 or 2 cannot pass by accident.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs make-itemdb with the given arguments and gathers its exit code and both output streams,
// decoded as UTF-8. The binary is taken from ZAV_MAKE_ITEMDB if that variable is set; otherwise it
// is the make-itemdb beside the test executable.
ToolRun MakeItemDb(const QStringList& args)
{
    QString program = qEnvironmentVariable("ZAV_MAKE_ITEMDB");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + "/make-itemdb";
    QProcess process;
    process.start(program, args);
    ToolRun run;
    // waitForFinished also returns false when the program could not start. Both cases record a
    // nonfatal failure and return the default run, whose exitCode is -1.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "make-itemdb did not run: " << program.toStdString();
        return run;
    }
    // A crash reports CrashExit, and exitCode() is then meaningless. Mapping it to -1 keeps it
    // apart from the tool's own codes: 0 for success, 1 for a failed run and 2 for a usage error.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Reads a database the tool made, with plain SQLite.
class Made {
public:
    explicit Made(const QString& path) : path_(path) {}

    // Opens the file for each call and closes it before returning, so no connection stays open
    // across later tool runs or workspace opens in the same test. Every non-Null value is read as
    // text, so numbers come back in their text form, while Null stays an invalid QVariant. A
    // failed open or prepare records a nonfatal failure and yields no rows.
    std::vector<QVariantList> Rows(const QString& sql) const
    {
        sqlite3* db = nullptr;
        std::vector<QVariantList> rows;
        // No SQLITE_OPEN_CREATE flag is given, so a missing file fails here instead of silently
        // becoming a new empty database that would hide a run that wrote nothing.
        if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite can hand back a connection handle even when the open fails, and that handle
            // must still be closed.
            sqlite3_close(db);
            ADD_FAILURE() << "cannot open " << path_.toStdString();
            return rows;
        }
        sqlite3_stmt* stmt = nullptr;
        // A length of -1 makes SQLite read the statement up to its terminating nul.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
        } else {
            // Any step result other than SQLITE_ROW ends the loop, so the rows read before an
            // error or SQLITE_DONE are what is returned.
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QVariantList row;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    row << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                                ? QVariant()
                                : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)))));
                rows.push_back(row);
            }
        }
        // Finalizing a null statement does nothing, so this line also runs safely after a failed
        // prepare.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }

    QStringList Columns(const QString& table) const
    {
        QStringList names;
        for (const auto& row : Rows("PRAGMA table_info(\"" + table + "\")"))
            names << row[1].toString();
        return names;
    }

    // The first value of every row, Null shown as "<null>".
    QStringList Column(const QString& sql) const
    {
        QStringList values;
        for (const auto& row : Rows(sql))
            values << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toString());
        return values;
    }

private:
    QString path_;
};

} // namespace

// Given only a target path, the tool makes the four item tables with English as the only language,
// plus a Properties table holding the marker and version.
TEST(MakeItemDb, MakesTheFourTablesWithEnglishIndexesAndProperties)
{
    testsupport::TempDir dir;
    const QString path = dir.FilePath("TranslateItems.mdb");
    const ToolRun run = MakeItemDb({path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Made db(path);

    EXPECT_EQ(db.Column("select name from sqlite_master where type = 'table' order by name"),
              (QStringList{"FormTable", "InfoTable", "ItemTable", "LanguageTable", "Properties"}));
    EXPECT_EQ(db.Columns("LanguageTable"), QStringList{"Languages"});
    EXPECT_EQ(db.Columns("FormTable"), (QStringList{"Forms", "English"}));
    EXPECT_EQ(db.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English"}));
    EXPECT_EQ(db.Columns("InfoTable"), (QStringList{"Reference", "English", "EnglishInfo"}));
    EXPECT_EQ(db.Column("select Languages from LanguageTable"), QStringList{"English"});
    // InfoTable declares Reference and English as VARCHAR(255) and its info column as TEXT.
    EXPECT_EQ(db.Column("select type from pragma_table_info('InfoTable')"), (QStringList{"VARCHAR(255)", "VARCHAR(255)", "TEXT"}));

    // Every index carries the collation of the comparisons.
    const QStringList indexes = db.Column("select sql from sqlite_master where type = 'index' and sql is not null order by tbl_name");
    // There must be exactly one explicit index per item table. "sql is not null" drops the
    // automatic indexes SQLite makes for constraints, since those carry no SQL text.
    ASSERT_EQ(indexes.size(), 4);
    // ItemTable's index has two keys, Forms then Reference, and both compare without case.
    EXPECT_TRUE(indexes.filter("ItemTable").first().contains("\"Forms\" COLLATE NOCASE, \"Reference\" COLLATE NOCASE"));
    // Each of the other three tables must have exactly one index, starting at its key column with
    // NOCASE.
    for (const char* key : {"FormTable\" (\"Forms\" COLLATE NOCASE", "InfoTable\" (\"Reference\" COLLATE NOCASE",
                            "LanguageTable\" (\"Languages\" COLLATE NOCASE"})
        EXPECT_EQ(indexes.filter(QString::fromLatin1(key)).size(), 1) << key;
    // The schema may name only SQLite's built-in collations. A custom collation such as
    // ZAV_UNICASE would have to be registered by every reader.
    EXPECT_TRUE(db.Column("select sql from sqlite_master").filter("ZAV_UNICASE").isEmpty()) << "any SQLite tool can open it";

    // " 3" keeps its leading blank, "0201" keeps its leading zero, and typeof reports text.
    // Together these show the values were stored as text; stored as numbers they would have lost
    // both.
    EXPECT_EQ(db.Column("select Name || '=' || Value || '/' || typeof(Value) from Properties order by rowid"),
              (QStringList{"ZAVName=MOVRA Items/text", "ZAVMajor= 3/text", "ZAVMinor= 6/text", "ZAVRevision=0201/text"}));

    // The library's own open reads the same marker, so the file the tool wrote is one the
    // workspace accepts.
    auto opened = ws().OpenDatabase(path);
    EXPECT_EQ(opened->PropertyValue("ZAVName").toString(), "MOVRA Items");
}

// The rows file has tab-separated fields. Lines starting with "#" and blank lines are skipped,
// "\t" and "\n" are escapes, "\N" stands for Null, and a CRLF line end is accepted.
TEST(MakeItemDb, AddsLanguagesAndTheRowsOfARowsFile)
{
    testsupport::TempDir dir;
    const QString rows = dir.WriteFile("rows.txt",
                                       "# seeds\n"
                                       "\n"
                                       "FORM\tTranslate\tTranslate\n"
                                       "LANGUAGES\tEnglish\tGerman\n"
                                       "ITEM\tTranslate\tSave\tSave\tSpeichern\n"
                                       "ITEM\tTranslate\tTab\\tand \"quote\"\n"
                                       "INFO\tSave\tSaving\tLine 1\\nLine 2\tSpeichern\t\\N\n"
                                       "LANGUAGES\tFrench\n"
                                       "ITEM\tTranslate\tOpen\tOuvrir\r\n");
    const QString path = dir.FilePath("x.mdb");
    const ToolRun run = MakeItemDb({"--language", "Spanish", "--rows", rows, path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Made db(path);
    // The language from --language follows English but comes before the languages named in the
    // file. Each language is added once, in the order it first appears.
    EXPECT_EQ(db.Column("select Languages from LanguageTable order by rowid"), (QStringList{"English", "Spanish", "German", "French"}));
    // Each language adds a text column and an Info column to InfoTable. Trace: English, Spanish,
    // German and French give 1 + 4 × 2 = 9 columns.
    EXPECT_EQ(db.Columns("InfoTable"), (QStringList{"Reference", "English", "EnglishInfo", "Spanish", "SpanishInfo", "German",
                                                    "GermanInfo", "French", "FrenchInfo"}));
    EXPECT_EQ(db.Column("select Forms || '|' || English from FormTable"), QStringList{"Translate|Translate"});
    // The Tab row has no text fields, so every language column is Null. Texts map onto the list of
    // the latest LANGUAGES line: "Speichern" goes to German from "English German", and "Ouvrir"
    // goes to French alone.
    EXPECT_EQ(db.Column("select Reference || '|' || ifnull(English, '<null>') || '|' || ifnull(German, '<null>') || '|' || "
                        "ifnull(French, '<null>') from ItemTable order by rowid"),
              (QStringList{"Save|Save|Speichern|<null>", "Tab\tand \"quote\"|<null>|<null>|<null>", "Open|<null>|<null>|Ouvrir"}));
    EXPECT_EQ(db.Column("select EnglishInfo from InfoTable"), QStringList{"Line 1\nLine 2"});
    EXPECT_EQ(db.Column("select GermanInfo from InfoTable"), QStringList{"<null>"});
}

TEST(MakeItemDb, NeverOverwritesUnlessForced)
{
    testsupport::TempDir dir;
    const QString path = dir.FilePath("TranslateItems.mdb");
    ASSERT_EQ(MakeItemDb({path}).exitCode, 0);
    // A row added through the library marks the file, so any rerun that rebuilt it would show by
    // losing the row.
    auto db = ws().OpenDatabase(path);
    auto rs = db->OpenRecordset("ItemTable");
    rs->AddNew();
    rs->SetValue("Forms", "Kept");
    rs->Update();
    rs->Close();
    db->Close();

    // --if-missing succeeds on an existing file and leaves it as it is.
    EXPECT_EQ(MakeItemDb({"--if-missing", path}).exitCode, 0);
    EXPECT_EQ(Made(path).Column("select Forms from ItemTable"), QStringList{"Kept"});
    // Without an option the tool refuses an existing file with exit code 1 and keeps its content.
    const ToolRun refused = MakeItemDb({path});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("exists already")) << refused.err.toStdString();
    EXPECT_EQ(Made(path).Column("select Forms from ItemTable"), QStringList{"Kept"});
    // --force rebuilds the file, so the added row is gone.
    EXPECT_EQ(MakeItemDb({"--force", path}).exitCode, 0);
    EXPECT_TRUE(Made(path).Column("select Forms from ItemTable").isEmpty());
}

TEST(MakeItemDb, OptionsLeaveOutWhatABrokenFixtureLacks)
{
    // Each case gives a set of options, the tables it should leave, and the property names it
    // should leave in row order.
    struct Case {
        QStringList options;
        QStringList tables;
        QStringList properties;
    };
    // Trace: --no-marker drops only ZAVName; --marker together with --no-version keeps only
    // ZAVName; --no-properties drops the table; --no-tables leaves only Properties.
    const Case cases[] = {
        {{"--no-marker"}, {"FormTable", "InfoTable", "ItemTable", "LanguageTable", "Properties"}, {"ZAVMajor", "ZAVMinor", "ZAVRevision"}},
        {{"--marker", "movra items", "--no-version"}, {"FormTable", "InfoTable", "ItemTable", "LanguageTable", "Properties"}, {"ZAVName"}},
        {{"--no-properties"}, {"FormTable", "InfoTable", "ItemTable", "LanguageTable"}, {}},
        {{"--no-tables"}, {"Properties"}, {"ZAVName", "ZAVMajor", "ZAVMinor", "ZAVRevision"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        testsupport::TempDir dir;
        const QString path = dir.FilePath("x.mdb");
        ASSERT_EQ(MakeItemDb(c.options + QStringList{path}).exitCode, 0);
        const Made db(path);
        EXPECT_EQ(db.Column("select name from sqlite_master where type = 'table' order by name"), c.tables);
        // Properties is queried only when the case keeps it, because Rows records a failure for a
        // table that does not exist.
        if (c.tables.contains("Properties")) {
            EXPECT_EQ(db.Column("select Name from Properties order by rowid"), c.properties);
        }
    }
    testsupport::TempDir dir;
    const QString path = dir.FilePath("x.mdb");
    // --marker and --major are stored verbatim, leading blank included, while minor and revision
    // keep their defaults " 6" and "0201".
    ASSERT_EQ(MakeItemDb({"--marker", "movra items", "--major", " 2", path}).exitCode, 0);
    EXPECT_EQ(Made(path).Column("select Value from Properties order by rowid"), (QStringList{"movra items", " 2", " 6", "0201"}));
    // --force is needed because the file exists from the previous run. --no-indexes leaves no
    // index that has SQL text.
    ASSERT_EQ(MakeItemDb({"--no-indexes", "--force", path}).exitCode, 0);
    EXPECT_TRUE(Made(path).Column("select name from sqlite_master where type = 'index' and sql is not null").isEmpty());
}

TEST(MakeItemDb, BadInputFailsWithoutLeavingAFile)
{
    testsupport::TempDir dir;
    const QString path = dir.FilePath("x.mdb");
    struct Case {
        QByteArray rows;
        const char* message;
    };
    const Case cases[] = {
        {"ITEM\tF\n", "x.txt:1: the reference is missing"},
        {"# fine\nITEM\tF\tR\ta\tb\n", "x.txt:2: 2 text fields for 1 languages"},
        {"WHAT\tF\n", "unknown line kind \"WHAT\""},
        {"ITEM\tF\tR\tbad\\q\n", "unknown escape"},
        {"FORM\t\\N\n", "the form key cannot be Null"},
        {"LANGUAGES\n", "LANGUAGES names no language"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case rewrites the same x.txt and targets the same path. The check below therefore
        // also proves that no earlier failing case left a file behind.
        const QString rows = dir.WriteFile("x.txt", c.rows);
        const ToolRun run = MakeItemDb({"--rows", rows, path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    // An unknown option and a missing path are usage errors and exit with 2. A path inside a
    // folder that does not exist is a failed run and exits with 1.
    EXPECT_EQ(MakeItemDb({"--what", path}).exitCode, 2);
    EXPECT_EQ(MakeItemDb({}).exitCode, 2);
    EXPECT_EQ(MakeItemDb({dir.FilePath("no/such/folder/x.mdb")}).exitCode, 1);
    // --help exits with 0 and prints to standard output. The words checked cover the options,
    // every row kind and the Null escape.
    const ToolRun help = MakeItemDb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"--language", "--rows", "--if-missing", "--no-marker", "--no-properties", "LANGUAGES", "ITEM", "INFO", "FORM", "\\N"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(word))) << word;
    EXPECT_FALSE(QFile::exists(path));
}
