// The import/export dialog's commands: its nine buttons, the file choice and the rule that
// enables the action button.

#include "exchange/translate_options.h"

#include "core/errors.h"
#include "core/globals.h"
#include "core/itemdb.h"
#include "core/routines.h"
#include "exchange/formats/formats.h"
#include "exchange/show_items.h"
#include "platform/error.h"

#include <cstdint>

namespace exchange {

using namespace platform::gui;

namespace {

const QString& FormKey = OptionsFormKey;

} // namespace

void TranslateOptions::EnableButtons(bool state)
{
    Browse->SetEnabled(state);
    for (int i = 0; i <= 3; ++i)
        Command(i).SetEnabled(state);
}

void TranslateOptions::chkTO_Click(int index)
{
    (void)index;
    const bool none = chkTO(0).Value() == 0 && chkTO(1).Value() == 0 && chkTO(2).Value() == 0;
    // The database import reads the language selected in the list: without one it would read
    // whatever language an earlier choice left behind.
    const bool noLanguage = Tag == QLatin1String("DBIMPORT") && !LanguageSelected();
    Command(3).SetEnabled(!(txtTO->Caption().isEmpty() || none || noLanguage));
}

void TranslateOptions::cmbTO_Click()
{
    SelectedLanguage = cmbTO->Text();
    // A language picked after a source without the earlier one enables the preview again;
    // never while an action runs or its results show.
    if (Tag == QLatin1String("DBIMPORT") && !working_ && !fraTO(2).Visible())
        chkTO_Click(0);
}

bool TranslateOptions::LanguageSelected() const
{
    return cmbTO->ListIndex() >= 0;
}

void TranslateOptions::HideResults()
{
    fraTO(2).SetVisible(false);
    fraTO(1).SetEnabled(true);
}

void TranslateOptions::FocusResults()
{
    // The first button of the results frame in its tab order that can take the focus.
    for (const int index : {4, 5, 6, 7, 8}) {
        CommandButton& button = Command(index);
        if (button.Visible() && button.Enabled()) {
            bool focused = false;
            platform::resume([&] {
                button.SetFocus();
                focused = true;
            });
            if (focused)
                return;
        }
    }
}

void TranslateOptions::Browse_Click()
{
    SelectFile();
    Init();
}

void TranslateOptions::SelectFile()
{
    auto& g = core::g;
    core::GetText(FormKey, FormKey);
    const auto text = [](const char* key) { return core::GetText(QString::fromLatin1(key), FormKey); };
    const QString textFilter = text("EXCEL files (.csv)") + "|*.csv|" + text("Text Files (.txt)") + "|*.txt|" +
                               text("All files") + "|*.*";
    core::FileSpec* record = &g.ItemAsciiFile;
    QString title;
    QString filter;
    int flags = 0;
    if (Tag == QLatin1String("DBIMPORT")) {
        record = &g.ItemMdbFile;
        title = text("Open a MOVRA Items database file..");
        filter = text("Database Files (.mdb)") + "|*.mdb|" + text("All files") + "|*.*";
        flags = 4096;
    } else if (Tag == QLatin1String("IMPORT")) {
        title = text("Open a MOVRA Items ASCII file..");
        filter = textFilter;
        flags = 4096;
    } else {
        title = text("Enter a MOVRA Items ASCII file name..");
        filter = textFilter;
        flags = 0;
    }
    std::int16_t filterIndex = 1;
    g.Cancelled = !core::ShowFileDialog(*record, title, flags, filter, filterIndex, QString());
}

void TranslateOptions::Command_Click(int index)
{
    auto& g = core::g;
    switch (index) {
    case 0:
        Unload();
        break;
    case 1:
        g.Cancelled = true;
        Unload();
        break;
    case 2:
        for (int i = 0; i < 3; ++i)
            chkTO(i).SetValue(1);
        optTO(Tag == QLatin1String("EXPORT") ? 2 : 3).SetValue(true);
        break;
    case 3:
        RunAction();
        break;
    case 4:
        EnableButtons(false);
        HideResults();
        if (Tag == QLatin1String("DBIMPORT")) {
            ImportStep = true;
            working_ = true;
            closedWhileWorking_ = false;
            // Whatever the write step gets to write, the main window reloads after it.
            wroteImport_ = true;
            try {
                // The rows, the language and the kinds the preview showed.
                ImportDb(ImportStep, ImportItems, ImportForms, ImportInfos, ImportChoice, *this, *this, host_);
            } catch (...) {
                working_ = false;
                g.DataChanged = true;
                EnableButtons(true);
                throw;
            }
            working_ = false;
            g.DataChanged = true;
        }
        EnableButtons(true);
        Command(1).SetVisible(false);
        break;
    case 5:
        HideResults();
        EnableButtons(true);
        break;
    case 6:
    case 7:
    case 8: {
        static const char* kinds[3] = {"FORM", "ITEM", "INFO"};
        const ImportTable* tables[3] = {&ImportForms, &ImportItems, &ImportInfos};
        ShowItems viewer;
        viewer.SetItems(QString::fromLatin1(kinds[index - 6]), *tables[index - 6]);
        viewer.LoadForm();
        viewer.Show(true);
        viewer.Unload();
        break;
    }
    default:
        throw platform::Error(core::err::NoControlArrayElement, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    }
}

void TranslateOptions::RunAction()
{
    auto& g = core::g;
    Counts counts;
    EnableButtons(false);
    working_ = true;
    closedWhileWorking_ = false;
    // The buttons come back on every way out of the action that does not end in the results.
    bool showResults = false;
    try {
        const QString file = FileName();
        if (Tag == QLatin1String("DBIMPORT")) {
            ImportStep = false;
            // Kept with the tables: the write step writes exactly what the preview showed.
            ImportChoice = Choice();
            ImportDb(ImportStep, ImportItems, ImportForms, ImportInfos, ImportChoice, *this, *this, host_);
            working_ = false;
            if (closedWhileWorking_)
                return;
            // The results frame is shown; its buttons enable the others again.
            FocusResults();
            return;
        }
        if (Tag == QLatin1String("IMPORT")) {
            QString language;
            const QString format = CheckFormat(file, language, host_);
            if (format == QLatin1String("ASCII")) {
                ExchangeChoice choice = Choice();
                const Outcome outcome = Import(counts, choice, *this, host_);
                SelectedLanguage = choice.Language;
                // The file was read into the open transaction as far as it went.
                g.DataChanged = true;
                wroteImport_ = true;
                showResults = outcome.Ok();
            } else if (format == QLatin1String("TEXT")) {
                // A file from which nothing was read shows no results (the reader has told why).
                showResults = !ImportCSV(file, host_).empty();
                g.DataChanged = true;
            } else if (format == QLatin1String("FORM") || format == QLatin1String("INFO")) {
                g.DataChanged = true;
                showResults = true;
            }
        } else if (Tag == QLatin1String("EXPORT")) {
            bool write = true;
            if (core::FileExists(file)) {
                const int answer = MsgBox("Overwite " + g.ItemAsciiFile.Title + "?", vbOKCancel,
                                          QStringLiteral("File exists"));
                write = answer != vbCancel;
            }
            if (write && g.ItemAsciiFile.Title.toLower().contains(QLatin1String(".csv"))) {
                const ExchangeChoice choice = Choice();
                Outcome outcome;
                if (optT(0).Value())
                    outcome = ExportCSV(counts.Items, file, choice, *this, host_);
                else if (optT(1).Value())
                    outcome = ExportCSVForm(counts.Forms, file, choice, *this, host_);
                else
                    outcome = ExportCSVInfo(counts.Infos, file, choice, *this, host_);
                showResults = outcome.Ok();
            } else if (write) {
                Export(SelectedLanguage, Choice(), *this, host_);
            }
        }
    } catch (...) {
        working_ = false;
        if (!closedWhileWorking_)
            EnableButtons(true);
        throw;
    }
    working_ = false;
    if (closedWhileWorking_)
        return;
    if (showResults) {
        ShowResults(counts.Items, counts.Forms, counts.Infos);
        FocusResults();
    } else {
        EnableButtons(true);
    }
}

} // namespace exchange
