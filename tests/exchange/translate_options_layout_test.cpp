// The import/export dialog's layout by mode and file: captions, what is shown and hidden,
// the recognised import format, the language list and its preselection, the results frame,
// the progress bars and the shortened file label.

#include "translate_options_fixture.h"

#include "exchange/translate_options.h"

#include <QFontMetrics>
#include <QWidget>

#include <string>

namespace {

using namespace platform::gui;
using exchange::TranslateOptions;
using testsupport::Click;

class OptionsLayout : public optionstest::OptionsTest {};

TEST_F(OptionsLayout, ExportWithAFileNamed)
{
    OpenWork();
    core::g.ItemAsciiFile = File("items.txt");
    core::g.Language = QStringLiteral("German");
    TranslateOptions& d = Open("EXPORT");

    EXPECT_EQ(d.Caption(), "Export MOVRA Items ASCII File");
    EXPECT_EQ(d.fraTO(0).Caption(), "Export Options");
    EXPECT_EQ(d.Command(3).Caption(), "Export");
    EXPECT_TRUE(d.Command(3).Enabled());
    EXPECT_EQ(d.chkTO(2).Caption(), "Export information items");
    EXPECT_EQ(d.optTO(0).Caption(), "Empty items only");
    EXPECT_EQ(d.optTO(3).Caption(), "Add and Replace"); // not set in this mode
    EXPECT_FALSE(d.optTO(3).Visible());
    EXPECT_TRUE(d.optTO(2).Value());
    // The three options moved down into the places of the next ones.
    EXPECT_EQ(d.optTO(0).Top(), 1485);
    EXPECT_EQ(d.optTO(1).Top(), 1890);
    EXPECT_EQ(d.optTO(2).Top(), 2295);
    // The CSV formats cover the kind check boxes, without a border.
    EXPECT_TRUE(d.fraTO(3).Visible());
    EXPECT_EQ(d.fraTO(3).BorderStyle(), 0);
    EXPECT_EQ(d.fraTO(3).Left(), 40);
    EXPECT_EQ(d.fraTO(3).Top(), 2940 - 1545 - 40);
    for (int i = 6; i <= 8; ++i)
        EXPECT_FALSE(d.Command(i).Visible()) << i;
    EXPECT_FALSE(d.Command(5).Visible());
    EXPECT_FALSE(d.lblTO(9).Visible());
    // The results frame lies over the options frame.
    EXPECT_EQ(d.fraTO(2).Top(), d.fraTO(1).Top());
    EXPECT_EQ(d.fraTO(2).Left(), d.fraTO(1).Left());
    EXPECT_FALSE(d.fraTO(2).Visible());
    // The language list of the work database, the interface language selected.
    ASSERT_EQ(d.cmbTO->ListCount(), 3);
    EXPECT_EQ(d.cmbTO->List(0), "English");
    EXPECT_EQ(d.cmbTO->List(1), "French");
    EXPECT_EQ(d.cmbTO->List(2), "German");
    EXPECT_EQ(d.cmbTO->ListIndex(), 2);
    EXPECT_EQ(d.SelectedLanguage, "German");
    EXPECT_TRUE(d.lblTO(8).Visible());
    EXPECT_EQ(d.txtTO->Caption(), TranslateOptions::ShortFileName(FilePath("items.txt"), 50));
    EXPECT_EQ(d.txtTO->ToolTipText(), FilePath("items.txt"));
}

TEST_F(OptionsLayout, ExportOptionsMoveOnceThoughFilesAreChosenTwice)
{
    OpenWork();
    TranslateOptions& d = Open("EXPORT");
    EXPECT_FALSE(d.Command(3).Enabled()); // no file named
    EXPECT_FALSE(d.lblTO(8).Visible());
    EXPECT_EQ(d.optTO(0).Top(), 1080);

    prompter.AnswerFile(FilePath("one.txt")).AnswerFile(FilePath("two.csv"));
    Click(*d.Browse);
    EXPECT_TRUE(d.Command(3).Enabled());
    EXPECT_EQ(d.optTO(0).Top(), 1485);
    Click(d.optTO(0));
    EXPECT_TRUE(d.optTO(0).Value());
    Click(*d.Browse);
    EXPECT_EQ(d.optTO(0).Top(), 1485);
    EXPECT_EQ(d.optTO(2).Top(), 2295);
    EXPECT_TRUE(d.optTO(2).Value()); // selected again after the choice
    EXPECT_EQ(core::g.ItemAsciiFile.Title, "two.csv");
    ASSERT_EQ(prompter.Files().size(), 2u);
    EXPECT_EQ(prompter.Files()[0].Request.DialogTitle, "Enter a MOVRA Items ASCII file name..");
}

TEST_F(OptionsLayout, ImportWithoutAFile)
{
    OpenWork();
    TranslateOptions& d = Open("IMPORT");
    EXPECT_EQ(d.Caption(), "Import MOVRA Items ASCII File");
    EXPECT_EQ(d.lblTO(0).Caption(), "Items ASCII file:");
    EXPECT_EQ(d.lblTO(8).Caption(), "No file selected");
    EXPECT_EQ(d.lblTO(12).Caption(), "Please select a file for import");
    EXPECT_TRUE(d.lblTO(8).Visible());
    EXPECT_TRUE(d.lblTO(12).Visible());
    EXPECT_EQ(d.lblTO(8).Top(), d.chkTO(0).Top());
    EXPECT_EQ(d.lblTO(12).Top(), d.lblTO(8).Top() + 400);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d.optTO(i).Visible()) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(d.chkTO(i).Visible()) << i;
    EXPECT_FALSE(d.Command(3).Enabled());
    EXPECT_FALSE(d.lblTO(10).Visible()); // "Format:" not shown
    EXPECT_FALSE(d.cmbTO->Visible());
    EXPECT_FALSE(d.fraTO(3).Visible());
    // The language label reaches to the end of the hidden list.
    EXPECT_EQ(d.lblTO(8).Width(), 1755 + 3570 - 180);
}

// What the layout tells of each kind of import file.
TEST_F(OptionsLayout, ImportTellsTheRecognisedFormat)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* format;   // lblTO(11)
        const char* language; // lblTO(8)
        const char* content12; // lblTO(12), nullptr: hidden
        bool kinds;
        bool options;
        bool action;
    };
    const Case cases[] = {
        {"items.txt", "ZAV MOVRA 2000 ITEMS ASCII File Version 3.6\r\nLANGUAGE= German\r\n",
         "MOVRA ITEMS ASCII format", "Language: German", nullptr, true, true, true},
        {"text.csv", "ZAV MOVRA ITEMS TEXT Format 3.2\r\n\r\nFORM; REFERENCE; English; Italian; Extra\r\n",
         "MOVRA ITEMS EXCEL text format", "Language: Extra", "Content: MOVRA ITEMS screen text", false, true, true},
        {"form.csv", "ZAV MOVRA ITEMS FORM Format 3.2\r\n", "MOVRA ITEMS EXCEL form format", "Language: ",
         "Content: MOVRA ITEMS form text", false, true, true},
        {"info.csv", "ZAV MOVRA ITEMS INFO Format 3.2\r\n", "MOVRA ITEMS EXCEL info format", "Language: ",
         "Content: MOVRA ITEMS info text", false, true, true},
        {"lower.txt", "zav movra 2000 items ascii file\r\nLANGUAGE= German\r\n", "[unknown]",
         "Unsupported file format", "Please select another file for import", false, false, false},
    };
    OpenWork();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(FilePath(c.name), c.content);
        core::g.ItemAsciiFile = File(c.name);
        TranslateOptions& d = Open("IMPORT");
        EXPECT_TRUE(d.lblTO(10).Visible());
        EXPECT_TRUE(d.lblTO(11).Visible());
        EXPECT_EQ(d.lblTO(11).Caption(), c.format);
        EXPECT_EQ(d.lblTO(8).Caption(), c.language);
        EXPECT_TRUE(d.lblTO(8).Visible());
        EXPECT_EQ(d.lblTO(12).Visible(), c.content12 != nullptr);
        if (c.content12) {
            EXPECT_EQ(d.lblTO(12).Caption(), c.content12);
        }
        EXPECT_EQ(d.lblTO(8).Top(), c.options ? d.cmbTO->Top() : d.chkTO(0).Top());
        EXPECT_EQ(d.lblTO(12).Top(), d.lblTO(8).Top() + 400);
        EXPECT_EQ(d.chkTO(0).Visible(), c.kinds);
        EXPECT_EQ(d.optTO(3).Visible(), c.options);
        EXPECT_EQ(d.Command(3).Enabled(), c.action);
        EXPECT_FALSE(d.cmbTO->Visible());
        EXPECT_FALSE(d.Command(5).Visible());
    }
}

TEST_F(OptionsLayout, DatabaseImportListsTheSourceLanguages)
{
    OpenWork();
    testsupport::ItemDb source({QStringLiteral("English"), QStringLiteral("Spanish"), QStringLiteral("Danish")},
                               QStringLiteral("Source.mdb"));
    core::g.ItemMdbFile = {source.Folder(), QStringLiteral("Source.mdb")};
    core::g.Language = QStringLiteral("Spanish");
    TranslateOptions& d = Open("DBIMPORT");
    EXPECT_EQ(d.Caption(), "Import MOVRA mdb File");
    EXPECT_EQ(d.lblTO(0).Caption(), "Items database file:");
    ASSERT_EQ(d.cmbTO->ListCount(), 3);
    EXPECT_EQ(d.cmbTO->List(0), "Danish");
    EXPECT_EQ(d.cmbTO->Text(), "Spanish");
    EXPECT_EQ(d.SelectedLanguage, "Spanish");
    EXPECT_TRUE(d.cmbTO->Visible());
    EXPECT_TRUE(d.lblTO(8).Visible());
    EXPECT_EQ(d.lblTO(8).Caption(), "Language:");
    EXPECT_TRUE(d.lblTO(9).Visible());
    EXPECT_TRUE(d.Command(5).Visible());
    EXPECT_TRUE(d.Command(3).Enabled());
    EXPECT_TRUE(d.chkTO(0).Visible());
    EXPECT_TRUE(d.optTO(3).Value());
    EXPECT_FALSE(d.fraTO(3).Visible());
}

TEST_F(OptionsLayout, DatabaseImportWithoutALanguageCannotStart)
{
    OpenWork();
    // Not named: an empty list and no message.
    TranslateOptions& none = Open("DBIMPORT");
    EXPECT_EQ(none.cmbTO->ListCount(), 0);
    EXPECT_FALSE(none.Command(3).Enabled());
    EXPECT_FALSE(none.lblTO(8).Visible());

    // Named but gone: the open tells the user, once.
    core::g.ItemMdbFile = File("Missing.mdb");
    prompter.AnswerMsgBox(vbOK);
    TranslateOptions& missing = Open("DBIMPORT");
    EXPECT_EQ(missing.cmbTO->ListCount(), 0);
    EXPECT_FALSE(missing.Command(3).Enabled());
    EXPECT_EQ(prompter.Messages().size(), 1u);
}

TEST_F(OptionsLayout, InterfaceLanguageMissingKeepsTheSelectedLanguage)
{
    OpenWork();
    core::g.Language = QStringLiteral("Italian");
    exchange::TranslateOptions::Fields().SelectedLanguage = QStringLiteral("French");
    core::g.ItemAsciiFile = File("items.txt");
    TranslateOptions& d = Open("EXPORT");
    EXPECT_EQ(d.cmbTO->ListIndex(), -1);
    EXPECT_EQ(d.SelectedLanguage, "French");
}

TEST_F(OptionsLayout, ExportResultsShowOnlyTheWrittenKind)
{
    OpenWork();
    core::g.ItemAsciiFile = File("forms.csv");
    TranslateOptions& d = Open("EXPORT");
    Click(d.optT(1));
    d.ShowResults(7, 12345, 3);
    EXPECT_TRUE(d.fraTO(2).Visible());
    EXPECT_EQ(d.lblTO(1).Caption(), "Exported language: English");
    EXPECT_TRUE(d.lblTO(2).Visible());
    EXPECT_TRUE(d.lblTO(5).Visible());
    EXPECT_FALSE(d.lblTO(3).Visible());
    EXPECT_FALSE(d.lblTO(6).Visible());
    EXPECT_FALSE(d.lblTO(4).Visible());
    EXPECT_FALSE(d.lblTO(7).Visible());
    EXPECT_EQ(d.lblTO(5).Caption(), "12345");
    EXPECT_EQ(d.lblTO(6).Caption(), "7");
    EXPECT_EQ(d.lblTO(7).Caption(), "3");
    EXPECT_EQ(d.lblTO(2).Caption(), "Exported form names:");
}

TEST_F(OptionsLayout, ImportResultsShowEveryLine)
{
    OpenWork();
    TranslateOptions& d = Open("IMPORT");
    d.SelectedLanguage = QStringLiteral("German");
    d.ShowResults(1, 2, 3);
    EXPECT_EQ(d.lblTO(1).Caption(), "Imported language: German");
    for (int i = 2; i <= 7; ++i)
        EXPECT_TRUE(d.lblTO(i).Visible()) << i;
    EXPECT_EQ(d.lblTO(5).Caption(), "2");
    EXPECT_EQ(d.lblTO(6).Caption(), "1");
}

// Counts of up to seven digits read whole: each keeps its right edge where it was placed and
// grows to the left, clear of the View button beside it and of its caption.
TEST_F(OptionsLayout, CountsGrowToTheLeftAndReadWhole)
{
    OpenWork();
    TranslateOptions& d = Open("IMPORT");
    d.ShowResults(100000, 2500, 1234567);
    for (int i : {5, 6, 7}) {
        SCOPED_TRACE(i);
        const Label& count = d.lblTO(i);
        const Label& caption = d.lblTO(i - 3);
        const CommandButton& view = d.Command(i + 1);
        EXPECT_EQ(count.Left() + count.Width(), 4635 + 90);
        EXPECT_LE(count.TextWidth(count.Caption()), count.Width());
        EXPECT_FALSE(count.Widget()->geometry().intersects(view.Widget()->geometry()));
        EXPECT_GE(count.Left(), caption.Left() + caption.TextWidth(caption.Caption()));
    }
    EXPECT_EQ(d.lblTO(6).Caption(), "100000");
    // A shorter count afterwards keeps the same right edge.
    d.ShowResults(7, 0, 12);
    for (int i : {5, 6, 7})
        EXPECT_EQ(d.lblTO(i).Left() + d.lblTO(i).Width(), 4635 + 90) << i;
}

// The file caption before the file box, in English and in German: a caption that one line of
// the label cannot hold takes two, centred on the file box, keeping its left and right edges
// and staying clear of the frame's caption and of the format line below.
TEST_F(OptionsLayout, TheFileCaptionReadsWholeInEnglishAndGerman)
{
    program.AddItem("Translate Options", "Items ASCII file:", {{"German", "ASCII-Datei der Einträge:"}});
    program.AddItem("Translate Options", "Items database file:", {{"German", "Datenbankdatei der Einträge:"}});
    OpenProgramDatabase();
    OpenWork();
    core::g.ItemAsciiFile = File("items.txt");
    const struct {
        const char* language;
        const char* mode;
        const char* caption;
        bool oneLine;
    } cases[] = {
        {"English", "IMPORT", "Items ASCII file:", true},
        {"English", "DBIMPORT", "Items database file:", true},
        {"English", "EXPORT", "Items ASCII file:", true},
        {"German", "IMPORT", "ASCII-Datei der Einträge:", false},
        {"German", "DBIMPORT", "Datenbankdatei der Einträge:", false},
        {"German", "EXPORT", "ASCII-Datei der Einträge:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.mode);
        core::g.Language = QString::fromLatin1(c.language);
        TranslateOptions& d = Open(QString::fromLatin1(c.mode));
        const Label& caption = d.lblTO(0);
        EXPECT_EQ(caption.Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(caption.ToolTipText(), "");
        const QWidget& shown = *caption.Widget();
        const QRect needed = QFontMetrics(shown.font())
                                 .boundingRect(QRect(0, 0, shown.width(), 10000), Qt::TextWordWrap | Qt::AlignRight,
                                               caption.Caption());
        EXPECT_LE(needed.width(), shown.width());
        EXPECT_LE(needed.height(), shown.height());
        EXPECT_EQ(caption.Left(), 180);
        EXPECT_EQ(caption.Width(), 1620);
        if (c.oneLine) {
            EXPECT_EQ(caption.Top(), 375);
            EXPECT_EQ(caption.Height(), 225);
        } else {
            EXPECT_DOUBLE_EQ(caption.Top() + caption.Height() / 2, d.txtTO->Top() + d.txtTO->Height() / 2);
        }
        EXPECT_GE(caption.Top(), d.fraTO(0).TextHeight(d.fraTO(0).Caption()));
        EXPECT_LE(caption.Top() + caption.Height(), d.lblTO(10).Top());
    }
}

// A caption that not even two lines hold (one word longer than the label) shows its end after
// "...", whole in its tool tip.
TEST_F(OptionsLayout, AFileCaptionTooLongForTwoLinesShowsItsEndAndItsToolTip)
{
    const QString longWord = QStringLiteral("Einträgedateibezeichnungsfeld:");
    program.AddItem("Translate Options", "Items ASCII file:", {{"German", longWord}});
    OpenProgramDatabase();
    OpenWork();
    core::g.Language = QStringLiteral("German");
    TranslateOptions& d = Open("IMPORT");
    const Label& caption = d.lblTO(0);
    EXPECT_TRUE(caption.Caption().startsWith("..."));
    EXPECT_TRUE(longWord.endsWith(caption.Caption().mid(3)));
    EXPECT_LE(caption.TextWidth(caption.Caption()), caption.Width());
    EXPECT_EQ(caption.ToolTipText(), longWord);
    EXPECT_EQ(caption.Top(), 375);
    EXPECT_EQ(caption.Height(), 225);
}

TEST_F(OptionsLayout, ProgressBarsShowAndHide)
{
    OpenWork();
    TranslateOptions& d = Open("EXPORT");
    d.SetMax(0, 10);
    d.SetValue(0, 4);
    d.SetLabel(0, QStringLiteral("Read: 4"));
    d.ShowProgress(0);
    EXPECT_TRUE(d.proTbar(0).Visible());
    EXPECT_EQ(d.proTbar(0).Value(), 0);
    EXPECT_EQ(d.proTbar(0).Max(), 10);
    EXPECT_EQ(d.lblTbar(0).Caption(), "Status:");
    EXPECT_FALSE(d.proTbar(1).Visible());

    d.SetLabel(0, QStringLiteral("Read: 1"));
    d.ShowProgress(-1);
    EXPECT_TRUE(d.proTbar(1).Visible());
    EXPECT_TRUE(d.lblTbar(1).Visible());
    EXPECT_EQ(d.lblTbar(1).Caption(), "Status:");
    // Values beyond the bar's range are held at its ends.
    d.SetValue(1, 1000);
    EXPECT_EQ(d.proTbar(1).Value(), 100);
    d.SetMax(1, 5000000000LL);
    d.SetValue(1, 5000000000LL);
    EXPECT_GT(d.proTbar(1).Value(), 100);

    d.HideProgress();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(d.proTbar(i).Visible());
        EXPECT_FALSE(d.lblTbar(i).Visible());
    }
    EXPECT_EQ(d.lblTbar(1).Caption(), "Status:");
}

TEST(ShortFileName, CutsWholeFoldersOrKeepsTheEnd)
{
    const QString name60(60, QLatin1Char('n'));
    struct Case {
        QString path;
        int maximum;
        QString expected;
    };
    const Case cases[] = {
        {"/Data/items.txt", 50, "/Data/items.txt"},
        // 63 characters: the first "/" more than 16 after the first one is the one before Project.
        {"/data/Translations/Project files/Archive/Screen texts/items.txt", 50,
         "/.../Project files/Archive/Screen texts/items.txt"},
        // 63 characters: the "/" before Project lies exactly 16 after the first one, which is not
        // more than 16; the cut is at the next one, before Archive (a cut there would give 51).
        {"/data/Translated/Project folders/Archive/Screen texts/items.txt", 50,
         "/.../Archive/Screen texts/items.txt"},
        // Short folders: several are left out, up to the first "/" far enough.
        {"/a/b/cc/Archive/Screen texts/items.txt", 30, "/.../Screen texts/items.txt"},
        {"/data/Translations/a_very_long_file_name_for_the_export_of_items.txt", 50,
         "..." + QString("/data/Translations/a_very_long_file_name_for_the_export_of_items.txt").right(47)},
        {name60, 50, "..." + name60.right(47)},
        {QString(50, QLatin1Char('x')), 50, QString(50, QLatin1Char('x'))},
        {QString(51, QLatin1Char('x')), 50, "..." + QString(47, QLatin1Char('x'))},
        {"", 50, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString shortened = TranslateOptions::ShortFileName(c.path, c.maximum);
        EXPECT_EQ(shortened, c.expected);
        EXPECT_LE(shortened.length(), c.maximum);
    }
}

} // namespace
