// The four exports of one small database that holds every awkward text, byte for byte
// against the expected files in tests/data, and the ASCII file read back unchanged.
//
// ZAV_UPDATE_GOLDEN=1 writes the expected files afresh (review them before committing).

#include "formats_fixture.h"

#include <QDir>

#include <algorithm>

namespace {

using formatstest::FormatsTest;

const QString Null; // a null QVariant in the fixture's maps

class GoldenFiles : public FormatsTest {
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        // Keys out of order on purpose: the files follow the database's order.
        work.AddForm("Zebra", {{"English", "Zebra\nstripes"}, {"German", "  Leerzeichen  "}});
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster; \"Start\""}});
        work.AddForm("Options", {{"English", "Options"}, {"German", "Optionen,\r\nzweite Zeile"}});
        work.AddForm("Search", {{"English", "Search ~~( >>>"}});
        work.AddItem("Main", "Cancel", {{"English", "Cancel"}, {"German", "Abbrechen"}});
        work.AddItem("Main", "Close", {{"English", "Close <<<"}, {"German", ">>> Schließen <<<"}});
        work.AddItem("Main", "Dot", {{"English", "."}, {"German", "Punkt"}});
        work.AddItem("Main", "Empty", {{"English", ""}, {"German", "Leer"}});
        work.AddItem("Main", "Lines", {{"English", "Two\r\nlines"}, {"German", "Zwei\r\nZeilen"}});
        work.AddItem("Main", "Tilde", {{"English", "~"}, {"German", "~"}});
        work.AddItem("Options", "Quote", {{"English", "Say \"hi\", ok; yes"}});
        work.AddItem("Options", "Blank", {{"English", " padded "}, {"German", ""}});
        work.AddItem("Options", "", {{"English", "No key"}, {"German", "Ohne Schlüssel"}});
        work.AddItem("Search", "Find", {{"English", "Find"}, {"German", "Suchen ~~~ nicht ~~{"}});
        work.AddItem("Search", "Next", {{"English", "Next;"}, {"German", " Weiter "}});
        work.AddInfo("Intro", {{"English", "Introduction"},
                               {"EnglishInfo", "Line one\r\nLine two"},
                               {"German", "Einführung"},
                               {"GermanInfo", "Zeile eins\r\n\r\nZeile drei"}});
        work.AddInfo("Markers", {{"English", "Markers"},
                                 {"EnglishInfo", "Use <<< and >>> ~~{ here"},
                                 {"German", "~"},
                                 {"GermanInfo", ">>> innen <<<"}});
        work.AddInfo("Empty", {{"English", "Nothing"}});
        work.AddInfo("Quote", {{"English", "Quote \"q\"; x"}, {"EnglishInfo", "a,b"}, {"German", "Zitat €"}});
        OpenWork();
    }

    void ExpectGolden(const QString& written, const QString& name)
    {
        const QString expected = QStringLiteral(ZAV_TEST_DATA_DIR) + u'/' + name;
        if (qEnvironmentVariableIsSet("ZAV_UPDATE_GOLDEN")) {
            QFile::remove(expected);
            ASSERT_TRUE(QFile::copy(written, expected));
        }
        const QByteArray want = Bytes(expected);
        ASSERT_FALSE(want.isEmpty()) << expected.toStdString();
        EXPECT_EQ(Bytes(written).toStdString(), want.toStdString()) << name.toStdString();
    }

    // Every row of the three text tables with all their columns, in a fixed order.
    QStringList Snapshot()
    {
        QStringList rows;
        for (const char* table : {"FormTable", "ItemTable", "InfoTable"}) {
            auto rs = Work().OpenRecordset(QString::fromLatin1(table));
            if (rs->Bof())
                continue;
            rs->MoveFirst();
            while (!rs->Eof()) {
                QString row = QString::fromLatin1(table);
                for (const QString& column : rs->FieldNames()) {
                    const QVariant value = rs->Value(column);
                    row += u'|' + column + u'=' + (value.isNull() ? QStringLiteral("<null>") : value.toString());
                }
                rows << row;
                rs->MoveNext();
            }
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(GoldenFiles, AsciiItemsFile)
{
    const auto choice = Choice("items.txt", "German");
    ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
    ExpectGolden(choice.FilePath, "export_ascii.txt");
}

TEST_F(GoldenFiles, CsvFormats)
{
    const auto choice = Choice("unused", "German");
    struct Case {
        exchange::Outcome (*writer)(int&, const QString&, const exchange::ExchangeChoice&, exchange::Progress&,
                                    exchange::ExchangeHost&);
        const char* name;
        int rows;
    };
    // Screen texts without a reference, or whose source is empty or ".", are left out.
    for (const Case& c : {Case{exchange::ExportCSV, "export_text.csv", 8}, Case{exchange::ExportCSVForm, "export_form.csv", 4},
                          Case{exchange::ExportCSVInfo, "export_info.csv", 4}}) {
        SCOPED_TRACE(c.name);
        const QString file = files.FilePath(QString::fromLatin1(c.name));
        int count = -1;
        ASSERT_TRUE(c.writer(count, file, choice, progress, exchangeHost).Ok());
        EXPECT_EQ(count, c.rows);
        ExpectGolden(file, QString::fromLatin1(c.name));
    }
}

TEST_F(GoldenFiles, TheAsciiFileReadsBackWithoutAnyChange)
{
    auto choice = Choice("items.txt", "German");
    ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
    const QStringList before = Snapshot();

    exchangeHost.Answer(true); // the language exists: overwrite
    choice.Option = 3;         // add and replace items
    exchange::Counts counts;
    ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());

    EXPECT_EQ(Snapshot(), before);
    // Every non-empty German text was stored again over itself, but the two records left out
    // of the file: a text "~" would come back empty.
    EXPECT_EQ(counts.Forms, 3);
    EXPECT_EQ(counts.Items, 8); // all but the empty ones and "~"
    EXPECT_EQ(counts.Infos, 2);
    ASSERT_EQ(exchangeHost.Messages().size(), 2u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(": 2\r\n~~[Main ~~~Tilde\r\n~~{Markers\r\n"))
        << exchangeHost.Messages()[0].Prompt.toStdString();
}

} // namespace
