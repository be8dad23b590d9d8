// The three CSV exports: cells and separators, which rows each option takes, the count first
// and no file when nothing is found, both progress bars, and failures.

#include "formats_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

using formatstest::FormatsTest;

using Writer = exchange::Outcome (*)(int&, const QString&, const exchange::ExchangeChoice&, exchange::Progress&,
                                     exchange::ExchangeHost&);

class CsvExport : public FormatsTest {
protected:
    // Writes with the writer and returns the lines after the head.
    QStringList Rows(Writer writer, int option = 2, int* count = nullptr)
    {
        const auto choice = Choice("out.csv", "German", option);
        int n = -1;
        EXPECT_TRUE(writer(n, choice.FilePath, choice, progress, exchangeHost).Ok());
        if (count)
            *count = n;
        return Lines(choice.FilePath).mid(5);
    }
};

TEST_F(CsvExport, CellsAreQuotedAndSeparatedByTheirFormatsRules)
{
    struct Case {
        QString text;
        QString asText, asForm, asInfo; // the cell with the separator after it
    };
    const Case cases[] = {
        {"plain", "plain;", "plain", "plain;"},
        {"a;b", "\"a;b\"; ", "\"a;b\"", "\"a;b\";"},
        {"a,b", "\"a,b\"; ", "\"a,b\"", "\"a,b\";"},
        {"say \"x\"", "\"say \"x\"\"; ", "\"say \"x\"\"", "\"say \"x\"\";"}, // inner quotes not doubled
        {"two\nlines", "\"two\nlines\"; ", "two\nlines", "\"two\nlines\";"},  // the form format does not quote a line feed
        {"cr\ronly", "cr\ronly;", "cr\ronly", "cr\ronly;"},
        {"", ";", "", ";"},
    };
    work.AddForm("Main");
    for (const Case& c : cases)
        work.AddForm("F" + QString::number(&c - cases), {{"English", "S"}, {"German", c.text}});
    for (const Case& c : cases)
        work.AddItem("Main", QString::number(&c - cases), {{"English", "S"}, {"German", c.text}});
    for (const Case& c : cases)
        work.AddInfo(QString::number(&c - cases), {{"English", "S"}, {"German", "T"}, {"GermanInfo", c.text}});
    OpenWork();

    auto file = [&](Writer writer, int rows) {
        const auto choice = Choice("out.csv", "German");
        int n = 0;
        EXPECT_TRUE(writer(n, choice.FilePath, choice, progress, exchangeHost).Ok());
        EXPECT_EQ(n, rows);
        return QString::fromUtf8(Bytes(choice.FilePath));
    };
    const int n = int(std::size(cases));
    const QString text = file(exchange::ExportCSV, n);
    const QString form = file(exchange::ExportCSVForm, n + 1);
    const QString info = file(exchange::ExportCSVInfo, n);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString key = QString::number(&c - cases);
        EXPECT_TRUE(text.contains("\r\nMain;" + key + ";S;" + c.asText + "\r\n"));
        EXPECT_TRUE(form.contains("\r\nF" + key + " ;S ;" + c.asForm + "\r\n"));
        EXPECT_TRUE(info.contains("\r\n" + key + ";S;T;;" + c.asInfo + "\r\n"));
    }
}

TEST_F(CsvExport, HeadsNameTheSourceLanguageOfTheMainWindowAndTheChosenOne)
{
    work.AddForm("Main", {{"French", "Principal"}, {"German", "Haupt"}});
    work.AddItem("Main", "Save", {{"French", "Enregistrer"}, {"German", "Sichern"}});
    work.AddInfo("Save", {{"French", "Enregistrer"}, {"German", "Sichern"}});
    OpenWork();
    exchangeHost.source = "French";
    const QString head = "\r\n\r\n*** DO NOT EDIT THE HEADLINES AND THE COLUMNS FORM AND REFERENCE ***\r\n\r\n";
    struct Case {
        Writer writer;
        QByteArray expected;
    };
    const Case cases[] = {
        {exchange::ExportCSV, "ZAV MOVRA ITEMS TEXT Format 3.2" + head.toUtf8() +
                                  "FORM; REFERENCE; French; German\r\nMain;Save;Enregistrer;Sichern;\r\n"},
        {exchange::ExportCSVForm,
         "ZAV MOVRA ITEMS FORM Format 3.2" + head.toUtf8() + "REFERENCE; French; German\r\nMain ;Principal ;Haupt\r\n"},
        {exchange::ExportCSVInfo, "ZAV MOVRA ITEMS INFO Format 3.2" + head.toUtf8() +
                                      "REFERENCE; French; German; French; German\r\nSave;Enregistrer;Sichern;;;\r\n"},
    };
    for (const Case& c : cases) {
        const auto choice = Choice("out.csv", "German");
        int count = 0;
        ASSERT_TRUE(c.writer(count, choice.FilePath, choice, progress, exchangeHost).Ok());
        EXPECT_EQ(count, 1);
        EXPECT_EQ(Bytes(choice.FilePath).toStdString(), c.expected.toStdString());
    }
}

TEST_F(CsvExport, EachOptionTakesItsRows)
{
    work.AddItem("Full", "Empty", {{"English", "e"}});
    work.AddItem("Full", "Full", {{"English", "f"}, {"German", "voll"}});
    work.AddItem("Full", "Dot", {{"English", "."}});
    work.AddItem("Full", "NoSource", {{"German", "x"}});
    work.AddItem("Full", "", {{"English", "no key"}});
    work.AddForm("Empty", {{"English", ""}});
    work.AddForm("Full", {{"German", "voll"}});
    work.AddInfo("None");
    work.AddInfo("TitleOnly", {{"German", "t"}});
    work.AddInfo("Both", {{"German", "t"}, {"GermanInfo", "i"}});
    OpenWork();
    struct Case {
        int option;
        QStringList text, form, info;
    };
    // Screen texts whose source is empty or "." or that have no reference are never written;
    // form names and info records are, whatever their source.
    const Case cases[] = {
        {0, {"Full;Empty;e;;"}, {"Empty ; ;"}, {"None;;;;;", "TitleOnly;;t;;;"}},
        {1, {"Full;Full;f;voll;"}, {"Full ; ;voll"}, {"Both;;t;;i;", "TitleOnly;;t;;;"}},
        {2, {"Full;Empty;e;;", "Full;Full;f;voll;"}, {"Empty ; ;", "Full ; ;voll"}, {"Both;;t;;i;", "None;;;;;", "TitleOnly;;t;;;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        int count = 0;
        EXPECT_EQ(Rows(exchange::ExportCSV, c.option, &count), c.text);
        EXPECT_EQ(count, c.text.size());
        EXPECT_EQ(Rows(exchange::ExportCSVForm, c.option), c.form);
        EXPECT_EQ(Rows(exchange::ExportCSVInfo, c.option), c.info);
    }
}

TEST_F(CsvExport, NothingFoundWritesNoFileAndLeavesAnOldOneAlone)
{
    work.AddItem("Main", "Save", {{"English", "Save"}});
    work.AddForm("Main", {{"English", "Main"}});
    work.AddInfo("Save", {{"English", "Save"}});
    OpenWork();
    for (Writer writer : {exchange::ExportCSV, exchange::ExportCSVForm, exchange::ExportCSVInfo}) {
        for (int option : {1, -1}) { // existing items of a language without any text; no option
            files.WriteFile("out.csv", "the old file");
            const auto choice = Choice("out.csv", "German", option);
            int count = -1;
            progress.hidden = 0;
            EXPECT_TRUE(writer(count, choice.FilePath, choice, progress, exchangeHost).Ok());
            EXPECT_EQ(count, 0);
            EXPECT_EQ(Bytes(choice.FilePath), "the old file");
            EXPECT_EQ(progress.hidden, 1);
        }
    }
    const auto choice = Choice("new.csv", "German", 1);
    int count = -1;
    EXPECT_TRUE(exchange::ExportCSV(count, choice.FilePath, choice, progress, exchangeHost).Ok());
    EXPECT_FALSE(QFileInfo::exists(choice.FilePath));
}

TEST_F(CsvExport, BothBarsCountWhatWasReadAndWhatWasFound)
{
    work.AddForm("A");
    work.AddForm("B");
    work.AddItem("A", "1", {{"English", "one"}});
    work.AddItem("A", "2", {{"English", "two"}, {"German", "zwei"}});
    work.AddItem("B", "3", {{"English", "three"}});
    work.AddItem("B", "", {{"English", "no key"}});
    OpenWork();
    int count = 0;
    Rows(exchange::ExportCSV, 0, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(progress.shown, QList<int>{-1});
    EXPECT_EQ(progress.max[0], 4); // the count of all rows
    EXPECT_EQ(progress.max[1], 4);
    EXPECT_EQ(progress.labels[0], (QStringList{"Read: 1 of 4", "Read: 2 of 4", "Read: 3 of 4"}));
    EXPECT_EQ(progress.labels[1], (QStringList{"Found: 1 of 4", "Found: 2 of 4"}));
    EXPECT_EQ(progress.value[0], 3);
    EXPECT_EQ(progress.value[1], 2);
    EXPECT_EQ(progress.doEvents, 4 + 2); // after every row and every form
    EXPECT_EQ(progress.hidden, 1);
}

TEST_F(CsvExport, FormKeysThatDifferOnlyInCaseGrowTheTable)
{
    // Each of the two forms matches the rows of both: the walk finds each row twice, more
    // than the count taken first. All of them are written.
    work.AddForm("Main");
    work.AddForm("MAIN");
    work.AddItem("Main", "Save", {{"English", "Save"}});
    work.AddItem("MAIN", "Quit", {{"English", "Quit"}});
    OpenWork();
    int count = 0;
    const QStringList rows = Rows(exchange::ExportCSV, 2, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(progress.max[0], 2);
    EXPECT_FALSE(progress.aboveMax);
    EXPECT_EQ(progress.label[0], "Read: 4 of 2");
}

TEST_F(CsvExport, AWindowClosedDuringTheWalkWritesNothing)
{
    for (int i = 0; i < 5; ++i)
        work.AddForm(QStringLiteral("F%1").arg(i), {{"English", "x"}});
    OpenWork();
    const auto choice = Choice("out.csv", "German");
    progress.abandonAt = 2;
    int count = -1;
    EXPECT_TRUE(exchange::ExportCSVForm(count, choice.FilePath, choice, progress, exchangeHost).Abandoned);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(progress.doEvents, 2);
    EXPECT_EQ(progress.hidden, 0);
    EXPECT_FALSE(QFileInfo::exists(choice.FilePath));
}

TEST_F(CsvExport, FailuresAreToldByNameAndCountNothing)
{
    work.AddForm("Main", {{"English", "Main"}, {"German", "Haupt"}});
    OpenWork();
    // A folder that does not exist; a source language that the database does not have.
    for (const QString& source : {QStringLiteral("English"), QStringLiteral("Klingon")}) {
        SCOPED_TRACE(source.toStdString());
        exchangeHost.source = source;
        const QString file = files.FilePath(source == "English" ? "missing/out.csv" : "out.csv");
        const size_t seen = exchangeHost.Messages().size();
        const auto choice = Choice("unused", "German");
        int count = -1;
        EXPECT_TRUE(exchange::ExportCSVForm(count, file, choice, progress, exchangeHost).Failed);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(exchangeHost.Messages().size(), seen + 1);
        EXPECT_TRUE(exchangeHost.Messages().back().Prompt.contains(file));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(CsvExport, CharactersTheCodePageCannotHoldAreCountedAndTold)
{
    work.AddForm("Main", {{"English", "Main"}, {"German", "€uro"}});
    OpenWork();
    platform::textfile::SetCodePage(QStringLiteral("ISO-8859-1"));
    const auto choice = Choice("out.csv", "German");
    int count = 0;
    const exchange::Outcome outcome = exchange::ExportCSVForm(count, choice.FilePath, choice, progress, exchangeHost);
    EXPECT_EQ(outcome.Unmappable, 1);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Bytes(choice.FilePath).endsWith("Main ;Main ;?uro\r\n"));
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(" 1"));
}

} // namespace
