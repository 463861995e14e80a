#pragma once
// A clipboard in memory, installed as Clipboard::current() for its lifetime. Writes finish after
// `delayMs` of fake-scheduler time (at once when 0) and fail while `failing` is set.
//
//   vl::test::FakeClipboard clipboard;
//   ... press the copy button ...; clock.advance(0);
//   QCOMPARE(clipboard.text(), QStringLiteral("12345"));

#include "core/platform/clipboard.h"

#include <QStringList>

namespace vl::test {

class FakeClipboard final : public Clipboard {
public:
    FakeClipboard();
    ~FakeClipboard() override;
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;

    QCoro::Task<bool> writeText(QString text) override;

    // What the last successful write left; empty before any.
    QString text() const { return _writes.isEmpty() ? QString() : _writes.last(); }
    // Every successful write, oldest first.
    const QStringList& writes() const { return _writes; }

    int delayMs = 0;
    bool failing = false;

private:
    QStringList _writes;
    Clipboard* _previous;
};

}  // namespace vl::test
