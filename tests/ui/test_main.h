#pragma once

#include <QLocale>
#include <QTest>

#include "ui/application.h"

// The application object RARA_TEST_MAIN runs the tests in.
inline Application* application() { return static_cast<Application*>(QApplication::instance()); }

// Runs a Qt Test class inside rara's own application object, so that the
// error display and the exception handling around events are those of the
// program. Number text never depends on the locale; the C locale is pinned
// anyway so that a test cannot pass only on one machine's settings.
#define RARA_TEST_MAIN(TestClass)                      \
  int main(int argc, char* argv[]) {                   \
    Application application(argc, argv);               \
    application.setTitle("rara");                      \
    QLocale::setDefault(QLocale::c());                 \
    TestClass test;                                    \
    QTEST_SET_MAIN_SOURCE_PATH                         \
    return QTest::qExec(&test, argc, argv);            \
  }
