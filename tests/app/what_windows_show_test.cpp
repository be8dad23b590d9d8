// What every window shows is what the program set: after one pass of the message loop, each
// control's widget shows its control's caption, text, value and state, in every window and
// mode a user meets, with English and with German interface texts.

#include "core/globals.h"
#include "core/start_form.h"
#include "core/startup.h"
#include "editor/find_form.h"
#include "exchange/show_items.h"
#include "exchange/translate_options.h"
#include "exchange_dialog_fixture.h"
#include "support/gui_driver.h"
#include "support/itemdb_fixture.h"
#include "support/widget_truth.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>

namespace {

namespace gui = platform::gui;
using exchange::TranslateOptions;
using testsupport::ChooseComboEntry;
using testsupport::ChooseMenu;
using testsupport::Click;
using testsupport::EntryOf;

// German interface texts, the longer ones among them as a translation has them.
struct GermanText {
    // The form whose interface texts the entry belongs to; it is passed as the form argument of
    // program.AddItem.
    const char* form;
    // The English interface text itself, stored as the item's reference in the program database
    // under that form.
    const char* key;
    // UTF-8 in the source, so SetUp converts it with QString::fromUtf8; any other conversion would
    // garble the umlauts and ß.
    const char* german;
};
// Every entry is added to the program database in SetUp for both parameter values, so the English
// run has the German texts available but does not use them as the chosen language.
const GermanText kGerman[] = {
    {"Translate", "Translate", "Übersetzen"},
    {"Translate", "Search", "Suchen"},
    {"Translate", "Translating", "Übersetzung"},
    {"Translate", "Translate to:", "Übersetzen nach:"},
    {"Translate", "Alternative:", "Alternative:"},
    {"Translate", "Translate:", "Übersetzung:"},
    {"Translate", "Status:", "Status:"},
    {"Translate", "Source language", "Ausgangssprache"},
    {"Translate", "Form:", "Formular:"},
    {"Translate", "Translate from:", "Übersetzen aus:"},
    {"Translate", "Default language:", "Standardsprache:"},
    {"Translate", "&File", "&Datei"},
    {"Translate", "&Open", "Ö&ffnen"},
    {"Translate", "&Save", "&Speichern"},
    {"Translate", "&Export as...", "&Exportieren als..."},
    {"Finding", "Finding", "Suchen"},
    {"Finding", "Find what:", "Suchen nach:"},
    {"Finding", "Replace with:", "Ersetzen durch:"},
    {"Finding", "Options", "Optionen"},
    {"Finding", "Find whole word only", "Nur ganzes Wort suchen"},
    {"Finding", "Match case", "Groß-/Kleinschreibung beachten"},
    {"Finding", "Find next", "Weitersuchen"},
    {"Finding", "Cancel", "Abbrechen"},
    {"Finding", "Replace", "Ersetzen"},
    {"Translate Options", "Items ASCII file:", "ASCII-Datei der Einträge:"},
    {"Translate Options", "Items database file:", "Datenbankdatei der Einträge:"},
    {"Translate Options", "Export Options", "Exportoptionen"},
    {"Translate Options", "Import Options", "Importoptionen"},
    {"Translate Options", "Options", "Optionen"},
    {"Translate Options", "Results", "Ergebnisse"},
    {"Translate Options", "Language:", "Sprache:"},
    {"Translate Options", "Export", "Exportieren"},
    {"Translate Options", "Import", "Importieren"},
    {"Translate Options", "Export text items", "Bildschirmtexte exportieren"},
    {"Translate Options", "Empty items only", "Nur leere Einträge"},
    {"Translate Options", "Existing and empty items", "Vorhandene und leere Einträge"},
    {"Translate Options", "Add and replace items", "Hinzufügen und ersetzen"},
    {"Translate Options", "Imported form names:", "Importierte Formularnamen:"},
    {"Translate Options", "Imported text items:", "Importierte Bildschirmtexte:"},
    {"Translate Options", "Imported infotext items:", "Importierte Infotexte:"},
    {"Translate Options", "Do you want to proceed?", "Wollen Sie fortfahren?"},
    {"Translate Options", "Cancel", "Abbrechen"},
    {"Translate Options", "View", "Ansehen"},
    {"ShowItems", "Show items", "Einträge anzeigen"},
    {"ShowItems", "Available items", "Verfügbare Einträge"},
    {"ShowItems", "Form", "Formular"},
    {"ShowItems", "Reference", "Referenz"},
    {"ShowItems", "Translated", "Übersetzung"},
    {"ShowItems", "Cancel", "Abbrechen"},
    {"About", "Version", "Version"},
};

// Runs once per interface language given to INSTANTIATE_TEST_SUITE_P at the end: "English" and
// "German".
class WhatTheWindowsShow : public ExchangeDialogFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The base SetUp runs first: it opens the databases the rows below go into, resets the
        // dialog's fields, sets the UTF-8 code page and installs the dialog opener.
        ExchangeDialogFixture::SetUp();
        for (const GermanText& t : kGerman)
            program.AddItem(t.form, t.key, {{"German", QString::fromUtf8(t.german)}});
        // GetParam is an ASCII literal, so fromLatin1 gives the same text; this chooses which
        // language the interface texts are shown in.
        core::g.Language = QString::fromLatin1(GetParam());
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        work.AddItem("Main", "R2", {{"English", "Close"}});
        work.AddInfo("I1", {{"English", "Saving"}, {"EnglishInfo", "Writes it all."}, {"German", "Sichern"}});
        source.AddItem("Main", "R1", {{"English", "Open"}, {"Spanish", "Abrir"}});
        source.AddItem("Main", "R9", {{"English", "New"}, {"Spanish", "Nuevo"}});
        source.AddForm("Main", {{"Spanish", "Principal"}});
        // The file holds only the header and the LANGUAGE line, no items; the "IMPORT with a file"
        // step opens the dialog on it.
        QFile ascii(files.FilePath("items.txt"));
        // An ASSERT in SetUp ends the setup here on failure; the test body is then skipped by
        // gtest.
        ASSERT_TRUE(ascii.open(QIODevice::WriteOnly));
        ascii.write("ZAV MOVRA 2000 ITEMS ASCII File Version  3.6\r\n\r\nLANGUAGE= German\r\n");
    }

    // One pass of the message loop, then every control of the window against its widget.
    static void Check(gui::Form& form, const std::string& what)
    {
        SCOPED_TRACE(what);
        // Lets queued widget updates land, so a control whose property was set but not yet shown
        // does not count as a mismatch.
        gui::DoEvents();
        // An empty list means every control matched its widget; on failure the mismatching
        // controls are printed under the trace text.
        EXPECT_EQ(testsupport::WidgetMismatches(form), QStringList());
    }

    // Opens the dialog from a menu item, without choosing a file or after choosing `file`,
    // and runs `drive` in it; the dialog is closed with Cancel afterwards.
    void Dialog(gui::MenuItem& item, const QString& file, const std::function<void(TranslateOptions&)>& drive)
    {
        // After `drive`, closes the dialog with Command(1) while that button is visible, else with
        // Command(0), the button the other tests click to leave the dialog.
        const auto run = [drive](gui::Form& form) {
            auto& d = dynamic_cast<TranslateOptions&>(form);
            drive(d);
            if (d.Command(1).Visible())
                Click(d.Command(1));
            else
                Click(d.Command(0));
        };
        // With no file, nothing is queued for the file dialog and Browse is never clicked, so the
        // dialog is checked in its state before any file is chosen.
        if (file.isEmpty()) {
            prompter.OnModal(run);
            ChooseMenu(item);
        } else {
            WithDialog(item, file, run);
        }
    }

    testsupport::TempDir files;
    testsupport::ItemDb source{{QStringLiteral("English"), QStringLiteral("Spanish")}, QStringLiteral("Source.mdb")};
    testsupport::ItemDb empty{{QStringLiteral("English"), QStringLiteral("Spanish")}, QStringLiteral("Empty.mdb")};
};

TEST_P(WhatTheWindowsShow, EveryControlShowsItsProperties)
{
    // The start screen is checked and unloaded before the main window opens; About later shows the
    // same start form instance again.
    core::ShowStartForm();
    ASSERT_NE(core::StartFormInstance(), nullptr);
    Check(*core::StartFormInstance(), "start screen");
    core::UnloadStartForm();

    editor::Translate& w = OpenWindow();
    Check(w, "main window, screen texts");
    ChooseMenu(*w.mInfoText);
    Check(w, "main window, info texts");
    ChooseMenu(*w.mFormText);
    Check(w, "main window, form names");
    ChooseMenu(*w.mScreenText);
    // Row 1 of the destination list is clicked so the checked state includes a chosen row.
    testsupport::ClickListRow(*w.lstDestination, 1);
    Check(w, "main window, a row chosen");

    testsupport::TypeText(*w.txtSearch, "Open");
    // Searching for the typed text opens the find dialog; the ASSERT stops the test if it did not
    // appear.
    Click(*w.cmdSearch);
    ASSERT_NE(w.FindDialog, nullptr);
    editor::FindForm& find = *w.FindDialog;
    Check(find, "find dialog");
    // cmdFind[2] shows the replace row; cmbFind[1] being visible confirms it before the second
    // check, and cmdFind[1] then leaves the dialog.
    Click(*find.cmdFind[2]);
    ASSERT_TRUE(find.cmbFind[1]->Visible());
    Check(find, "find dialog with its replace row");
    Click(*find.cmdFind[1]);

    ChooseMenu(*w.mAbout);
    Check(*core::StartFormInstance(), "about box");
    core::UnloadStartForm();

    Dialog(*w.mExport, QString(), [](TranslateOptions& d) { Check(d, "EXPORT without a file"); });
    Dialog(*w.mExport, files.FilePath("out.txt"), [](TranslateOptions& d) { Check(d, "EXPORT with a file"); });
    // Cleared so the import dialog opened without a file has no ASCII file set beforehand.
    core::g.ItemAsciiFile = {};
    Dialog(*w.mImport, QString(), [](TranslateOptions& d) { Check(d, "IMPORT without a file"); });
    Dialog(*w.mImport, files.FilePath("items.txt"), [](TranslateOptions& d) { Check(d, "IMPORT with a file"); });
    Dialog(*w.mImportDb, QString(), [](TranslateOptions& d) { Check(d, "DBIMPORT without a file"); });
    // The empty database has the Spanish column but no rows, so the preview shows a count of 0 in
    // lblTO(6).
    Dialog(*w.mImportDb, empty.Path(), [](TranslateOptions& d) {
        Check(d, "DBIMPORT with a file");
        ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "Spanish"));
        Click(d.Command(3));
        ASSERT_TRUE(d.fraTO(2).Visible());
        ASSERT_EQ(d.lblTO(6).Caption(), "0");
        Check(d, "DBIMPORT preview, counts of 0");
    });
    // The source holds two items, R1 and R9, so the preview shows "2"; this case checks the counts
    // above zero.
    Dialog(*w.mImportDb, source.Path(), [this](TranslateOptions& d) {
        ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "Spanish"));
        Click(d.Command(3));
        ASSERT_TRUE(d.fraTO(2).Visible());
        ASSERT_EQ(d.lblTO(6).Caption(), "2");
        Check(d, "DBIMPORT preview, counts above 0");
        // Queued before Command(7) opens the result viewer; the viewer is checked and then left
        // with its Command(1).
        prompter.OnModal([](gui::Form& viewer) {
            Check(viewer, "result viewer");
            Click(dynamic_cast<exchange::ShowItems&>(viewer).Command(1));
        });
        Click(d.Command(7));
    });
}

// The name generator uses the language string as the test's suffix, so each run reports as English
// or German.
INSTANTIATE_TEST_SUITE_P(Interface, WhatTheWindowsShow, ::testing::Values("English", "German"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
