#pragma once

// How the main window opens the import/export dialog. The dialog lives in the exchange
// subsystem, which the editor does not link: the program's start sets the opener.

#include <QString>

#include <functional>

namespace editor {

// Opens the import/export dialog in a mode: "EXPORT", "IMPORT" or "DBIMPORT".
using ExchangeDialogOpener = std::function<void(const QString& mode)>;

// Sets the opener (an empty one removes it) and returns the one set before.
ExchangeDialogOpener SetExchangeDialogOpener(ExchangeDialogOpener opener);
// Opens the dialog through the opener; does nothing while none is set.
void OpenExchangeDialog(const QString& mode);

} // namespace editor
