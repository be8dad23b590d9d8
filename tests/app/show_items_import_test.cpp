// A database import as the user goes through it beside the main window: the preview, the
// rows looked at in the result viewer, the write step, and then the main window's closing
// question, whose No drops the imported rows and whose Yes keeps them.

#include "core/globals.h"
#include "exchange/dialog_host.h"
#include "exchange/formats/dbimport.h"
#include "exchange/show_items.h"
#include "support/editor_fixture.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The program's side of the formats: its message boxes (the prompter here) and work database.
exchange::DialogHost exchangeHost;

namespace gui = platform::gui;

class Counts : public exchange::ImportResults {
public:
    void ShowResults(int items, int forms, int infos) override { counts = {items, forms, infos}; }
    void EnableImport(bool value) override { enabled = value; }
    std::array<int, 3> counts{};
    bool enabled = false;
};

class ImportBesideTheMainWindow : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        work.AddItem("Main", "cmdOK", {{"English", "OK"}});
        source.AddItem("Main", "cmdOK", {{"English", "OK"}, {"Spanish", "Aceptar"}});
        source.AddItem("Main", "cmdNew", {{"English", "New"}, {"Spanish", "Nuevo"}});
        source.AddForm("Main", {{"Spanish", "Principal"}});
        choice.Option = 3;
        choice.Language = QStringLiteral("Spanish");
        choice.FilePath = source.Path();
        OpenWindow();
    }

    // Preview, look at the screen texts in the viewer (O.K. closes it), write.
    void Import()
    {
        exchange::ImportDb(false, items, forms, infos, choice, progress, results, exchangeHost);
        ASSERT_EQ(results.counts, (std::array<int, 3>{2, 1, 0}));
        ASSERT_TRUE(results.enabled);

        exchange::ShowItems viewer;
        viewer.SetItems(QStringLiteral("ITEM"), items);
        viewer.LoadForm();
        QStringList shown;
        prompter.OnModal([&](gui::Form&) {
            for (int r = 1; r < viewer.flxGrid.Rows(); ++r)
                shown << viewer.flxGrid.TextMatrix(r, 0) + "|" + viewer.flxGrid.TextMatrix(r, 2);
            testsupport::Click(viewer.Command(0));
        });
        gui::CurrentPrompter().ShowModal(viewer);
        EXPECT_TRUE(viewer.Unload());
        EXPECT_EQ(shown, (QStringList{"1 Main|Nuevo", "2 Main|Aceptar"}));

        exchange::ImportDb(true, items, forms, infos, choice, progress, results, exchangeHost);
        core::g.DataChanged = true; // as the dialog sets it after the write step
    }

    int Count(const QString& sql) { return work.Value(sql).toInt(); }

    testsupport::ItemDb source{{QStringLiteral("English"), QStringLiteral("Spanish")}, QStringLiteral("Source.mdb")};
    exchange::ExchangeChoice choice;
    exchange::ImportTable items{3}, forms{2}, infos{3};
    exchange::NoProgress progress;
    Counts results;
};

TEST_F(ImportBesideTheMainWindow, NoAtClosingDropsTheWholeImport)
{
    Import();
    prompter.AnswerMsgBox(gui::vbNo);
    window->Window()->close();
    EXPECT_TRUE(processEnd.Ended());
    // The language itself was added and committed before the rows were written.
    EXPECT_TRUE(work.Columns("ItemTable").contains("Spanish"));
    EXPECT_EQ(Count("select count(*) from ItemTable"), 1);
    EXPECT_EQ(Count("select count(*) from ItemTable where Spanish is not null"), 0);
    EXPECT_EQ(Count("select count(*) from FormTable"), 0);
}

TEST_F(ImportBesideTheMainWindow, YesAtClosingKeepsIt)
{
    Import();
    prompter.AnswerMsgBox(gui::vbYes);
    window->Window()->close();
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_EQ(work.Value("select Spanish from ItemTable where Reference = 'cmdOK'"), "Aceptar");
    EXPECT_EQ(work.Value("select English from ItemTable where Reference = 'cmdNew'"), "cmdNew");
    EXPECT_EQ(work.Value("select Spanish from FormTable where Forms = 'Main'"), "Principal");
}

} // namespace
