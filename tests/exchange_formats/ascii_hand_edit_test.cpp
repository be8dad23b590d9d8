// The edits a translator makes to an exported ASCII items file in a text editor, each alone on
// a small export (German, all kinds, "Existing and empty items"), imported with "Add and
// replace items" into the same database: every table, read through plain SQLite after the
// commit, ends as the translator meant, and lines that belong to no record are named.

#include "formats_fixture.h"

#include <functional>

namespace {

using formatstest::FormatsTest;

class AsciiHandEdit : public FormatsTest {
protected:
    // Builds a small database of two forms, five screen texts and two info records in English and
    // German, then exports German once. The export must succeed and raise no message, and every
    // case edits that one exported text.
    void SetUp() override
    {
        FormatsTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        work.AddForm("Print", {{"English", "Print"}, {"German", "Druckfenster"}});
        work.AddItem("Main", "Open", {{"English", "Open"}, {"German", "Geöffnet"}});
        work.AddItem("Main", "Print", {{"English", "Print"}, {"German", "Druck"}});
        work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Sichern"}});
        work.AddItem("Print", "Copies", {{"English", "Copies"}, {"German", "Kopien"}});
        work.AddItem("Print", "Pages", {{"English", "Pages"}, {"German", "Seiten"}});
        work.AddInfo("Help1", {{"English", "Help one"}, {"EnglishInfo", "First help."}, {"German", "Hilfe eins"},
                               {"GermanInfo", "Erste Hilfe."}});
        work.AddInfo("Help2", {{"English", "Help two"}, {"EnglishInfo", "Second\r\nhelp."}, {"German", "Hilfe zwei"},
                               {"GermanInfo", "Zweite Hilfe."}});
        // The bytes are taken before the workspace is opened, so Restore writes back the database
        // exactly as the Add calls left it.
        pristine = Bytes(work.Path());
        OpenWork();
        const auto choice = Choice("export.txt", "German");
        EXPECT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
        // The export is read back as UTF-8 so that letters such as ö and ß match the literals in
        // the cases below.
        exported = QString::fromUtf8(Bytes(choice.FilePath));
        EXPECT_TRUE(exchangeHost.Messages().empty());
        // Closing here leaves no transaction open, so each case starts from the file on disk.
        Close();
    }

    // Rolls back first, so anything an import wrote but did not commit is thrown away before the
    // database handle is released. After a CommitTrans nothing is pending and only the reset
    // happens.
    void Close()
    {
        auto& workspace = platform::dao::Workspace::Default();
        if (workspace.InTransaction())
            workspace.Rollback();
        core::g.WorkItemDb.reset();
    }

    // The database as made, and the file's text in the export's line numbers.
    void Restore() { Write(work.Path(), pristine); }
    static long long LineOf(const QString& text, const QString& line)
    {
        const qsizetype at = text.indexOf("\r\n" + line + "\r\n");
        return at < 0 ? -1 : text.left(at + 2).count(QStringLiteral("\r\n")) + 1;
    }

    QByteArray pristine;
    QString exported;
};

// Replaces the one place of `from` in the file by `to`.
std::function<QString(QString)> Replace(const QString& from, const QString& to)
{
    // The pattern must occur exactly once, so a case whose text is absent or repeated in the
    // export fails loudly instead of editing nothing or too much.
    return [from, to](QString text) {
        EXPECT_EQ(text.count(from), 1) << from.toStdString();
        return text.replace(from, to);
    };
}

// Cuts `block` out and puts it in after `after` (after the end of the file when empty).
std::function<QString(QString)> Move(const QString& block, const QString& after)
{
    // The block is removed before `after` is looked up, so a copy of `after` inside the block does
    // not count. The block then goes in directly behind the single match of `after`.
    return [block, after](QString text) {
        EXPECT_EQ(text.count(block), 1) << block.toStdString();
        text.remove(block);
        if (after.isEmpty())
            return text + block;
        EXPECT_EQ(text.count(after), 1) << after.toStdString();
        return text.replace(after, after + block);
    };
}

// For each edit, the tables the translator meant are built by running plain SQL on the restored
// database. The edited file is then imported into a second restored copy and committed, and the
// two sets of rows must be equal.
TEST_F(AsciiHandEdit, EveryEditEndsAsTheTranslatorMeant)
{
    // When unplacedAt is left empty, the import must show only the overwrite question. Otherwise
    // it must also warn about unplaced lines.
    struct Case {
        const char* edit;
        std::function<QString(QString)> apply;
        QStringList changes;    // the statements that give the tables as meant
        QString unplacedAt;     // the first line that belongs to no record, named by its number
        int unplaced;           // how many lines from there on

        Case(const char* e, std::function<QString(QString)> a, QStringList c, QString at = {}, int n = 1)
            : edit(e), apply(std::move(a)), changes(std::move(c)), unplacedAt(std::move(at)), unplaced(n)
        {
        }
    };
    // %1 takes the reference and %2 the German text; a single arg call with two strings fills both
    // places.
    const QString itemText = "update ItemTable set German = '%2' where Reference = '%1'";
    const auto item = [&](const char* reference, const char* text) {
        return itemText.arg(QLatin1String(reference), QString::fromUtf8(text));
    };
    // An empty change list means the tables must end exactly as exported. So deleting, moving or
    // reformatting a record changes no row, and only the text edits become updates or inserts.
    const Case cases[] = {
        {"a text changed", Replace("\r\nGeöffnet\r\n", "\r\nOffen\r\n"), {item("Open", "Offen")}},
        {"a record deleted", Replace("~~~Print\r\nDruck\r\n\r\n", ""), {}},
        {"a record added", Replace("~~~Save\r\nSichern\r\n\r\n", "~~~Save\r\nSichern\r\n\r\n~~~Close\r\nSchließen\r\n\r\n"),
         {"insert into ItemTable (Forms, Reference, German) values ('Main', 'Close', 'Schließen')"}},
        {"an info text made two lines", Replace(">>>Erste Hilfe.<<<", ">>>Erste\r\nHilfe.<<<"),
         {"update InfoTable set GermanInfo = 'Erste' || char(13, 10) || 'Hilfe.' where Reference = 'Help1'"}},
        {"a form name changed", Replace("\r\nHauptfenster\r\n", "\r\nHaupt\r\n"),
         {"update FormTable set German = 'Haupt' where Forms = 'Main'"}},
        {"the empty line between two records deleted", Replace("Geöffnet\r\n\r\n~~~Print\r\nDruck", "Offen\r\n~~~Print\r\nDrucken"),
         {item("Open", "Offen"), item("Print", "Drucken")}},
        {"one of the two empty lines before a form's group deleted",
         Replace("Sichern\r\n\r\n\r\n~~[Print\r\n\r\n~~~Copies\r\nKopien", "Sichern\r\n\r\n~~[Print\r\n\r\n~~~Copies\r\nExemplare"),
         {item("Copies", "Exemplare")}},
        {"the empty line after an info text's <<< deleted",
         Replace("Erste Hilfe.<<<\r\n\r\n~~{Help2", "Erste Hilfe.<<<\r\n~~{Help2"),
         {}},
        {"the empty line after <<< deleted, the next title changed",
         [](QString text) {
             // The inner Replace runs first, and the outer one must still find its pattern exactly
             // once in the already edited text.
             return Replace("Hilfe zwei", "Hilfe 2")(Replace("Erste Hilfe.<<<\r\n\r\n~~{Help2", "Erste Hilfe.<<<\r\n~~{Help2")(text));
         },
         {"update InfoTable set German = 'Hilfe 2' where Reference = 'Help2'"}},
        {"an extra empty line after a text", Replace("\r\nGeöffnet\r\n\r\n", "\r\nOffen\r\n\r\n\r\n"), {item("Open", "Offen")}},
        {"an empty line between a marker line and its text", Replace("~~~Open\r\nGeöffnet", "~~~Open\r\n\r\nOffen"),
         {item("Open", "Offen")}},
        {"a line of blanks after a text", Replace("\r\nGeöffnet\r\n\r\n", "\r\nOffen\r\n   \r\n"), {item("Open", "Offen")}},
        {"a record moved inside its group", Move("~~~Open\r\nGeöffnet\r\n\r\n", "~~~Save\r\nSichern\r\n\r\n"), {}},
        {"a record moved and changed",
         [](QString text) { return Move("~~~Open\r\nOffen\r\n\r\n", "~~~Save\r\nSichern\r\n\r\n")(Replace("Geöffnet", "Offen")(text)); },
         {item("Open", "Offen")}},
        {"a form-name record moved into a group", Move("~~(Print\r\nDruckfenster\r\n\r\n", "~~~Open\r\nGeöffnet\r\n\r\n"), {}},
        {"a form's group moved to the end of the file",
         [](QString text) {
             // The text is changed before the move because Move looks for the group block with
             // "Exemplare" already in it.
             return Move("\r\n~~[Print\r\n\r\n~~~Copies\r\nExemplare\r\n\r\n~~~Pages\r\nSeiten\r\n\r\n", QString())(
                 Replace("Kopien", "Exemplare")(text));
         },
         {item("Copies", "Exemplare")}},
        {"an info record moved before the form names",
         Move("~~{Help1\r\n\r\n~~>First help.<~~\r\n\r\nHilfe eins\r\n\r\n>>>Erste Hilfe.<<<\r\n\r\n", "LANGUAGE= German\r\n\r\n\r\n"),
         {}},
        {"trailing blanks after <<<", Replace(">>>Erste Hilfe.<<<", ">>>Erste Hilfe!<<<   "),
         {"update InfoTable set GermanInfo = 'Erste Hilfe!' where Reference = 'Help1'"}},
        {"a marker in the middle of a line is text", Replace("\r\nSichern\r\n", "\r\nWeiter >>>\r\n"),
         {item("Save", "Weiter >>>")}},
        {"an info text's <<< lost before the next record", Replace("Erste Hilfe.<<<", "Erste Hilfe!"),
         {"update InfoTable set GermanInfo = 'Erste Hilfe!' where Reference = 'Help1'"}},
        {"a title made two lines", Replace("\r\nHilfe eins\r\n", "\r\nHilfe\r\neins\r\n"),
         {"update InfoTable set German = 'Hilfe' || char(13, 10) || 'eins' where Reference = 'Help1'"}},
        {"text after a group head, before its first screen text",
         Replace("~~[Main\r\n\r\n", "~~[Main\r\n\r\nVerirrt\r\n\r\n"), {}, "Verirrt"},
        {"a second >>> in an info record",
         Replace(">>>Erste Hilfe.<<<\r\n", ">>>Erste Hilfe.<<<\r\n>>>Noch mehr<<<\r\n"), {}, ">>>Noch mehr<<<"},
        {"a screen text moved before any group",
         [](QString text) { return Move("~~~Open\r\nOffen\r\n\r\n", "LANGUAGE= German\r\n\r\n\r\n")(Replace("Geöffnet", "Offen")(text)); },
         {}, "~~~Open", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // The tables as meant.
        Restore();
        // The changes run against the restored file itself, so meant holds the committed rows as
        // plain SQLite sees them.
        for (const QString& change : c.changes)
            work.Exec(change);
        const auto meant = work.AllRows();
        // The database is restored again so that the import starts from the state the export was
        // made from.
        Restore();

        const QString edited = c.apply(exported);
        const QString file = files.WriteFile("edited.txt", edited.toUtf8());
        OpenWork();
        // Option 3 both overwrites existing texts and adds new records, as
        // EachOptionFillsOverwritesOrAdds shows. The empty language is taken from the file's
        // LANGUAGE line.
        auto choice = Choice("edited.txt", QString(), 3);
        // German already exists, so the import asks whether to overwrite; answering yes lets the
        // rows be written.
        exchangeHost.Answer(true);
        // Messages already recorded are counted first, so only this import's messages are checked.
        const size_t seen = exchangeHost.Messages().size();
        exchange::Counts counts;
        ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());
        if (c.unplacedAt.isEmpty()) {
            EXPECT_EQ(exchangeHost.Messages().size(), seen + 1) << "the question only: " << exchangeHost.Messages().back().Prompt.toStdString();
        } else {
            // The import raises the question, then the warning about unplaced lines.
            ASSERT_EQ(exchangeHost.Messages().size(), seen + 2);
            const long long line = LineOf(edited, c.unplacedAt);
            const QString numbers = c.unplaced == 1 ? QString::number(line) : QStringLiteral("%1-%2").arg(line).arg(line + c.unplaced - 1);
            EXPECT_EQ(exchangeHost.Messages().back().Prompt,
                      "Lines that belong to no record were not imported: " + numbers + "\r\n" + file);
            EXPECT_EQ(exchangeHost.Messages().back().Notice, exchange::Notice::Warning);
        }
        // The import leaves its rows in the open transaction; committing before Close keeps them,
        // since Close rolls back whatever is still pending.
        platform::dao::Workspace::Default().CommitTrans();
        Close();
        EXPECT_EQ(work.AllRows(), meant);
    }
}

} // namespace
