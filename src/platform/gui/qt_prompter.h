#pragma once

// The prompter that shows real dialogs: QMessageBox, QInputDialog, QFileDialog, a local event
// loop for modal forms and the desktop's viewer for help files.

#include "platform/gui/gui.h"

#include <QStringList>

namespace platform::gui {

class QtPrompter : public Prompter {
public:
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, double x,
                     double y) override;
    bool OpenFile(FileDialogRequest& request) override;
    void ShowModal(Form& form) override;
    bool OpenHelp(const QString& path) override;
};

// The width a window needs for the window manager's title bar to show `title` whole, in pixels.
int TitleBarWidth(const QString& title);

// "description|pattern|description|pattern" as name filters of a file dialog: "description
// (pattern)" with the patterns separated by blanks instead of ";".
QStringList FileDialogFilters(const QString& filter);

} // namespace platform::gui
