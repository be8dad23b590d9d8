/*
 * Redirects the platform settings store to a private temporary folder for the object's lifetime
 * and restores the folder captured at construction in the destructor.
 */
#include "support/temp_settings.h"

#include "platform/sys/settings.h"

#include <stdexcept>

namespace testsupport {

// previous_ is read before the redirect so that the destructor can restore it.
TempSettings::TempSettings() : previous_(platform::settings::StoreFolder())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary settings folder");
    platform::settings::SetStoreFolder(dir_.path());
}

TempSettings::~TempSettings()
{
    platform::settings::SetStoreFolder(previous_);
}

QString TempSettings::File(const QString& appName) const
{
    return platform::settings::StoreFile(appName);
}

} // namespace testsupport
