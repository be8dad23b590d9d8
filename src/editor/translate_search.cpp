// Search and replace in the two lists and in the info texts; the search box, its button, the
// keys Ctrl+F and F3, the side a list's focus chooses and the colours that mark it.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/collection.h"
#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/error.h"

#include <algorithm>

namespace editor {

using platform::resume;

namespace {

// The info boxes are shown while their marker tag is set.
bool InfoShown(const Translate& w)
{
    // LoadLanguages sets this tag when the info text kind is chosen; the tag of txtInfo[0] alone
    // decides for both boxes.
    return w.txtInfo[0]->Tag() == QStringLiteral("VIS");
}

// Upper case one character at a time, so that positions in the converted text are positions
// in the text itself.
QString UpperKeepingPositions(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

} // namespace

// Returns the 1-based position of the first occurrence of the find text at or after the 1-based
// position start. It returns 0 when there is none, when the find text is empty, or when start lies
// outside 1 to the text's length. Example: find "cat", text "a cat", start 1: indexOf from 0 gives
// 2, so 3 is returned.
int Translate::MatchText(const QString& text, int start, bool infoText)
{
    const auto& options = core::g.CurrentFind;
    const QString& find = options.FindText;
    const int n = static_cast<int>(find.size());
    if (n == 0 || start < 1 || start > text.size())
        return 0;
    const int at = options.MatchCase ? static_cast<int>(text.indexOf(find, start - 1))
                                     : static_cast<int>(UpperKeepingPositions(text).indexOf(UpperKeepingPositions(find), start - 1));
    if (at < 0)
        return 0;
    // A whole word needs a space, the text's edge or, in an info text only, a CR LF pair on each
    // side. Example: find "ab" in "x ab": at is 2, the character before it is a space and end 4
    // equals the length, so 3 is returned. Only this first occurrence is judged; when it fails,
    // the result is 0.
    if (options.WholeWord) {
        const QString lineBreak = QStringLiteral("\r\n");
        const int end = at + n; // index just after the occurrence
        const bool before = at == 0 || text.at(at - 1) == QLatin1Char(' ') ||
                            (infoText && at >= 2 && QStringView(text).mid(at - 2, 2) == lineBreak);
        const bool after = end == text.size() || text.at(end) == QLatin1Char(' ') ||
                           (infoText && QStringView(text).mid(end, 2) == lineBreak);
        if (!before || !after)
            return 0;
    }
    return at + 1;
}

// The side is the one whose list last took the focus, as set in lstSource_GotFocus and
// lstDestination_GotFocus.
gui::ListBox& Translate::SearchList()
{
    return core::g.SearchInSource ? *lstSource : *lstDestination;
}

// txtInfo[1] belongs to the source side and txtInfo[0] to the destination side, matching
// SearchList.
gui::TextBox& Translate::SearchInfoBox()
{
    return core::g.SearchInSource ? *txtInfo[1] : *txtInfo[0];
}

// Moves to the next match after the current selection and stops at the end of the list without
// wrapping. In list mode a match selects the row; in info mode it selects the row and marks the
// matched characters in that side's info box. Of the resume calls, only the result of reading a
// list entry is checked.
void Translate::Search(gui::ListBox& list)
{
    auto& g = core::g;
    gui::Hourglass pointer; // back to normal on every way out, or earlier where the search says so
    const QString find = g.CurrentFind.FindText;
    if (find.isEmpty())
        return;

    resume([&] {
        barStatus->SetStyle(gui::StatusBar::Simple);
        barStatus->SetSimpleText(core::GetText(QStringLiteral("Searching for"), FormKey) + " " + find + " ...");
        Refresh();
    });

    // With the info boxes hidden, the search falls back to the list even if an info box had the
    // focus.
    if (!InfoShown(*this))
        InfoFocus = false;
    const int last = list.ListCount() - 1;
    const int selected = list.ListIndex();

    if (!InfoFocus) {
        LastFoundPos = 0;
        // The search starts on the row after the selection, so the selected row is not matched
        // again. With no selection (-1) it starts at row 0.
        for (int i = selected + 1; i <= last; ++i) {
            QString entry;
            // A row whose entry cannot be read is skipped.
            if (!resume([&] { entry = list.List(i); }))
                continue;
            if (MatchText(entry, 1, false) > 0) {
                resume([&] { list.SetListIndex(i); });
                pointer.End();
                resume([&] { ShowStatusPanels(); });
                return;
            }
        }
    } else {
        const bool source = &list == lstSource.get();
        gui::TextBox& box = source ? *txtInfo[1] : *txtInfo[0];
        const QString language = source ? g.ActualSourceLanguage : g.ActualDestinationLanguage;
        // The selected row is searched again, from one past LastFoundPos in the text the box shows
        // now, so repeated searches walk through several matches in one text. Later rows read
        // their stored info text from position 1. Example: a match at 5 sets LastFoundPos to 5,
        // and the next call starts at 6.
        for (int row = std::max(selected, 0); row <= last; ++row) {
            QString text;
            int from = 1;
            if (row == selected) {
                resume([&] { text = box.Text(); });
                from = LastFoundPos + 1;
            } else {
                // References is 1-based, hence row + 1.
                resume([&] { text = GetInfoText(References.Item(row + 1), language); });
                LastFoundPos = 0;
            }
            // An empty text is searched as Empty, the same substitute that Replace uses.
            if (text.isEmpty())
                text = Empty;
            const int at = MatchText(text, from, true);
            if (at > 0) {
                LastFoundPos = at;
                resume([&] { list.SetListIndex(row); });
                resume([&] { box.SetFocus(); });
                resume([&] {
                    box.SetSelStart(at - 1);
                    box.SetSelLength(static_cast<int>(find.size()));
                });
                // The pointer is restored before the status panels are updated, instead of when
                // the hourglass ends on return.
                pointer.End();
                resume([&] { ShowStatusPanels(); });
                return;
            }
        }
    }

    // The end of the list: no wrap-around.
    pointer.End();
    resume([&] {
        if (FindDialog)
            FindDialog->Hide();
    });
    resume([&] { gui::MsgBox(core::GetText(QStringLiteral("The end of search has been reached"), FormKey)); });
    resume([&] {
        // After the message the selection goes back to the first row, and the next search begins
        // after it.
        if (list.ListCount() > 0)
            list.SetListIndex(0);
    });
    // Only info mode needs this reset; list mode has already set LastFoundPos to 0.
    if (InfoFocus)
        LastFoundPos = 0;
    resume([&] { ShowStatusPanels(); });
}

// Replaces one match and then moves on; with no find text or no selected row it only searches. In
// a list, the row's entry is rewritten, its change mark is set and the search goes to the next
// matching row. In an info text, one match is replaced per call, and only when none is left does
// the search move on.
void Translate::Replace(gui::ListBox& list)
{
    auto& g = core::g;
    if (!InfoShown(*this))
        InfoFocus = false;
    const int i = list.ListIndex();
    const QString find = g.CurrentFind.FindText;
    if (find.isEmpty() || i < 0) {
        Search(list);
        return;
    }
    // at is 1-based. Example: text "a cat", find "cat", at 3: left(2) keeps "a " and mid(5) keeps
    // the empty tail, giving "a " followed by the replace text.
    const auto replaced = [&](const QString& text, int at) {
        return text.left(at - 1) + g.CurrentFind.ReplaceText + text.mid(at - 1 + find.size());
    };

    if (!InfoFocus) {
        QString entry;
        int at = 0;
        resume([&] {
            entry = list.List(i);
            at = MatchText(entry, 1, false);
        });
        if (at > 0) {
            resume([&] { list.SetList(i, replaced(entry, at)); });
            // ChangeMarks is 1-based and gets Mark for this row; the two flags record that the
            // data and the lists now differ.
            resume([&] { core::ReplaceCollectionItem(ChangeMarks, i + 1, Mark); });
            g.DataChanged = true;
            g.ListsChanged = true;
        }
        Search(list);
        return;
    }

    const bool source = &list == lstSource.get();
    gui::TextBox& box = source ? *txtInfo[1] : *txtInfo[0];
    const QString language = source ? g.ActualSourceLanguage : g.ActualDestinationLanguage;
    QString text;
    resume([&] { text = GetInfoText(References.Item(i + 1), language); });
    if (text.isEmpty())
        text = Empty;
    // The stored info text is searched, not the box, from one past the start of the previous
    // replacement. LastReplacePos is kept apart from Search's LastFoundPos.
    const int at = MatchText(text, LastReplacePos + 1, true);
    if (at > 0) {
        LastReplacePos = at;
        resume([&] { box.SetText(replaced(text, at)); });
        resume([&] { SaveInfoText(); });
    } else {
        LastReplacePos = 0;
        Search(list);
    }
}

// Resets both sides to their base colours, the window colour for the destination side and button
// face for the source side. It then paints light yellow the one control the next search uses: its
// info box while that has the focus and the boxes are shown, otherwise its list. With an empty
// find text only the base colours stay; the return leaves just the lambda.
void Translate::SetSearchColours()
{
    auto& g = core::g;
    resume([&] {
        lstDestination->SetBackColor(gui::vbWindowBackground);
        txtInfo[0]->SetBackColor(gui::vbWindowBackground);
        lstSource->SetBackColor(gui::vbButtonFace);
        txtInfo[1]->SetBackColor(gui::vbButtonFace);
        if (g.CurrentFind.FindText.isEmpty())
            return;
        if (InfoFocus && InfoShown(*this))
            SearchInfoBox().SetBackColor(LightYellow);
        else
            SearchList().SetBackColor(LightYellow);
    });
}

void Translate::Form_KeyDown(int& keyCode, int shift)
{
    auto& g = core::g;
    // Ctrl+F counts only with Ctrl alone, since Ctrl+Shift gives a different shift mask.
    if (keyCode == gui::vbKeyF && shift == gui::vbCtrlMask) {
        cmdSearch_Click();
    } else if (keyCode == gui::vbKeyF3) {
        // A pending edit is committed first, before the search or replace on the chosen side.
        resume([&] { CommitPendingEdit(); });
        if (g.CurrentFind.ReplaceMode)
            Replace(SearchList());
        else
            Search(SearchList());
    }
}

void Translate::cmdSearch_Click()
{
    // The info box gets the focus before the dialog opens, so it is the focused control behind the
    // dialog.
    if (InfoFocus)
        resume([&] { SearchInfoBox().SetFocus(); });
    FindForm& dialog = Finding();
    resume([&] { dialog.LoadForm(); });
    resume([&] { dialog.Show(); });
}

FindForm& Translate::Finding()
{
    // The dialog is created once for this window and kept; Search hides it rather than destroying
    // it.
    if (!FindDialog)
        FindDialog = std::make_unique<FindForm>(*this);
    return *FindDialog;
}

void Translate::txtSearch_Change()
{
    auto& g = core::g;
    // The colours follow the text the box holds now.
    g.CurrentFind.FindText = txtSearch->Text();
    SetSearchColours();
}

void Translate::txtSearch_GotFocus()
{
    // The whole search text is selected, so typing replaces it.
    resume([&] {
        txtSearch->SetSelStart(0);
        txtSearch->SetSelLength(static_cast<int>(txtSearch->Text().size()));
    });
}

void Translate::txtSearch_KeyDown(int& keyCode, int shift)
{
    (void)shift;
    // Only Return starts a search; other keys are left to the text box.
    if (keyCode != gui::vbKeyReturn)
        return;
    Search(SearchList());
}

void Translate::lstSource_GotFocus()
{
    auto& g = core::g;
    // Focusing a list ends info-box searching and makes this list's side the one searched. The
    // colours are repainted only while there is a find text.
    InfoFocus = false;
    g.SearchInSource = true;
    if (!g.CurrentFind.FindText.isEmpty())
        SetSearchColours();
}

void Translate::lstDestination_GotFocus()
{
    auto& g = core::g;
    InfoFocus = false;
    g.SearchInSource = false;
    if (!g.CurrentFind.FindText.isEmpty())
        SetSearchColours();
}

void Translate::BindSearchEvents()
{
    KeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    cmdSearch->Click = [this] { cmdSearch_Click(); };
    txtSearch->Change = [this] { txtSearch_Change(); };
    txtSearch->GotFocus = [this] { txtSearch_GotFocus(); };
    txtSearch->KeyDown = [this](int& keyCode, int shift) { txtSearch_KeyDown(keyCode, shift); };
    lstSource->GotFocus = [this] { lstSource_GotFocus(); };
    lstDestination->GotFocus = [this] { lstDestination_GotFocus(); };
}

} // namespace editor
