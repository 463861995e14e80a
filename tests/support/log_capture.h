/*
 * Installs handle() as Qt's message handler and forwards each message to the handler it replaced.
 * Qt takes a plain function pointer, so the static handle() finds its instance through the pointer
 * in active(). There is one such slot, so only one capture may live at a time.
 */
#pragma once
// Collects every debug-log line written while it lives (and still passes them on).
//
//   vl::test::LogCapture log;
//   ... sign in ...
//   QVERIFY(!log.contains(token));

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vl::test {

class LogCapture {
public:
    LogCapture() : _previous(qInstallMessageHandler(&LogCapture::handle)) { active() = this; }
    ~LogCapture() {
        qInstallMessageHandler(_previous);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return _lines; }
    QString text() const { return _lines.join(QLatin1Char('\n')); }
    // An empty needle gives false, although QString::contains() would find it in any text. Lines
    // are joined first, so a needle may span a line break.
    bool contains(const QString& needle) const { return !needle.isEmpty() && text().contains(needle); }

private:
    static LogCapture*& active() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (LogCapture* capture = active()) {
            capture->_lines.append(message);
            if (capture->_previous) capture->_previous(type, context, message);
        }
    }

    QtMessageHandler _previous;
    QStringList _lines;
};

}  // namespace vl::test
