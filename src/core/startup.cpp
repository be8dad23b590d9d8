#include "core/startup.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/settings.h"
#include "core/start_form.h"
#include "core/window_slot.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gui.h"
#include "platform/sys/app.h"
#include "platform/sys/zav02.h"

#include <algorithm>
#include <vector>

namespace core {

using platform::resume;

namespace {

WindowSlot<StartForm>& startForm = ProcessSlot<StartForm>();

const QString kProgramItemFile = QStringLiteral("TranslateItems.mdb");

// A relative path on the command line means a file in the folder the program was started from.
QString FromStartFolder(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')) || g.StartFolder.isEmpty())
        return path;
    return g.StartFolder + QLatin1Char('/') + path;
}

} // namespace

StartForm* StartFormInstance()
{
    return startForm.Get();
}

bool AnyFormVisible()
{
    for (platform::gui::Form* form : platform::gui::Form::Forms()) {
        if (form->Visible())
            return true;
    }
    return false;
}

void Main(const std::function<void()>& createMainWindow)
{
    InitGlobals();
    if (!OpenItemDatabase(g.ProgramItemFileName, g.ProgramItemDb)) {
        EndProgram();
        return;
    }
    // It holds only registered interface texts: a lock on it must never hold up a save.
    resume([] { g.ProgramItemDb->SetCommittedApart(true); });
    ProcessCommandLine();
    if (createMainWindow)
        createMainWindow();
    UnloadStartForm();
    // Without a window there is nothing left to run the program in: the normal end.
    if (!AnyFormVisible())
        EndProgram();
}

void InitGlobals()
{
    g.CrLf = QStringLiteral("\r\n");

    resume([] { g.StartFolder = platform::app::CurrentDirectory(); });
    // The program folder is also its drive here: one step.
    resume([] { platform::app::ChangeDirectory(platform::app::Path()); });
    resume([] { platform::zav02::Correct(0, 0); });
    resume([] {
        g.HelpFile.Path = platform::app::CurrentDirectory() + "/Help";
        g.HelpFile.Title = QStringLiteral("Movra.chm");
        platform::app::SetHelpFile(g.HelpFile.Path + "/" + g.HelpFile.Title);
    });
    g.Language = QStringLiteral("English");
    g.AlternativeLanguage = QStringLiteral("English");
    g.ActualSourceLanguage = QStringLiteral("English");
    g.ActualDestinationLanguage = QStringLiteral("English");
    resume([] {
        g.ProgramItemFile = FileSpec{platform::app::CurrentDirectory(), kProgramItemFile};
        g.ProgramItemFileName = g.ProgramItemFile.Path + "/" + g.ProgramItemFile.Title;
    });
    resume([] { g.DefaultWorkspace = &platform::dao::Workspace::Default(); });
    resume([] { g.WorkItemFile = FileSpec{platform::app::CurrentDirectory(), kProgramItemFile}; });
    LoadSettings();
    g.WorkItemFileName = g.WorkItemFile.Path + "/" + g.WorkItemFile.Title;
    g.DataChanged = false;
    g.ListsChanged = false;
}

void ProcessCommandLine()
{
    QString tail;
    resume([&] { tail = platform::app::CommandLine(); });
    if (!tail.isEmpty()) {
        const QString path = FromStartFolder(tail);
        if (FileExists(path)) {
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0) {
                g.WorkItemFile.Path = path.left(slash);
                g.WorkItemFile.Title = path.mid(slash + 1);
                g.WorkItemFileName = g.WorkItemFile.Path + "/" + g.WorkItemFile.Title;
            }
        } else {
            resume([&] {
                // Two statements: the second lookup relies on the form key the first one passes.
                const QString sorry = GetText(QStringLiteral("Sorry, database"), QStringLiteral("MainForm"));
                const QString missing = GetText(QStringLiteral("does not exist!"));
                platform::gui::MsgBox(sorry + " " + tail + " " + missing, platform::gui::vbOKOnly,
                                      platform::app::Title());
            });
        }
    } else {
        resume([] { ShowStartForm(); });
        resume([] { platform::gui::DoEvents(); });
        // One pass is not enough for a window manager to map and expose a new window, and the
        // busy wait serves no paint event.
        resume([] {
            if (startForm)
                platform::gui::PaintNow(*startForm.Get());
        });
        Wait(3000);
    }
}

void ShowStartForm()
{
    // A start screen that is only hidden is prepared anew and shown again.
    StartForm& form = startForm.Loaded();
    form.LoadForm();
    form.Show(false);
}

void UnloadStartForm()
{
    if (g.StartFormLoaded != 0 && startForm)
        resume([] { startForm->Unload(); });
    // Not from within the form's own events: this is the place to let an unloaded one go.
    startForm.ReleaseUnloaded();
}

void EndProgram()
{
    const std::vector<platform::gui::Form*> forms = platform::gui::Form::Forms();
    for (platform::gui::Form* form : forms) {
        // An earlier form's unloading may have taken this one with it.
        const std::vector<platform::gui::Form*> loaded = platform::gui::Form::Forms();
        if (std::find(loaded.begin(), loaded.end(), form) == loaded.end() || form->IsUnloading())
            continue;
        resume([&] { form->Unload(); });
    }
    UnloadStartForm();
    SaveSettings();
    platform::app::EndProcess(0);
}

void Wait(std::int32_t milliseconds)
{
    const std::int32_t start = platform::app::TickCount();
    // The difference is taken modulo 2^32, so that it stays right when the counter wraps
    // from the largest unsigned value to 0 and from the largest signed value to the smallest.
    auto elapsed = [start] {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(platform::app::TickCount()) -
                                         static_cast<std::uint32_t>(start));
    };
    while (elapsed() < milliseconds) {
    }
}

} // namespace core
