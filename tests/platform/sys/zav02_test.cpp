/*
 * Tests the zav02 wrapper, which loads a shared library from a given folder at run time and
 * forwards Correct and SetTopmost to it. When Load fails, Loaded is false, Correct returns 0 and
 * SetTopmost leaves the window unchanged. The first test needs the library that the build places
 * beside the test program.
 */
#include "platform/sys/zav02.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

namespace {

namespace zav02 = platform::zav02;

// The test program runs from the program folder, where the build puts the library.
QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

TEST(Zav02, PresentTheCallsReachTheLibrary)
{
    ASSERT_TRUE(QFile::exists(zav02::FileName(programFolder())));
    ASSERT_TRUE(zav02::Load(programFolder()));
    EXPECT_TRUE(zav02::Loaded());
    EXPECT_EQ(zav02::Correct(0, 0), 0);
    EXPECT_EQ(zav02::Correct(2, 3), 5);
    // INT_MAX + 1 comes back as INT_MIN, so the sum wraps.
    EXPECT_EQ(zav02::Correct(INT_MAX, 1), INT_MIN);

    QWidget hidden;
    zav02::SetTopmost(&hidden);
    EXPECT_TRUE(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(hidden.isVisible());

    QWidget shown;
    QWidget child(&shown);
    shown.show();
    // SetTopmost acts on the child's top-level window and keeps it visible, and a null pointer is
    // accepted.
    zav02::SetTopmost(&child); // acts on the child's window
    EXPECT_TRUE(shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(shown.isVisible());

    zav02::SetTopmost(nullptr);
}

TEST(Zav02, MissingOrBrokenBothCallsAreSkipped)
{
    QTemporaryDir empty;
    QTemporaryDir broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    QFile junk(zav02::FileName(broken.path()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared library");
    junk.close();

    // An empty folder, a junk file under the library's name and an empty folder name each make
    // Load fail and leave everything unloaded; a later Load from the program folder still works.
    for (const QString& folder : {empty.path(), broken.path(), QString()}) {
        EXPECT_FALSE(zav02::Load(folder)) << folder.toStdString();
        EXPECT_FALSE(zav02::Loaded());
        EXPECT_EQ(zav02::Correct(2, 3), 0);
        QWidget window;
        const Qt::WindowFlags before = window.windowFlags();
        zav02::SetTopmost(&window);
        EXPECT_EQ(window.windowFlags(), before);
    }
    // Loading again from the program folder works after a miss.
    EXPECT_TRUE(zav02::Load(programFolder()));
    EXPECT_EQ(zav02::Correct(2, 3), 5);
}

} // namespace
