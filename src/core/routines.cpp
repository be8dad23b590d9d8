/*
 * Shared helpers: cutting words off a command text, running the open-file dialog on the hidden
 * Dialog form, centring a form and fitting a label's caption. GetNextWord and ShowFileDialog
 * change their by-reference arguments in place. ShowFileDialog gets its dialog through CMDialog1,
 * which takes it from the form held in a process-wide slot.
 */
#include "core/routines.h"

#include "core/dialog_form.h"
#include "core/errors.h"
#include "core/window_slot.h"
#include "platform/error.h"
#include "platform/gui/gui.h"

#include <cmath>

namespace core {

using platform::resume;

namespace {

// One slot for the whole process, shared by every call to CMDialog1.
WindowSlot<Dialog>& dialogForm = ProcessSlot<Dialog>();

// Blank means the space character only.
QString TrimBlanks(const QString& text)
{
    // Example: "  a b  " gives "a b"; tabs and other white space stay.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

Dialog::Dialog() : platform::gui::Form(QStringLiteral("Dialog"), false)
{
    SetCaption(QStringLiteral("Dialog"));
}

QString GetNextWord(QString& text)
{
    QString word;
    // Example: "abc  def" gives "abc" and leaves "def". A text that begins with a blank gives an
    // empty word.
    if (!text.startsWith(QLatin1Char('"'))) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            word = text;
            text.clear();
        } else {
            word = text.left(blank);
            text = TrimBlanks(text.mid(blank + 1));
        }
    } else {
        // Example: "\"a b\" c" gives "a b" and leaves " c": the text after a closing quote is not
        // trimmed.
        const qsizetype closing = text.indexOf(QLatin1Char('"'), 1);
        // Thrown before `text` is assigned, so the caller's text stays as it was.
        if (closing < 0)
            throw err::InvalidCallError();
        word = text.mid(1, closing - 1);
        text = closing + 1 < text.size() ? text.mid(closing + 1) : QString();
    }
    return word;
}

platform::gui::CommonDialog& CMDialog1()
{
    // Unloaded by the program's end like every loaded form; load it again on the next use.
    return dialogForm.Loaded().CMDialog1;
}

bool ShowFileDialog(FileSpec& file, const QString& dialogTitle, int flags, const QString& filter,
                    std::int16_t& filterIndex, const QString& defaultExt)
{
    platform::gui::CommonDialog& dialog = CMDialog1();
    // With CancelError set, a cancel comes back as a platform::Error, which the catch turns into
    // false.
    dialog.CancelError = true;

    QString fullPath;
    QString chosenTitle;
    try {
        dialog.DialogTitle = dialogTitle;
        dialog.Flags = flags;
        dialog.InitDir = file.Path;
        dialog.Filter = filter;
        dialog.FileName = file.Title;
        dialog.FilterIndex = filterIndex;
        dialog.DefaultExt = defaultExt;
        dialog.MaxFileSize = 32767;
        dialog.ShowOpen();
        const int chosenIndex = dialog.FilterIndex;
        // An index outside the int16 range fails like a cancel, leaving filterIndex unchanged.
        if (chosenIndex < INT16_MIN || chosenIndex > INT16_MAX)
            throw platform::Error(err::Overflow, "Overflow");
        filterIndex = static_cast<std::int16_t>(chosenIndex);
        fullPath = dialog.FileName;
        chosenTitle = dialog.FileTitle;
    } catch (const platform::Error&) {
        return false;
    }

    // Example: FileName "/data/a.txt" and FileTitle "a.txt" leave Path "/data".
    file.Path = fullPath;
    file.Title = chosenTitle;
    // The name and the "/" before it come off; a file in the root folder leaves an empty Path.
    if (!chosenTitle.isEmpty() && file.Path.size() > chosenTitle.size())
        file.Path.chop(chosenTitle.size() + 1);
    return true;
}

void CenterForm(platform::gui::Form& form)
{
    resume([&] {
        const double width = std::round(form.Width());
        const double height = std::round(form.Height());
        // Example: a 400-wide form on a 1000-wide screen gets left 300. A form wider than the
        // screen gets a negative position.
        const double left = (platform::gui::Screen::Width() - width) / 2;
        const double top = (platform::gui::Screen::Height() - height) / 2;
        form.MoveTo(left, top);
    });
}

void SetFittedCaption(platform::gui::Label& label, const QString& text, double width)
{
    if (label.TextWidth(text) <= width) {
        // The tool tip is cleared so that one left from an earlier, longer text does not stay.
        label.SetCaption(text);
        label.SetToolTipText(QString());
        return;
    }
    const QString dots = QStringLiteral("...");
    QString shown = text;
    // Drops characters from the front until "..." and the rest fit. If even "..." alone is too
    // wide, the caption ends as "..." alone.
    while (!shown.isEmpty() && label.TextWidth(dots + shown) > width)
        shown.remove(0, 1);
    label.SetCaption(dots + shown);
    label.SetToolTipText(text);
}

} // namespace core
