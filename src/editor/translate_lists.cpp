// The three list loaders: screen texts (LoadScreenTexts), form names (InitFormText) and info
// titles (InitInfoText), with the status-bar helpers of long operations.
//
// Every loader reads all fields of a record before it appends anything, so that a failing
// read (a column that does not exist) leaves the lists and the row model in step.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/error.h"
#include "platform/gui/pacing.h"

#include <QSet>

#include <optional>

namespace editor {

using platform::resume;

namespace {


bool EmptyOrDot(const QString& text) { return text.isEmpty() || text == NoTranslation; }

// A selector's language into the shared state; a selector without languages keeps it.
void TakeLanguage(QString& shared, const gui::ComboBox& selector)
{
    if (selector.ListCount() > 0)
        shared = selector.Text();
}

// One copy of each text that many rows repeat (the forms, the references of the forms'
// controls): the rows share it instead of holding a copy each.
class SharedTexts {
public:
    QString operator()(const QString& text)
    {
        const auto found = texts_.constFind(text);
        if (found != texts_.constEnd())
            return *found;
        texts_.insert(text);
        return text;
    }

private:
    QSet<QString> texts_;
};

} // namespace

struct Translate::TitleList {
    const char* statusKey;
    const char* table;
    const QString& keyColumn;
    bool setIndex;
};

void Translate::ShowStatusText(const QString& key)
{
    SetStatusText(key);
    Refresh();
}

void Translate::SetStatusText(const QString& key)
{
    barStatus->SetStyle(gui::StatusBar::Simple);
    barStatus->SetSimpleText(core::GetText(key + " ...", FormKey));
}

void Translate::ShowStatusPanels() { barStatus->SetStyle(gui::StatusBar::Normal); }

void Translate::ShowCounts(int empty)
{
    barStatus->SetPanelText("Empty", core::GetText("Empty:", FormKey) + NumberText(empty));
    barStatus->SetPanelText("Total", core::GetText("Total:", FormKey) + NumberText(lstDestination->ListCount()));
}

std::int32_t& Translate::RememberedIndex()
{
    auto& g = core::g;
    switch (g.LastText) {
    case 1:
        return g.LastInfoListIndex;
    case 2:
        return g.LastFormsListIndex;
    default:
        return g.LastListIndex;
    }
}

void Translate::LoadScreenTexts()
{
    auto& g = core::g;
    QString source, destination, alternative, formKey, order, query;

    resume([&] {
        source = cmbLanguage[0]->Text();
        destination = cmbLanguage[1]->Text();
        alternative = cmbLanguage[2]->Text();
    });
    // No selected entry gives position 0, which does not exist: the key stays empty.
    resume([&] { formKey = FormKeys.Item(cmbForms->ListIndex() + 1); });
    resume([&] {
        // Empty selectors (a database whose languages or forms could not be read) show no
        // choice: the remembered ones are kept for the settings and the next start.
        if (cmbForms->ListCount() > 0 && cmbLanguage[0]->ListCount() > 0)
            g.ActualForm = formKey;
        TakeLanguage(g.ActualDestinationLanguage, *cmbLanguage[1]);
        TakeLanguage(g.ActualSourceLanguage, *cmbLanguage[0]);
    });
    // A load of a few hundred rows ends before anyone could see its progress: painted at once,
    // the status text and the progress display would only flicker, and the window's paint alone
    // took longer than such a load. The status text is set now and painted once the load has
    // lasted a repaint interval, from within the query too (its sort is most of a long load);
    // the progress display shows from then on.
    gui::Pacer lasting(gui::kRepaintInterval);
    lasting.Start();
    bool lasted = false;
    bool statusPainted = false;
    bool progressShown = false;
    const auto paintStatusWhenLasting = [&] {
        if (!lasted)
            lasted = lasting.Due();
        if (lasted && !statusPainted) {
            statusPainted = true;
            resume([&] { Refresh(); });
        }
    };
    resume([&] { SetStatusText("Reading screen text from database"); });
    std::optional<platform::dao::ProgressTick> tick;
    resume([&] {
        if (g.WorkItemDb)
            tick.emplace(*g.WorkItemDb, paintStatusWhenLasting);
    });
    resume([&] { ClearAll(); });
    resume([&] { order = g.SortBySource ? source : destination; });
    resume([&] {
        if (cmbForms->ListIndex() == 0)
            query = "select * from ItemTable order by " + order;
        else
            query = "select * from ItemTable where Forms = " + core::QuoteText(formKey) + " order by " + order;
    });

    int empty = 0;
    int visited = 0;
    SharedTexts shared;
    try {
        auto& rs = OpenItemRecordset(query);
        if (!rs.Bof()) {
            rs.MoveLast();
            rs.MoveFirst();
            const int count = rs.RecordCount();
            proTbar->SetMax(count);
            for (auto* list : {&References, &AltTexts, &RowForms, &DeleteMarks, &ChangeMarks})
                list->Reserve(count);
            lstSource->Reserve(count);
            lstDestination->Reserve(count);

            while (!rs.Eof()) {
                ++visited;
                if (!progressShown) {
                    paintStatusWhenLasting();
                    if (lasted) {
                        ShowProgress();
                        progressShown = true;
                    }
                }
                proTbar->SetValue(visited);
                QString reference = shared(rs.Text(ReferenceColumn));
                if (reference.isEmpty()) {
                    // Inside the open transaction: a roll-back brings the record back.
                    rs.Delete();
                    rs.MoveNext();
                    continue;
                }
                const QString s = rs.Text(source);
                const QString d = rs.Text(destination);
                if (EmptyOrDot(s) && EmptyOrDot(d)) {
                    rs.MoveNext();
                    continue;
                }
                QString a = rs.Text(alternative);
                if (a.isEmpty())
                    a = s == NoTranslation ? NoTranslation : Empty;
                QString form = shared(rs.Text(FormsColumn));

                AddLoadedRow(std::move(reference), s, d, std::move(a), empty);
                RowForms.Add(std::move(form));
                rs.MoveNext();
            }
        }
        rs.Close();
    } catch (const platform::Error&) {
        // The load ends here; what was read stays.
        g.ItemRecordset.reset();
    }
    tick.reset();

    resume([&] { ShowStatusPanels(); });
    resume([&] { ShowCounts(empty); });
    resume([&] { HideProgress(); });
}

void Translate::AddLoadedRow(QString reference, const QString& source, const QString& destination,
                             QString alternative, int& empty)
{
    References.Add(std::move(reference));
    DeleteMarks.Add(NoMark);
    ChangeMarks.Add(NoMark);
    lstSource->AddItem(source.isEmpty() ? Empty : source);
    if (destination.isEmpty()) {
        lstDestination->AddItem(Empty);
        ++empty;
    } else {
        lstDestination->AddItem(destination);
    }
    AltTexts.Add(std::move(alternative));
}

void Translate::LoadTitles(const TitleList& kind)
{
    auto& g = core::g;
    QString source, destination, alternative, order;
    int empty = 0;

    resume([&] {
        source = cmbLanguage[0]->Text();
        destination = cmbLanguage[1]->Text();
        alternative = cmbLanguage[2]->Text();
    });
    resume([&] {
        TakeLanguage(g.ActualDestinationLanguage, *cmbLanguage[1]);
        TakeLanguage(g.ActualSourceLanguage, *cmbLanguage[0]);
    });
    resume([&] { ClearAll(); });
    resume([&] { ShowStatusText(QString::fromLatin1(kind.statusKey)); });
    core::UpdatingControlsGuard updating;
    resume([&] {
        cmbForms->SetVisible(false);
        lblShowForms->SetVisible(false);
        lblForms->SetVisible(false);
    });
    resume([&] { order = g.SortBySource ? source : destination; });

    try {
        auto& rs = OpenItemRecordset(QStringLiteral("Select * from ") + kind.table + " order by " + order);
        if (!rs.Bof()) {
            rs.MoveFirst();
            while (!rs.Eof()) {
                QString key = rs.Text(kind.keyColumn);
                const QString d = rs.Text(destination);
                const QString s = rs.Text(source);
                const QString a = rs.Text(alternative);

                AddLoadedRow(std::move(key), s, d, a.isEmpty() ? Empty : a, empty);
                rs.MoveNext();
            }
        }
        rs.Close();
    } catch (const platform::Error&) {
        g.ItemRecordset.reset();
    }

    resume([&] { ShowStatusPanels(); });
    resume([&] { ShowCounts(empty); });
    if (kind.setIndex)
        resume([&] { SetIndex(); });
}

void Translate::InitFormText()
{
    LoadTitles({"Reading form text from database", "FormTable", FormsColumn, false});
}

void Translate::InitInfoText()
{
    LoadTitles({"Reading info text from database", "InfoTable", ReferenceColumn, true});
}

} // namespace editor
