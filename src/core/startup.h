#pragma once

// Start-up and shutdown.

#include <cstdint>
#include <functional>

namespace platform::gui {
class Form;
}

namespace core {

// The start procedure. Step 4 (create the main window, LoadForm, show it) is handed in by
// the application, since the main window lives above the core.
void Main(const std::function<void()>& createMainWindow);
void InitGlobals();
void ProcessCommandLine();
void ShowStartForm();
void UnloadStartForm();
void EndProgram();
void Wait(std::int32_t milliseconds);

class StartForm;
// The start screen while one exists (loaded, or unloaded by its own close), else nullptr.
StartForm* StartFormInstance();
// True when a loaded form is visible; Main and main() run the program only then.
bool AnyFormVisible();

} // namespace core
