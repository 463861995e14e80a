// The strategy pages laid out on a window of their own over the stub's strategies: the app bar's
// actions end where the list's content does, or 8 px from the detail page's edge; tiles side by
// side start their action rows on one line, and the editor's text fields stand out from the sheet
// in both themes and its save button ends where they end; detail text keeps its line height, an
// empty playbook title its line; the train action trains the examples' strategy; the picker's note
// stands under every state of the book.

#include <QtTest>

#include "app/feature_wiring.h"
#include "app/repository_strategy_server.h"
#include "core/auth/auth_controller.h"
#include "core/router/router_provider.h"
#include "core/state/provider_container.h"
#include "design/controls/vl_button.h"
#include "design/sheets/vl_sheet.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_server.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/strategy_detail_page.h"
#include "features/strategy/ui/strategy_page.h"
#include "features/strategy/ui/strategy_picker_sheet.h"
#include "features/strategy/ui/strategy_rules_sheet.h"
#include "features/strategy/ui/rule_controls.h"
#include "features/strategy/ui/strategy_stat_line.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/theme/vl_theme.h"
#include "features/training/data/train_repository.h"
#include "features/training/state/train_providers.h"
#include "support/provider_fixture.h"
#include "design/feedback/vl_snackbar.h"
#include "support/fake_transport.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"
#include "support/task_probe.h"
#include "support/text_geometry.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

using namespace vl;

namespace {

Json fixture(const char* name) { return test::stubFixture(QStringLiteral("train/") + QLatin1String(name)); }

// The widget of `key` that is shown.
QWidget* shownChild(QWidget* root, const QString& key) {
    for (QWidget* w : root->findChildren<QWidget*>(key))
        if (w->isVisible()) return w;
    return nullptr;
}

int rightEdge(const QWidget* widget, const QWidget* in) { return widget->mapTo(in, QPoint(widget->width(), 0)).x(); }

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

class StrategyPagesTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::shared_ptr<test::FakeTransport> _transport;

    // Serves the editor's modes, patterns and blocks; answers a strategy whose entry and exit are
    // blocks of them.
    TrainStrategy servedEditorCatalogue() {
        _transport->on("GET", "/api/train/modes", test::FakeAnswer::data(fixture("modes.json")));
        _transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(fixture("patterns.json")));
        _transport->on("GET", "/api/train/strategy-blocks", test::FakeAnswer::data(fixture("strategy_blocks.json")));
        return TrainStrategy::fromJson(parseJson(QByteArray(R"({"id": "m", "name": "配得上", "spec": {
            "mode": "blind_a", "side": "long", "entry": {"kind": "indicator", "id": "donchian_high_break", "params": {"n": 20}},
            "exit": {"kind": "rule", "rule": "ma_break", "params": {"ma": 60}}}})")));
    }

private slots:
    void init() {
        setUpProviders();
        _settleTurns = 8;
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        _transport = std::make_shared<test::FakeTransport>();
        _transport->on("GET", "/api/train/strategies", test::FakeAnswer::data(fixture("strategies.json")));
        _transport->on("GET", "/api/train/strategies/builtin-turtle/examples", test::FakeAnswer::data(fixture("strategy_examples.json")));
        _container->overrideWithValue(trainRepositoryProvider, std::make_shared<TrainRepository>(test::testApiClient(_transport)));
        wireStrategyCatalogue(*_container);
    }
    void cleanup() {
        settle();
        tearDownProviders();
    }

    // The strategies' "写一个战法" ends where the tiles under it end, clear of the scroll bar; the
    // detail page's actions end 8 px from the page's edge, scroll bar or not.
    void appBarActionsEnd_data() {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<int>("trailing");  // -1: with the content
        QTest::newRow("strategies 1360") << false << 1360 << false << -1;
        QTest::newRow("strategies 700") << false << 700 << false << -1;
        QTest::newRow("detail 1360") << true << 1360 << true << 8;
        QTest::newRow("detail 700") << true << 700 << true << 8;
    }
    void appBarActionsEnd() {
        QFETCH(bool, detail);
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QFETCH(int, trailing);
        std::unique_ptr<QWidget> page;
        if (detail) page = std::make_unique<StrategyDetailPage>(QStringLiteral("builtin-turtle"));
        else page = std::make_unique<StrategyPage>();
        page->resize(width, 860);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        settle();

        QWidget* action = shownChild(page.get(), detail ? QStringLiteral("strategy-detail-train") : QStringLiteral("strategy-new"));
        QWidget* content = shownChild(page.get(), detail ? QStringLiteral("strategy-cond") : QStringLiteral("strategy-intro"));
        QVERIFY(action && content);
        bool scrollBarShown = false;
        for (auto* area : page->findChildren<QScrollArea*>()) scrollBarShown |= area->verticalScrollBar()->isVisible();
        QCOMPARE(scrollBarShown, scrolls);
        if (trailing < 0) QCOMPARE(rightEdge(action, page.get()), rightEdge(content, page.get()));
        else QCOMPARE(page->width() - rightEdge(action, page.get()), trailing);
    }

    // A strategy's detail bodies and playbook items draw their lines 1.6 of their 14 px apart,
    // 22.4 px (the face alone gives about 20); an item's "·" stands in the middle of its first line.
    void detailTextStandsAtItsLineHeight() {
        std::unique_ptr<QWidget> shown = std::make_unique<StrategyDetailPage>(QStringLiteral("builtin-turtle"));
        QWidget& page = *shown;
        page.resize(1360, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        VlTextLabel *body = nullptr, *item = nullptr, *dot = nullptr;
        for (auto* label : page.findChildren<VlTextLabel*>()) {
            if (label->text() == u"突破失败很常见，所以离场规则比进场更重要。") body = label;
            if (label->text() == u"看一眼大盘是不是也在走强") item = label;
        }
        QVERIFY(body && item);
        for (auto* label : page.findChildren<VlTextLabel*>())
            if (label->text() == u"·" && label->mapTo(&page, QPoint()).y() == item->mapTo(&page, QPoint()).y()) dot = label;
        QVERIFY(dot);
        const qreal dotMiddle = test::firstInkMiddle(dot, &page), lineMiddle = test::firstInkMiddle(item, &page);
        QVERIFY2(qAbs(dotMiddle - lineMiddle) <= 1.5, qPrintable(QStringLiteral("dot at %1, first line at %2").arg(dotMiddle).arg(lineMiddle)));
        for (VlTextLabel* text : {body, item}) {
            const qreal spacing = test::drawnLineSpacing(text);
            QVERIFY2(qAbs(spacing - 22.4) <= 0.5, qPrintable(QStringLiteral("lines %1 px apart").arg(spacing)));
        }
    }

    // A strategy's name too long for the app bar is drawn smaller and whole, not cut with "…".
    void detailTitleShrinksToFit() {
        Json examples = fixture("strategy_examples.json");
        examples["strategy"] = Json{{"id", "s-long"}, {"name", "回踩二十日均线不破再放量突破前高之后拿满二十根的长线战法"}};
        _transport->on("GET", "/api/train/strategies/s-long/examples", test::FakeAnswer::data(examples));
        StrategyDetailPage page(QStringLiteral("s-long"));
        page.resize(700, 860);
        static_cast<QWidget&>(page).show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* title = page.findChild<VlTextLabel*>(QStringLiteral("strategy-detail-title"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("回踩二十日均线不破再放量突破前高之后拿满二十根的长线战法"));
        QVERIFY(!title->isElided(title->width()));
    }

    // The playbook's second section has an empty title: it still takes its line, 12 px under the
    // first section's last item, and its item stands 2 px under it, as under a title with words.
    void playbookKeepsAnEmptyTitleLine() {
        StrategyDetailPage page(QStringLiteral("builtin-turtle"));
        page.resize(1360, 860);
        static_cast<QWidget&>(page).show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QWidget* card = shownChild(&page, QStringLiteral("strategy-playbook"));
        QVERIFY(card);
        QList<VlTextLabel*> lines;
        for (auto* label : card->findChildren<VlTextLabel*>())
            if (label->isVisible() && label->text() != u"·") lines << label;
        std::sort(lines.begin(), lines.end(), [&](auto* a, auto* b) { return a->mapTo(card, QPoint()).y() < b->mapTo(card, QPoint()).y(); });
        QStringList texts;
        for (auto* label : lines) texts << label->text();
        QCOMPARE(texts, QStringList({QStringLiteral("操作方式"), QStringLiteral("进场前"), QStringLiteral("看一眼大盘是不是也在走强"),
                                     QStringLiteral("成交量至少是前 20 天均量的 1.5 倍"), QString(), QStringLiteral("跌破前 10 根最低价，不管亏多少都走")}));
        const auto gap = [&](int above, int below) {
            return lines[below]->mapTo(card, QPoint()).y() - lines[above]->mapTo(card, QPoint(0, lines[above]->height())).y();
        };
        QCOMPARE(lines[4]->height(), lines[1]->height());
        QCOMPARE(gap(1, 2), 2);
        QCOMPARE(gap(3, 4), 12);
        QCOMPARE(gap(4, 5), 2);
    }

    // The train action shows once the examples have loaded and trains the examples' own strategy
    // id, whatever the page's id; without examples there is none.
    void trainActionTrainsTheExamplesStrategy_data() {
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<QString>("strategy");  // the examples' "strategy" member; empty: the examples fail
        QTest::addColumn<QString>("location");  // empty: no train action
        QTest::newRow("the page's own") << "builtin-turtle" << R"({"id": "builtin-turtle", "name": "放量突破"})"
                                        << "/training?mode=blind_a&strategy=builtin-turtle&new=1";
        QTest::newRow("another id") << "p-alias" << R"({"id": "builtin-boll", "name": "布林"})"
                                    << "/training?mode=blind_a&strategy=builtin-boll&new=1";
        QTest::newRow("no id") << "builtin-turtle" << R"({"name": "放量突破"})" << "/training?strategy=&new=1";
        QTest::newRow("examples failed") << "p-gone" << "" << "";
    }
    void trainActionTrainsTheExamplesStrategy() {
        QFETCH(QString, pageId);
        QFETCH(QString, strategy);
        QFETCH(QString, location);
        const QString path = QStringLiteral("/api/train/strategies/") + pageId + QStringLiteral("/examples");
        if (strategy.isEmpty()) {
            _transport->replace("GET", path, test::FakeAnswer::json(404, Json{{"detail", "没有这个战法"}}));
        } else {
            Json examples = fixture("strategy_examples.json");
            examples["strategy"] = Json::parse(strategy.toStdString());
            _transport->replace("GET", path, test::FakeAnswer::data(examples));
        }
        StrategyDetailPage page(pageId);
        page.resize(1360, 860);
        static_cast<QWidget&>(page).show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        auto* train = shownChild(&page, QStringLiteral("strategy-detail-train"));
        QCOMPARE(train != nullptr, !location.isEmpty());
        if (!train) return;
        QTest::mouseClick(train, Qt::LeftButton, {}, train->rect().center());
        QCOMPARE(vlRouter().currentLocation(), location);
    }

    // Once the book's read failed, the detail page knows a strategy only from this run's copy: an
    // edit saved in this run shows, trains and is edited again as saved, not as the book had it
    // before; a strategy this run holds no copy of shows no record and no edit action.
    void aFailedBookLeavesOnlyThisRunsCopies_data() {
        QTest::addColumn<bool>("editedInThisRun");
        QTest::addColumn<QString>("location");  // where "按这个战法练" goes
        QTest::newRow("edited in this run") << true << "/training?mode=etf&strategy=s-demo-7&new=1";
        QTest::newRow("no copy in this run") << false << "/training?strategy=s-demo-7&new=1";
    }
    void aFailedBookLeavesOnlyThisRunsCopies() {
        QFETCH(bool, editedInThisRun);
        QFETCH(QString, location);
        Json examples = fixture("strategy_examples.json");
        examples["strategy"] = Json{{"id", "s-demo-7"}, {"name", "我的回踩单"}};
        _transport->on("GET", "/api/train/strategies/s-demo-7/examples", test::FakeAnswer::data(examples));
        StrategyDetailPage page(QStringLiteral("s-demo-7"));
        page.resize(1360, 860);
        static_cast<QWidget&>(page).show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QVERIFY(shownChild(&page, QStringLiteral("strategy-detail-edit")));
        QVERIFY(shownChild(&page, QStringLiteral("strategy-detail-stats-s-demo-7")));

        if (editedInThisRun) {  // the update went through: the answer is remembered, the book read again
            Json edited = fixture("strategies.json")["items"][2];
            edited["spec"]["mode"] = "etf";
            _container->notifier(localStrategiesProvider).remember(TrainStrategy::fromJson(edited));
        }
        _transport->replace("GET", "/api/train/strategies", test::FakeAnswer::json(503, Json{{"detail", "down"}}));
        _container->invalidate(strategyBookProvider);
        for (int wait = 0; wait < 20; ++wait) {
            _clock->advance(10'000);  // past the retries
            settle();
        }
        QVERIFY(_container->read(strategyBookProvider).hasError());
        QCOMPARE(shownChild(&page, QStringLiteral("strategy-detail-edit")) != nullptr, editedInThisRun);
        QCOMPARE(shownChild(&page, QStringLiteral("strategy-detail-stats-s-demo-7")) != nullptr, editedInThisRun);
        QWidget* train = shownChild(&page, QStringLiteral("strategy-detail-train"));
        QVERIFY(train);
        QTest::mouseClick(train, Qt::LeftButton, {}, train->rect().center());
        QCOMPARE(vlRouter().currentLocation(), location);
    }

    // At 700 px one built-in tile's buttons wrap onto two lines and its neighbour's fit on one: the
    // tiles share a height, and the first lines of their action rows meet, inside the tiles. A
    // window widened again lays the tiles out as one built at that width.
    void tileActionRowsLineUp_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("width");
        QTest::newRow("700") << 700 << 700;
        QTest::newRow("1360") << 1360 << 1360;
        QTest::newRow("700 widened to 1360") << 700 << 1360;
    }
    void tileActionRowsLineUp() {
        QFETCH(int, from);
        QFETCH(int, width);
        StrategyPage page;
        page.resize(from, 860);
        static_cast<QWidget&>(page).show();  // the page's own show() draws the book
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        page.resize(width, 860);
        settle();

        std::optional<int> rowTop;
        for (const QString& id : {QStringLiteral("builtin-turtle"), QStringLiteral("builtin-boll")}) {
            QWidget* tile = shownChild(&page, QStringLiteral("strategy-") + id);
            QWidget* train = shownChild(&page, QStringLiteral("strategy-train-") + id);
            QVERIFY2(tile && train, qPrintable(id));
            QVERIFY2(tile->rect().contains(QRect(train->mapTo(tile, QPoint()), train->size())), qPrintable(id));
            const int top = train->mapTo(&page, QPoint()).y();
            if (!rowTop) rowTop = top;
            QCOMPARE(top, *rowTop);
        }

        StrategyPage fresh;
        fresh.resize(width, 860);
        static_cast<QWidget&>(fresh).show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        settle();
        QCOMPARE(shownChild(&page, QStringLiteral("strategy-builtin-turtle"))->height(),
                 shownChild(&fresh, QStringLiteral("strategy-builtin-turtle"))->height());
    }

    // The editor's "保存战法" ran on under the form's scroll bar, wider than the fields above it.
    void editorSaveEndsWithTheFields_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog 1360") << 1360;
        QTest::newRow("dialog 700") << 700;
    }
    void editorSaveEndsWithTheFields() {
        QFETCH(int, width);
        _transport->on("GET", "/api/train/modes", test::FakeAnswer::data(fixture("modes.json")));
        _transport->on("GET", "/api/train/patterns", test::FakeAnswer::data(fixture("patterns.json")));
        _transport->on("GET", "/api/train/strategy-blocks", test::FakeAnswer::data(fixture("strategy_blocks.json")));
        QWidget window;
        window.resize(width, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoro::Task<std::optional<StrategyDraft>> shown = showStrategySpecSheet(&window, std::nullopt, std::nullopt);
        settle();

        auto* sheet = window.findChild<VlSheet*>();
        QVERIFY(sheet);
        QVERIFY(sheet->scrollArea()->verticalScrollBar()->isVisible());  // the form is taller than the sheet
        QWidget* save = shownChild(&window, QStringLiteral("st-save"));
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("st-name"));
        QVERIFY(save && name);
        const QWidget* field = name->parentWidget();  // the box drawn around the edit
        QCOMPARE(rightEdge(save, &window), rightEdge(field, &window));
        QCOMPARE(save->mapTo(&window, QPoint()).x(), field->mapTo(&window, QPoint()).x());
        for (VlSheetRoute* route : window.findChildren<VlSheetRoute*>()) route->dismiss();
        settle();
        QVERIFY(shown.isReady());
    }

    // The name, memo and percent fields were drawn in the sheet's own colours, with an outline too
    // faint to see in the dark theme. Each now has the tile surface inside the border colour.
    void editorFieldsStandOut_data() {
        QTest::addColumn<VlBrightness>("brightness");
        QTest::newRow("light") << VlBrightness::light;
        QTest::newRow("dark") << VlBrightness::dark;
    }
    void editorFieldsStandOut() {
        QFETCH(VlBrightness, brightness);
        const VlBrightness before = VlThemeController::instance().brightness();
        const auto restore = qScopeGuard([before] { VlThemeController::instance().setBrightness(before); });
        VlThemeController::instance().setBrightness(brightness);
        const VlPalette& palette = VlPalette::of(brightness);

        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new StrategySpecSheet(nullptr, std::nullopt, std::nullopt));
        column->addWidget(new SpecPctRow(QStringLiteral("st-stop"), QStringLiteral("止损"), QString(), 5.0, [](std::optional<double>) {}));
        window.resize(600, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        if (QWidget* focused = window.focusWidget()) focused->clearFocus();
        const auto outline = [&window](QLineEdit* edit, const QColor& colour) {
            const QImage picture = window.grab().toImage();
            const QRect box(edit->mapTo(&window, QPoint()), edit->size());
            for (int y = box.top() - 1; y >= box.top() - 12; --y)
                if (near(picture.pixelColor(box.center().x(), y), colour)) return true;
            return false;
        };

        const QImage picture = window.grab().toImage();
        for (const QString& key : {QStringLiteral("st-name"), QStringLiteral("st-memo"), QStringLiteral("st-stop-field")}) {
            auto* edit = window.findChild<QLineEdit*>(key);
            QVERIFY2(edit, qPrintable(key));
            const QRect box(edit->mapTo(&window, QPoint()), edit->size());
            const QColor inside = picture.pixelColor(box.right() - 2, box.center().y());
            QVERIFY2(near(inside, palette.surface2), qPrintable(key + QStringLiteral(" inside ") + inside.name()));
            QVERIFY2(outline(edit, palette.border), qPrintable(key));
        }
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("st-name"));
        name->setFocus();
        QVERIFY(outline(name, palette.focus));
    }

    // The detailed record gives each figure its own line (rate, profit factor, hold, trend), all
    // starting at the line's left edge, also where the width would hold them side by side.
    void detailedFiguresOneALine() {
        const TrainStrategy s = TrainStrategy::fromJson(parseJson(QByteArray(R"({"id": "a", "name": "a", "stats": {
            "n": 12, "reliable": true, "wins": 7, "win_rate": 0.58, "win_rate_lo": 0.4, "win_rate_hi": 0.75,
            "profit_factor": 1.5, "hold_bars": 6.2, "recent_trend": {"delta": 1.3}}})")));
        StrategyStatLine line(s, 10, true);
        line.resize(1200, line.heightForWidth(1200) > 0 ? line.heightForWidth(1200) : 400);
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        QList<QPoint> tops;
        for (const QString& lead : {QStringLiteral("胜率 "), QStringLiteral("盈亏比 "), QStringLiteral("平均持仓 "), QStringLiteral("最近几局")}) {
            VlTextLabel* found = nullptr;
            for (auto* label : line.findChildren<VlTextLabel*>())
                if (label->text().startsWith(lead)) found = label;
            QVERIFY2(found, qPrintable(lead));
            tops << found->mapTo(&line, QPoint());
        }
        for (int i = 0; i < tops.size(); ++i) {
            QCOMPARE(tops[i].x(), 0);
            if (i > 0) QVERIFY2(tops[i].y() > tops[i - 1].y(), qPrintable(QStringLiteral("figure %1 beside the one before").arg(i)));
        }
    }

    // A tile's tap region is its own pressable box, keyed "strategy-open-" + id, filling the card
    // and holding the name and the buttons (which take their own clicks).
    void tileTapRegionIsKeyed() {
        StrategyPage page;
        page.resize(1360, 860);
        static_cast<QWidget&>(page).show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        QWidget* tile = shownChild(&page, QStringLiteral("strategy-builtin-turtle"));
        auto* open = qobject_cast<QAbstractButton*>(shownChild(&page, QStringLiteral("strategy-open-builtin-turtle")));
        QWidget* train = shownChild(&page, QStringLiteral("strategy-train-builtin-turtle"));
        QVERIFY(tile && open && train);
        QCOMPARE(open->parentWidget(), tile);
        QCOMPARE(QRect(open->mapTo(tile, QPoint()), open->size()), tile->rect());
        QVERIFY(open->isAncestorOf(train));
        bool named = false;
        for (auto* label : open->findChildren<VlTextLabel*>()) named |= label->text() == u"放量突破";
        QVERIFY(named);
    }

    // The editor's rule lines: "入场：" and "出场：" run on into the preset's text as one paragraph
    // (the 12 px muted lead, the 14 px text, lines 1.4 apart); the exit's why stands 1.4 of its
    // 12 px apart; a kept rule reads its text and "  沿用原战法" (12 px, faint) as one line; the
    // notes on kept rules and on max opens are in the note style, 12 px faint.
    void editorRuleLines() {
        const TrainStrategy matched = servedEditorCatalogue();
        const TrainStrategy kept = TrainStrategy::fromJson(parseJson(QByteArray(R"({"id": "k", "name": "配不上",
            "spec": {"mode": "blind_a", "side": "long", "risk": {"max_opens": 3},
            "entry": {"kind": "indicator", "id": "nowhere", "params": {"n": 3}}}})")));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new StrategySpecSheet(nullptr, matched, std::nullopt));
        column->addWidget(new StrategySpecSheet(nullptr, kept, std::nullopt));
        window.resize(700, 3000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();

        const struct {
            const char* key;
            QString lead, text;
        } lines[] = {{"st-entry-text", QStringLiteral("入场："), QStringLiteral("收盘站上前 20 根最高价")},
                     {"st-exit-text", QStringLiteral("出场："), QStringLiteral("收盘跌破 60 日均线离场")}};
        for (const auto& line : lines) {
            auto* paragraph = window.findChild<VlRunsParagraph*>(QLatin1String(line.key));
            QVERIFY2(paragraph, line.key);
            QCOMPARE(paragraph->runs().size(), 2);
            QCOMPARE(paragraph->runs()[0].text, line.lead);
            QCOMPARE(QFontInfo(paragraph->runs()[0].font).pixelSize(), 12);
            QCOMPARE(paragraph->runs()[0].role, &VlPalette::muted);
            QCOMPARE(paragraph->runs()[1].text, line.text);
            QCOMPARE(QFontInfo(paragraph->runs()[1].font).pixelSize(), 14);
            QCOMPARE(paragraph->lineStep(), 14 * 1.4);
        }
        auto* why = window.findChild<VlTextLabel*>(QStringLiteral("st-exit-why"));
        QVERIFY(why);
        const qreal spacing = test::drawnLineSpacing(why);
        QVERIFY2(qAbs(spacing - 16.8) <= 0.5, qPrintable(QStringLiteral("lines %1 px apart").arg(spacing)));

        QWidget* keptRow = window.findChild<QWidget*>(QStringLiteral("st-kept-entry"));
        QVERIFY(keptRow);
        auto* keptLine = keptRow->findChild<VlRunsParagraph*>();
        QVERIFY(keptLine);
        QCOMPARE(keptLine->text(), QStringLiteral("原战法的入场规则  沿用原战法"));
        QCOMPARE(keptLine->runs()[1].role, &VlPalette::faint);
        QCOMPARE(QFontInfo(keptLine->runs()[1].font).pixelSize(), 12);
        for (const QString& key : {QStringLiteral("st-max-opens"), QStringLiteral("st-kept-note")}) {
            auto* note = window.findChild<VlTextLabel*>(key);
            QVERIFY2(note, qPrintable(key));
            QCOMPARE(note->colorRole(), &VlPalette::faint);
            QCOMPARE(QFontInfo(note->textFont()).pixelSize(), 12);
        }
    }

    // The entry section and the exit picker stack their parts with no room between them, and the
    // entry's preset chips wrap onto rows that touch; 8 px stood between the parts and 4 between
    // the rows.
    void editorPickersStackWithoutGaps() {
        const TrainStrategy matched = servedEditorCatalogue();
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new StrategySpecSheet(nullptr, matched, std::nullopt));
        window.resize(700, 3000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        for (const QString& key : {QStringLiteral("st-entry"), QStringLiteral("st-exit")}) {
            QWidget* section = shownChild(&window, key);
            QVERIFY2(section && section->layout(), qPrintable(key));
            QList<QWidget*> parts;
            for (int i = 0; i < section->layout()->count(); ++i)
                if (QWidget* part = section->layout()->itemAt(i)->widget(); part && part->isVisible()) parts << part;
            QVERIFY2(parts.size() >= 4, qPrintable(key));
            for (qsizetype i = 1; i < parts.size(); ++i)
                QVERIFY2(parts[i]->y() == parts[i - 1]->y() + parts[i - 1]->height(),
                         qPrintable(QStringLiteral("%1: part %2 at %3, the one above ends at %4")
                                        .arg(key).arg(i).arg(parts[i]->y()).arg(parts[i - 1]->y() + parts[i - 1]->height())));
        }

        EntryBlock block;
        block.id = QStringLiteral("b");
        block.name = QStringLiteral("多档");
        for (int i = 0; i < 12; ++i) block.presets << BlockPreset{Json::object(), QStringLiteral("%1 根").arg(10 * (i + 1)), {}};
        std::unique_ptr<QWidget> indicators(strategyEntryIndicators({block}, QStringLiteral("b"), 0, [](QString) {}, [](int) {}));
        indicators->resize(240, 800);
        indicators->show();
        QVERIFY(QTest::qWaitForWindowExposed(indicators.get()));
        QWidget* first = indicators->findChild<QWidget*>(QStringLiteral("st-ind-preset-0"));
        QVERIFY(first);
        QWidget* wrapped = nullptr;
        for (int i = 1; i < 12 && !wrapped; ++i) {
            QWidget* chip = indicators->findChild<QWidget*>(QStringLiteral("st-ind-preset-%1").arg(i));
            if (chip && chip->y() != first->y()) wrapped = chip;
        }
        QVERIFY(wrapped);
        QCOMPARE(wrapped->y(), first->y() + first->height());
    }

    // The indicator column: the cards, 8 px, the preset chips and right under them the "入场：" line.
    void theIndicatorColumnKeepsItsGapOnlyBelowTheCards() {
        EntryBlock block;
        block.id = QStringLiteral("b");
        block.name = QStringLiteral("均线");
        for (int i = 0; i < 3; ++i) block.presets << BlockPreset{Json::object(), QStringLiteral("%1 日").arg(5 * (i + 1)), QStringLiteral("站上均线")};
        std::unique_ptr<QWidget> indicators(strategyEntryIndicators({block}, QStringLiteral("b"), 0, [](QString) {}, [](int) {}));
        indicators->resize(480, 800);
        indicators->show();
        QVERIFY(QTest::qWaitForWindowExposed(indicators.get()));
        QWidget* card = indicators->findChild<QWidget*>(QStringLiteral("st-ind-b"));
        QWidget* chip = indicators->findChild<QWidget*>(QStringLiteral("st-ind-preset-0"));
        QWidget* line = indicators->findChild<QWidget*>(QStringLiteral("st-entry-text"));
        QVERIFY(card && chip && line);
        const auto top = [&](QWidget* w) { return w->mapTo(indicators.get(), QPoint()).y(); };
        const auto partOf = [&](QWidget* w) {  // the column's own part that holds `w`
            while (w->parentWidget() != indicators.get()) w = w->parentWidget();
            return w;
        };
        QWidget* grid = partOf(card);
        QWidget* chips = partOf(chip);
        QCOMPARE(top(chips) - (top(grid) + grid->height()), 8);
        QCOMPARE(top(line) - (top(chips) + chips->height()), 0);
    }

    // Archiving while the list fails to come back shows one snack bar that says both: the
    // strategy is archived, and the list did not refresh (the page keeps the old list under its
    // stale note).
    void archiveWithAFailedRefetchSaysBoth() {
        _container->overrideWith(strategyServerProvider,
                                 [](Ref& ref) { return makeRepositoryStrategyServer(ref.watch(trainRepositoryProvider)); });
        _transport->on("POST", "/api/train/strategies/s-demo-7/archive", test::FakeAnswer::data(Json::object()));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new StrategyPage;
        column->addWidget(page);
        window.resize(1360, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        _transport->replace("GET", "/api/train/strategies", test::FakeAnswer::json(400, Json{{"detail", "列表挂了"}}));
        QWidget* archive = shownChild(&window, QStringLiteral("strategy-archive-s-demo-7"));
        QVERIFY(archive);
        QTest::mouseClick(archive, Qt::LeftButton, {}, archive->rect().center());
        settle();
        QWidget* confirm = shownChild(&window, QStringLiteral("strategy-archive-confirm"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        settle();
        QStringList bars;
        for (QWidget* bar : window.findChildren<QWidget*>(QStringLiteral("vl-snackbar")))
            if (bar->isVisible())
                for (auto* label : bar->findChildren<VlTextLabel*>()) bars << label->text();
        QCOMPARE(bars, QStringList{QStringLiteral("「我的回踩单」归档了 —— 列表没刷新成功：列表挂了")});
        QVERIFY(shownChild(&window, QStringLiteral("async-stale-note")));
    }

    // An archive still out when the page goes (the trainee went elsewhere) is told in the page's
    // window all the same: the strategy is archived whoever is left to show it.
    void anArchiveIsToldAfterThePageHasGone() {
        _container->overrideWith(strategyServerProvider,
                                 [](Ref& ref) { return makeRepositoryStrategyServer(ref.watch(trainRepositoryProvider)); });
        _transport->on("POST", "/api/train/strategies/s-demo-7/archive", test::FakeAnswer::data(Json::object()).after(3000));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new StrategyPage;
        column->addWidget(page);
        window.resize(1360, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QWidget* archive = shownChild(&window, QStringLiteral("strategy-archive-s-demo-7"));
        QVERIFY(archive);
        QTest::mouseClick(archive, Qt::LeftButton, {}, archive->rect().center());
        settle();
        QWidget* confirm = shownChild(&window, QStringLiteral("strategy-archive-confirm"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        settle();
        delete page;
        settle();
        _clock->advance(3000);
        settle();
        QCOMPARE(VlSnackbarHost::of(&window)->currentMessage(), QStringLiteral("「我的回踩单」归档了"));
    }

    // The percent field carries its "%" inside its box, in the text colour.
    void percentSignInsideTheField() {
        SpecPctRow row(QStringLiteral("st-stop"), QStringLiteral("止损"), QString(), 5.0, [](std::optional<double>) {});
        row.resize(500, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto* edit = row.findChild<QLineEdit*>(QStringLiteral("st-stop-field"));
        QVERIFY(edit);
        QWidget* box = edit->parentWidget();
        VlTextLabel* sign = nullptr;
        for (auto* label : row.findChildren<VlTextLabel*>())
            if (label->text() == u"%") sign = label;
        QVERIFY(sign);
        QCOMPARE(sign->parentWidget(), box);
        QCOMPARE(sign->colorRole(), &VlPalette::text);
        QVERIFY(sign->mapTo(box, QPoint()).x() > edit->mapTo(box, QPoint()).x());
    }

    // An option card is one tap target: pressing washes it, inside its rounded edge.
    void optionCardWashesWhenTouched() {
        SpecOption option;
        option.key = QStringLiteral("bt-dir-long");
        option.title = QStringLiteral("做多");
        option.description = QStringLiteral("形态出现时买入");
        option.onTap = [] {};
        SpecOptionCard card(option);
        card.resize(240, card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QPoint inside(card.width() - 6, card.height() / 2);
        const QImage still = card.grab().toImage();
        QTest::mousePress(&card, Qt::LeftButton, {}, inside);
        const QImage pressed = card.grab().toImage();
        QVERIFY2(pressed.pixelColor(inside) != still.pixelColor(inside), qPrintable(pressed.pixelColor(inside).name()));
        QCOMPARE(pressed.pixelColor(0, 0), still.pixelColor(0, 0));  // clipped to the radius: the corner stays as it was
        QTest::mouseRelease(&card, Qt::LeftButton, {}, inside);
        QCOMPARE(card.grab().toImage().pixelColor(inside), still.pixelColor(inside));
    }

    // The picker's note that the game is filed under the strategy picked stands under the rows only:
    // not under the empty text, where there is nothing to pick, nor while the list loads or after
    // its read failed, when there is no list it could be true of. Its 关闭 stands at its full height in every state: a 14 px label with 8 px
    // above and below, not squeezed and cut.
    void thePickerNotesWhereTheGameIsFiledWhenThereIsOneToPick_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("shownKey");
        QTest::addColumn<bool>("noted");
        QTest::newRow("a book") << "rows" << "pick-strategy-builtin-turtle" << true;
        QTest::newRow("an empty book") << "empty" << "pick-strategy-empty" << false;
        QTest::newRow("a failed book") << "failed" << "async-error-card" << false;
        QTest::newRow("a book loading") << "loading" << "pick-strategy-close" << false;
    }
    void thePickerNotesWhereTheGameIsFiledWhenThereIsOneToPick() {
        QFETCH(QString, book);
        QFETCH(QString, shownKey);
        QFETCH(bool, noted);
        if (book == u"empty") _transport->replace("GET", "/api/train/strategies", test::FakeAnswer::data(Json{{"items", Json::array()}}));
        if (book == u"failed") _transport->replace("GET", "/api/train/strategies", test::FakeAnswer::json(400, Json{{"detail", "列表挂了"}}));
        if (book == u"loading")
            _transport->replace("GET", "/api/train/strategies", test::FakeAnswer::data(Json{{"items", Json::array()}}).after(60000));
        QWidget window;
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto picked = test::probe(showStrategyPickerSheet(&window));
        settle();
        QVERIFY(shownChild(&window, shownKey));
        auto* note = qobject_cast<VlTextLabel*>(window.findChild<VlTextLabel*>(QStringLiteral("pick-strategy-note")));
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral("这一局会记在这个战法名下"));
        QCOMPARE(note->isVisible(), noted);
        auto* close = qobject_cast<VlButton*>(shownChild(&window, QStringLiteral("pick-strategy-close")));
        QVERIFY(close);
        QFont label = close->font();
        label.setPixelSize(14);
        const int wanted = QFontMetrics(label).height() + 2 * 8;
        QVERIFY2(close->height() >= wanted, qPrintable(QStringLiteral("关闭 is %1 px high").arg(close->height())));
        const QRect inSheet(close->mapTo(&window, QPoint()), close->size());
        QVERIFY(window.findChild<VlSheetRoute*>()->contentRect().contains(inSheet));
        window.findChild<VlSheetRoute*>()->dismiss();
        settle();
        QVERIFY(picked->done);
    }
};

QTEST_MAIN(StrategyPagesTest)
#include "test_strategy_pages.moc"
