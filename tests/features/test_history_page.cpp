// The history page on a window of its own, its answers given by the test: in manage mode each
// row's actions stand under their own tile, from the tile's inset on, and a row the server lists
// as archived offers to put it back, never to archive it again; the fold line is a text button of
// a tap target's height.

#include <QtTest>

#include "design/nav/vl_icon_button.h"

#include "core/auth/auth_controller.h"
#include "core/state/providers.h"
#include "design/theme/vl_theme.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/ui/history_page.h"
#include "support/placed_page.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"

#include "core/async/scheduler.h"
#include "design/feedback/vl_skeleton.h"

#include <QAbstractButton>
#include <QVBoxLayout>

using namespace vl;

namespace {

Json row(const char* id, bool archived) {
    return Json{{"session_id", id},       {"mode", "blind_a"}, {"mode_label", "A 股盲练"},     {"status", "finished"},
                {"total_bars", 60},       {"cursor", 60},      {"created_at", "2025-12-08T06:30:00Z"}, {"counted", true},
                {"has_orders", true},     {"archived", archived}};
}

// A row opened and never played: it folds away.
Json untouchedRow(const char* id) {
    Json r = row(id, false);
    r["counted"] = false;
    r["has_orders"] = false;
    return r;
}

QCoro::Task<HistoryFeed> serveWithUntouched() {
    const Json items = Json::array({row("h-kept", false), untouchedRow("h-opened")});
    co_return HistoryFeed::fromJson(Json{{"items", items}, {"total", items.size()}});
}

QCoro::Task<HistoryFeed> serveHistory(bool includeArchived, bool held) {
    if (held) co_await Scheduler::current().delay(600'000);
    Json items = Json::array({row("h-kept", false)});
    if (includeArchived) items.push_back(row("h-archived", true));
    co_return HistoryFeed::fromJson(Json{{"items", items}, {"total", items.size()}});
}

}  // namespace

class HistoryPageTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    bool _withUntouched = false;  // the server's list holds a row opened and never played
    bool _held = false;           // the server's answer does not come

    QWidget* visibleChild(QWidget* root, const QString& key) {
        for (QWidget* w : root->findChildren<QWidget*>(key))
            if (w->isVisible()) return w;
        return nullptr;
    }

private slots:
    void init() {
        VlThemeController::instance().setAnimationsEnabled(false);
        setUpProviders();
        ProviderContainer& c = *_container;
        c.overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        auto api = std::make_shared<LobbyApi>();
        _withUntouched = false;
        _held = false;
        api->historyPage = [this](QString, bool includeArchived, std::optional<QString>, int) {
            return _withUntouched ? serveWithUntouched() : serveHistory(includeArchived, _held);
        };
        c.overrideWithValue(lobbyApiProvider, std::shared_ptr<const LobbyApi>(api));
        c.overrideWithValue(lobbySessionsRevisionProvider, 0);
    }
    void cleanup() {
        tearDownProviders();
        VlThemeController::instance().setAnimationsEnabled(true);
    }

    // The page is built before it stands in the window: its skeleton takes the form of the width it
    // is laid out at, wide (6 rows 47 high) when that width plus 24 reaches 760, else narrow (4 rows
    // 78 high).
    void theSkeletonTakesTheFormOfItsPlace_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("1360 wide") << 1360 << 6 << 47;
        QTest::newRow("700 wide") << 700 << 4 << 78;
    }
    void theSkeletonTakesTheFormOfItsPlace() {
        QFETCH(int, width);
        QFETCH(int, rows);
        QFETCH(int, rowHeight);
        _held = true;
        QWidget window;
        auto* page = test::placeInShownWindow<HistoryPage>(window, {width, 860});
        QVERIFY(page);
        settle();
        auto* skeleton = page->findChild<HistorySkeleton*>();
        QVERIFY(skeleton && skeleton->isVisible());
        QWidget* first = visibleChild(skeleton, QStringLiteral("sk-hist-row"));
        QVERIFY(first);
        QCOMPARE(first->height(), rowHeight);
        int shownRows = 0;
        for (VlSkeletonBlock* block : skeleton->findChildren<VlSkeletonBlock*>())
            if (block->isVisible() && block->height() == rowHeight) ++shownRows;
        QCOMPARE(shownRows, rows);
        _clock->advance(600'000);  // the held answer comes, so its wait ends with the test
        settle();
    }

    // The list stands in the page's frame: the gutter, 12 below 600 px and 16 from 600, on both
    // sides, the list as wide as the rest.
    void theListKeepsTheGutter_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gutter");
        QTest::newRow("wide") << 1360 << 16;
        QTest::newRow("700 wide") << 700 << 16;
        QTest::newRow("600 wide") << 600 << 16;
        QTest::newRow("narrow") << 420 << 12;
    }
    void theListKeepsTheGutter() {
        QFETCH(int, width);
        QFETCH(int, gutter);
        HistoryPage page;
        page.resize(width, 860);
        page.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        for (const QString& key : {QStringLiteral("history-filters"), QStringLiteral("record-h-kept")}) {
            QWidget* shown = visibleChild(&page, key);
            QVERIFY2(shown, qPrintable(key));
            QCOMPARE(shown->mapTo(&page, QPoint()).x(), gutter);
        }
        QWidget* tile = visibleChild(&page, QStringLiteral("record-h-kept"));
        QCOMPARE(tile->width(), width - 2 * gutter);
    }

    // The fold line is a text button as tall as one (40), and 44 on a narrow window, where it was
    // a plain box of its content's height; the keyboard reaches it and a tap flips the fold.
    void foldLineIsATapTarget_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("least");
        QTest::newRow("wide") << 1360 << 40;
        QTest::newRow("761 wide") << 761 << 40;
        QTest::newRow("760 wide") << 760 << 44;
        QTest::newRow("narrow") << 420 << 44;
    }
    void foldLineIsATapTarget() {
        QFETCH(int, width);
        QFETCH(int, least);
        _withUntouched = true;
        HistoryPage page;
        page.resize(width, 860);
        page.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* fold = qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("history-hidden-note")));
        QVERIFY(fold);
        QVERIFY2(fold->height() >= least, qPrintable(QString::number(fold->height())));
        QVERIFY(fold->focusPolicy() & Qt::TabFocus);
        QVERIFY(!visibleChild(&page, QStringLiteral("record-h-opened")));
        QTest::mouseClick(fold, Qt::LeftButton, {}, fold->rect().center());
        settle();
        QVERIFY(visibleChild(&page, QStringLiteral("record-h-opened")));
        fold = qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("history-hidden-note")));
        QVERIFY(fold && fold->height() >= least);
    }

    void manageActionsStandUnderTheirRow_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1360;
        QTest::newRow("narrow") << 700;
    }
    void manageActionsStandUnderTheirRow() {
        QFETCH(int, width);
        HistoryPage page;
        page.resize(width, 860);
        page.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* manage = qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("history-manage")));
        QVERIFY(manage);
        // The switch itself says which way it goes: an edit icon to start managing, a check to end.
        QCOMPARE(qobject_cast<VlIconButton*>(manage)->iconName(), QStringLiteral("edit_note"));
        QTest::mouseClick(manage, Qt::LeftButton, {}, manage->rect().center());
        settle();
        manage = qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("history-manage")));
        QCOMPARE(qobject_cast<VlIconButton*>(manage)->iconName(), QStringLiteral("check"));
        QCOMPARE(manage->toolTip(), QStringLiteral("完成"));
        const int inset = 12;  // the row actions' padding
        for (const QString& id : {QStringLiteral("h-kept"), QStringLiteral("h-archived")}) {
            QWidget* tile = visibleChild(&page, QStringLiteral("record-") + id);
            auto* archive = qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("record-archive-") + id));
            QWidget* remove = visibleChild(&page, QStringLiteral("record-delete-") + id);
            QVERIFY2(tile && archive && remove, qPrintable(id));
            const QRect row(tile->mapTo(&page, QPoint()), tile->size());
            // An archived row's note comes first, then its buttons.
            QWidget* first = id == u"h-archived" ? visibleChild(&page, QStringLiteral("record-archived-") + id) : archive;
            QVERIFY2(first, qPrintable(id));
            QCOMPARE(first->mapTo(&page, QPoint()).x(), row.left() + inset);
            QVERIFY(remove->mapTo(&page, QPoint(remove->width(), 0)).x() <= row.right());
            QVERIFY(archive->mapTo(&page, QPoint()).y() >= row.bottom());
        }
        QCOMPARE(qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("record-archive-h-kept")))->text(), QStringLiteral("收起"));
        QCOMPARE(qobject_cast<QAbstractButton*>(visibleChild(&page, QStringLiteral("record-archive-h-archived")))->text(),
                 QStringLiteral("放回来"));
        QVERIFY(visibleChild(&page, QStringLiteral("record-archived-h-archived")));
    }
};

QTEST_MAIN(HistoryPageTest)
#include "test_history_page.moc"
