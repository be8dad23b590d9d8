#include "exchange/translate_options_open.h"

#include "exchange/translate_options.h"

#include <memory>

namespace exchange {

void OpenTranslateOptions(const QString& mode)
{
    // A new window at each opening; the dialog's fields outlive it.
    auto dialog = std::make_unique<TranslateOptions>();
    dialog->Tag = mode;
    dialog->LoadForm();
    dialog->Show(true);
    if (dialog->IsLoaded())
        dialog->Unload();
}

} // namespace exchange
