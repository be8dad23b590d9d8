/*
 * Keeps the registered main window host in one file-level pointer, null until set.
 */
#include "core/main_window_host.h"

namespace core {

namespace {
MainWindowHost* registeredHost = nullptr;
}

MainWindowHost* mainWindowHost() { return registeredHost; }
void setMainWindowHost(MainWindowHost* host) { registeredHost = host; }

} // namespace core
