#include "platform/sys/settings.h"

#include "platform/error.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace platform::settings {

namespace {

QString& storeFolderOverride()
{
    static QString folder;
    return folder;
}

QString storeFolder()
{
    if (!storeFolderOverride().isEmpty())
        return storeFolderOverride();
    // Honours $XDG_CONFIG_HOME, falling back to ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zav-items");
}

// Application names become file names: everything but ASCII letters, digits, "_" and "-" is
// percent-encoded, so "ZAV ITEMS" gives "ZAV%20ITEMS.ini" and no name can leave the folder
// or collide with another one.
QString fileNameFor(const QString& appName)
{
    QString name;
    for (const char byte : appName.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            name += QChar(c);
        else
            name += QStringLiteral("%%1").arg(c, 2, 16, QChar('0')).toUpper();
    }
    return name + QStringLiteral(".ini");
}

// QSettings treats "/" and "\" in a group or key as a path separator and collapses them;
// escaping them (and "%" so the escape stays unambiguous) keeps every section and key
// distinct and exactly as given. QSettings itself keeps the case.
QString escaped(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString settingKey(const QString& section, const QString& key)
{
    return escaped(section) + u'/' + escaped(key);
}

} // namespace

QString StoreFile(const QString& appName)
{
    return storeFolder() + u'/' + fileNameFor(appName);
}

void SetStoreFolder(const QString& folder)
{
    storeFolderOverride() = folder;
}

QString StoreFolder()
{
    return storeFolderOverride();
}

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    if (appName.isEmpty() || section.isEmpty() || key.isEmpty())
        return defaultValue;
    QSettings store(StoreFile(appName), QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        return defaultValue;
    const QVariant value = store.value(settingKey(section, key));
    if (!value.isValid())
        return defaultValue;
    // A hand-edited line with unquoted commas reads as a list; give back its text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    if (appName.isEmpty() || section.isEmpty() || key.isEmpty())
        throw Error(err::InvalidCall, QStringLiteral("A setting needs an application name, a section and a key."));
    const QString file = StoreFile(appName);
    QSettings store(file, QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        throw Error(err::PathFileAccess, QStringLiteral("The settings file \"%1\" cannot be read.").arg(file));
    store.setValue(settingKey(section, key), value);
    store.sync();
    if (store.status() != QSettings::NoError)
        throw Error(err::PathFileAccess, QStringLiteral("The setting %1/%2 cannot be written to \"%3\".").arg(section, key, file));
}

} // namespace platform::settings
