// The main window's captions and its progress display.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/itemdb.h"
#include "core/routines.h"

namespace editor {

void Translate::Items()
{
    using core::GetText;
    // The form key given here is remembered for every lookup below.
    SetCaption(GetText("Translate", FormKey));

    const std::pair<gui::MenuItem*, const char*> menus[] = {
        {mFile, "&File"},
        {mOpen, "&Open"},
        {mSave, "&Save"},
        {mPrint, "&Print"},
        {mImportDb, "Import from &Database"},
        {mImport, "&Import"},
        {mExport, "&Export as..."},
        {mExit, "&Exit"},
        {mOptions, "&Options"},
        {mScreenText, "&Screen text"},
        {mInfoText, "&Info text"},
        {mFormText, "&Form names"},
        {mSortbySource, "Sort by &Source"},
        {mSortByDestination, "Sort by &Destination"},
        {mNew, "&New language"},
        {mNewLanguage, "New &language name"},
        {mDeleteLanguage, "&Delete language"},
        {mSaveSettings, "&Save settings"},
        {mInfo, "&Info"},
        {mHelp, "&Help"},
        {mAbout, "&About"},
    };
    for (const auto& [item, key] : menus)
        item->SetCaption(GetText(key));

    // The labels of a fixed place (and the form filter's, which the selector beside it bounds)
    // show the end of a caption too long for it, whole in their tool tips.
    cmdSearch->SetCaption(GetText("Search"));
    fraTranslate->SetCaption(GetText("Translating"));
    lblLanguage[1]->SetCaption(GetText("Translate to:"));
    core::SetFittedCaption(*lblAlternative[0], GetText("Alternative:"), lblAlternative[0]->Width());
    core::SetFittedCaption(*lblTranslate, GetText("Translate:"), lblTranslate->Width());
    core::SetFittedCaption(*lblTbar, GetText("Status:"), lblTbar->Width());
    fraSelect->SetCaption(GetText("Source language"));
    core::SetFittedCaption(*lblForms, GetText("Form:"), cmbForms->Left() - 40 - lblForms->Left()); // 40: label to selector
    lblLanguage[0]->SetCaption(GetText("Translate from:"));
    lblLanguage[2]->SetCaption(GetText("Default language:"));
}

void Translate::ShowProgress()
{
    proTbar->SetValue(0);
    lblLanguage[2]->SetVisible(false);
    proTbar->SetVisible(true);
    lblTbar->SetVisible(true);
    lblTbar->Refresh();
}

void Translate::HideProgress()
{
    proTbar->SetVisible(false);
    lblTbar->SetVisible(false);
    lblLanguage[2]->SetVisible(true);
}

} // namespace editor
