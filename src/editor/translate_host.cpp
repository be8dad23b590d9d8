#include "editor/translate.h"

// What the import and export code asks of the main window (core::MainWindowHost). Its
// DeleteLanguage stands with the other language commands in translate_languages.cpp.

namespace editor {

QString Translate::SourceLanguage() const
{
    return cmbLanguage[0]->Text();
}

} // namespace editor
