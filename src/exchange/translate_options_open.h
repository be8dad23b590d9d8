#pragma once

// Where the import/export dialog opens, by its mode: "EXPORT", "IMPORT" or "DBIMPORT".
// The program's start hands this to the main window.

#include <QString>

namespace exchange {

void OpenTranslateOptions(const QString& mode);

} // namespace exchange
