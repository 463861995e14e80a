// The review page's top bar at 600 px and wider is one row: the back button, 4 px, the title taking
// the free width, then the strategy chip, 4 px between the chips, and the time chip; the chips
// follow the title with no gap of their own.

#include <QtTest>

#include "core/auth/auth_controller.h"
#include "core/storage/storage_providers.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/review_page.h"
#include "support/fake_transport.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/temp_prefs.h"

using namespace vl;
using namespace vl::test;

namespace {

// With strategy false the "strategy" key is left out altogether, not set to null, so the two kinds
// of row differ in nothing else the page is given.
Json sessionJson(bool strategy) {
    Json session{{"session_id", "s1"}, {"mode", "blind_a"}, {"mode_label", "A 股盲练"}, {"status", "finished"}, {"cursor", 19},
                 {"total_bars", 24}, {"elapsed_sec", 75}, {"initial_cash", 100000}, {"cash", 100000}, {"equity", 100000},
                 {"bars", Json::array()}};
    if (strategy) session["strategy"] = Json{{"id", "ma20"}, {"name", "均线战法"}};
    return session;
}

// The widget's rectangle in root's coordinates, so widgets with different parents can be compared.
// QRect::right() is left + width - 1, the last pixel inside, which is why the checks below correct
// by 1.
QRect placed(QWidget* widget, QWidget* root) { return QRect(widget->mapTo(root, QPoint()), widget->size()); }

}  // namespace

class ReviewPageBar : public QObject, protected ProviderFixture {
    Q_OBJECT

    std::shared_ptr<FakeTransport> _transport;
    std::unique_ptr<TempPrefs> _prefsFile;

private slots:
    void init() {
        setUpProviders();
        _settleTurns = 10;
        _transport = std::make_shared<FakeTransport>();
        _prefsFile = std::make_unique<TempPrefs>();
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(testApiClient(_transport)));
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<SignedInAuth>(); });
        _container->overrideWithValue(prefsProvider, _prefsFile->open());
    }
    // The container goes first, since its overrides were built from the transport and the opened
    // prefs; only then are those two released.
    void cleanup() {
        tearDownProviders();
        _transport.reset();
        _prefsFile.reset();
    }

    void theChipsFollowTheTitleWithoutAGap_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("strategy");
        // 600 is the narrowest width at which the bar is still one row, so the boundary itself is
        // tried.
        for (const int width : {1360, 700, 600}) {
            QTest::addRow("%d wide, with a strategy", width) << width << true;
            QTest::addRow("%d wide, without one", width) << width << false;
        }
    }
    void theChipsFollowTheTitleWithoutAGap() {
        QFETCH(int, width);
        QFETCH(bool, strategy);
        // The answer is set before the page is built, so it is there whenever the page first asks
        // for the session.
        _transport->on("GET", QStringLiteral("/api/train/sessions/s1"), FakeAnswer::data(sessionJson(strategy)));
        ReviewPage page(QStringLiteral("s1"), std::nullopt);
        page.resize(width, 800);
        page.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        // The bar is built again once the session is there: the newest of a key is the one shown.
        const auto shown = [&](const QString& key) -> QWidget* {
            // The last visible match wins, and null means none is visible; the chip check below
            // relies on that null.
            QWidget* newest = nullptr;
            for (QWidget* w : page.findChildren<QWidget*>(key))
                if (w->isVisible()) newest = w;
            return newest;
        };
        QWidget* back = shown(QStringLiteral("review-back-arrow"));
        QWidget* title = shown(QStringLiteral("review-topbar-title"));
        QWidget* time = shown(QStringLiteral("review-time"));
        QWidget* chip = shown(QStringLiteral("review-strategy"));
        QVERIFY(back && title && time);
        QCOMPARE(chip != nullptr, strategy);
        // The free pixels between the two: a back button covering x 0 to 39 has right() 39, so a
        // title starting at 44 gives 44 - 39 - 1 = 4.
        QCOMPARE(placed(title, &page).left() - placed(back, &page).right() - 1, 4);
        // Without a strategy the time chip comes straight after the title, so it must meet the
        // title's edge in the strategy chip's place.
        QWidget* first = chip ? chip : time;
        QCOMPARE(placed(first, &page).left(), placed(title, &page).right() + 1);
        if (chip) QCOMPARE(placed(time, &page).left() - placed(chip, &page).right() - 1, 4);
    }
};

QTEST_MAIN(ReviewPageBar)
#include "test_review_page_bar.moc"
