// One row of the history list: the date on one line at a narrow width; the headline one line fitted
// into its result cell; a row without a date keeps its empty date cell, at either width.

#include <QtTest>

#include "design/controls/vl_fit_label.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_fonts.h"
#include "features/lobby/ui/lobby_style.h"
#include "features/lobby/ui/views/record_tile.h"
#include "support/fake_scheduler.h"

#include <QVBoxLayout>

using namespace vl;

namespace {

// The row's layout settled: its arrangement is rebuilt on the turn after a resize, and the one it
// replaced is gone, as the event loop would have deleted it.
void settle(test::ScopedFakeScheduler& clock) {
    for (int i = 0; i < 3; ++i) {
        clock.advance(0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A finished row whose result against holding reads "跑赢 <pp>pp" or "跑输 <pp>pp".
SessionRecord against(const QString& id, double returnPct, double holdPct) {
    Json r = parseJson(R"({"mode": "blind_a", "mode_label": "双盲 A", "status": "finished", "total_bars": 120,
                           "cursor": 120, "created_at": "2026-12-14T10:00:00", "finished_at": "2026-12-14T10:20:00"})");
    r["session_id"] = toStd(id);
    r["score"] = Json{{"return_pct", returnPct}, {"benchmark_return_pct", holdPct}, {"beat_benchmark", returnPct > holdPct}};
    return SessionRecord::fromJson(r);
}

SessionRecord finished(const char* createdAt) {
    Json r = parseJson(R"({"session_id": "h1", "mode": "blind_a", "mode_label": "双盲 A", "status": "finished",
                           "total_bars": 120, "cursor": 120, "display_name": "浦发银行", "ts_code": "600000.SH",
                           "score": {"return_pct": 13.5, "benchmark_return_pct": 1.16, "beat_benchmark": true}})");
    r["created_at"] = createdAt;
    r["finished_at"] = createdAt;
    return SessionRecord::fromJson(r);
}

}  // namespace

class LobbyRecordTileTest : public QObject {
    Q_OBJECT

private slots:
    void aNarrowRowKeepsItsDateOnOneLine_data() {
        QTest::addColumn<QString>("createdAt");
        QTest::newRow("yesterday with its hour") << QStringLiteral("2026-12-14T23:59:00");
        QTest::newRow("another year") << QStringLiteral("2025-12-31T10:00:00");
    }
    void aNarrowRowKeepsItsDateOnOneLine() {
        QFETCH(QString, createdAt);
        test::ScopedFakeScheduler clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)).toMSecsSinceEpoch());
        QWidget window;
        window.resize(700, 300);
        auto* column = new QVBoxLayout(&window);
        auto* tile = new RecordTile(finished(createdAt.toUtf8().constData()), [] {}, false);
        column->addWidget(tile);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle(clock);
        QVERIFY(!tile->desktop());
        auto* dateCell = tile->findChild<QWidget*>(QStringLiteral("hrow-date"));
        QVERIFY(dateCell);
        auto* date = dateCell->findChild<VlTextLabel*>();
        QVERIFY(date && !date->text().isEmpty());
        QCOMPARE(date->layoutLines(date->width()).size(), 1);
    }

    // The headline is one line in its result cell (key "hrow-pp"), 92 wide in the desktop
    // arrangement and 78 in the mobile one at any width: drawn at 15 px where it fits, smaller
    // where it does not, never wrapped, never cut, never widening its cell.
    void headlinesFitOneLineInTheirCell_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cell");
        QTest::newRow("wide") << 1360 << 92;
        QTest::newRow("medium") << 1000 << 92;
        QTest::newRow("narrow") << 700 << 78;
        QTest::newRow("narrowest") << 360 << 78;
    }
    void headlinesFitOneLineInTheirCell() {
        QFETCH(int, width);
        QFETCH(int, cell);
        test::ScopedFakeScheduler clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)).toMSecsSinceEpoch());
        QWidget window;
        window.resize(width, 600);
        auto* column = new QVBoxLayout(&window);
        const QList<SessionRecord> rows{against(QStringLiteral("a"), 3.25, 1.0), against(QStringLiteral("b"), 21.2, 1.5),
                                        against(QStringLiteral("c"), 18.59, 0.5), against(QStringLiteral("d"), -10.39, 1.5)};
        for (const SessionRecord& row : rows) column->addWidget(new RecordTile(row, [] {}, false));
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle(clock);
        const QStringList expected{QStringLiteral("跑赢 2.25pp"), QStringLiteral("跑赢 19.70pp"), QStringLiteral("跑赢 18.09pp"),
                                   QStringLiteral("跑输 11.89pp")};
        for (int i = 0; i < rows.size(); ++i) {
            const QString id = rows[i].sessionId;
            auto* headline = window.findChild<VlFitLabel*>(QStringLiteral("record-headline-") + id);
            QVERIFY2(headline, qPrintable(id));
            QCOMPARE(headline->text(), expected[i]);
            QWidget* pp = headline->parentWidget();
            while (pp && pp->objectName() != u"hrow-pp") pp = pp->parentWidget();
            QVERIFY(pp);
            QCOMPARE(pp->width(), cell);
            QVERIFY(pp->rect().contains(QRect(headline->mapTo(pp, QPoint()), headline->size())));
            const QFont drawn = headline->fittedFont(headline->width());
            const QFontMetricsF metrics(drawn);
            QVERIFY2(drawn.pixelSize() <= 15 && drawn.pixelSize() > 0, qPrintable(expected[i]));
            QVERIFY2(metrics.horizontalAdvance(expected[i]) <= headline->width(), qPrintable(expected[i]));
            QVERIFY2(headline->height() < 2 * QFontMetricsF(headline->textFont()).lineSpacing(), qPrintable(expected[i]));
            if (QFontMetricsF(headline->textFont()).horizontalAdvance(expected[i]) <= headline->width())
                QCOMPARE(drawn.pixelSize(), 15);
        }
    }

    // The row's figures are set in the number face, at either width: the date, the position line,
    // the comparison with holding and the headline (15 px, weight 700).
    void theRowsFiguresTakeTheNumberFace_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 700;
        QTest::newRow("wide") << 1200;
    }
    void theRowsFiguresTakeTheNumberFace() {
        QFETCH(int, width);
        test::ScopedFakeScheduler clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)).toMSecsSinceEpoch());
        QWidget window;
        window.resize(width, 300);
        auto* column = new QVBoxLayout(&window);
        auto* tile = new RecordTile(finished("2026-12-14T10:00:00"), [] {}, false);
        column->addWidget(tile);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle(clock);
        const QString number = vlLoadNumberFont();
        auto* dateCell = tile->findChild<QWidget*>(QStringLiteral("hrow-date"));
        QVERIFY(dateCell);
        QList<std::pair<VlTextLabel*, int>> figures{{dateCell->findChild<VlTextLabel*>(), 400},
                                                    {tile->findChild<VlTextLabel*>(QStringLiteral("record-position-h1")), 400},
                                                    {tile->findChild<VlTextLabel*>(QStringLiteral("record-comparison-h1")), 400},
                                                    {tile->findChild<VlTextLabel*>(QStringLiteral("record-headline-h1")), 700}};
        for (const auto& [label, weight] : figures) {
            QVERIFY(label);
            QCOMPARE(label->textFont().families().value(0), number);
            QCOMPARE(label->textFont().weight(), QFont::Weight(weight));
        }
    }

    // A time after the clock's now has no date label (the device's clock is behind the server's):
    // its cell stays, empty and as wide as a dated row's (64 px wide, 56 narrow, at the least), so
    // the name starts where every other row's does.
    void aRowWithoutADateKeepsItsEmptyCell_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("least");
        QTest::newRow("narrow") << 700 << 56;
        QTest::newRow("wide") << 1200 << 64;
    }
    void aRowWithoutADateKeepsItsEmptyCell() {
        QFETCH(int, width);
        QFETCH(int, least);
        test::ScopedFakeScheduler clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)).toMSecsSinceEpoch());
        QWidget window;
        window.resize(width, 300);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* undated = new RecordTile(finished("2027-01-01T10:00:00"), [] {}, false);
        auto* dated = new RecordTile(finished("2026-12-14T10:00:00"), [] {}, false);
        column->addWidget(undated);
        column->addWidget(dated);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle(clock);
        QCOMPARE(undated->desktop(), width >= 760);
        auto* empty = undated->findChild<QWidget*>(QStringLiteral("hrow-date"));
        auto* full = dated->findChild<QWidget*>(QStringLiteral("hrow-date"));
        QVERIFY(empty && empty->isVisible() && full);
        QVERIFY(!empty->findChild<VlTextLabel*>());
        QVERIFY2(empty->width() >= least, qPrintable(QString::number(empty->width())));
        QCOMPARE(empty->width(), full->width());
        auto* name = undated->findChild<QWidget*>(QStringLiteral("hrow-name"));
        auto* datedName = dated->findChild<QWidget*>(QStringLiteral("hrow-name"));
        QVERIFY(name && datedName);
        QVERIFY(name->mapTo(undated, QPoint(0, 0)).x() > 12 + least);
        QCOMPARE(name->mapTo(undated, QPoint(0, 0)).x(), datedName->mapTo(dated, QPoint(0, 0)).x());
    }
};

QTEST_MAIN(LobbyRecordTileTest)
#include "test_lobby_record_tile.moc"
