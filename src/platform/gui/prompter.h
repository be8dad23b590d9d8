#pragma once

// Message boxes, input boxes, the file dialog and modal showing, through a replaceable
// prompter; the common dialog control.

#include <QString>

namespace platform::gui {

class Form;

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// The parts of a MsgBox style.
constexpr int MsgBoxButtons(int style) { return style & 7; }
constexpr int MsgBoxIcon(int style) { return style & 0x70; }
constexpr int MsgBoxDefaultButton(int style) { return (style >> 8) & 3; } // 0 first, 1 second, 2 third
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };
// What closing a box answers: Cancel where there is one, else OK (No for Yes/No, Abort for
// Abort/Retry/Ignore).
int MsgBoxCloseAnswer(int style);

struct FileDialogRequest {
    QString DialogTitle;
    int Flags = 0; // 4096: the file must exist
    QString InitDir;
    QString Filter; // "description|pattern|description|pattern"
    QString FileName;
    int FilterIndex = 1; // 1-based, in and out
    QString DefaultExt;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Returns one of MsgBoxResult; closing the box answers vbCancel where there is one.
    virtual int MsgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // Cancel answers the empty text. x, y in twips, negative for the default place.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             double x, double y) = 0;
    // False when cancelled; on success FileName is the chosen full path and FilterIndex the
    // chosen filter.
    virtual bool OpenFile(FileDialogRequest& request) = 0;
    // Shows a form modal and returns when it is hidden or unloaded; a form that is shown
    // already throws platform::Error(err::FormAlreadyShown).
    virtual void ShowModal(Form& form) = 0;
    // Opens a help file with the desktop's viewer; false when that is impossible.
    virtual bool OpenHelp(const QString& path) = 0;
};

// The prompter in use: the Qt one unless a test installed its own.
Prompter& CurrentPrompter();
// Installs a prompter (nullptr restores the Qt one); the caller keeps ownership.
void SetPrompter(Prompter* prompter);

// The title of message and input boxes that name none: empty until the program sets its
// own ("ZAV ITEMS").
void SetDefaultTitle(const QString& title);
const QString& DefaultTitle();

// Through the current prompter, with DefaultTitle() for an empty title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 double x = -1, double y = -1);

// The common dialog control: file dialog and help call.
class CommonDialog {
public:
    QString DialogTitle;
    int Flags = 0;
    QString InitDir;
    QString Filter;
    QString FileName;
    QString FileTitle; // the chosen file's name without its folder
    int FilterIndex = 0;
    QString DefaultExt;
    int MaxFileSize = 260;
    bool CancelError = false;
    QString HelpFile;
    int HelpCommand = 0;

    // Cancel throws platform::Error(err::DialogCancelled, "Cancel was selected.") when CancelError is set.
    void ShowOpen();
    // Opens HelpFile through the prompter's OpenHelp (HelpCommand is not looked at: the
    // viewer shows the file from its start); a missing file or no viewer shows a clear
    // message box.
    void ShowHelp();
};

} // namespace platform::gui
