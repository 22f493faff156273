// Runs the window tests inside a QApplication set up as the program's own.

#include "viewer/application_setup.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    vork::setUpApplication(application);
    return RUN_ALL_TESTS();
}
