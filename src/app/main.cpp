#include "core/startup.h"
#include "editor/exchange_dialog.h"
#include "editor/translate.h"
#include "exchange/translate_options_open.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gui.h"
#include "platform/sys/app.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    // Before QApplication, which takes its own options out of argv: the tail stays unchanged.
    platform::app::Init(argc, argv);
    QApplication app(argc, argv);
    platform::gui::UseGuiFont();
    platform::gui::SetDefaultTitle(QStringLiteral("ZAV ITEMS"));
    // The main window opens the import/export dialog through this; neither links the other.
    editor::SetExchangeDialogOpener(exchange::OpenTranslateOptions);

    std::unique_ptr<editor::Translate> mainWindow;
    core::Main([&mainWindow] {
        mainWindow = std::make_unique<editor::Translate>();
        mainWindow->LoadForm();
        mainWindow->Show();
    });

    // Main and EndProgram end the process themselves; the loop runs only for an open window.
    if (core::AnyFormVisible())
        return app.exec();
    return 0;
}
