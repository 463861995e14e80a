// The tab table, the root text scale and the title-bar brightness hand-off.

#include "app/shell/vl_tab.h"
#include "app/text_scale.h"
#include "app/window_chrome.h"

#include <QtTest>

using namespace vl;

namespace {

// Checks shell parts on their own, with no window. Lookups by path and the text scale are
// table-driven: Qt Test runs each `_data` slot first and then calls the slot of the same name once
// per row, which fetches its columns by name. The label order is compared in one go. The chrome
// case puts a recording adapter behind the real chrome object, feeds it a run of brightness values
// and compares the logged calls, order included.
class RecordingAdapter final : public PlatformAdapter {
public:
    QString platformKey() const override { return QStringLiteral("test"); }
    QCoro::Task<void> initWindow(QWidget*) override { co_return; }
    // A QCoro task starts running when called and nothing here suspends, so the value is logged
    // before the caller gets its task back and the test needs no event loop.
    QCoro::Task<void> setWindowBrightness(WindowBrightness brightness) override {
        calls.append(brightness);
        co_return;
    }
    QList<WindowBrightness> calls;
};

}  // namespace

class ShellPiecesTest : public QObject {
    Q_OBJECT

private slots:
    void tabs_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("top");
        QTest::addColumn<int>("parent");  // -1: none
        QTest::newRow("home") << "/" << true << int(VlTab::home);
        QTest::newRow("download") << "/download" << true << int(VlTab::download);
        QTest::newRow("training") << "/training" << false << int(VlTab::practice);
        QTest::newRow("backtest") << "/backtest" << false << int(VlTab::practice);
        QTest::newRow("review") << "/review" << false << int(VlTab::history);
        QTest::newRow("stats") << "/stats" << false << int(VlTab::profile);
        QTest::newRow("strategy detail") << "/strategy/s1" << false << int(VlTab::strategy);
        QTest::newRow("lesson") << "/learn/abc" << false << int(VlTab::learn);
        QTest::newRow("wallet") << "/wallet" << false << -1;
        // `/backtest` has a parent but the longer path has none, so matching by prefix would break
        // this row.
        QTest::newRow("saved runs") << "/backtest/runs" << false << -1;
        QTest::newRow("login") << "/login" << false << -1;
    }
    void tabs() {
        QFETCH(QString, path);
        QFETCH(bool, top);
        QFETCH(int, parent);
        QCOMPARE(VlTab::isTop(path), top);
        const std::optional<VlTab::Id> id = VlTab::parentOf(path);
        QCOMPARE(id ? int(*id) : -1, parent);
        // Only a top path resolves to its own tab. `/training` has the parent practice, yet
        // forPath must give home. The cast never sees -1, since each top row names a real tab.
        QCOMPARE(VlTab::forPath(path).id, top ? VlTab::Id(parent) : VlTab::home);
    }

    void tabOrder() {
        QStringList labels;
        for (const VlTab& tab : VlTab::all()) labels << tab.label;
        QCOMPARE(labels, QStringList({"首页", "学习", "练习", "战法", "记录", "画像", "下载"}));
    }

    void textScale_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("ambient");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("narrow") << 1000.0 << 1.0 << 1.0;
        QTest::newRow("1440 keeps ambient") << 1440.0 << 1.1 << 1.1;
        QTest::newRow("ambient clamped up") << 1200.0 << 0.8 << 0.9;
        QTest::newRow("ambient clamped down") << 1200.0 << 1.4 << 1.3;
        // 2000 lies halfway between 1440 and 2560, so the factor is halfway between 1 and 1.22.
        QTest::newRow("midway") << 2000.0 << 1.0 << 1.11;
        QTest::newRow("2560") << 2560.0 << 1.0 << 1.22;
        QTest::newRow("wider") << 4000.0 << 1.0 << 1.22;
        // 1.3 * 1.22 is 1.586, which the cap on the product brings down to 1.5.
        QTest::newRow("product clamped") << 2560.0 << 1.3 << 1.5;
    }
    void textScale() {
        QFETCH(qreal, width);
        QFETCH(qreal, ambient);
        QFETCH(qreal, scale);
        QVERIFY2(qAbs(vlRootTextScale(width, ambient) - scale) < 1e-9,
                 qPrintable(QString::number(vlRootTextScale(width, ambient), 'g', 12)));
    }

    // The first pass always tells the title bar; later passes only on a change.
    void chromeSendsBrightnessOnChange() {
        RecordingAdapter adapter;
        VlWindowChrome chrome(adapter);
        chrome.sync(VlBrightness::light);
        chrome.sync(VlBrightness::light);
        chrome.sync(VlBrightness::dark);
        chrome.sync(VlBrightness::dark);
        chrome.sync(VlBrightness::light);
        // Five syncs leave three calls; the last light counts because it follows a dark.
        const QList<WindowBrightness> expected = {WindowBrightness::light, WindowBrightness::dark,
                                                  WindowBrightness::light};
        QCOMPARE(adapter.calls, expected);
    }
};

QTEST_GUILESS_MAIN(ShellPiecesTest)
#include "test_shell_pieces.moc"
