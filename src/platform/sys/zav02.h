#pragma once

// The maker's utility library, loaded at run time from the program folder. When it is
// missing, both calls are skipped silently.

#include <QString>

class QWidget;

namespace platform::zav02 {

// Loads the library from that folder (again); false when it is not there.
bool Load(const QString& folder);
bool Loaded();
// Returns the library's number, 0 when it is missing.
int Correct(int a, int b);
// Keeps the window above others; does nothing when the library is missing.
void SetTopmost(QWidget* window);

} // namespace platform::zav02
