#include "editor/exchange_dialog.h"

#include <utility>

namespace editor {

namespace {
ExchangeDialogOpener& opener()
{
    static ExchangeDialogOpener current;
    return current;
}
} // namespace

ExchangeDialogOpener SetExchangeDialogOpener(ExchangeDialogOpener next)
{
    return std::exchange(opener(), std::move(next));
}

void OpenExchangeDialog(const QString& mode)
{
    // A copy: the dialog may set another opener while it runs.
    const ExchangeDialogOpener open = opener();
    if (open)
        open(mode);
}

} // namespace editor
