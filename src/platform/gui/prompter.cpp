// The prompter in use, the default title, and the message and input box calls.

#include "platform/gui/gui.h"
#include "platform/gui/qt_prompter.h"

namespace platform::gui {

namespace {

// Points to the prompter a caller installed and does not own it; null selects the Qt prompter.
Prompter* installed = nullptr;

QString& TitleStore()
{
    // Built on first use, empty until SetDefaultTitle stores a title.
    static QString title;
    return title;
}

} // namespace

Prompter& CurrentPrompter()
{
    if (installed)
        return *installed;
    // Built on first use, and only when no prompter is installed at that moment.
    static QtPrompter qtPrompter;
    return qtPrompter;
}

void SetPrompter(Prompter* prompter)
{
    installed = prompter;
}

void SetDefaultTitle(const QString& title)
{
    TitleStore() = title;
}

const QString& DefaultTitle()
{
    return TitleStore();
}

int MsgBoxCloseAnswer(int style)
{
    // MsgBoxButtons keeps the low three bits: vbYesNo + vbQuestion = 36, and 36 & 7 = 4, so
    // closing that box answers vbNo.
    switch (MsgBoxButtons(style)) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
    }
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    // Only an empty title is replaced, and DefaultTitle() may itself still be empty.
    return CurrentPrompter().MsgBox(prompt, buttons, title.isEmpty() ? DefaultTitle() : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, double x, double y)
{
    return CurrentPrompter().InputBox(prompt, title.isEmpty() ? DefaultTitle() : title, defaultText, x, y);
}

} // namespace platform::gui
