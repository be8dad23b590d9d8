#pragma once

// The 26 settings of the per-user store.

namespace core {

void LoadSettings();
void SaveSettings();

} // namespace core
