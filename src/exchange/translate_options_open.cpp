#include "exchange/translate_options_open.h"

namespace exchange {

void OpenTranslateOptions(const QString& mode)
{
    // The dialog is not built yet.
    (void)mode;
}

} // namespace exchange
