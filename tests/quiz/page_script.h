#pragma once
// Runs a script in a real page and waits, with a bound, for its value.
#include <QDeadlineTimer>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

namespace wn::test {

// The script's value, or an invalid QVariant when the page did not answer in time.
inline QVariant RunJs(QWebEnginePage& page, const QString& script, int timeoutMs = 20000)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return result;
}

} // namespace wn::test
