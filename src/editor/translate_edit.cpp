// The translation edit box: loading a row into it, committing its text into the destination
// list and the row marks, the keys that commit and move, and the Delete key of the
// destination list. Nothing here touches the database; the write-back does (translate_save.cpp).

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/collection.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

namespace {


// "~" for an empty or blank box, otherwise the text with its blanks.
QString Normalised(const QString& text)
{
    QString trimmed = text;
    while (!trimmed.isEmpty() && trimmed.front() == QLatin1Char(' '))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' '))
        trimmed.chop(1);
    return trimmed.isEmpty() ? Empty : text;
}

} // namespace

void Translate::BindEditEvents()
{
    txtTranslate->Change = [this] { txtTranslate_Change(); };
    txtTranslate->GotFocus = [this] { txtTranslate_GotFocus(); };
    txtTranslate->LostFocus = [this] { txtTranslate_LostFocus(); };
    txtTranslate->KeyDown = [this](int& keyCode, int shift) { txtTranslate_KeyDown(keyCode, shift); };
    lstDestination->KeyDown = [this](int& keyCode, int shift) { lstDestination_KeyDown(keyCode, shift); };
}

void Translate::ShowTranslation(int index)
{
    core::UpdatingControlsGuard updating;
    QString entry;
    resume([&] { entry = lstDestination->Text(); });
    resume([&] { txtTranslate->SetText(entry == Empty ? QString() : entry); });
    resume([&] { txtTranslate->SetToolTipText(entry); });
    resume([&] {
        barStatus->SetPanelText("Index", core::GetText("Index:", FormKey) + NumberText(index + 1));
    });
}

void Translate::CommitTranslation(int row, CommitWay way)
{
    // Without a row there is nothing to write into: the lists are empty, nothing is selected,
    // or a write-back has emptied the row model and the lists wait for their reload.
    if (row < 0 || row >= lstDestination->ListCount() || row >= ChangeMarks.Count() || row >= DeleteMarks.Count())
        return;

    const QString text = Normalised(txtTranslate->Text());
    if (way != CommitWay::PageUp) {
        bool same = false;
        resume([&] { same = lstDestination->List(row) == text; });
        if (same)
            return;
    }
    resume([&] { lstDestination->SetList(row, text); });
    resume([&] { EmptyCount(); });
    if (way == CommitWay::Full) {
        resume([&] {
            if (DeleteMarks.Item(row + 1) == Mark)
                core::ReplaceCollectionItem(DeleteMarks, row + 1, NoMark);
        });
    }
    resume([&] { core::ReplaceCollectionItem(ChangeMarks, row + 1, Mark); });
}

void Translate::MoveTo(int row)
{
    // Leaving the edit box commits into the loaded row; after a key commit that row holds the
    // text already, so nothing more changes.
    resume([&] { lstDestination->SetFocus(); });
    if (row >= 0)
        resume([&] { lstDestination->SetListIndex(row); });
    resume([&] { txtTranslate->SetFocus(); });
}

void Translate::txtTranslate_KeyDown(int& keyCode, int /*shift*/)
{
    auto& g = core::g;
    const int r = lstDestination->ListIndex();
    const int rows = lstDestination->ListCount();
    // Without a selected row (empty lists, or none chosen) the keys have nothing to act on.
    if (r < 0 || r >= rows)
        return;

    switch (keyCode) {
    case gui::vbKeyReturn:
    case gui::vbKeyDown:
        CommitTranslation(r, CommitWay::Full);
        MoveTo(r < rows - 1 ? r + 1 : -1);
        break;
    case gui::vbKeyUp:
        CommitTranslation(r, CommitWay::Full);
        MoveTo(r > 0 ? r - 1 : -1);
        break;
    case gui::vbKeyPageDown:
        CommitTranslation(r, CommitWay::PageDown);
        MoveTo(rows - 1);
        break;
    case gui::vbKeyPageUp:
        CommitTranslation(r, CommitWay::PageUp);
        MoveTo(0);
        break;
    case gui::vbKeyEscape: {
        QString entry;
        resume([&] {
            entry = lstDestination->List(r);
            txtTranslate->SetText(entry == Empty ? QString() : entry);
        });
        resume([&] { txtTranslate->SetToolTipText(txtTranslate->Text()); });
        resume([&] { txtTranslate->SetFocus(); });
        break;
    }
    case gui::vbKeyF5: {
        const int s = lstSource->ListIndex();
        if (s < 0 || s >= lstSource->ListCount())
            return;
        resume([&] {
            if (txtTranslate->Text() == Empty)
                txtTranslate->SetText(QString());
            else
                txtTranslate->SetText(lstSource->List(s));
        });
        resume([&] {
            if (DeleteMarks.Item(s + 1) == Mark)
                core::ReplaceCollectionItem(DeleteMarks, s + 1, NoMark);
        });
        resume([&] { txtTranslate->SetToolTipText(txtTranslate->Text()); });
        // Leaving the box commits it into the loaded row; the selection stays.
        resume([&] { lstDestination->SetFocus(); });
        resume([&] { txtTranslate->SetFocus(); });
        break;
    }
    default:
        g.DataChanged = true;
        g.ListsChanged = true;
        break;
    }
}

void Translate::txtTranslate_LostFocus()
{
    int row = -1;
    resume([&] { row = RememberedIndex(); });
    CommitTranslation(row, CommitWay::Full);
}

void Translate::txtTranslate_Change()
{
    auto& g = core::g;
    // Characters, as the box's limit counts them: an emoji is one, not two UTF-16 units.
    resume([&] { lblLen->SetCaption(" " + QString::number(txtTranslate->Text().toUcs4().size()) + " "); });
    if (!g.UpdatingControls) {
        g.DataChanged = true;
        g.ListsChanged = true;
    }
}

void Translate::txtTranslate_GotFocus()
{
    resume([&] {
        txtTranslate->SetSelStart(0);
        txtTranslate->SetSelLength(static_cast<int>(txtTranslate->Text().size()));
    });
}

void Translate::lstDestination_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode != gui::vbKeyDelete)
        return;
    const int r = lstDestination->ListIndex();
    if (r < 0 || r >= lstDestination->ListCount() || r >= DeleteMarks.Count() || r >= ChangeMarks.Count())
        return;
    auto& g = core::g;
    resume([&] { lstDestination->SetList(r, Deleted); });
    resume([&] { core::ReplaceCollectionItem(DeleteMarks, r + 1, Mark); });
    resume([&] { core::ReplaceCollectionItem(ChangeMarks, r + 1, NoMark); });
    g.DataChanged = true;
    g.ListsChanged = true;
}

} // namespace editor
