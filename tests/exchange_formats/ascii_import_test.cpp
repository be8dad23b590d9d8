// The ASCII items file reader: the header and language rules, the two questions, the three
// ways of storing, the info records, the files written by the export and files edited by
// hand, and what becomes of failures.

#include "formats_fixture.h"

#include <QDir>
#include <QElapsedTimer>

#include <sqlite3.h>

namespace {

using formatstest::FormatsTest;

// Every file written here starts with this header line, an empty line and a "rules" line. The
// reader refuses files whose header differs, even only in case.
const QString Head = QStringLiteral("ZAV MOVRA 2000 ITEMS ASCII File Version  3.6 0201\r\n\r\nrules\r\n");

class AsciiImport : public FormatsTest {
protected:
    // An items file for the language with this body after its two empty head lines.
    QString File(const QStringList& body, const QString& language = QStringLiteral("German"))
    {
        // The LANGUAGE line is followed by two empty lines, and each body line ends in CR LF. The
        // text is written as UTF-8, and the file's path is returned.
        QString text = Head + "LANGUAGE= " + language + "\r\n\r\n\r\n";
        for (const QString& line : body)
            text += line + "\r\n";
        return files.WriteFile(QStringLiteral("items.txt"), text.toUtf8());
    }

    // Imports the file with the option and all kinds ticked, answering OK to the question.
    exchange::Counts Import(const QString& file, int option = 3, bool ok = true)
    {
        // The answer is queued before the import, because the overwrite or add question comes
        // during it.
        exchangeHost.Answer(ok);
        choice = Choice(QStringLiteral("items.txt"), QString(), option);
        // The path from Choice is replaced, so any file written by the test can be imported under
        // this fixture's choice.
        choice.FilePath = file;
        exchange::Counts counts;
        outcome = exchange::Import(counts, choice, progress, exchangeHost);
        return counts;
    }

    // Throws the import away and begins afresh, as No at closing does.
    static void Discard()
    {
        // The import writes into the open transaction, so rolling back undoes it. A new
        // transaction is begun for the next import to write into.
        platform::dao::Workspace::Default().Rollback();
        platform::dao::Workspace::Default().BeginTrans();
    }

    // Each helper reads one column of one row through Seen; the tests compare the result with
    // "<null>" and "<no row>" for a null value or an absent row.
    QString Item(const QString& form, const QString& reference, const QString& language = QStringLiteral("German"))
    {
        return Seen("select * from ItemTable where Forms = " + core::QuoteText(form) +
                        " and Reference = " + core::QuoteText(reference),
                    language);
    }
    QString Form(const QString& form)
    {
        return Seen("select * from FormTable where Forms = " + core::QuoteText(form), QStringLiteral("German"));
    }
    QString Info(const QString& reference, const QString& column = QStringLiteral("German"))
    {
        return Seen("select * from InfoTable where Reference = " + core::QuoteText(reference), column);
    }

    exchange::ExchangeChoice choice;
    exchange::Outcome outcome;
};

TEST_F(AsciiImport, WithoutTheHeaderOrTheLanguageLineNothingIsReadAndTheUserIsTold)
{
    // The four files are: no header, a different header, the right header in lower case, and an
    // empty file. None may import anything or change the choice's language, and each must give one
    // message that names the file.
    OpenWork();
    for (const QByteArray& content : {QByteArray("LANGUAGE= German\r\n~~[Main\r\n~~~Save\r\nSichern\r\n"),
                                      QByteArray("ZAV MOVRA ITEMS ASCII\r\n~~[Main\r\n~~~Save\r\nSichern\r\n"),
                                      QByteArray("zav movra 2000 items ascii\r\nLANGUAGE= German\r\n"), QByteArray()}) {
        SCOPED_TRACE(content.toStdString());
        exchange::ExchangeChoice c = Choice("items.txt", "kept", 3);
        files.WriteFile("items.txt", content);
        const size_t seen = exchangeHost.Messages().size();
        exchange::Counts counts;
        EXPECT_TRUE(exchange::Import(counts, c, progress, exchangeHost).Failed);
        EXPECT_EQ(c.Language, "kept");
        EXPECT_EQ(counts.Items + counts.Forms + counts.Infos, 0);
        ASSERT_EQ(exchangeHost.Messages().size(), seen + 1);
        EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains("nothing was imported"));
        EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains(c.FilePath));
    }
    EXPECT_EQ(SeenCount("ItemTable"), 0);
    EXPECT_FALSE(exchangeHost.Busy());
}

// Line ends given as LF alone must give the same rows as the CR LF file, including the empty lines
// inside the info text.
TEST_F(AsciiImport, AFileWhoseLinesEndInLineFeedsAloneIsReadLikeTheWrittenOne)
{
    work.AddItem("Main", "Save", {{"German", "alt"}});
    OpenWork();
    const QStringList body{"~~(Main", "Haupt", "", "", "~~[Main", "", "~~~Save", "Sichern", "", "~~{Save", "",
                           "~~>Saves.<~~", "", "Titel", "", ">>>Zeile eins", "", "Zeile drei<<<", ""};
    // crlf is the path File returned; that same file is then overwritten with LF-only bytes, so
    // both CheckFormat and Import read the LF version.
    const QString crlf = File(body);
    QByteArray lf = Bytes(crlf);
    lf.replace("\r\n", "\n");
    files.WriteFile("items.txt", lf);
    QString language = QStringLiteral("kept");
    // CheckFormat recognises the format and takes the language from the file, replacing "kept".
    EXPECT_EQ(exchange::CheckFormat(crlf, language, exchangeHost), "ASCII");
    EXPECT_EQ(language, "German");
    const exchange::Counts counts = Import(crlf);
    EXPECT_TRUE(outcome.Ok());
    EXPECT_EQ(choice.Language, "German");
    EXPECT_EQ(counts.Forms, 1);
    EXPECT_EQ(counts.Items, 1);
    EXPECT_EQ(counts.Infos, 1);
    EXPECT_EQ(Form("Main"), "Haupt");
    EXPECT_EQ(Item("Main", "Save"), "Sichern");
    EXPECT_EQ(Info("Save"), "Titel");
    // The info text's line breaks come back as the export writes them.
    EXPECT_EQ(Info("Save", "GermanInfo"), "Zeile eins\r\n\r\nZeile drei");
}

TEST_F(AsciiImport, ALineThatBeginsWithARecordMarkerAlwaysStartsARecord)
{
    work.AddItem("Main", "A", {{"German", "alt"}});
    work.AddItem("Main", "B", {{"German", "alt"}});
    work.AddForm("Main", {{"German", "alt"}});
    OpenWork();
    // B's "text" begins with markers: they are records of their own, without texts; the info
    // record lost its English line in an editor; "~~(Main" is followed at once by a screen text.
    const QString file = File({"", "~~[Main", "", "~~~A", "Zeile eins", "Zeile zwei", "", "~~~B", "~~~x", "~~(y", "",
                               "~~{I", "", "Titel", "", ">>>Info<<<", "", "~~(Main", "~~~z", ""});
    const exchange::Counts counts = Import(file);
    EXPECT_TRUE(outcome.Ok());
    EXPECT_EQ(Item("Main", "A"), "Zeile eins\r\nZeile zwei");
    EXPECT_EQ(Item("Main", "B"), "alt");
    EXPECT_EQ(Info("I"), "Titel");
    EXPECT_EQ(Info("I", "GermanInfo"), "Info");
    EXPECT_EQ(Form("Main"), "alt");
    EXPECT_EQ(counts.Items, 1);
    EXPECT_EQ(counts.Infos, 1);
    EXPECT_EQ(counts.Forms, 0);
    // The markers that got no text add no rows: ItemTable still has only A and B.
    EXPECT_EQ(SeenCount("ItemTable"), 2);
    EXPECT_EQ(SeenCount("InfoTable"), 1);
    EXPECT_EQ(SeenCount("FormTable"), 1);
    EXPECT_EQ(exchangeHost.Messages().size(), 1u) << "only the question";
}

TEST_F(AsciiImport, AnExistingLanguageIsOverwrittenOnlyAfterOK)
{
    work.AddItem("Main", "Save", {{"German", "alt"}});
    OpenWork();
    const QString file = File({"", "~~[Main", "", "~~~Save", "neu", ""});
    // The first import is refused at the question, so nothing is written, yet the choice already
    // carries the file's language.
    auto counts = Import(file, 3, false);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    const auto& question = exchangeHost.Messages()[0];
    EXPECT_EQ(question.Prompt, "German exists. Dow you want to overwrite?");
    EXPECT_EQ(question.Title, "Language exists in the database.");
    EXPECT_TRUE(question.Question);
    EXPECT_TRUE(question.BusyBefore); // asked while the import shows the hourglass
    EXPECT_EQ(counts.Items, 0);
    EXPECT_EQ(Item("Main", "Save"), "alt");
    EXPECT_EQ(choice.Language, "German");

    // The same file imported again with OK overwrites the text.
    counts = Import(file);
    EXPECT_EQ(counts.Items, 1);
    EXPECT_EQ(Item("Main", "Save"), "neu");
}

TEST_F(AsciiImport, ANewLanguageIsAddedAndDeletedAgainWhenRefused)
{
    work.AddItem("Main", "Save", {{"German", "Sichern"}});
    OpenWork();
    // No blank after "=": the first letter is lost.
    files.WriteFile("items.txt", (Head + "LANGUAGE=XPolish\r\n\r\n\r\n\r\n~~[Main\r\n\r\n~~~Save\r\nZapisz\r\n\r\n").toUtf8());
    // On refusal, the newly added language is handed to the host to be deleted again, and no item
    // is counted.
    auto counts = Import(files.FilePath("items.txt"), 3, false);
    EXPECT_EQ(exchangeHost.Messages()[0].Prompt, "Polish does not exist. Dow you want to add it to the database?");
    EXPECT_EQ(exchangeHost.Messages()[0].Title, "Language exists in the database.");
    EXPECT_EQ(exchangeHost.deleted, QStringList{"Polish"});
    EXPECT_EQ(counts.Items, 0);

    // Nothing ticked: the language is still added and the question still asked.
    exchangeHost.deleted.clear();
    exchangeHost.Answer(true);
    exchange::ExchangeChoice c = Choice("items.txt", "", 3);
    c.FilePath = File({"", "~~[Main", "", "~~~Save", "Gem", ""}, "Danish");
    // With no kind ticked, the language is still created and the question still asked, but no
    // record is stored.
    c.Kinds = {false, false, false};
    EXPECT_TRUE(exchange::Import(counts, c, progress, exchangeHost).Ok());
    EXPECT_EQ(c.Language, "Danish");
    ASSERT_EQ(exchangeHost.Messages().size(), 2u);
    EXPECT_EQ(exchangeHost.Messages()[1].Prompt, "Danish does not exist. Dow you want to add it to the database?");
    EXPECT_TRUE(exchangeHost.deleted.isEmpty());
    EXPECT_EQ(counts.Items, 0);
    // The Danish column now exists, but Save has no Danish value because nothing was stored.
    EXPECT_EQ(Item("Main", "Save", "Danish"), "<null>");
    EXPECT_EQ(Seen("select * from LanguageTable where Languages = \"Danish\"", "Languages"), "Danish");
}

TEST_F(AsciiImport, AnEmptyLanguageNameIsRefusedWithAMessage)
{
    OpenWork();
    const QString file = File({""}, QString());
    exchange::ExchangeChoice c = Choice("items.txt", "kept", 3);
    c.FilePath = file;
    exchange::Counts counts;
    // Unlike a bad header, an empty name does change the choice's language, to empty, before the
    // import fails. No empty language row is created.
    EXPECT_TRUE(exchange::Import(counts, c, progress, exchangeHost).Failed);
    EXPECT_EQ(c.Language, "");
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains("LANGUAGE="));
    EXPECT_EQ(Seen("select * from LanguageTable where Languages = \"\"", "Languages"), "<no row>");
}

TEST_F(AsciiImport, ALanguageWhoseColumnsHoldOtherDataIsRefusedBeforeAnythingIsAskedOrWritten)
{
    work.AddForm("Main", {{"English", "Main window"}, {"German", "Haupt"}});
    work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Sichern"}});
    work.AddInfo("Save", {{"English", "Saving"}, {"German", "Sichern"}, {"GermanInfo", "Schreibt alles."}});
    OpenWork();
    const auto before = work.AllRows();
    // Key columns in any case, another language's info column, names the engine refuses.
    for (const char* language : {"Forms", "reference", "Languages", "GermanInfo", "Ger.man"}) {
        SCOPED_TRACE(language);
        const size_t seen = exchangeHost.Messages().size();
        const QString file = File({"", "~~(Main", "Neu", "", "", "~~[Main", "", "~~~Save", "Neu", "", "~~{Save", "",
                                   "~~>Saving<~~", "", "Neu", "", ">>>Neu<<<", ""},
                                  QString::fromUtf8(language));
        choice = Choice(QStringLiteral("items.txt"), QString(), 3);
        exchange::Counts counts;
        outcome = exchange::Import(counts, choice, progress, exchangeHost);
        EXPECT_TRUE(outcome.Failed);
        EXPECT_EQ(counts.Items + counts.Forms + counts.Infos, 0);
        // One message, no question: it names the language and the file.
        ASSERT_EQ(exchangeHost.Messages().size(), seen + 1);
        EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains(QString::fromUtf8(language)));
        EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains(file));
        EXPECT_EQ(exchangeHost.Messages()[seen].Notice, exchange::Notice::Warning);
        EXPECT_TRUE(exchangeHost.deleted.isEmpty());
        // Nothing went into the open transaction either.
        platform::dao::Workspace::Default().CommitTrans();
        EXPECT_EQ(work.AllRows(), before);
        platform::dao::Workspace::Default().BeginTrans();
    }
    EXPECT_FALSE(exchangeHost.Busy());
}

TEST_F(AsciiImport, EachOptionFillsOverwritesOrAdds)
{
    work.AddForm("Filled", {{"German", "alt"}});
    work.AddForm("Blank");
    work.AddItem("Main", "Filled", {{"German", "alt"}});
    work.AddItem("Main", "Blank");
    work.AddInfo("Filled", {{"German", "altT"}, {"GermanInfo", "altI"}});
    work.AddInfo("Half", {{"German", "altT"}});
    OpenWork();
    QStringList body;
    // Every kind gets the same three keys: an empty row, a filled row and one that does not exist.
    // The info records use Filled, Half and New, where Half has a title but no info text.
    for (const char* key : {"Blank", "Filled", "New"})
        body << QStringLiteral("~~(%1").arg(key) << "neu" << "";
    body << "" << "~~[Main" << "";
    for (const char* key : {"Blank", "Filled", "New"})
        body << QStringLiteral("~~~%1").arg(key) << "neu" << "";
    for (const char* key : {"Filled", "Half", "New"})
        body << QStringLiteral("~~{%1").arg(key) << "" << "~~>English<~~" << "" << "neuT" << "" << ">>>neuI<<<" << "";
    const QString file = File(body);

    struct Case {
        int option;
        int count;                       // of each kind
        QString blank, filled, added;    // form name and screen text of each row afterwards
        QString filledInfo[2], halfInfo[2], newInfo[2];
    };
    // Option 0 fills only empty columns: Blank gets neu, Filled keeps alt, New is not added, and
    // Half keeps its title but gets neuI. Option 1 overwrites existing rows (2 of each kind),
    // option 2 only adds missing ones (Blank stays null), and option 3 does both (3 of each).
    const Case cases[] = {
        {0, 1, "neu", "alt", "<no row>", {"altT", "altI"}, {"altT", "neuI"}, {"<no row>", "<no row>"}},
        {1, 2, "neu", "neu", "<no row>", {"neuT", "neuI"}, {"neuT", "neuI"}, {"<no row>", "<no row>"}},
        {2, 1, "<null>", "alt", "neu", {"altT", "altI"}, {"altT", "<null>"}, {"neuT", "neuI"}},
        {3, 3, "neu", "neu", "neu", {"neuT", "neuI"}, {"neuT", "neuI"}, {"neuT", "neuI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const exchange::Counts counts = Import(file, c.option);
        EXPECT_EQ(counts.Forms, c.count);
        EXPECT_EQ(counts.Items, c.count);
        EXPECT_EQ(counts.Infos, c.count);
        EXPECT_EQ(Form("Blank"), c.blank);
        EXPECT_EQ(Form("Filled"), c.filled);
        EXPECT_EQ(Form("New"), c.added);
        EXPECT_EQ(Item("Main", "Blank"), c.blank);
        EXPECT_EQ(Item("Main", "Filled"), c.filled);
        EXPECT_EQ(Item("Main", "New"), c.added);
        EXPECT_EQ(Info("Filled"), c.filledInfo[0]);
        EXPECT_EQ(Info("Filled", "GermanInfo"), c.filledInfo[1]);
        EXPECT_EQ(Info("Half"), c.halfInfo[0]);
        EXPECT_EQ(Info("Half", "GermanInfo"), c.halfInfo[1]);
        EXPECT_EQ(Info("New"), c.newInfo[0]);
        EXPECT_EQ(Info("New", "GermanInfo"), c.newInfo[1]);
        // Each option starts from the same data.
        Discard();
    }
    // No option chosen: nothing applies.
    EXPECT_EQ(Import(file, -1).Items, 0);
}

TEST_F(AsciiImport, InfoRecords)
{
    work.AddInfo("I", {{"German", "altT"}, {"GermanInfo", "altI"}});
    OpenWork();
    struct Case {
        const char* name;
        QStringList record; // after "~~{I"
        QString title, info;
    };
    // A kept old value shows the reader gave no value: a "~" title, an empty ">>><<<" text and any
    // English lines leave the row as it was. The by-hand cases have no empty lines between their
    // parts.
    const Case cases[] = {
        {"one line", {"", "~~>E<~~", "", "Titel", "", ">>>Eine Zeile<<<", ""}, "Titel", "Eine Zeile"},
        {"three lines with an empty one", {"", "~~>E<~~", "", "T", "", ">>>eins", "", "drei<<<", ""}, "T", "eins\r\n\r\ndrei"},
        {"only the markers", {"", "~~>E<~~", "", "Titel", "", ">>><<<", ""}, "Titel", "altI"},
        {"a ~ title", {"", "~~>E<~~", "", "~", "", ">>>Text<<<", ""}, "altT", "Text"},
        {"English on several lines", {"", "~~>E1", "E2", "E3<~~", "", "~", "", ">>>Text<<<", ""}, "altT", "Text"},
        // Edited by hand (no longer the export's shape): read by its markers.
        {"by hand: one line", {"~~>E<~~", "Titel", ">>>Eine Zeile<<<"}, "Titel", "Eine Zeile"},
        {"by hand: three lines", {"~~>E<~~", "T", ">>>eins", "", "drei<<<"}, "T", "eins\r\n\r\ndrei"},
        {"by hand: English never a title", {"~~>E1", "E2", "E3<~~", ">>>Text<<<"}, "altT", "Text"},
        {"by hand: ~ title", {"~~><~~", " ~ ", ">>>Text<<<"}, "altT", "Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Option 1 overwrites the existing record I, so every value the reader takes appears in
        // the row.
        const exchange::Counts counts = Import(File(QStringList{"~~{I"} + c.record), 1);
        EXPECT_EQ(counts.Infos, 1);
        EXPECT_EQ(Info("I"), c.title);
        EXPECT_EQ(Info("I", "GermanInfo"), c.info);
        Discard();
    }
}

TEST_F(AsciiImport, AnEmptyFormNameDoesNotTakeTheFirstScreenText)
{
    work.AddForm("Main", {{"German", "Haupt"}});
    OpenWork();
    // A "~" form name is given with the export's empty lines and without them. Either way the form
    // keeps "Haupt", and "Sichern" still goes to Save and not to the form.
    for (const QStringList& body : {QStringList{"~~(Main", "~", "", "", "~~[Main", "", "~~~Save", "Sichern", ""},
                                    QStringList{"~~(Main", "~", "~~[Main", "~~~Save", "Sichern", ""}}) {
        SCOPED_TRACE(body.join("|").toStdString());
        const exchange::Counts counts = Import(File(body));
        EXPECT_EQ(counts.Forms, 0);
        EXPECT_EQ(counts.Items, 1);
        EXPECT_EQ(Form("Main"), "Haupt");
        EXPECT_EQ(Item("Main", "Save"), "Sichern");
        Discard();
    }
}

TEST_F(AsciiImport, EveryLineUpToTheNextRecordBelongsToTheRecordsText)
{
    OpenWork();
    // As the export writes them: one value each, on several lines, marker strings included.
    auto counts = Import(File({"~~(Main", "Haupt", "fenster", "", "", "~~[Main", "", "~~~Save", "eins", "", "zwei ~~~ <<<", "",
                               "~~~Quit", ">>> Ende <<<", ""}));
    EXPECT_EQ(counts.Forms, 1);
    EXPECT_EQ(counts.Items, 2);
    EXPECT_EQ(counts.Infos, 0);
    EXPECT_EQ(Form("Main"), "Haupt\r\nfenster");
    EXPECT_EQ(Item("Main", "Save"), "eins\r\n\r\nzwei ~~~ <<<");
    EXPECT_EQ(Item("Main", "Quit"), ">>> Ende <<<");
    EXPECT_EQ(SeenCount("InfoTable"), 0);
    Discard();

    // Edited by hand without empty lines: a further line is a further line of the same text.
    counts = Import(File({"~~(Main", "Haupt", "Zweite", "~~[Main", "~~~Save", "eins", "zwei", ""}));
    EXPECT_EQ(counts.Forms, 1);
    EXPECT_EQ(counts.Items, 1);
    EXPECT_EQ(Form("Main"), "Haupt\r\nZweite");
    EXPECT_EQ(Item("Main", "Save"), "eins\r\nzwei");
    EXPECT_EQ(SeenCount("ItemTable"), 1);
}

TEST_F(AsciiImport, LineEndsInsideAValueComeBackAsTheExportWritesThem)
{
    OpenWork();
    // A CR alone ends a line; a LF alone belongs to the line in a file of CR LF lines.
    files.WriteFile("items.txt", (Head + "LANGUAGE= German\r\n\r\n\r\n\r\n~~[Main\r\n\r\n~~~Save\r\na\rb\nc\r\n\r\n").toUtf8());
    const exchange::Counts counts = Import(files.FilePath("items.txt"));
    EXPECT_EQ(counts.Items, 1);
    EXPECT_EQ(Item("Main", "Save"), "a\r\nb\nc");
    Discard();

    // Lines ended by CR alone, and a head of CR LF lines before a body of LF lines.
    const QByteArray body = "~~[Main\n\n~~~Save\nZeile eins\nZeile zwei\n\n~~{I\n\n~~>E<~~\n\nT\n\n>>>a\nb<<<\n\n";
    QByteArray crOnly = (Head + "LANGUAGE= German\r\n\r\n\r\n").toUtf8() + body;
    QByteArray mixed = crOnly;
    // CR LF is first turned into LF, so that the second replace gives one CR per line end and not
    // "\r\r".
    crOnly.replace("\r\n", "\n");
    crOnly.replace('\n', '\r');
    for (const QByteArray& bytes : {crOnly, mixed}) {
        SCOPED_TRACE(bytes.toStdString());
        files.WriteFile("items.txt", bytes);
        const size_t seen = exchangeHost.Messages().size();
        const exchange::Counts read = Import(files.FilePath("items.txt"));
        EXPECT_EQ(exchangeHost.Messages().size(), seen + 1) << "only the question: " << exchangeHost.Messages().back().Prompt.toStdString();
        EXPECT_EQ(read.Items, 1);
        EXPECT_EQ(read.Infos, 1);
        EXPECT_EQ(Item("Main", "Save"), "Zeile eins\r\nZeile zwei");
        EXPECT_EQ(Info("I", "GermanInfo"), "a\r\nb");
        Discard();
    }
}

TEST_F(AsciiImport, AFileCutShortAnywhereKeepsWhatWasReadAndSaysSo)
{
    OpenWork();
    const QString full = File({"~~(Main", "Haupt", "fenster", "", "", "~~[Main", "", "~~~Save", "eins", "zwei", "", "~~{I", "",
                               "~~>E<~~", "", "Titel", "", ">>>Info", "Text<<<", ""});
    const QByteArray bytes = Bytes(full);
    // sizeof counts the string's terminating zero, hence the -1; body is the offset just after the
    // language line's LF.
    const qsizetype body = bytes.indexOf("LANGUAGE= German\r\n") + qsizetype(sizeof "LANGUAGE= German\r\n") - 1;
    exchangeHost.AllowUnusedAnswers(); // files cut before their language line ask nothing
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        files.WriteFile("items.txt", bytes.left(cut));
        // full is the path of items.txt, which now holds the cut bytes.
        const exchange::Counts counts = Import(full);
        // Cut before the end of its language line, nothing could be read from it.
        EXPECT_EQ(outcome.Ok(), cut >= body - 1);
        // The full file holds one record of each kind, so no cut can store more than three.
        EXPECT_LE(counts.Items + counts.Forms + counts.Infos, 3);
        Discard();
    }
    // Cut inside a record, at a line end or in the middle of a line: the records before it are
    // stored, it is not, and the user is told.
    const QString path = files.FilePath("items.txt");
    const QString insideARecord = "The file ends inside a record, which was not imported:\r\n" + path;
    const QString insideALine = "The file ends in the middle of a line; the record it belongs to was not imported:\r\n" + path;
    struct Case {
        const char* cutBefore;
        int items, infos;
        QString told;
    };
    // Cutting before "zwei" ends the file at a line end inside Save's text, so Save is dropped.
    // Cutting before "Text<<<" keeps Save, whose text ended before the info record began.
    for (const Case& c : {Case{"Text<<<", 1, 0, insideARecord}, Case{"zwei", 0, 0, insideARecord},
                          Case{"wei\r\n", 0, 0, insideALine}, Case{"xt<<<", 1, 0, insideALine},
                          // "~~": maybe a marker line, maybe a line of the text before.
                          Case{"{I", 0, 0, insideALine}, Case{"I\r\n\r\n~~>", 1, 0, insideALine}}) {
        SCOPED_TRACE(c.cutBefore);
        files.WriteFile("items.txt", bytes.left(bytes.indexOf(c.cutBefore)));
        const size_t seen = exchangeHost.Messages().size();
        const exchange::Counts counts = Import(full);
        EXPECT_TRUE(outcome.Ok());
        EXPECT_EQ(counts.Forms, 1);
        EXPECT_EQ(counts.Items, c.items);
        EXPECT_EQ(counts.Infos, c.infos);
        EXPECT_EQ(Form("Main"), "Haupt\r\nfenster");
        EXPECT_EQ(Item("Main", "Save"), c.items ? QStringLiteral("eins\r\nzwei") : QStringLiteral("<no row>"));
        EXPECT_EQ(Info("I"), "<no row>");
        ASSERT_EQ(exchangeHost.Messages().size(), seen + 2); // the question, then what was cut
        EXPECT_EQ(exchangeHost.Messages()[seen + 1].Prompt, c.told);
        Discard();
    }
}

// Through the workspace the import's rows are visible, while work.Value reads the file on disk and
// still sees the old text and only one row.
TEST_F(AsciiImport, RowsGoIntoTheOpenTransactionAndSetDataChanged)
{
    work.AddItem("Main", "Save", {{"German", "alt"}});
    OpenWork();
    const exchange::Counts counts = Import(File({"", "~~[Main", "", "~~~Save", "neu", "", "~~~Quit", "Ende", ""}));
    EXPECT_EQ(counts.Items, 2);
    EXPECT_GT(exchangeHost.DataChangedNotes(), 0);
    EXPECT_EQ(Item("Main", "Save"), "neu");
    // Nothing committed: on disk the old text, and no new row.
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'Save'").toString(), "alt");
    EXPECT_EQ(work.Value("select count(*) from ItemTable").toInt(), 1);
    Discard();
    EXPECT_EQ(Item("Main", "Save"), "alt");
    EXPECT_EQ(Item("Main", "Quit"), "<no row>");
}

TEST_F(AsciiImport, ProgressCountsTheNonEmptyLines)
{
    OpenWork();
    const QString file = File({"", "~~[Main", "", "~~~Save", "neu", ""});
    Import(file);
    // The progress bar is shown once, starting at 0, and hidden once at the end without calling
    // DoEvents.
    EXPECT_EQ(progress.shown, QList<int>{0});
    // The head's two lines and the language line, then the body's three.
    EXPECT_EQ(progress.max[0], 6);
    EXPECT_EQ(progress.max[1], 6);
    EXPECT_EQ(progress.values[0], 2 + 6); // one step per line after the language line
    EXPECT_FALSE(progress.aboveMax);
    EXPECT_EQ(progress.doEvents, 0);
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_FALSE(exchangeHost.Busy());
}

TEST_F(AsciiImport, StoresThatFailAreCountedAndToldAndTheOthersStay)
{
    work.AddItem("Main", "Save", {{"German", "alt"}});
    work.AddItem("Main", "Quit", {{"German", "alt"}});
    // The trigger aborts any update that sets German to 'boom', so Quit's row fails while Save's
    // is written.
    work.Exec("create trigger refuse before update on ItemTable when new.German = 'boom' "
              "begin select raise(abort, 'refused by a trigger'); end");
    OpenWork();
    const exchange::Counts counts = Import(File({"", "~~[Main", "", "~~~Quit", "boom", "", "~~~Save", "neu", ""}));
    EXPECT_EQ(counts.Items, 1);
    // A failed row does not make the import fail; it is counted in Unstored and reported
    // afterwards in a Failure message that carries the engine's error text.
    EXPECT_EQ(outcome.Unstored, 1);
    EXPECT_TRUE(outcome.Ok());
    ASSERT_EQ(exchangeHost.Messages().size(), 2u);
    EXPECT_TRUE(exchangeHost.Messages()[1].Prompt.startsWith("Rows that could not be written to the database: 1"));
    EXPECT_TRUE(exchangeHost.Messages()[1].Prompt.contains("refused by a trigger"));
    EXPECT_EQ(exchangeHost.Messages()[1].Notice, exchange::Notice::Failure);
    EXPECT_TRUE(exchangeHost.Messages()[1].BusyBefore); // the hourglass came back after the question
    EXPECT_FALSE(exchangeHost.Busy());
    EXPECT_EQ(Item("Main", "Save"), "neu");
    EXPECT_EQ(Item("Main", "Quit"), "alt");
}

TEST_F(AsciiImport, RowsRefusedForALockHeldElsewhereAreCountedWithoutAWaitForEach)
{
    QStringList body{"", "~~[Main", ""};
    for (int i = 0; i < 10; ++i) {
        work.AddItem("Main", QString::number(i), {{"German", "alt"}});
        body << "~~~" + QString::number(i) << "neu" << "";
    }
    OpenWork();
    auto& workspace = platform::dao::Workspace::Default();
    const int previousTimeout = workspace.BusyTimeout();
    // With a 200 ms timeout, waiting once per row would take ten times 200 ms for the ten rows,
    // which exceeds the 1000 ms limit checked below.
    workspace.SetBusyTimeout(200); // the import reopens the database: it waits this long
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(work.Path()).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE makes the second connection hold the write lock for the whole import, so
    // every write is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer timer;
    timer.start();
    const exchange::Counts counts = Import(File(body));
    const qint64 elapsed = timer.elapsed();
    // The lock is released and the connection closed before the timeout is restored, so later
    // tests find the database free.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    workspace.SetBusyTimeout(previousTimeout);
    EXPECT_EQ(counts.Items, 0);
    EXPECT_EQ(outcome.Unstored, 10);
    EXPECT_LT(elapsed, 5 * 200); // at most one wait, not one per row
    ASSERT_EQ(exchangeHost.Messages().size(), 2u);
    EXPECT_TRUE(exchangeHost.Messages()[1].Prompt.startsWith("Rows that could not be written to the database: 10"));
}

TEST_F(AsciiImport, AFileThatCannotBeReadIsToldByName)
{
    OpenWork();
    exchange::ExchangeChoice c = Choice("folder.txt", "", 3);
    // A folder named like the file cannot be read as one, so the import fails with one message
    // that names the path.
    QDir(files.Path()).mkdir("folder.txt");
    exchange::Counts counts;
    EXPECT_TRUE(exchange::Import(counts, c, progress, exchangeHost).Failed);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(c.FilePath));
}

} // namespace
