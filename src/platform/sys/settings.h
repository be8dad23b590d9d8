#pragma once

// The per-user settings store: text values by application name, section and key.
// INI files under the user's XDG config folder (one file per application name).

#include <QString>

namespace platform::settings {

// Sections and keys are kept exactly, case included. A missing key (or an unreadable store,
// or an empty name) gives the default handed in.
QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue);
// Throws platform::Error when the value cannot be written (or a name is empty).
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);

// Tests point the store at a folder of their own; empty restores the user's config folder
// ($XDG_CONFIG_HOME/zav-items). StoreFolder() gives the folder set, empty for the user's.
void SetStoreFolder(const QString& folder);
QString StoreFolder();
// The file that holds an application's settings.
QString StoreFile(const QString& appName);

} // namespace platform::settings
