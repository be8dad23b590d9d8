// Row selection in the two parallel lists and the display of the selected row's details.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

void Translate::BindSelectionEvents()
{
    lstSource->Click = [this] { lstSource_Click(); };
    lstDestination->Click = [this] { lstDestination_Click(); };
}

// Shows the details of the chosen source row, then brings the destination list, the translation
// and the info texts to the same row.
void Translate::lstSource_Click()
{
    auto& g = core::g;
    if (g.UpdatingControls)
        return;
    ShowAlternativeText();
    ShowReference();
    ShowItemForm();

    // The guard keeps UpdatingControls set while the destination list moves, so a Click it may
    // raise returns at once instead of mirroring back.
    core::UpdatingControlsGuard updating;
    const int row = lstSource->ListIndex();
    // RememberedIndex returns a reference, so this stores the row.
    RememberedIndex() = row;
    resume([&] { lstDestination->SetListIndex(row); });
    resume([&] { ShowTranslation(row); });
    resume([&] { ShowInfoTexts(); });
}

void Translate::lstDestination_Click()
{
    if (core::g.UpdatingControls)
        return;
    // Mirrors the row to the source list; the source list's Click, if raised, shows the row's
    // details.
    resume([&] { lstSource->SetListIndex(lstDestination->ListIndex()); });
    // An info text can be written only for a row whose destination title is not empty.
    resume([&] { txtInfo[0]->SetEnabled(lstDestination->Text() != Empty); });
}

void Translate::ShowAlternativeText()
{
    resume([&] {
        // The collections are 1-based, hence ListIndex + 1.
        const QString& text = AltTexts.Item(lstSource->ListIndex() + 1);
        lblAlternative[1]->SetCaption(text);
        lblAlternative[1]->SetToolTipText(text);
    });
}

void Translate::ShowReference()
{
    resume([&] {
        const QString& text = References.Item(lstSource->ListIndex() + 1);
        barStatus->SetPanelText("ref", text);
        barStatus->SetPanelToolTip("ref", text);
    });
}

void Translate::ShowItemForm()
{
    // The form label is left unchanged while the form texts or the info texts are chosen.
    if (mFormText->Checked() || mInfoText->Checked())
        return;
    resume([&] {
        const QString& text = RowForms.Item(lstSource->ListIndex() + 1);
        lblShowForms->SetCaption(text);
        lblShowForms->SetToolTipText(text);
    });
}

} // namespace editor
