// Recognising an import file, splitting a CSV line, and reading a CSV text file.

#include "formats_fixture.h"

namespace {

using formatstest::FormatsTest;

class Recognition : public FormatsTest {};

TEST_F(Recognition, ByTheFirstLineThatNamesTheProductAndAFormat)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* format;
        const char* language; // "-" when the caller's value stays
    };
    const Case cases[] = {
        {"ascii", "ZAV MOVRA 2000 ITEMS ASCII File Version  3.6 0201\r\n\r\nLANGUAGE= German\r\n", "ASCII", "German"},
        {"language kept as it stands", "MOVRA ITEMS ASCII\r\nLANGUAGE= Ger man \r\n", "ASCII", "Ger man "},
        {"no blank after =", "MOVRA ITEMS ASCII\r\nLANGUAGE=German\r\n", "ASCII", "erman"},
        {"ascii without language line", "ZAV MOVRA 2000 ITEMS ASCII\r\n", "ASCII", "-"},
        {"language line before the header", "LANGUAGE= French\r\nx\r\nMOVRA ITEMS ASCII\r\n", "ASCII", "French"},
        {"lower case", "zav movra 2000 items ascii\r\nLANGUAGE= German\r\n", "UNKNOWN", "-"},
        {"first line deleted", "\r\nPlease use the following rules:\r\nLANGUAGE= German\r\n", "UNKNOWN", "-"},
        {"empty", "", "UNKNOWN", "-"},
        {"text", "ZAV MOVRA ITEMS TEXT Format 3.2\r\n\r\nFORM; REFERENCE; English; German\r\n", "TEXT", "German"},
        {"text, more columns", "ZAV MOVRA ITEMS TEXT Format 3.2\r\nFORM; REFERENCE; English; German; Extra;\r\n", "TEXT",
         "Extra"},
        {"text without its column line", "ZAV MOVRA ITEMS TEXT Format 3.2\r\n", "TEXT", "-"},
        {"form", "ZAV MOVRA ITEMS FORM Format 3.2\r\nREFERENCE; English; German\r\n", "FORM", "-"},
        {"info", "ZAV MOVRA ITEMS INFO Format 3.2\r\n", "INFO", "-"},
        {"further down the file", "first\r\nsecond\r\nsomething MOVRA ITEMS FORM\r\n", "FORM", "-"},
        {"the first passing line decides", "MOVRA ITEMS INFO\r\nMOVRA ITEMS ASCII\r\nLANGUAGE= German\r\n", "INFO", "-"},
        {"a lone LF belongs to the line", "MOVRA\nITEMS ASCII\r\nLANGUAGE= German\r\n", "ASCII", "German"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = files.WriteFile(QStringLiteral("f.txt"), c.content);
        QString language = QStringLiteral("-");
        EXPECT_EQ(exchange::CheckFormat(file, language, exchangeHost), QString::fromLatin1(c.format));
        EXPECT_EQ(language, QString::fromUtf8(c.language));
    }
}

TEST_F(Recognition, AMissingFileGivesTheEmptyTextAndKeepsThePointer)
{
    QString language = QStringLiteral("kept");
    EXPECT_EQ(exchange::CheckFormat(files.FilePath("none.txt"), language, exchangeHost), QString());
    EXPECT_EQ(language, "kept");
    EXPECT_FALSE(exchangeHost.Busy());
}

TEST_F(Recognition, TheFilesThisSystemWrites)
{
    const QString data = QStringLiteral(ZAV_TEST_DATA_DIR) + u'/';
    struct Case {
        const char* file;
        const char* format;
        const char* language;
    };
    for (const Case& c : {Case{"export_ascii.txt", "ASCII", "German"}, Case{"export_text.csv", "TEXT", "German"},
                          Case{"export_form.csv", "FORM", "-"}, Case{"export_info.csv", "INFO", "-"}}) {
        SCOPED_TRACE(c.file);
        QString language = QStringLiteral("-");
        EXPECT_EQ(exchange::CheckFormat(data + QString::fromLatin1(c.file), language, exchangeHost),
                  QString::fromLatin1(c.format));
        EXPECT_EQ(language, QString::fromLatin1(c.language));
    }
    // Without its first line the items file still names the product, but no format.
    QByteArray items = Bytes(data + "export_ascii.txt");
    items.remove(0, items.indexOf("\r\n") + 2);
    QString language = QStringLiteral("-");
    EXPECT_EQ(exchange::CheckFormat(files.WriteFile("cut.txt", items), language, exchangeHost), "UNKNOWN");
    EXPECT_EQ(language, "-");
}

TEST(SplitLine, FieldsAtUnprotectedSemicolons)
{
    struct Case {
        QString line;
        QStringList fields;
    };
    const Case cases[] = {
        {"", {""}},
        {"    ", {""}},
        {"a", {"a"}},
        {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b", {"a", "b"}},
        {";", {""}},
        {"; ;", {"", ""}},
        {"  x ;  y  ; ", {"x", "y"}},
        {"a;\"x;y\";", {"a", "x;y"}},
        {"\"a\"\"b\";c", {"ab", "c"}},          // a doubled quote is no escape
        {"\" padded \";x", {"padded", "x"}},    // blanks inside the quotes go with the field's
        {"a\"b;c", {"ab", "c"}},                // a quote without a partner goes alone
        {"\"\"", {""}},
        {"FORM; REFERENCE; English; German", {"FORM", "REFERENCE", "English", "German"}},
        {"Main;Lines;\"Two\r\nlines\"; \"Zwei\";", {"Main", "Lines", "Two\r\nlines", "Zwei"}},
        {QStringLiteral("a\x07" "b;c"), {"a;b", "c"}}, // the protection character comes out as ";"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(exchange::SplitLine(c.line), c.fields);
    }
}

class CsvReading : public FormatsTest {};

TEST_F(CsvReading, FromTheColumnLineToTheFirstLineOfAnotherWidth)
{
    const QString file = files.WriteFile(QStringLiteral("t.csv"),
                                         "ZAV MOVRA ITEMS TEXT Format 3.2\r\n\r\n"
                                         "FORM; REFERENCE; English; German\r\n"
                                         "Main;Save;Save;Sichern;\r\n"
                                         "Main;Lines;\"Two\r\n"
                                         "lines\"; Zwei;\r\n"
                                         "Main;Quit;Quit;Ende;\r\n");
    const auto table = exchange::ImportCSV(file, exchangeHost);
    // The text with a carriage return splits its row; the reading stops at its first line.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (QStringList{"FORM", "REFERENCE", "English", "German"}));
    EXPECT_EQ(table[1], (QStringList{"Main", "Save", "Save", "Sichern"}));
}

TEST_F(CsvReading, AFileTheExportWroteStopsAtItsFirstTextWithALineBreak)
{
    const auto table = exchange::ImportCSV(QStringLiteral(ZAV_TEST_DATA_DIR "/export_text.csv"), exchangeHost);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], (QStringList{"FORM", "REFERENCE", "English", "German"}));
    EXPECT_EQ(table[2], (QStringList{"Main", "Close", "Close <<<", ">>> Schließen <<<"}));
}

TEST_F(CsvReading, ALanguageWhoseColumnsHoldOtherDataIsRefusedWithAMessage)
{
    OpenWork();
    const QString file = files.WriteFile("t.csv", "ZAV MOVRA ITEMS TEXT Format 3.2\r\n\r\n"
                                                  "FORM; REFERENCE; English; Forms\r\n"
                                                  "Main;Save;Save;Sichern;\r\n");
    EXPECT_TRUE(exchange::ImportCSV(file, exchangeHost).empty());
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains("Forms"));
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(file));
}

TEST_F(CsvReading, AFileWhoseLinesEndInLineFeedsAloneIsRecognisedAndReadLikeTheWrittenOne)
{
    const QString file = files.WriteFile(QStringLiteral("t.csv"),
                                         "ZAV MOVRA ITEMS TEXT Format 3.2\n\n"
                                         "*** DO NOT EDIT THE HEADLINES AND THE COLUMNS FORM AND REFERENCE ***\n\n"
                                         "FORM; REFERENCE; English; German\n"
                                         "Main;Save;Save;Sichern;\n"
                                         "Main;Quit;Quit;Ende;\n");
    QString language = QStringLiteral("kept");
    EXPECT_EQ(exchange::CheckFormat(file, language, exchangeHost), "TEXT");
    EXPECT_EQ(language, "German");
    const auto table = exchange::ImportCSV(file, exchangeHost);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1], (QStringList{"Main", "Save", "Save", "Sichern"}));
    EXPECT_EQ(table[2], (QStringList{"Main", "Quit", "Quit", "Ende"}));
}

TEST_F(CsvReading, HeaderOnlyMissingAndHeaderless)
{
    EXPECT_EQ(exchange::ImportCSV(files.WriteFile("h.csv", "x\r\nFORM; REFERENCE; English; German"), exchangeHost).size(),
              1u);
    // Nothing read: the user is told, naming the file.
    for (const char* name : {"n.csv", "e.csv"}) {
        const QString file = files.WriteFile(name, QByteArray(name) == "n.csv" ? "ZAV MOVRA ITEMS TEXT Format 3.2\r\n" : "");
        const size_t seen = exchangeHost.Messages().size();
            EXPECT_TRUE(exchange::ImportCSV(file, exchangeHost).empty());
        ASSERT_EQ(exchangeHost.Messages().size(), seen + 1);
        EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains(file));
    }
    EXPECT_TRUE(exchange::ImportCSV(files.FilePath("missing.csv"), exchangeHost).empty());
    EXPECT_FALSE(exchangeHost.Busy());
}

} // namespace
