#include "editor/translate.h"

// What the import and export code asks of the main window (core::MainWindowHost).

namespace editor {

QString Translate::SourceLanguage() const
{
    return cmbLanguage[0]->Text();
}

void Translate::DeleteLanguage(const QString& language)
{
    // Language management is not built yet.
    (void)language;
}

} // namespace editor
