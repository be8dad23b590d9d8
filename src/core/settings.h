#pragma once

// The 26 settings of the per-user store.

#include <QString>

#include <functional>

namespace core {

void LoadSettings();
void SaveSettings();

// The store's write that SaveSettings uses; tests replace it to watch the order of writing
// (nullptr restores platform::settings::SaveSetting).
using SettingWriter =
    std::function<void(const QString& appName, const QString& section, const QString& key, const QString& value)>;
void SetSettingWriter(SettingWriter writer);

} // namespace core
