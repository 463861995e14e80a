// The download page while its manifest is on the way: the skeleton takes the room the page has,
// never a short box of its own, and a skeleton taller than the room scrolls to its last card.

#include <QtTest>

#include "core/async/scheduler.h"
#include "core/json/json_reader.h"
#include "core/state/providers.h"
#include "design/feedback/vl_async_view.h"
#include "features/download/state/release_manifest.h"
#include "features/download/ui/download_page.h"
#include "features/update/model/release_platform.h"
#include "support/provider_fixture.h"

#include <QScrollArea>

using namespace vl;

namespace {

constexpr int kAnswerMs = 60'000;

// The manifest is still on the way while the test looks.
QCoro::Task<AppRelease> slowManifest() {
    auto wait = Scheduler::current().delay(kAnswerMs);
    co_await wait;
    co_return AppRelease{};
}

QCoro::Task<AppRelease> failingManifest() {
    auto wait = Scheduler::current().delay(1);
    co_await wait;
    throw JsonReadError("manifest unreadable");  // a failure no policy retries
}

QScrollArea* scrollAreaAround(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

}  // namespace

class DownloadPageTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

private slots:
    void init() {
        setUpProviders();
        _container->overrideWithValue(releasePlatformKeyProvider, QStringLiteral("windows"));
        _container->overrideWithValue(releaseManifestFetchProvider, ReleaseManifestFetch([] { return slowManifest(); }));
    }
    void cleanup() {
        _clock->advance(kAnswerMs);  // the manifest arrives, so nothing waits on past the test
        tearDownProviders();
    }

    void skeletonFillsTheRoom_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide window") << 1360;
        QTest::newRow("narrow window, taller than the room") << 700;
    }
    void skeletonFillsTheRoom() {
        QFETCH(int, width);
        DownloadPage page;
        page.resize(width, 860);
        page.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* last = page.findChild<QWidget*>(QStringLiteral("sk-dl-card-3"));
        QVERIFY(last && last->isVisible());
        QScrollArea* box = scrollAreaAround(last);
        QScrollArea* room = box ? scrollAreaAround(box) : nullptr;
        QVERIFY(box && room);
        const int wanted = qMin(box->widget()->sizeHint().height(), room->viewport()->height());
        QVERIFY2(box->height() >= wanted, qPrintable(QStringLiteral("a box of %1 px for %2 px").arg(box->height()).arg(wanted)));
        box->ensureWidgetVisible(last, 0, 0);
        QCOMPARE(last->visibleRegion().boundingRect().size(), last->size());
    }

    // A manifest that cannot be read shows the error card in a list of its own that scrolls, so
    // the page's pull works on it too: the card stands below the list's 32 px padding and its
    // 32 px spacer.
    void errorCardStandsInAListThatScrolls() {
        _container->overrideWithValue(releaseManifestFetchProvider, ReleaseManifestFetch([] { return failingManifest(); }));
        DownloadPage page;
        page.resize(1360, 860);
        page.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        _clock->advance(1);
        settle();
        auto* card = page.findChild<VlAsyncErrorCard*>();
        QVERIFY(card && card->isVisible());
        QScrollArea* list = scrollAreaAround(card);
        QVERIFY(list);
        QCOMPARE(card->mapTo(list->widget(), QPoint(0, 0)), QPoint(32, 64));
    }
};

QTEST_MAIN(DownloadPageTest)
#include "test_download_page.moc"
