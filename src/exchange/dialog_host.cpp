/*
 * Connects the exchange formats to the program. Database and language calls go to core's work
 * database and helpers, messages and questions go to the GUI message boxes, and the
 * source-language and delete-language calls go to the registered main window. Busy state lives in
 * a single optional hourglass. With no main window registered, those two calls do nothing or
 * return an empty string.
 */
#include "exchange/dialog_host.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/main_window_host.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/gui/gui.h"

namespace exchange {

namespace gui = platform::gui;

platform::dao::Database* DialogHost::WorkDatabase()
{
    return core::g.WorkItemDb.get();
}

bool DialogHost::AddLanguage(const QString& language)
{
    return core::AddLanguage(language);
}

bool DialogHost::OpenItemDatabase(const QString& path, std::shared_ptr<platform::dao::Database>& database)
{
    return core::OpenItemDatabase(path, database);
}

void DialogHost::Tell(const QString& text, Notice notice)
{
    // Failures get the critical icon; every other notice gets the exclamation icon.
    const int icon = notice == Notice::Failure ? gui::vbCritical : gui::vbExclamation;
    platform::resume([&] { gui::MsgBoxUnderNormalPointer(text, gui::vbOKOnly | icon); });
}

bool DialogHost::Ask(const QString& question, const QString& title)
{
    // The pointer is set back to normal first, so the question is not answered under an hourglass.
    gui::Screen::SetMousePointer(gui::vbDefault);
    return gui::MsgBox(question, gui::vbOKCancel, title) == gui::vbOK;
}

void DialogHost::ShowBusy(bool busy)
{
    // emplace destroys any hourglass already held before building a new one, so two busy calls in
    // a row leave exactly one.
    if (busy)
        busy_.emplace();
    else
        busy_.reset();
}

void DialogHost::DataChanged()
{
    core::g.DataChanged = true;
}

QString DialogHost::SourceLanguage() const
{
    if (core::MainWindowHost* host = core::mainWindowHost())
        return host->SourceLanguage();
    return QString();
}

void DialogHost::DeleteLanguage(const QString& language)
{
    if (core::MainWindowHost* host = core::mainWindowHost())
        host->DeleteLanguage(language);
}

} // namespace exchange
