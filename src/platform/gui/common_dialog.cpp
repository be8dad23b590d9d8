// The common dialog control: the open-file dialog and the help call, both through the prompter.

#include "platform/gui/gui.h"

#include <QFileInfo>

namespace platform::gui {

void CommonDialog::ShowOpen()
{
    FileDialogRequest request;
    request.DialogTitle = DialogTitle;
    request.Flags = Flags;
    request.InitDir = InitDir;
    request.Filter = Filter;
    request.FileName = FileName;
    request.FilterIndex = FilterIndex;
    request.DefaultExt = DefaultExt;
    if (CurrentPrompter().OpenFile(request)) {
        FileName = request.FileName;
        FileTitle = QFileInfo(request.FileName).fileName();
        FilterIndex = request.FilterIndex;
        return;
    }
    if (CancelError)
        throw Error(err::DialogCancelled, "Cancel was selected.");
}

// Without a viewer the help call would do nothing visible; the user is told instead.
void CommonDialog::ShowHelp()
{
    if (HelpFile.isEmpty()) {
        MsgBox(QStringLiteral("No help file is set."), vbOKOnly | vbExclamation);
        return;
    }
    if (!QFileInfo(HelpFile).isFile()) {
        MsgBox(QStringLiteral("The help file ") + HelpFile + QStringLiteral(" does not exist."),
               vbOKOnly | vbExclamation);
        return;
    }
    if (!CurrentPrompter().OpenHelp(HelpFile))
        MsgBox(QStringLiteral("No program is available to show the help file ") + HelpFile + QStringLiteral("."),
               vbOKOnly | vbExclamation);
}

} // namespace platform::gui
