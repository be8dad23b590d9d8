// What the import/export dialog shows: its language list, its results frame, its two progress
// bars with their labels, and the file path shortened for the file label.

#include "core/errors.h"
#include "exchange/translate_options.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/error.h"

#include <algorithm>

namespace exchange {

using namespace platform::gui;
using platform::resume;

namespace {

const QString& FormKey = OptionsFormKey;
const QString LanguageQuery = QStringLiteral("Select Languages from LanguageTable order by Languages");

// Appends the languages of the recordset, selecting the interface language where it is found.
void FillLanguages(ComboBox& list, platform::dao::Recordset& rs)
{
    while (!rs.Eof()) {
        list.AddItem(core::NullToEmpty(rs.Value(QStringLiteral("Languages"))));
        if (list.List(list.ListCount() - 1) == core::g.Language)
            list.SetListIndex(list.ListCount() - 1);
        rs.MoveNext();
    }
}

int Clamp(const ProgressBar& bar, std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, bar.Min(), bar.Max()));
}

} // namespace

void TranslateOptions::GetLanguages()
{
    auto& g = core::g;
    cmbTO->Clear();
    try {
        g.ItemRecordset.reset();
        if (!g.WorkItemDb)
            throw core::err::ObjectNotSetError();
        g.ItemRecordset = g.WorkItemDb->OpenRecordset(LanguageQuery);
        FillLanguages(*cmbTO, *g.ItemRecordset);
        g.ItemRecordset->Close();
    } catch (const platform::Error&) {
        // No work database to ask: the list stays empty.
    }
    g.ItemRecordset.reset();
}

void TranslateOptions::ReadLanguages()
{
    auto& g = core::g;
    cmbTO->Clear();
    if (g.ItemMdbFile.Title.isEmpty())
        return;
    core::DatabasePtr source;
    if (!core::OpenItemDatabase(g.ItemMdbFile.Path + "/" + g.ItemMdbFile.Title, source))
        return;
    try {
        auto rs = source->OpenRecordset(LanguageQuery);
        FillLanguages(*cmbTO, *rs);
        rs->Close();
    } catch (const platform::Error&) {
        // What was listed stays listed.
    }
    resume([&] { source->Close(); });
}

void TranslateOptions::ShowResults(int items, int forms, int infos)
{
    const bool exporting = Tag == QLatin1String("EXPORT");
    const QString key = exporting ? QStringLiteral("Exported language:") : QStringLiteral("Imported language:");
    lblTO(1).SetCaption(core::GetText(key, FormKey) + " " + SelectedLanguage);
    if (exporting) {
        lblTO(3).SetVisible(optT(0).Value());
        lblTO(6).SetVisible(optT(0).Value());
        lblTO(2).SetVisible(optT(1).Value());
        lblTO(5).SetVisible(optT(1).Value());
        lblTO(4).SetVisible(optT(2).Value());
        lblTO(7).SetVisible(optT(2).Value());
    }
    lblTO(5).SetCaption(QString::number(forms));
    lblTO(6).SetCaption(QString::number(items));
    lblTO(7).SetCaption(QString::number(infos));
    fraTO(2).SetVisible(true);
    // The options lie under the results: out of the keyboard's reach until the results go,
    // so that nothing the preview did not use can change before the write step.
    fraTO(1).SetEnabled(false);
}

void TranslateOptions::ShowProgress(int index)
{
    const auto show = [this](int i, const QString& caption) {
        proTbar(i).SetValue(proTbar(i).Min());
        proTbar(i).SetVisible(true);
        lblTbar(i).SetCaption(caption);
        lblTbar(i).SetVisible(true);
        lblTbar(i).Refresh();
    };
    if (index == 0 || index == 1) {
        show(index, core::GetText(QStringLiteral("Status:"), FormKey));
    } else if (index < 0) {
        show(0, core::GetText(QStringLiteral("Status:"), FormKey));
        show(1, lblTbar(0).Caption());
    }
}

void TranslateOptions::HideProgress()
{
    proTbar(0).SetVisible(false);
    lblTbar(0).SetVisible(false);
    proTbar(1).SetVisible(false);
    lblTbar(1).SetVisible(false);
}

void TranslateOptions::SetMax(int bar, std::int64_t max)
{
    ProgressBar& p = proTbar(bar);
    const int top = int(std::clamp<std::int64_t>(max, p.Min(), INT32_MAX));
    if (p.Value() > top)
        p.SetValue(top);
    p.SetMax(top);
}

void TranslateOptions::SetValue(int bar, std::int64_t value)
{
    ProgressBar& p = proTbar(bar);
    p.SetValue(Clamp(p, value));
}

// The caption is exact at once; its repaint, asked for after every row, is gated like the bar's.
void TranslateOptions::SetLabel(int bar, const QString& caption)
{
    lblTbar(bar).SetCaption(caption);
    lblTbar(bar).PacedRefresh();
}

// Asked for after every row: the pass runs when the shared gate opens, often enough for the
// close box and Cancel to stop the operation at once.
void TranslateOptions::DoEvents()
{
    platform::gui::PacedDoEvents();
}

void TranslateOptions::EnableImport(bool enabled)
{
    Command(4).SetEnabled(enabled);
}

QString TranslateOptions::ShortFileName(const QString& path, int maximum)
{
    const qsizetype n = path.size();
    if (n <= maximum)
        return path;
    // Positions from 1, as the rule counts them.
    const qsizetype p = path.indexOf(QLatin1Char('/')) + 1;
    if (p > 0) {
        for (qsizetype i = p; i <= n; ++i) {
            if (path[i - 1] == QLatin1Char('/') && i - p > n - maximum + 3)
                return path.left(p) + "..." + path.mid(i - 1);
        }
    }
    return "..." + path.right(std::max(0, maximum - 3));
}

} // namespace exchange
