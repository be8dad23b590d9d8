// The File menu's Print command: the source-language texts of the current text kind from the
// work database, screen texts form by form or form names as a numbered list, on the printer.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/error.h"
#include "platform/printer/printer.h"

#include <algorithm>

namespace editor {

using platform::resume;

namespace {

struct PrintColumns {
    QString source; // S
    QString order;  // O
    double margin = 0; // M, twips
};

// S, O and M, each a step of its own: a printer that cannot tell its width leaves the columns
// named, so that the printing ends at the printer with the printer's reason.
PrintColumns Columns(const Translate& w)
{
    PrintColumns c;
    resume([&] {
        c.source = w.cmbLanguage[0]->Text();
        const QString destination = w.cmbLanguage[1]->Text();
        c.order = core::g.SortBySource ? c.source : destination;
    });
    resume([&] { c.margin = double(static_cast<long long>(platform::printer::CurrentPrinter().Width())) * 0.06; });
    return c;
}

// A printing that ended early says so, and why: without a printer (no print queue, the print
// service stopped) the command would otherwise end without a sign.
void ReportPrintFailure(const platform::Error& failure)
{
    resume([&] {
        gui::MsgBoxUnderNormalPointer(core::GetText(QStringLiteral("The list could not be printed:"), FormKey) +
                                          core::g.CrLf + failure.Description(),
                                      gui::vbOKOnly | gui::vbCritical);
    });
}

} // namespace

void Translate::mPrint_Click()
{
    if (mInfoText->Checked())
        return;
    const int answer = gui::MsgBox(core::GetText(QStringLiteral("Do you want to print the content of the database?"),
                                                 FormKey),
                                   gui::vbOKCancel, core::GetText(QStringLiteral("Print database"), FormKey));
    if (answer != gui::vbOK)
        return;
    if (mScreenText->Checked())
        PrintScreenTexts();
    if (mFormText->Checked())
        PrintFormList();
}

void Translate::PrintFormList()
{
    const PrintColumns c = Columns(*this);
    try {
        platform::printer::Printer& printer = platform::printer::CurrentPrinter();
        auto& rs = OpenItemRecordset("Select * from FormTable order by " + c.order);
        int n = 0;
        while (!rs.Eof()) {
            ++n;
            QString text = rs.Text(c.source);
            if (text.isEmpty())
                text = Empty;
            printer.SetCurrentX(c.margin);
            printer.Print(QStringLiteral("%1 ").arg(n, 3, 10, QLatin1Char('0')) + text);
            rs.MoveNext();
        }
        rs.Close();
        core::g.ItemRecordset.reset();
        printer.EndDoc();
    } catch (const platform::Error& failure) {
        // The printing ends here.
        core::g.ItemRecordset.reset();
        ReportPrintFailure(failure);
    }
}

void Translate::PrintScreenTexts()
{
    auto& g = core::g;
    const PrintColumns c = Columns(*this);
    QString key;
    bool allForms = false;
    resume([&] {
        allForms = cmbForms->ListIndex() == 0;
        key = FormKeys.Item(cmbForms->ListIndex() + 1);
    });
    const QString order = " order by " + c.order;
    int counter = 0;

    const auto printHeader = [&](const QString& form) {
        platform::printer::Printer& printer = platform::printer::CurrentPrinter();
        printer.SetCurrentX(c.margin);
        printer.Print("*******************[" + form + "]*****************************" + g.CrLf);
    };
    const auto printRows = [&](const QString& statement) {
        platform::printer::Printer& printer = platform::printer::CurrentPrinter();
        auto& rs = OpenItemRecordset(statement);
        if (!rs.Eof()) {
            rs.MoveLast();
            rs.MoveFirst();
        }
        while (!rs.Eof()) {
            ++counter;
            // Forms whose keys differ only in case each list the other's rows too: the count
            // taken first can be passed.
            proTbar->SetValue(std::min(counter, proTbar->Max()));
            const QString reference = rs.Text(QStringLiteral("Reference"));
            const QString text = rs.Text(c.source);
            if (!reference.isEmpty() && !text.isEmpty() && text != NoTranslation) {
                printer.SetCurrentX(c.margin);
                printer.Print(text);
            }
            rs.MoveNext();
        }
        rs.Close();
        g.ItemRecordset.reset();
    };
    const auto count = [&](const QString& statement) {
        auto& rs = OpenItemRecordset(statement);
        if (!rs.Eof()) {
            rs.MoveLast();
            rs.MoveFirst();
            proTbar->SetMax(std::max(proTbar->Min(), rs.RecordCount()));
        }
        rs.Close();
        g.ItemRecordset.reset();
    };

    try {
        if (allForms) {
            count("select * from ItemTable" + order);
            ShowProgress();
            for (int item = 2; item <= cmbForms->ListCount(); ++item) {
                const QString form = FormKeys.Item(item);
                printHeader(form);
                printRows("select * from ItemTable where Forms = " + core::QuoteText(form) + order);
                platform::printer::CurrentPrinter().Print(g.CrLf);
            }
        } else {
            const QString statement = "select * from ItemTable where Forms = " + core::QuoteText(key) + order;
            count(statement);
            ShowProgress();
            printHeader(key);
            printRows(statement);
        }
        platform::printer::CurrentPrinter().EndDoc();
        HideProgress();
    } catch (const platform::Error& failure) {
        // The printing ends here.
        g.ItemRecordset.reset();
        resume([&] { HideProgress(); });
        ReportPrintFailure(failure);
    }
}

void Translate::BindPrintEvents()
{
    mPrint->Click = [this] { mPrint_Click(); };
}

} // namespace editor
