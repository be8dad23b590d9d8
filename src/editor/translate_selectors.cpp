// The language and form selectors: filling them from the work database, and what a change
// of one of them writes back and reloads; the re-labelling of every visible window when the
// interface language changes.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/error.h"

#include <array>

namespace editor {

using platform::resume;

void Translate::BindSelectorEvents()
{
    for (int i = 0; i < 4; ++i)
        cmbLanguage[i]->Click = [this, i] { cmbLanguage_Click(i); };
    cmbForms->Click = [this] { cmbForms_Click(); };
}

void Translate::LoadLanguages()
{
    auto& g = core::g;
    barStatus->SetPanelText("ldb", g.WorkItemFile.Title);
    barStatus->SetPanelToolTip("ldb", g.WorkItemFileName);

    core::UpdatingControlsGuard updating;
    resume([&] {
        gui::MenuItem* kinds[] = {mScreenText, mInfoText, mFormText};
        if (g.LastText >= 0 && g.LastText <= 2) {
            for (int i = 0; i < 3; ++i)
                kinds[i]->SetChecked(i == g.LastText);
        }
    });
    resume([&] {
        mSortbySource->SetChecked(g.SortBySource);
        mSortByDestination->SetChecked(!g.SortBySource);
    });
    resume([&] {
        txtInfo[0]->SetText("");
        txtInfo[0]->SetTag(g.LastText == 1 ? "VIS" : "");
        txtInfo[1]->SetText("");
        txtTranslate->SetText("");
        lblAlternative[1]->SetCaption("");
        lblLen->SetCaption("[0]");
    });
    resume([&] { g.CurrentFind.ReplaceMode = false; });
    resume([&] {
        for (auto& selector : cmbLanguage)
            selector->Clear();
    });

    try {
        auto& rs = OpenItemRecordset(QStringLiteral("Select Languages from LanguageTable order by Languages"));
        const std::array<const QString*, 4> remembered = {&g.ActualSourceLanguage, &g.ActualDestinationLanguage,
                                                          &g.AlternativeLanguage, &g.Language};
        while (!rs.Eof()) {
            const QString name = core::NullToEmpty(rs.Value(LanguagesColumn));
            for (int i = 0; i < 4; ++i) {
                cmbLanguage[i]->AddItem(name);
                if (name == *remembered[i])
                    cmbLanguage[i]->SetListIndex(cmbLanguage[i]->ListCount() - 1);
            }
            rs.MoveNext();
        }
        rs.Close();
        for (auto& selector : cmbLanguage) {
            if (selector->ListIndex() < 0)
                selector->SetListIndex(0);
        }
        g.ActualSourceLanguage = cmbLanguage[0]->Text();
        g.ActualDestinationLanguage = cmbLanguage[1]->Text();
        g.AlternativeLanguage = cmbLanguage[2]->Text();
        g.Language = cmbLanguage[3]->Text();
        LoadFormList(g.ActualSourceLanguage);
    } catch (const platform::Error&) {
        g.ItemRecordset.reset();
    }
}

void Translate::LoadFormList(const QString& language)
{
    auto& g = core::g;
    core::UpdatingControlsGuard updating;
    resume([&] { ShowStatusText("Reading form text from database"); });
    resume([&] {
        core::ClearCollection(FormKeys);
        cmbForms->Clear();
    });
    resume([&] {
        cmbForms->AddItem(core::GetText("ALL FORMS", FormKey));
        FormKeys.Add("All Forms");
    });

    try {
        auto& rs = OpenItemRecordset("Select * from FormTable order by " + language);
        if (!rs.Bof()) {
            while (!rs.Eof()) {
                // Both fields are read before either list grows, so a failure keeps them in step.
                const QString key = core::NullToEmpty(rs.Value(FormsColumn));
                const QString name = core::NullToEmpty(rs.Value(language));
                FormKeys.Add(key);
                cmbForms->AddItem(name.isEmpty() ? Empty : name);
                rs.MoveNext();
            }
            int selected = 0;
            for (int i = 0; i < cmbForms->ListCount(); ++i) {
                if (FormKeys.Item(i + 1) == g.ActualForm) {
                    selected = i;
                    break;
                }
            }
            cmbForms->SetListIndex(selected);
        }
        rs.Close();
    } catch (const platform::Error&) {
        g.ItemRecordset.reset();
    }

    resume([&] { ShowStatusPanels(); });
}

void Translate::cmbForms_Click()
{
    if (core::g.UpdatingControls)
        return;
    Hourglass hourglass;
    resume([&] { SaveLists(); });
    core::g.LastListIndex = 0;
    resume([&] { RefreshLists(); });
}

void Translate::cmbLanguage_Click(int index)
{
    auto& g = core::g;
    if (g.UpdatingControls || index < 0 || index > 3)
        return;
    Hourglass hourglass;

    // Into the languages and form the lists were loaded with, before the reload reads new ones.
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });

    switch (index) {
    case 0:
        resume([&] { LoadFormList(cmbLanguage[0]->Text()); });
        resume([&] { RefreshLists(); });
        break;
    case 1:
        resume([&] { RefreshLists(); });
        break;
    case 2:
        resume([&] { RefreshLists(); });
        resume([&] { g.AlternativeLanguage = cmbLanguage[2]->Text(); });
        break;
    case 3:
        resume([&] { RefreshLists(); });
        resume([&] { g.Language = cmbLanguage[3]->Text(); });
        // Every visible window sets its captions again; hidden ones do so when next prepared.
        for (gui::Form* form : gui::Form::Forms()) {
            resume([&] {
                if (form->IsLoaded() && form->Visible())
                    form->Items();
            });
        }
        resume([&] { DoResize(); });
        break;
    }
}

} // namespace editor
