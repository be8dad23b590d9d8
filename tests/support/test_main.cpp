// Test entry point: one QApplication on the offscreen platform for every test program.
#include "platform/gui/desktop.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::gui::UseGuiFont(); // the program's font, so that the tests see its metrics
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
