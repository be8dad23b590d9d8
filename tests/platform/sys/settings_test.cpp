/*
 * Tests the settings store, where GetSetting and SaveSetting keep string values by application
 * name, section and key in one .ini file per application inside a store folder. The Settings
 * fixture holds a TempSettings guard, which points the store at a temporary folder for the test
 * and restores the former folder afterward. Tests that move the folder themselves save StoreFolder
 * first and pass it back to SetStoreFolder at the end. Failed saves and empty names throw
 * platform::Error, while failed or empty lookups return the caller's default.
 */
#include "platform/error.h"
#include "platform/sys/settings.h"
#include "support/temp_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::settings::GetSetting;
using platform::settings::SaveSetting;

// The shared application name contains a space, which the file-name test shows is not kept in the
// file name.
const QString app = QStringLiteral("ZAV ITEMS");

// Returns an empty array when the file can't be opened, so content checks simply fail instead of
// throwing.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Settings : public ::testing::Test {
protected:
    testsupport::TempSettings store;
};

TEST_F(Settings, ValuesRoundTripExactlyThroughTheFile)
{
    // Each value looks like something a settings reader might interpret: a boolean, a number with
    // a leading zero, an empty string, outer blanks, a list, a variant marker, comment and
    // assignment characters, quotes, a line break, backslash paths and non-ASCII text. Every one
    // must come back exactly as saved.
    const QStringList values = {
        "True",
        "-12",
        "0201",
        "",
        "  blanks around  ",
        "a, b, c",
        "@Variant(not a variant)",
        "x=y;z # not a comment",
        "\"quoted\"",
        "line\r\nbreak",
        "/home/user/my items/TranslateItems.mdb",
        "C:\\data\\sub",
        QString::fromUtf8("Grüße € 日本語"),
    };
    for (int i = 0; i < values.size(); ++i)
        SaveSetting(app, "DataBase", QStringLiteral("Key%1").arg(i), values[i]);

    ASSERT_TRUE(QFileInfo::exists(store.File()));
    EXPECT_TRUE(readFile(store.File()).contains("[DataBase]"));
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(GetSetting(app, "DataBase", QStringLiteral("Key%1").arg(i), "default"), values[i]) << i;
}

TEST_F(Settings, AHandWrittenFileIsRead)
{
    // The store folder may not exist before the first save, so it is created before writing by
    // hand.
    QDir().mkpath(QFileInfo(store.File()).absolutePath());
    QFile f(store.File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file written the way another tool would write it must be readable without having been
    // saved through SaveSetting.
    f.write("[Languages]\nLanguage=German\n[LastSettings]\nLastText=2\nList=a, b\n");
    f.close();

    EXPECT_EQ(GetSetting(app, "Languages", "Language", "English"), "German");
    EXPECT_EQ(GetSetting(app, "LastSettings", "LastText", "0"), "2");
    // Unquoted commas would make it a list; the text comes back.
    EXPECT_EQ(GetSetting(app, "LastSettings", "List", ""), "a, b");
}

TEST_F(Settings, AMissingValueGivesTheDefault)
{
    // With no file yet, a read must give the default rather than throw.
    EXPECT_EQ(GetSetting(app, "DataBase", "WorkItemFilePath", "/opt/zav"), "/opt/zav"); // no file yet
    SaveSetting(app, "DataBase", "WorkItemFileTitle", "items.mdb");
    // A different key, section or application each misses, even though the file now exists.
    EXPECT_EQ(GetSetting(app, "DataBase", "WorkItemFilePath", "/opt/zav"), "/opt/zav");
    EXPECT_EQ(GetSetting(app, "Languages", "WorkItemFileTitle", "dflt"), "dflt");
    EXPECT_EQ(GetSetting("OTHER APP", "DataBase", "WorkItemFileTitle", "dflt"), "dflt");
    EXPECT_EQ(GetSetting(app, "DataBase", "WorkItemFileTitle", ""), "items.mdb");
}

TEST_F(Settings, SectionsAndKeysKeepTheirCase)
{
    // The three entries differ only in letter case, and each must stay a separate entry.
    SaveSetting(app, "DataBase", "ItemMdbFilePath", "mixed");
    SaveSetting(app, "DataBase", "itemmdbfilepath", "lower");
    SaveSetting(app, "Database", "ItemMdbFilePath", "other section");

    EXPECT_EQ(GetSetting(app, "DataBase", "ItemMdbFilePath", "-"), "mixed");
    EXPECT_EQ(GetSetting(app, "DataBase", "itemmdbfilepath", "-"), "lower");
    EXPECT_EQ(GetSetting(app, "Database", "ItemMdbFilePath", "-"), "other section");
    // No case-insensitive fallback is made: an unknown spelling gives the default.
    EXPECT_EQ(GetSetting(app, "DataBase", "ITEMMDBFILEPATH", "-"), "-");
    // The key is written with its original spelling.
    EXPECT_TRUE(readFile(store.File()).contains("ItemMdbFilePath=mixed"));
}

TEST_F(Settings, SeparatorsInNamesDoNotMakeGroups)
{
    // Names containing '/' or '\\', a section called General and a key that looks like a percent
    // escape must each be stored and found as their own entry.
    SaveSetting(app, "a", "b/c", "1");
    SaveSetting(app, "a/b", "c", "2");
    SaveSetting(app, "a", "b\\c", "3");
    SaveSetting(app, "General", "Key", "4");
    SaveSetting(app, "a", "%2F", "5");

    EXPECT_EQ(GetSetting(app, "a", "b/c", "-"), "1");
    EXPECT_EQ(GetSetting(app, "a/b", "c", "-"), "2");
    EXPECT_EQ(GetSetting(app, "a", "b\\c", "-"), "3");
    EXPECT_EQ(GetSetting(app, "General", "Key", "-"), "4");
    EXPECT_EQ(GetSetting(app, "a", "%2F", "-"), "5");
    // Section "a" with key "b/c" must not be readable as key "b", so '/' does not nest anything.
    EXPECT_EQ(GetSetting(app, "a", "b", "-"), "-");
}

TEST_F(Settings, EveryApplicationNameGetsItsOwnFileInsideTheFolder)
{
    // The names include path-like ones ("../escape", "a/b"), a leading dot, a space, a percent
    // escape and non-ASCII text. Each must map to a file directly in the store folder that is
    // neither hidden nor contains a space.
    const QStringList names = {"ZAV ITEMS", "ZAV_ITEMS", "ZAV%20ITEMS", "../escape", "a/b", ".hidden", QString::fromUtf8("Zäv")};
    QStringList files;
    for (const QString& name : names) {
        const QFileInfo file(platform::settings::StoreFile(name));
        EXPECT_EQ(file.absolutePath(), QDir(store.Folder()).absolutePath()) << name.toStdString();
        EXPECT_FALSE(file.fileName().startsWith('.')) << name.toStdString();
        EXPECT_FALSE(file.fileName().contains(' ')) << name.toStdString();
        files << file.fileName();
    }
    // Removing duplicates leaves the count unchanged only if every name got a distinct file.
    files.removeDuplicates();
    EXPECT_EQ(files.size(), names.size());

    // The two names differ only by a space versus an underscore, and their values must stay apart.
    SaveSetting("ZAV ITEMS", "S", "K", "one");
    SaveSetting("ZAV_ITEMS", "S", "K", "two");
    EXPECT_EQ(GetSetting("ZAV ITEMS", "S", "K", "-"), "one");
    EXPECT_EQ(GetSetting("ZAV_ITEMS", "S", "K", "-"), "two");
}

// This test uses no fixture and moves the store folder itself, below a plain file, so saving must
// fail.
TEST(SettingsStore, AValueThatCannotBeWrittenThrows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder below a plain file can never be created, whatever the user's rights.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString previous = platform::settings::StoreFolder();
    platform::settings::SetStoreFolder(dir.filePath("file/settings"));

    EXPECT_THROW(SaveSetting(app, "DataBase", "WorkItemFilePath", "x"), platform::Error);
    // Even with the unusable folder, a read gives the default instead of throwing.
    EXPECT_EQ(GetSetting(app, "DataBase", "WorkItemFilePath", "dflt"), "dflt");
    // The former folder is restored so later tests use their own store.
    platform::settings::SetStoreFolder(previous);
}

// An empty application, section or key is refused on save, but reads with an empty section or key
// just give the default.
TEST_F(Settings, EmptyNamesAreRefused)
{
    EXPECT_THROW(SaveSetting("", "S", "K", "v"), platform::Error);
    EXPECT_THROW(SaveSetting(app, "", "K", "v"), platform::Error);
    EXPECT_THROW(SaveSetting(app, "S", "", "v"), platform::Error);
    EXPECT_EQ(GetSetting(app, "", "K", "dflt"), "dflt");
    EXPECT_EQ(GetSetting(app, "S", "", "dflt"), "dflt");
}

// Guards nest: each one restores the folder that was current when it was made, and each gets its
// own folder.
TEST(SettingsStore, TheGuardRestoresTheFolderBefore)
{
    const QString outer = platform::settings::StoreFolder();
    {
        testsupport::TempSettings first;
        EXPECT_EQ(platform::settings::StoreFolder(), first.Folder());
        {
            testsupport::TempSettings second;
            EXPECT_EQ(platform::settings::StoreFolder(), second.Folder());
            EXPECT_NE(first.Folder(), second.Folder());
        }
        EXPECT_EQ(platform::settings::StoreFolder(), first.Folder());
    }
    EXPECT_EQ(platform::settings::StoreFolder(), outer);
}

TEST(SettingsStore, TheUsersStoreIsUnderXdgConfigHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Both the value and whether the variable was set are kept, since restoring an unset variable
    // means unsetting it.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString previousFolder = platform::settings::StoreFolder();
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // An empty folder drops any override, so StoreFile falls back to the user's default location,
    // which must lie under XDG_CONFIG_HOME.
    platform::settings::SetStoreFolder(QString());

    const QString file = platform::settings::StoreFile(app);
    EXPECT_TRUE(file.startsWith(home.path() + '/')) << file.toStdString();
    EXPECT_TRUE(file.endsWith(".ini"));

    if (hadPrevious)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    platform::settings::SetStoreFolder(previousFolder);
}

} // namespace
