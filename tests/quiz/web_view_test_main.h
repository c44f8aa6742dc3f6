#pragma once
// The main() of a test with the program's browser windows: an isolated environment, the
// page scheme registered before the browser starts, the application style sheet.
#include "pages/page_scheme.h"
#include "shell/app_style.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QtTest>

namespace wn::test {

template <typename Test>
int RunWebViewTest(int argc, char** argv)
{
    IsolateEnvironment();
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterPageScheme();
    QApplication app(argc, argv);
    UseApplicationStyleSheet();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace wn::test
