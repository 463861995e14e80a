// The training page over a scripted session core: prep or start by the address, the side effects
// of session changes (one finish, notices for automatic fills, a start asked for while busy), the
// address write that keeps the page, and the layouts by window size.

#include <QSet>
#include <QtTest>
#include <QGuiApplication>

#include "core/network/api_providers.h"
#include "core/router/router_provider.h"
#include "core/text/number_format.h"
#include "design/controls/vl_arrival_guard.h"
#include "design/controls/vl_tap_box.h"
#include "design/feedback/vl_snackbar.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_icon_button.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/training/state/indicator_prefs.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/auth/ui/login_dialog.h"
#include "features/training/ui/chart_legend.h"
#include "features/training/ui/chart_spans.h"
#include "features/training/ui/game/bracket_sheet.h"
#include "features/training/ui/game/game_body.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/training/ui/game/training_widgets.h"
#include "features/training/ui/indicator_bar.h"
#include "features/training/ui/training_page.h"
#include "features/training/ui/views/review_chart.h"
#include "kline/chart/candle_chart.h"
#include "kline/chart/cursor_readout.h"
#include "kline/chart/kit/chart.h"
#include "kline/chart/kit/chart_view.h"
#include "support/fake_secure_store.h"
#include "support/find_by_key.h"
#include "support/paint_counter.h"
#include "support/task_probe.h"
#include "training_page_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeySequence>
#include <QSignalSpy>
#include <memory>
#include <QSlider>

using namespace vl;
using namespace vl::test;

namespace {

// The page's widgets but those that show the chart's readout (the indicator bar, the legend and the
// card beside the pointer).
QSet<QWidget*> widgetsBesideTheReadouts(QWidget* root) {
    QSet<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        bool readout = false;
        for (QWidget* p = w; p && p != root && !readout; p = p->parentWidget())
            readout = qobject_cast<IndicatorBar*>(p) || qobject_cast<ChartLegend*>(p) || qobject_cast<VlReadoutCard*>(p);
        if (!readout) found.insert(w);
    }
    return found;
}


// What the order panel and the pinned tier show, widget by widget in their order: texts with their
// colours, controls with their text and whether they can be used.
QStringList shownByThePanel(QWidget* page) {
    QStringList shown;
    for (const char* key : {"order-panel", "pinned-tier"}) {
        QWidget* root = page->findChild<QWidget*>(QLatin1String(key));
        if (!root) continue;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root)) continue;
            const QString state = w->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off");
            QString line = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
            if (auto* label = qobject_cast<VlTextLabel*>(w))
                line += QLatin1Char(' ') + label->text() + QLatin1Char(' ') + (VlTheme::of(w).palette().*label->colorRole()).name();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                line += QLatin1Char(' ') + button->text() + state;
            else if (auto* slider = qobject_cast<QSlider*>(w))
                line += QLatin1Char(' ') + QString::number(slider->value()) + state;
            shown << line;
        }
    }
    return shown;
}

// A session of `bars` bars whose last close is `lastClose`: a new close of another width makes the
// legend's labels grow or shrink.
SessionView sessionEndingAt(int bars, double lastClose, const char* json = "{}") {
    SessionView view = sessionOf(json, bars);
    view.bars.last().close = lastClose;
    view.bars.last().high = std::max(view.bars.last().high, lastClose);
    view.lastClose = lastClose;
    return view;
}

// The widgets of `before` that stand elsewhere or at another size in `after`, each as
// "key x,y wxh -> x,y wxh".
QStringList movedPlaces(const QMap<QString, QRect>& before, const QMap<QString, QRect>& after) {
    const auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    QStringList moved;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.contains(it.key()) && after.value(it.key()) != it.value())
            moved << it.key() + QLatin1Char(' ') + text(it.value()) + QStringLiteral(" -> ") + text(after.value(it.key()));
    return moved;
}


// Where a control of the panel stands on the page. "换一局" is known by its start: while "结算" is
// away it reaches over that room to the row's end.
QRect controlPlace(const QWidget* w, QWidget* page) {
    QRect at(w->mapTo(page, QPoint()), w->size());
    if (w->objectName() == QLatin1String("btn-new-game")) at.setWidth(1);
    return at;
}

// The order panel's controls on screen (those of the panel and of the pinned tier), by key, with
// their places on the page.

QMap<QString, QRect> panelControls(QWidget* page) {
    QMap<QString, QRect> at;
    for (const char* key : {"order-panel", "pinned-tier"})
        for (QWidget* root : page->findChildren<QWidget*>(QLatin1String(key))) {
            if (!root->isVisible()) continue;
            for (QWidget* w : root->findChildren<QWidget*>())
                if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w)) && w->isVisible() && !w->objectName().isEmpty())
                    at.insert(w->objectName(), controlPlace(w, page));
        }
    return at;
}

// The panel's controls in view whose middle another widget of the window covers (a banner, the
// pinned tier, a notice); a control scrolled out of its panel's view is not covered.
QStringList coveredControls(QWidget* window, QWidget* page) {
    QStringList covered;
    for (const char* key : {"order-panel", "pinned-tier"})
        for (QWidget* root : page->findChildren<QWidget*>(QLatin1String(key))) {
            if (!root->isVisible()) continue;
            auto* scroll = qobject_cast<QScrollArea*>(root->parentWidget() ? root->parentWidget()->parentWidget() : nullptr);
            for (QWidget* w : root->findChildren<QWidget*>()) {
                if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w)) || !w->isVisible() || w->objectName().isEmpty())
                    continue;
                const QPoint middle = w->mapTo(window, w->rect().center());
                if (scroll && !QRect(scroll->viewport()->mapTo(window, QPoint()), scroll->viewport()->size()).contains(middle)) continue;
                QWidget* top = window->childAt(middle);
                if (top != w && !w->isAncestorOf(top))
                    covered << w->objectName() + QStringLiteral(" under ") + (top ? top->objectName() + QLatin1Char('/') + QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("nothing"));
            }
        }
    return covered;
}

// Counts the presses and releases that reach a widget.
class PressCounter : public QObject {
public:
    PressCounter(int* count, QWidget* widget) : QObject(widget), _count(count) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) ++*_count;
        return false;
    }

private:
    int* _count;
};

}  // namespace

class TrainingPageTest : public QObject, protected TrainingPageFixture {
    Q_OBJECT

    // Opens a fold of the ledger by a click on its head.
    void openFold(QWidget* page, const QString& key) {
        QWidget* head = shownWidget(page, key);
        QVERIFY2(head, qPrintable(key));
        QTest::mouseClick(head, Qt::LeftButton, {}, head->rect().center());
        settleAfterRebuilds();
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The one on screen of the labels with `key` (a part built anew leaves its old copy behind).
    VlTextLabel* shownLabel(QWidget* root, const QString& key) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (VlTextLabel* label : root->findChildren<VlTextLabel*>(key))
            if (label->isVisible()) return label;
        return nullptr;
    }

    void addressDecidesPrepOrStart_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("prep");
        QTest::addColumn<QString>("call");
        QTest::newRow("plain mode link: prep") << "/training" << true << "";
        QTest::newRow("pattern only: prep") << "/training?mode=blind_a&pat=hammer" << true << "";
        QTest::newRow("empty session: prep") << "/training?session=" << true << "";
        QTest::newRow("daily starts") << "/training?mode=blind_a&daily=1" << false << "start blind_a resume=1 daily=1";
        QTest::newRow("new skips resuming") << "/training?mode=blind_b&new=1" << false << "start blind_b resume=0 daily=0";
        QTest::newRow("empty goal still starts") << "/training?goal=" << false << "start blind_a resume=0 daily=0";
        QTest::newRow("session resumes") << "/training?session=abc" << false << "resume abc";
    }
    void addressDecidesPrepOrStart() {
        QFETCH(QString, location);
        QFETCH(bool, prep);
        QFETCH(QString, call);
        TrainingPage* page = open(location);
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("prep-view")) != nullptr, prep);
        QStringList calls = _host->calls.filter(QRegularExpression(QStringLiteral("^(start|resume)")));
        QCOMPARE(calls, call.isEmpty() ? QStringList() : QStringList{call});
        if (prep) {
            findByKey<QAbstractButton>(page, QStringLiteral("prep-start"))->click();
            settle();
            QCOMPARE(_host->calls.filter(QStringLiteral("start")), QStringList{QStringLiteral("start blind_a resume=0 daily=0")});
            QVERIFY(page->findChild<QWidget*>(QStringLiteral("training-loading")));
        }
    }

    void reachingTheLastBarFinishesOnce() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":58})"));
        _host->publishView(sessionOf(R"({"cursor":60})"));
        _host->publishView(sessionOf(R"({"cursor":60})"), true);
        settle();
        QCOMPARE(_host->calls.count(QStringLiteral("finish")), 1);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("game-body")));
    }

    void aSessionOpenedAtItsEndIsNotFinishedByThePage() {
        open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":60})"));
        settle();
        QCOMPARE(_host->calls.count(QStringLiteral("finish")), 0);
    }

    // A fill the game made by itself (a stop, a take profit, a forced close) is announced with its
    // label and "成交，已暂停", whether autoplay ran or the trainee stepped by hand; a sale by hand
    // is not announced.
    void anAutomaticFillPausesWithItsLabel_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("snack");
        for (const bool playing : {true, false}) {
            const char* how = playing ? "while autoplay runs" : "stepping by hand";
            QTest::addRow("stop %s", how) << playing << "stop" << QStringLiteral("止损成交，已暂停");
            QTest::addRow("take profit %s", how) << playing << "take" << QStringLiteral("止盈成交，已暂停");
            QTest::addRow("liquidation %s", how) << playing << "liq" << QStringLiteral("强平成交，已暂停");
        }
        QTest::newRow("a sale by hand") << false << "manual" << QString();
    }
    void anAutomaticFillPausesWithItsLabel() {
        QFETCH(bool, playing);
        QFETCH(QString, kind);
        QFETCH(QString, snack);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"qty":100,"sellable":100,"fills":[{"bar_index":1,"side":"buy","qty":100,"price":10}]})"));
        _host->playingNow = playing;
        const QString fills = QStringLiteral(R"({"fills":[{"bar_index":1,"side":"buy","qty":100,"price":10},)"
                                             R"({"bar_index":2,"side":"sell","qty":100,"price":9.5,"kind":"%1"}]})").arg(kind);
        _host->publishView(sessionOf(fills.toUtf8().constData()));
        QCOMPARE(_host->playingNow, playing && snack.isEmpty());
        QCOMPARE(VlSnackbarHost::of(page)->currentMessage(), snack);
    }

    // Every value of the header follows each answer, in the wide row and in the narrow strip.
    void theHeaderFollowsEveryAnswer_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide row") << QSize(1360, 860);
        QTest::newRow("narrow strip") << QSize(900, 860);
    }
    void theHeaderFollowsEveryAnswer() {
        QFETCH(QSize, size);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(R"({"cursor":4,"goal_title":"挂了止损的开仓","goal_progress":"还没开仓"})"));
        settle();
        QCOMPARE(shownLabel(page, QStringLiteral("goal-progress"))->text(), QStringLiteral("还没开仓"));
        _host->publishView(sessionOf(R"({"cursor":5,"goal_title":"挂了止损的开仓","goal_progress":"1 / 1","goal_on_track":true})"));
        settle();
        QCOMPARE(shownLabel(page, QStringLiteral("goal-progress"))->text(), QStringLiteral("1 / 1"));
        QCOMPARE(findByKey<TrPill>(page, QStringLiteral("progress-chip"))->text(), QStringLiteral("5 / 60"));
        _host->publishView(sessionOf(R"({"cursor":6,"prev":{"return_pct":-1.234,"note":"别追高"}})"));
        settle();
        QVERIFY(!shownLabel(page, QStringLiteral("goal-progress")));
        QCOMPARE(shownLabel(page, QStringLiteral("prev-result"))->text(), QStringLiteral("上次 -1.23%"));
        QCOMPARE(shownLabel(page, QStringLiteral("prev-detail"))->text(), QStringLiteral("别追高"));
    }

    // A chip of the indicator bar takes its new look in the frame of the click that chose it, the
    // frame in which the chart shows the choice: the chosen chip outlined in the accent colour, the
    // one it replaces in the border colour. Only the events a click posts run before the look is
    // taken (layouts, no timer).
    void aChosenChipChangesInTheFrameOfItsClick_data() {
        QTest::addColumn<QString>("before");  // a chip clicked first, and let settle
        QTest::addColumn<QString>("group");   // the group opened first, or none
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("replaced");  // the chip that was chosen before, or none
        QTest::newRow("周 after 日") << "" << "" << "period-week" << "period-day";
        QTest::newRow("月 after 日") << "" << "" << "period-month" << "period-day";
        QTest::newRow("日 after 周") << "period-week" << "" << "period-day" << "period-week";
        QTest::newRow("月 after 周") << "period-week" << "" << "period-month" << "period-week";
        QTest::newRow("an overlay") << "" << "bar-group-overlay" << "bar-chip-boll" << "";
        QTest::newRow("an oscillator") << "" << "bar-group-sub" << "bar-chip-kdj" << "";
    }
    void aChosenChipChangesInTheFrameOfItsClick() {
        QFETCH(QString, before);
        QFETCH(QString, group);
        QFETCH(QString, clicked);
        QFETCH(QString, replaced);
        TrainingPage* page = openGame(QSize(1360, 860), "{}", 40);
        for (const QString& key : {before, group}) {
            if (key.isEmpty()) continue;
            QWidget* w = shownWidget(page, key);
            QVERIFY2(w, qPrintable(key));
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            settleAfterRebuilds();
        }
        QWidget* chip = shownWidget(page, clicked);
        QVERIFY2(chip, qPrintable(clicked));
        const bool chosen = !chip->property("vlOn").toBool();
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        QCoreApplication::sendPostedEvents();
        const QColor accent = VlTheme::of(page).palette().accent, border = VlTheme::of(page).palette().border;
        const auto edge = [&](const QString& key) {
            QWidget* now = shownWidget(page, key);
            if (!now) return QColor();
            const QImage drawn = now->grab().toImage();
            return QColor(drawn.pixel(0, drawn.height() / 2));
        };
        QCOMPARE(edge(clicked), chosen ? accent : border);
        if (!replaced.isEmpty()) QCOMPARE(edge(replaced), border);
        if (clicked.startsWith(QStringLiteral("period-")))
            QCOMPARE(vlName(_host->chartController.period()), clicked.mid(7));
    }

    // A figure's colour goes with its printed sign: a return that prints as 0.00 (or a result that
    // prints as 0) is neither a gain nor a loss, whatever sign the unrounded value had; in the
    // header's previous-game line and in the ledger's result, in both header forms.
    void figuresTakeTheColourOfTheirPrintedSign_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("colour");  // up, down or muted
        const QList<std::tuple<const char*, double, const char*, const char*>> values{
            {"a loss", -1.234, "-1.23", "down"},   {"just below 0", -0.004, "+0.00", "muted"},
            {"zero", 0.0, "+0.00", "muted"},       {"just above 0", 0.004, "+0.00", "muted"},
            {"rounds to a gain", 0.005, "+0.01", "up"}, {"rounds to a loss", -0.005, "-0.01", "down"},
        };
        for (const QSize size : {QSize(1360, 860), QSize(900, 860)})
            for (const auto& [name, value, printed, colour] : values)
                QTest::addRow("%s at %d", name, size.width()) << size << value << QString::fromLatin1(printed)
                                                               << QString::fromLatin1(colour);
    }
    void figuresTakeTheColourOfTheirPrintedSign() {
        QFETCH(QSize, size);
        QFETCH(double, value);
        QFETCH(QString, printed);
        QFETCH(QString, colour);
        const QHash<QString, VlColorRole> roles{{QStringLiteral("up"), &VlPalette::up},
                                                {QStringLiteral("down"), &VlPalette::down},
                                                {QStringLiteral("muted"), &VlPalette::muted}};
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        // The same value as the previous game's return, and as this game's result in money and in percent.
        Json view = sessionJson();
        view["prev"] = Json{{"return_pct", value}, {"note", "别追高"}};
        view["equity"] = 1e5 + value;
        view["initial_cash"] = 1e5;
        _host->publishView(SessionView::fromJson(view));
        settle();
        VlTextLabel* result = shownLabel(page, QStringLiteral("prev-result"));
        QVERIFY(result);
        QCOMPARE(result->text(), QStringLiteral("上次 ") + printed + QLatin1Char('%'));
        QCOMPARE(result->colorRole(), roles.value(colour));
        VlTextLabel* money = shownLabel(page, QStringLiteral("pnl-value"));
        QVERIFY(money);
        QCOMPARE(money->colorRole(), roles.value(formatFixed(value, 0) == u"0" ? QStringLiteral("muted") : colour));
    }

    // The goal's flag stands on the middle of its title's first line, in the wide row and in
    // the narrow strip, with or without the progress beside it.
    void theGoalFlagSitsOnItsTitlesLine_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("answer");
        const QString bare = QStringLiteral(R"({"cursor":4,"goal_title":"拿住赚钱的单"})");
        const QString withProgress =
            QStringLiteral(R"({"cursor":4,"goal_title":"拿住赚钱的单","goal_progress":"盈利单拿了 2/5 根","goal_on_track":true})");
        QTest::newRow("wide row") << QSize(1360, 860) << bare;
        QTest::newRow("narrow strip") << QSize(700, 860) << bare;
        QTest::newRow("narrow strip with progress") << QSize(480, 860) << withProgress;
    }
    void theGoalFlagSitsOnItsTitlesLine() {
        QFETCH(QSize, size);
        QFETCH(QString, answer);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(answer.toUtf8()));
        settle();
        QWidget* flag = findByKey<QWidget>(page, QStringLiteral("goal-flag"));
        VlTextLabel* title = shownLabel(page, QStringLiteral("goal-line"));
        QVERIFY(flag && flag->isVisible() && title);
        const qreal flagMiddle = flag->mapTo(page, QPoint()).y() + flag->height() / 2.0;
        const qreal lineMiddle = title->mapTo(page, QPoint()).y() + QFontMetricsF(title->textFont()).lineSpacing() / 2;
        QVERIFY2(qAbs(flagMiddle - lineMiddle) <= 1, qPrintable(QStringLiteral("flag %1, line %2").arg(flagMiddle).arg(lineMiddle)));
    }

    // The key list opens from the wide header's keyboard button; the app bar of a smaller window
    // carries none (its actions end with the progress chip and 8 px).
    void theKeyListButtonStandsInTheWideHeaderOnly_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shown");
        QTest::newRow("wide") << QSize(1360, 860) << true;
        QTest::newRow("wide short") << QSize(1360, 800) << true;
        QTest::newRow("900 wide") << QSize(900, 860) << false;
        QTest::newRow("700 wide") << QSize(700, 860) << false;
    }
    void theKeyListButtonStandsInTheWideHeaderOnly() {
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf());
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QAbstractButton* keys = nullptr;
        for (auto* button : page->findChildren<QAbstractButton*>(QStringLiteral("training-hotkeys")))
            if (button->isVisible()) keys = button;
        QCOMPARE(keys != nullptr, shown);
        if (!shown) return;
        keys->click();
        settle();
        QVERIFY(_window->findChild<QWidget*>(QStringLiteral("hotkey-sheet")));
    }

    // The wide row explains the words from its help button; the app bar from its title, "双盲" lit.
    // Before the first game the app bar carries no icon buttons.
    void theHeaderOpensTheGlossaryByItsForm_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("game");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("wide, no game yet") << QSize(1360, 860) << false << QStringList{"training-help", "training-hotkeys"};
        QTest::newRow("wide") << QSize(1360, 860) << true << QStringList{"training-help", "training-hotkeys"};
        QTest::newRow("app bar, no game yet") << QSize(900, 860) << false << QStringList{};
        QTest::newRow("app bar") << QSize(900, 860) << true << QStringList{};
    }
    void theHeaderOpensTheGlossaryByItsForm() {
        QFETCH(QSize, size);
        QFETCH(bool, game);
        QFETCH(QStringList, buttons);
        TrainingPage* page = open(game ? QStringLiteral("/training?session=s1") : QStringLiteral("/training"), size);
        if (game) _host->publishView(sessionOf());
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* header = findByKey<QWidget>(page, QStringLiteral("training-header"));
        QStringList shown;
        for (auto* button : header->findChildren<VlIconButton*>())
            if (button->isVisible() && !qobject_cast<VlBackButton*>(button)) shown << button->objectName();
        QCOMPARE(shown, buttons);
        const bool wide = size.width() >= 1000;
        QWidget* opener = wide ? findByKey<QWidget>(header, QStringLiteral("training-help"))
                               : findByKey<QWidget>(header, QStringLiteral("training-title-area"));
        QVERIFY(opener && opener->isVisible());
        if (!wide) {
            QCOMPARE(opener->height(), 44);
            QCOMPARE(opener->toolTip(), QStringLiteral("名词解释"));
        }
        QTest::mouseClick(opener, Qt::LeftButton, {}, QPoint(opener->width() - 4, opener->height() / 2));
        settle();
        auto* blind = findByKey<VlTextLabel>(_window.get(), QStringLiteral("term-blind"));
        QCOMPARE(blind->colorRole(), wide ? &VlPalette::text : &VlPalette::accent);
    }

    // The app bar of a smaller window: a long name is drawn smaller until it fits, never cut with
    // "…"; the title stands 4 px after the back button; the previous game's strip is 30 px high; the
    // last action, the progress chip, ends 8 px before the bar's right edge.
    void theAppBarKeepsItsMeasures_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("700 wide") << QSize(700, 860);
        QTest::newRow("900 wide") << QSize(900, 860);
        QTest::newRow("420 wide") << QSize(420, 860);
    }
    void theAppBarKeepsItsMeasures() {
        QFETCH(QSize, size);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(R"({"mode_label":"ETF 分钟 · 指定品种 · 双盲 A · 加练一局长长的名字 · 盘中急跌之后的反抽能不能追 · 第二轮复习","pattern_name":"锤子线",
            "prev":{"return_pct":1.5,"note":"别追高"}})"));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* title = qobject_cast<TrFitLabel*>(shownLabel(page, QStringLiteral("training-title")));
        QVERIFY2(title, "a title that fits itself");
        const QFont drawn = title->fittedFont(title->width());
        QVERIFY(QFontInfo(drawn).pixelSize() < QFontInfo(title->textFont()).pixelSize());
        QVERIFY(QFontMetricsF(drawn).horizontalAdvance(title->text()) <= title->width());
        QWidget* area = shownWidget(page, QStringLiteral("training-title-area"));
        VlBackButton* back = nullptr;
        for (VlBackButton* b : page->findChildren<VlBackButton*>())
            if (b->isVisible()) back = b;
        QVERIFY(area && back);
        QCOMPARE(area->mapTo(page, QPoint()).x() - (back->mapTo(page, QPoint()).x() + back->width()), 4);
        QWidget* prev = shownWidget(page, QStringLiteral("prev-line"));
        QVERIFY(prev);
        QCOMPARE(prev->height(), 30);
        QWidget* progress = shownWidget(page, QStringLiteral("progress-chip"));
        QWidget* bar = shownWidget(page, QStringLiteral("training-header"));
        QVERIFY(progress && bar);
        QCOMPARE(bar->mapTo(page, QPoint(bar->width(), 0)).x() - progress->mapTo(page, QPoint(progress->width(), 0)).x(), 8);
    }

    // The wide header leaves 16 px on each side of its middle line: after the title and before the
    // chips.
    void theWideHeaderLeaves16pxAroundItsMiddle_data() {
        QTest::addColumn<QString>("view");
        QTest::newRow("the previous game") << R"({"custom":true,"prev":{"return_pct":1.5,"note":"别追高"}})";
        QTest::newRow("the goal") << R"({"custom":true,"goal_title":"止损要快","goal_progress":"1/3"})";
    }
    void theWideHeaderLeaves16pxAroundItsMiddle() {
        QFETCH(QString, view);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(view.toUtf8().constData()));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* title = shownWidget(page, QStringLiteral("training-title"));
        QWidget* middle = shownWidget(page, QStringLiteral("prev-line"));
        if (!middle) middle = shownWidget(page, QStringLiteral("goal-line"))->parentWidget();
        QWidget* chip = shownWidget(page, QStringLiteral("custom-chip"));
        QVERIFY(title && middle && chip);
        const auto left = [page](QWidget* w) { return w->mapTo(page, QPoint()).x(); };
        QCOMPARE(left(middle) - (left(title) + title->width()), 16);
        QCOMPARE(left(chip) - (left(middle) + middle->width()), 16);
    }

    // Between the parts of the header stand only the stated gaps: none between the back button and
    // the title, 8 px after the custom, daily and pattern chips, none between the progress chip and
    // the two icon buttons; 2 px after the goal's flag and 8 px before its progress; 2 px after the
    // previous game's icon and none around " · ". The figures are set in the number face.
    void theHeaderKeepsOnlyItsStatedGaps_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("view");
        const QString goal = QStringLiteral(R"({"custom":true,"daily":true,"pattern_name":"锤子线","goal_title":"止损要快","goal_progress":"1/3"})");
        const QString prev = QStringLiteral(R"({"custom":true,"daily":true,"pattern_name":"锤子线","prev":{"return_pct":1.5,"note":"别追高"}})");
        QTest::newRow("wide, goal") << QSize(1360, 860) << goal;
        QTest::newRow("wide, previous game") << QSize(1360, 860) << prev;
        QTest::newRow("app bar, goal") << QSize(900, 860) << goal;
        QTest::newRow("app bar, previous game") << QSize(700, 860) << prev;
    }
    void theHeaderKeepsOnlyItsStatedGaps() {
        QFETCH(QSize, size);
        QFETCH(QString, view);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(view.toUtf8().constData()));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto left = [page](const QWidget* w) { return w->mapTo(page, QPoint()).x(); };
        const auto gap = [&](const QWidget* a, const QWidget* b) { return left(b) - (left(a) + a->width()); };
        const bool wide = size.width() >= 1000;
        QWidget* custom = shownWidget(page, QStringLiteral("custom-chip"));
        QWidget* daily = shownWidget(page, QStringLiteral("training-daily-chip"));
        QWidget* pattern = shownWidget(page, QStringLiteral("pattern-chip"));
        QWidget* progress = shownWidget(page, QStringLiteral("progress-chip"));
        QVERIFY(custom && daily && pattern && progress);
        QCOMPARE(gap(custom, daily), 8);
        QCOMPARE(gap(daily, pattern), 8);
        QCOMPARE(gap(pattern, progress), 8);
        if (wide) {
            VlBackButton* back = nullptr;
            for (VlBackButton* b : page->findChildren<VlBackButton*>())
                if (b->isVisible()) back = b;
            QWidget* title = shownWidget(page, QStringLiteral("training-title"));
            QWidget* help = shownWidget(page, QStringLiteral("training-help"));
            QWidget* keys = shownWidget(page, QStringLiteral("training-hotkeys"));
            QVERIFY(back && title && help && keys);
            QCOMPARE(gap(back, title), 0);
            QCOMPARE(gap(progress, help), 0);
            QCOMPARE(gap(help, keys), 0);
        }
        const QString number = vlLoadNumberFont();
        if (VlTextLabel* goalTitle = shownLabel(page, QStringLiteral("goal-line"))) {
            QWidget* flag = shownWidget(page, QStringLiteral("goal-flag"));
            VlTextLabel* figures = shownLabel(page, QStringLiteral("goal-progress"));
            QVERIFY(flag && figures);
            QCOMPARE(gap(flag, goalTitle), 2);
            QCOMPARE(gap(goalTitle, figures), 8);
            QCOMPARE(figures->textFont().families().value(0), number);
            QCOMPARE(figures->textFont().pixelSize(), 12);
            QCOMPARE(figures->textFont().weight(), QFont::Weight(600));
        } else {
            VlTextLabel* result = shownLabel(page, QStringLiteral("prev-result"));
            VlTextLabel* detail = shownLabel(page, QStringLiteral("prev-detail"));
            QVERIFY(result && detail);
            QWidget* line = result->parentWidget();
            QCOMPARE(left(result) - line->mapTo(page, QPoint()).x() - line->contentsMargins().left(), 13 + 2);
            QCOMPARE(gap(result, detail) > 0, true);  // the " · " and nothing else between them
            VlTextLabel* dot = nullptr;
            for (VlTextLabel* label : line->findChildren<VlTextLabel*>())
                if (label->text() == QStringLiteral(" · ")) dot = label;
            QVERIFY(dot);
            QCOMPARE(gap(result, dot), 0);
            QCOMPARE(gap(dot, detail), 0);
            QCOMPARE(result->textFont().families().value(0), number);
            QCOMPARE(result->textFont().pixelSize(), 12);
            QCOMPARE(result->textFont().weight(), QFont::Weight(600));
        }
    }

    // With the legend laid over the chart as a box, the chart starts right at the frame's top: the
    // inline legend's 4 px above and 2 px below are not kept for it.
    void theChartStartsAtTheFramesTop() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf());
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        QWidget* frame = shownWidget(page, QStringLiteral("chart-frame"));
        QWidget* chart = shownWidget(page, QStringLiteral("training-chart"));
        QVERIFY(frame && chart);
        QCOMPARE(chart->mapTo(frame, QPoint()).y(), 1);  // inside the frame's border
    }

    void theCustomChipIsDrawnInTheMutedColour() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"custom":true,"replay_of":"s0"})"));
        settle();
        auto* chip = findByKey<TrPill>(page, QStringLiteral("custom-chip"));
        QCOMPARE(chip->text(), QStringLiteral("重打 · 不计分"));
        QCOMPARE(chip->borderRole(), &VlPalette::muted);
    }

    // The custom chip's words are text, in the text face; the progress chip's count is a figure.
    void theHeaderChipsTakeTheirFaces() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"custom":true})"));
        settle();
        auto* custom = findByKey<TrPill>(page, QStringLiteral("custom-chip"));
        auto* progress = findByKey<TrPill>(page, QStringLiteral("progress-chip"));
        QVERIFY(custom && progress);
        QCOMPARE(custom->text(), QStringLiteral("指定 · 不计分"));
        QCOMPARE(custom->textFont().pixelSize(), 12);
        QVERIFY(custom->textFont().families().value(0) != vlLoadNumberFont());
        QCOMPARE(progress->textFont().families().value(0), vlLoadNumberFont());
        QCOMPARE(progress->textFont().pixelSize(), 12);
    }

    // More context bars than bars in all (as a server once answered) never counts below zero.
    void theStripNeverCountsBelowZero() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":0,"played_bars":0,"total_bars":60,"context_bars":80})"));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* strip = findByKey<QWidget>(page, QStringLiteral("how-to-play"));
        QVERIFY(strip);
        QString text;
        for (VlTextLabel* label : strip->findChildren<VlTextLabel*>()) text += label->text();
        for (TrParagraph* paragraph : strip->findChildren<TrParagraph*>()) text += paragraph->text();
        QVERIFY2(text.contains(QStringLiteral("走完 0 根自动揭晓")), qPrintable(text));
    }

    // The strip shows to a trainee whose stored flag is absent or false. A stored value that is no
    // boolean is a failed read, which counts as seen; it read as not seen and showed the strip again.
    void theStripFollowsTheStoredFlag_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << true;
        QTest::newRow("true") << QVariant(true) << false;
        QTest::newRow("a word") << QVariant(QStringLiteral("yes")) << false;
        QTest::newRow("a number") << QVariant(qint64(1)) << false;
    }
    void theStripFollowsTheStoredFlag() {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        PrefsStore& prefs = *_container->read(prefsProvider);
        const QString key = QStringLiteral("vl.how_to_play_seen");
        if (stored.typeId() == QMetaType::Bool) QCoro::waitFor(prefs.setBool(key, stored.toBool()));
        else if (stored.typeId() == QMetaType::QString) QCoro::waitFor(prefs.setString(key, stored.toString()));
        else if (stored.isValid()) QCoro::waitFor(prefs.setInt(key, stored.toLongLong()));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":0,"played_bars":0})"));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shownByKey(page, QStringLiteral("how-to-play")), shown);
    }

    // The strip reads as one paragraph that starts with its bold "怎么玩 · ": in a narrow window its
    // sentences wrap back under that lead rather than in a column beside it.
    void theHowToPlayStripIsOneParagraph() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), {700, 860});
        _host->publishView(sessionOf(R"({"cursor":0,"played_bars":0,"total_bars":80,"context_bars":60})"));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* strip = findByKey<QWidget>(page, QStringLiteral("how-to-play"));
        QVERIFY(strip && strip->isVisible());
        auto* text = strip->findChild<TrParagraph*>();
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("怎么玩 · 真实历史行情，隐去了名字和日期。点「观望 →」往前走一根，看好就买入。"
                                              "走完 20 根自动揭晓，看你跑没跑赢「一直拿着」。"));
        QVERIFY(text->lineCount(text->width()) >= 2);
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
    }

    // A slow answer shows that the game is working, after a moment and until it arrives.
    void aSlowAnswerShowsTheWorkingMark() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        const SessionView view = sessionOf();
        _host->publishView(view);
        settle();
        _host->publishView(view, true);
        auto* mark = findByKey<QWidget>(page, QStringLiteral("game-busy"));
        QVERIFY(mark);
        _clock->advance(299);
        QVERIFY(!mark->isVisible());
        _clock->advance(1);
        QVERIFY(mark->isVisible());
        _host->publishView(sessionOf(R"({"cursor":3})"));
        settle();
        QVERIFY(!mark->isVisible());
        // A quick answer never shows it.
        _host->publishView(sessionOf(R"({"cursor":3})"), true);
        _clock->advance(100);
        _host->publishView(sessionOf(R"({"cursor":4})"));
        _clock->advance(1000);
        QVERIFY(!mark->isVisible());
    }

    // The mark lies clear of the legend and of the tools' row, whichever form the legend takes, and
    // inside the price panel's plot, clear of its value axis and of the axis's top label.
    void theWorkingMarkLeavesTheLegendFree_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide: the legend over the chart") << QSize(1360, 860);
        QTest::newRow("1000 wide: the legend over the chart") << QSize(1000, 860);
        QTest::newRow("700 wide: the legend above it") << QSize(700, 860);
    }
    void theWorkingMarkLeavesTheLegendFree() {
        QFETCH(QSize, size);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionOf();
        _host->chartController.reset(view.bars);
        _host->publishView(view);
        settle();
        _host->publishView(view, true);
        _clock->advance(300);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* mark = findByKey<QWidget>(page, QStringLiteral("game-busy"));
        QVERIFY(mark && mark->isVisible());
        const auto onPage = [page](const QWidget* w) { return QRect(w->mapTo(page, QPoint()), w->size()); };
        for (const char* key : {"chart-legend", "ref-tools"}) {
            auto* other = findByKey<QWidget>(page, QLatin1String(key));
            QVERIFY2(other && other->isVisible(), key);
            QVERIFY2(!onPage(mark).intersects(onPage(other)), key);
        }
        const VlChartLayout& layout = _host->chartController.chart()->layout();
        QVERIFY(!layout.panels.isEmpty());
        const VlPanelLayout& prices = layout.panels.first();
        QWidget* plot = findByKey<VlCandleChart>(page, QStringLiteral("training-chart"))->chartView();
        const QRectF at(plot->mapFromGlobal(mark->mapToGlobal(QPoint())), mark->size());
        const auto text = [](const QRectF& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(prices.graphArea.contains(at),
                 qPrintable(text(at) + QStringLiteral(" in ") + text(prices.graphArea)));
        QVERIFY2(!prices.valueAxisArea.intersects(at),
                 qPrintable(text(at) + QStringLiteral(" over ") + text(prices.valueAxisArea)));
    }

    // In a narrow window the legend stands above the chart in two lines, the bar's readout and then
    // the values of the lines over the prices: each holds all its items whole, in order, starts off
    // the chart's edge, and fades at its trailing edge only where items lie beyond it to scroll to.
    void theLineLegendShowsWholeItems_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("allFit");
        QTest::newRow("700 wide, a short game: every item fits") << 700 << 3 << true;
        QTest::newRow("700 wide, 60 bars at 125.74: every item fits") << 700 << 60 << true;
        QTest::newRow("400 wide: the last items are scrolled to") << 400 << 60 << false;
    }
    void theLineLegendShowsWholeItems() {
        QFETCH(int, width);
        QFETCH(int, bars);
        QFETCH(bool, allFit);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), QSize(width, 860));
        publishGame(sessionEndingAt(bars, 125.74));
        auto* legend = findByKey<ChartLegend>(page, QStringLiteral("chart-legend"));
        QVERIFY(legend);
        int shown = 0;
        bool more = false;
        for (VlScrollFade* fade : legend->findChildren<VlScrollFade*>()) {
            const QWidget* viewport = fade->area()->viewport();
            bool inView = true;
            for (const SpanLabel* label : fade->findChildren<SpanLabel*>()) {
                QVERIFY2(label->isVisibleTo(legend) && label->width() >= label->sizeHint().width(), qPrintable(label->text()));
                ++shown;
                QVERIFY2(label->mapTo(legend, QPoint()).x() >= 8, qPrintable(label->text()));
                inView = inView && label->mapTo(viewport, QPoint(label->width(), 0)).x() <= viewport->width();
            }
            QCOMPARE(fade->more(), !inView);
            more = more || fade->more();
        }
        QCOMPARE(shown, legend->itemTexts().size());
        QCOMPARE(!more, allFit);
    }

    // The unfinished game may have been played on since the pointer to it was read.
    void thePrepScreenOffersTheUnfinishedGameAsItIsNow() {
        const auto pointer = [](int cursor) {
            return FakeAnswer::data(Json{{"session", {{"session_id", "s9"}, {"mode", "blind_a"}, {"mode_label", "双盲"}, {"cursor", cursor}, {"total_bars", 60}}}});
        };
        _transport->on("GET", QStringLiteral("/api/train/active-session"), pointer(0));
        _transport->on("GET", QStringLiteral("/api/train/active-session"), pointer(24));
        {
            Subscription earlier = _container->listen(activePointerProvider, [](const auto&) {});
            settle();
            QCOMPARE(_container->read(activePointerProvider).value()->cursor, 0);
            TrainingPage* page = open(QStringLiteral("/training"));
            settle();
            auto* resume = findByKey<QAbstractButton>(page, QStringLiteral("prep-resume"));
            QVERIFY(resume);
            QCOMPARE(resume->text(), QStringLiteral("接着打完上一局（第 24/60 根）"));
            // Its label takes up to two lines where the column is narrow, rather than being cut.
            QVERIFY(resume->heightForWidth(150) > resume->sizeHint().height());
        }
    }

    // "再来一局" on the reveal draws the next game through this page's session, which keeps what was
    // being practised, as the order panel's "换一局" does.
    void theRevealsNewGameKeepsThePractice() {
        open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":60,"status":"finished","ts_code":"600000.SH","display_name":"浦发银行"})"));
        settle();
        auto* again = findByKey<QAbstractButton>(_window.get(), QStringLiteral("reveal-new-game"));
        QVERIFY(again);
        again->click();
        settle();
        QCOMPARE(_host->calls.filter(QStringLiteral("newGame")), QStringList{QStringLiteral("newGame blind_a")});
    }

    // A line of the reveal shows only what its read holds now: the daily rank and the review's
    // lesson vanish while their reads run again (a finished game makes them) or after they failed,
    // rather than showing the earlier answer. The subtitle and the rank are set in the number face.
    void revealLinesShowNothingWhileTheirReadRunsOrFailed_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("held");
        QTest::newRow("daily rank, read again") << "reveal-daily-rank" << "/api/train/daily" << true;
        QTest::newRow("daily rank, failed") << "reveal-daily-rank" << "/api/train/daily" << false;
        QTest::newRow("lesson, read again") << "reveal-lesson" << "/api/train/sessions/s1/review" << true;
        QTest::newRow("lesson, failed") << "reveal-lesson" << "/api/train/sessions/s1/review" << false;
    }
    void revealLinesShowNothingWhileTheirReadRunsOrFailed() {
        QFETCH(QString, key);
        QFETCH(QString, path);
        QFETCH(bool, held);
        const Json daily = parseJson(R"({"day": "2026-12-14", "mode": "blind_a", "mode_label": "A 股盲练", "play_bars": 60,
                                         "played": true, "session_id": "s1", "joined": 5, "my_rank": 2})");
        const Json review = parseJson(R"({"lesson": {"text": "止损要快"}})");
        _transport->replace("GET", QStringLiteral("/api/train/daily"), FakeAnswer::data(daily));
        _transport->replace("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(review));
        open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":60,"status":"finished","daily":true,"counted":true,"ts_code":"600000.SH",
            "score":{"return_pct":3.5,"benchmark_return_pct":1.25,"beat_benchmark":true,"max_drawdown_pct":-4,"open_count":3,"round_trips":2}})"));
        for (int i = 0; i < 4; ++i) settle();
        const auto shown = [this](const QString& k) {
            QWidget* w = findByKey<QWidget>(_window.get(), k);
            return w && w->isVisible();
        };
        QVERIFY2(shown(key), qPrintable(key));
        const QString number = vlLoadNumberFont();
        auto* subtitle = findByKey<VlTextLabel>(_window.get(), QStringLiteral("reveal-subtitle"));
        QVERIFY(subtitle);
        QCOMPARE(subtitle->textFont().families().value(0), number);
        QCOMPARE(subtitle->textFont().pixelSize(), 12);
        if (key == u"reveal-daily-rank") {
            auto* rank = findByKey<QWidget>(_window.get(), key)->findChild<VlTextLabel*>();
            QVERIFY(rank);
            QCOMPARE(rank->text(), QStringLiteral("今日第 2 / 5"));
            QCOMPARE(rank->textFont().families().value(0), number);
            QCOMPARE(rank->textFont().pixelSize(), 12);
            QCOMPARE(rank->textFont().weight(), QFont::Bold);
        }

        const Json again = key == u"reveal-daily-rank" ? daily : review;
        _transport->replace("GET", path, held ? FakeAnswer::data(again).after(600000) : FakeAnswer::json(404, Json{{"detail", "没有"}}));
        if (key == u"reveal-daily-rank") _container->invalidate(dailyQuestionProvider);
        else _container->invalidate(reviewProvider(QStringLiteral("s1")));
        for (int i = 0; i < 4; ++i) settle();
        QVERIFY2(!shown(key), qPrintable(key));
    }

    // The review chart's spinner, and its failure, stand in the chart's box of the chart's height:
    // clamp(0.34 × width, 260, 420) + 34 + 18 + 8 at text scale 1, so the page does not jump when
    // the chart arrives.
    void theReviewChartWaitsInItsOwnBox_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("failing");
        QTest::newRow("loading, 1360") << 1360 << false;
        QTest::newRow("loading, 700") << 700 << false;
        QTest::newRow("failed, 1000") << 1000 << true;
    }
    void theReviewChartWaitsInItsOwnBox() {
        QFETCH(int, width);
        QFETCH(bool, failing);
        _transport->replace("GET", QStringLiteral("/api/train/sessions/s1"),
                            failing ? FakeAnswer::json(404, Json{{"detail", "没有"}}) : FakeAnswer::data(sessionJson()).after(600000));
        _transport->replace("GET", QStringLiteral("/api/train/sessions/s1/review"), FakeAnswer::data(Json::object()));
        _window = std::make_unique<QWidget>();
        _window->resize(width, 860);
        auto* column = new QVBoxLayout(_window.get());
        auto* chart = new ReviewChart(QStringLiteral("s1"));
        column->addWidget(chart);
        column->addStretch(1);
        _window->show();
        for (int i = 0; i < 4; ++i) settle();
        QWidget* box = findByKey<QWidget>(_window.get(), QStringLiteral("review-chart-wait"));
        QVERIFY(box && box->isVisible());
        const int expected = int(std::clamp(0.34 * width, 260.0, 420.0) + 34 + 18 + 8);
        QCOMPARE(box->height(), expected);
    }

    // "记一句" in a reveal taller than the window brings the note field into view as it focuses it.
    void theNoteEntryScrollsToTheNote() {
        open(QStringLiteral("/training?session=s1"), {1360, 560});
        _host->publishView(sessionOf(R"({"cursor":60,"status":"finished","ts_code":"600000.SH","elapsed_sec":75,
            "score":{"return_pct":3.5,"benchmark_return_pct":1.25,"beat_benchmark":true,"max_drawdown_pct":-4,"open_count":3,"round_trips":2}})"));
        settle();
        auto* entry = findByKey<QWidget>(_window.get(), QStringLiteral("reveal-note-entry"));
        QVERIFY(entry);
        auto* note = findByKey<QWidget>(_window.get(), QStringLiteral("note-field"));
        auto* sheet = _window->findChild<VlSheet*>(QStringLiteral("reveal-sheet"));
        QWidget* viewport = sheet->scrollArea()->viewport();
        // Its top in view (the field may be taller than what is left of the window).
        const auto inView = [&] {
            const int top = note->mapTo(viewport, QPoint(0, 0)).y();
            return top >= 0 && top < viewport->height();
        };
        QVERIFY(!inView());
        _clock->advance(600);  // the reveal read a moment first: it takes no click as it opens
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        settle();
        QVERIFY(inView());
        QVERIFY(note->isAncestorOf(_window->focusWidget()));
    }

    // The pattern chip's facts sheet links to the lesson about the pattern.
    void thePatternFactsLinkToTheLesson() {
        _container->overrideWithValue(reviewLessonLinksProvider, ReviewLessonLinks([](const ReviewLessonAsk& ask) -> QWidget* {
                                          if (!ask.fallback || ask.fallback->pattern != QStringLiteral("hammer")) return nullptr;
                                          return new QLabel(QStringLiteral("这个形态在学习路线第 3 课讲过"));
                                      }));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"pattern":"hammer","pattern_name":"锤子线",
            "pattern_facts":{"cond":"下影 >= 2 倍实体","vars":{"shadow":2.5},"labels":{"shadow":"下影 / 实体"}}})"));
        settle();
        auto* chip = findByKey<QWidget>(page, QStringLiteral("pattern-chip"));
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        settle();
        QVERIFY(_window->findChild<QWidget*>(QStringLiteral("pattern-facts-sheet")));
        QVERIFY(_window->findChild<QWidget*>(QStringLiteral("pattern-facts-learn")));
    }

    // A measured fact too wide for its column is drawn smaller on its one line, never cut with "…".
    void aPatternFactIsDrawnWhole() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), {420, 860});
        _host->publishView(sessionOf(R"({"pattern":"hammer","pattern_name":"锤子线",
            "pattern_facts":{"cond":"量 >= 均量","vars":{"vol":1.2345678e22},"labels":{"vol":"成交量"}}})"));
        settle();
        auto* chip = findByKey<QWidget>(page, QStringLiteral("pattern-chip"));
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        settle();
        auto* sheet = _window->findChild<QWidget*>(QStringLiteral("pattern-facts-sheet"));
        QVERIFY(sheet);
        const QString figure = patternFactValue(1.2345678e22);
        VlTextLabel* shown = nullptr;
        for (VlTextLabel* label : sheet->findChildren<VlTextLabel*>())
            if (label->text() == figure) shown = label;
        QVERIFY(shown);
        auto* fit = qobject_cast<TrFitLabel*>(shown);
        QVERIFY2(fit, "cut with an ellipsis");
        QVERIFY(QFontMetricsF(fit->fittedFont(fit->width())).horizontalAdvance(figure) <= fit->width() + 0.5);
    }

    // The pattern chip shows that a tap opens the pattern's facts (an info icon 12 px, in the accent
    // colour, 3 px after the name) only when there are facts to open, and reacts to a tap only then.
    // A long name takes two lines at most, cut with "…", 240 px wide in the wide row and 104 px in
    // the app bar: the bound is the name's, the chip's padding and icon stand round it.
    void thePatternChipShowsWhatATapOpens_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("facts");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("lines");
        const QString facts = QStringLiteral(
            R"("pattern_facts":{"cond":"下影 >= 2 倍实体","vars":{"shadow":2.5},"labels":{"shadow":"下影 / 实体"}})");
        const QString noFacts =
            QStringLiteral(R"("pattern_facts":{"cond":"下影 >= 2 倍实体","vars":{},"labels":{}})");
        const auto answer = [](const QString& name, const QString& more) {
            return QStringLiteral(R"({"pattern":"hammer","pattern_name":"%1",%2})").arg(name, more);
        };
        const QString longName = QStringLiteral(
            "早晨之星出现在连续下跌之后的低位，放量再确认，"
            "且收盘站上五日均线的反转形态之一种，常见于底部区域");
        QTest::newRow("wide, facts") << QSize(1360, 860) << answer(QStringLiteral("锤子线"), facts) << true
                                     << 240 << 1;
        QTest::newRow("wide, no facts")
            << QSize(1360, 860) << answer(QStringLiteral("锤子线"), noFacts) << false << 240 << 1;
        QTest::newRow("app bar, facts")
            << QSize(900, 860) << answer(QStringLiteral("锤子线"), facts) << true << 104 << 1;
        QTest::newRow("wide, long name, facts")
            << QSize(1360, 860) << answer(longName, facts) << true << 240 << 2;
        QTest::newRow("app bar, long name, facts")
            << QSize(900, 860) << answer(longName, facts) << true << 104 << 2;
        QTest::newRow("app bar, long name, no facts")
            << QSize(900, 860) << answer(longName, noFacts) << false << 104 << 2;
        QTest::newRow("a signal has no facts")
            << QSize(1360, 860) << QStringLiteral(R"({"signal_name":"放量突破"})") << false << 240 << 1;
    }
    void thePatternChipShowsWhatATapOpens() {
        QFETCH(QSize, size);
        QFETCH(QString, answer);
        QFETCH(bool, facts);
        QFETCH(int, maxWidth);
        QFETCH(int, lines);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(answer.toUtf8().constData()));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* chip = nullptr;
        for (const char* key : {"pattern-chip", "hint-signal-chip"})
            if (!chip) chip = page->findChild<QWidget*>(QLatin1String(key));
        QVERIFY(chip && chip->isVisible());
        auto* name = chip->findChild<VlTextLabel*>(QStringLiteral("pattern-chip-name"));
        QVERIFY(name && name->isVisible());
        if (lines == 2) QCOMPARE(name->width(), maxWidth);
        else QVERIFY2(name->width() < maxWidth, qPrintable(QString::number(name->width())));
        QCOMPARE(name->colorRole(), &VlPalette::accent);
        QCOMPARE(name->textFont().pixelSize(), 12);
        const QStringList shownLines = name->layoutLines(name->width());
        QCOMPARE(shownLines.size(), lines);
        QCOMPARE(shownLines.last().endsWith(QChar(0x2026)), lines == 2);
        QCOMPARE(name->height(), qCeil(lines * 12 * 1.2));  // lines 1.2 times the size apart
        QVERIFY(QRect(QPoint(), chip->size()).contains(QRect(name->mapTo(chip, QPoint()), name->size())));

        auto* icon = chip->findChild<QWidget*>(QStringLiteral("pattern-chip-info"));
        QCOMPARE(icon != nullptr && icon->isVisible(), facts);
        if (facts) {
            QCOMPARE(icon->size(), QSize(12, 12));
            QCOMPARE(icon->x() - (name->x() + name->width()), 3);
            QVERIFY(QRect(QPoint(), chip->size()).contains(icon->geometry()));
            const QImage drawn = icon->grab().toImage();
            bool accent = false;
            for (int y = 0; y < drawn.height() && !accent; ++y)
                for (int x = 0; x < drawn.width() && !accent; ++x)
                    accent = QColor(drawn.pixel(x, y)) == VlTheme::of(page).palette().accent;
            QVERIFY2(accent, "the icon is drawn in the accent colour");
        }
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        settle();
        QCOMPARE(_window->findChild<QWidget*>(QStringLiteral("pattern-facts-sheet")) != nullptr, facts);
    }

    // The header's glossary, key list and pattern facts open sheets the page does not open itself:
    // any sheet over the window pauses the game.
    void aSheetOverTheWindowPausesAutoplay() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf());
        _host->playingNow = true;
        VlSheetRoute::open(page, [](VlSheetRoute*) { return new QWidget; });
        settle();
        QVERIFY(!_host->playingNow);
    }

    // Another application brought to the front, or this one hidden or suspended, pauses autoplay;
    // coming back to the front starts nothing.
    void anApplicationThatIsNotInFrontPausesAutoplay_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("playing");
        QTest::newRow("inactive") << int(Qt::ApplicationInactive) << false;
        QTest::newRow("hidden") << int(Qt::ApplicationHidden) << false;
        QTest::newRow("suspended") << int(Qt::ApplicationSuspended) << false;
        QTest::newRow("active") << int(Qt::ApplicationActive) << true;
    }
    void anApplicationThatIsNotInFrontPausesAutoplay() {
        QFETCH(int, state);
        QFETCH(bool, playing);
        open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf());
        _host->playingNow = true;
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationState(state));
        settle();
        QCOMPARE(_host->playingNow, playing);
        _host->playingNow = false;
    }

    // A finished game's replay or new game that fails says the failure's own words, clear of the
    // finished game's buttons.
    void aFinishedGamesFailureSaysItsOwnWords() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        const SessionView view = sessionOf(R"({"status":"finished","cursor":60,"played_bars":60})", 20);
        publishGame(view);
        SessionUiState state;
        state.view = view;
        state.error = QStringLiteral("今天的重打次数用完了");
        _host->publish(state);
        settleAfterRebuilds();
        QCOMPARE(VlSnackbarHost::of(page)->currentMessage(), QStringLiteral("今天的重打次数用完了"));
    }

    // A page covered by another (today's question pushed over the game) keeps its bookkeeping: the
    // answer that reaches the last bar sends the finish at once, and the reveal the finish brings
    // opens, and the address is written, when the game is shown again.
    void aCoveredGameKeepsItsBookkeeping() {
        TrainingPage* page = open(QStringLiteral("/training?mode=blind_a&new=1"));
        page->hide();
        settle();
        _host->publishView(sessionOf(R"({"cursor":58})"));
        _host->publishView(sessionOf(R"({"cursor":60})"));
        settle();
        QCOMPARE(_host->calls.count(QStringLiteral("finish")), 1);
        _host->publishView(sessionOf(R"({"cursor":60,"status":"finished","ts_code":"600000.SH","name":"浦发银行"})"));
        settle();
        QVERIFY(!_window->findChild<QWidget*>(QStringLiteral("reveal-sheet")));
        QVERIFY(!vlRouter().currentLocation().contains(QStringLiteral("session=s1")));
        page->show();
        settle();
        settle();
        QVERIFY(_window->findChild<QWidget*>(QStringLiteral("reveal-sheet")));
        QVERIFY2(vlRouter().currentLocation().contains(QStringLiteral("session=s1")), qPrintable(vlRouter().currentLocation()));
        QCOMPARE(_host->calls.count(QStringLiteral("finish")), 1);
    }

    // Chips toggled in the chart settings and then cancelled leave the indicator bar as it was: the
    // same chips on, the same group open, and the preferences untouched.
    void cancellingTheChartSettingsLeavesTheBar() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf());
        settle();
        const auto click = [&](const QString& key) {
            QWidget* w = nullptr;
            for (QWidget* found : _window->findChildren<QWidget*>(key))
                if (found->isVisible()) w = found;
            QVERIFY2(w, qPrintable(key));
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            settle();
        };
        const auto barState = [&] {
            QStringList state;
            auto* bar = page->findChild<IndicatorBar*>();
            state << QString::number(bar->openGroup() ? int(*bar->openGroup()) : -1);
            for (QAbstractButton* chip : bar->findChildren<QAbstractButton*>())
                if (chip->isVisible()) state << chip->objectName() + QLatin1Char('=') + chip->property("vlOn").toString() + QLatin1Char('/') + chip->text();
            return state;
        };
        click(QStringLiteral("bar-group-overlay"));
        const QStringList before = barState();
        const IndicatorPrefs prefs = appContainer().read(indicatorPrefsProvider);
        click(QStringLiteral("bar-settings"));
        QVERIFY(_window->findChild<QWidget*>(QStringLiteral("chart-settings-sheet")));
        for (const QString& chip : {QStringLiteral("sheet-overlay-ma"), QStringLiteral("sheet-overlay-boll"), QStringLiteral("sheet-sub-macd"),
                                    QStringLiteral("sheet-style-line")})
            click(chip);
        click(QStringLiteral("chart-settings-cancel"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        QVERIFY(!_window->findChild<QWidget*>(QStringLiteral("chart-settings-sheet")));
        QCOMPARE(barState(), before);
        const IndicatorPrefs after = appContainer().read(indicatorPrefsProvider);
        QCOMPARE(after.overlays, prefs.overlays);
        QCOMPARE(after.subs, prefs.subs);
        QCOMPARE(after.candleStyle, prefs.candleStyle);
    }

    void aStartAskedForWhileBusyRunsWhenFree() {
        TrainingPage* page = open(QStringLiteral("/training"));
        SessionUiState busy;
        busy.busy = true;
        _host->publish(busy);
        findByKey<QAbstractButton>(page, QStringLiteral("prep-start"))->click();
        settle();
        QVERIFY(_host->calls.filter(QStringLiteral("start")).isEmpty());
        _host->publish(SessionUiState{});
        settle();
        QCOMPARE(_host->calls.filter(QStringLiteral("start")).size(), 1);
    }

    void theSessionGoesIntoTheAddressKeepingThePage() {
        open(QStringLiteral("/training?mode=blind_a&new=1"));
        const quint64 entry = vlRouter().current().id;
        _host->publishView(sessionOf());
        settle();
        QCOMPARE(vlRouter().currentLocation(), QStringLiteral("/training?session=s1&mode=blind_a"));
        QCOMPARE(vlRouter().current().id, entry);
    }

    // A pointer moving over the chart changes its data many times a second: nothing of the page
    // but the readouts may be made again for it.
    void chartDataChangesRebuildNothingElse() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        const SessionView view = sessionOf("{}", 30);
        _host->chartController.reset(view.bars);
        _host->publishView(view);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QSet<QWidget*> before = widgetsBesideTheReadouts(page);
        QVERIFY(before.size() > 20);
        for (int row = 0; row < 30; ++row) {
            _host->chartController.setHoverRow(row);
            _host->chartController.setPointerPosition(QPointF(10 + row, 40));
            settle();
        }
        _host->chartController.setHoverRow(std::nullopt);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QSet<QWidget*> after = widgetsBesideTheReadouts(page);
        QStringList made;
        for (QWidget* w : after - before) made << QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName();
        QVERIFY2(after == before, qPrintable(made.join(u' ')));
    }

    // An action going out only switches the actions off (the panel is built once per step, from the
    // answer): the order and advance buttons, not the minute entry or the speed chips, and the
    // autoplay button only while it does not play (it pauses). The answer, or a failure, gives them
    // back as the game allows.
    void goingBusySwitchesTheActionsOffWithoutRebuilding_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("playing");
        for (const QSize size : {QSize(1360, 860), QSize(1360, 480), QSize(1000, 860), QSize(700, 860), QSize(520, 860)})
            for (const bool playing : {false, true})
                QTest::addRow("%dx%d, %s", size.width(), size.height(), playing ? "playing" : "stopped") << size << playing;
    }
    void goingBusySwitchesTheActionsOffWithoutRebuilding() {
        QFETCH(QSize, size);
        QFETCH(bool, playing);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionOf(R"({"cursor":3,"played_bars":3,"qty":300,"avg_cost":10.0,"sellable":300,
            "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})");
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), true));
        _host->playingNow = playing;
        _host->publishView(view);
        settleAfterRebuilds();
        if (QWidget* head = shownWidget(page, QStringLiteral("fold-playback-head"))) {
            QTest::mouseClick(head, Qt::LeftButton, {}, head->rect().center());
            settleAfterRebuilds();
        }
        QPointer<QAbstractButton> buy = findByKey<QAbstractButton>(page, QStringLiteral("order-buy"));
        QVERIFY(buy && buy->isEnabled());
        // The position's bracket row, with its quick stop offered, where the ledger shows it.
        const bool bracket = shownWidget(page, QStringLiteral("bracket-row")) != nullptr;
        if (bracket) QVERIFY(shownWidget(page, QStringLiteral("bracket-adopt-quick")));
        const QSet<QWidget*> widgets = widgetsBesideTheReadouts(page);
        _host->publishView(view, true);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(widgetsBesideTheReadouts(page) == widgets);
        QStringList wrong;
        const auto expect = [&](const char* key, bool enabled) {
            QWidget* w = shownWidget(page, QLatin1String(key));
            if (!w) wrong << QLatin1String(key) + QStringLiteral(" missing");
            else if (w->isEnabled() != enabled) wrong << QLatin1String(key) + (enabled ? QStringLiteral(" off") : QStringLiteral(" on"));
        };
        for (const char* key : {"order-buy", "order-sell", "btn-next-bar", "btn-step5", "btn-settle-early", "btn-new-game"})
            expect(key, false);
        if (bracket) expect("bracket-row", false);
        for (const char* key : {"btn-intraday", "speed-x025", "speed-x1"}) expect(key, true);
        expect("btn-autoplay", playing);
        // The quick stop is offered only while no action is out; away, it takes no press.
        if (shownWidget(page, QStringLiteral("bracket-adopt-quick"))) wrong << QStringLiteral("bracket-adopt-quick shown");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        // The row pressed while the step is out opens no sheet.
        if (QWidget* row = shownWidget(page, QStringLiteral("bracket-row"))) {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            settle();
            QVERIFY(!page->window()->findChild<VlSheetRoute*>());
        }
        QVERIFY(buy);
        QVERIFY(!buy->isEnabled());
        SessionUiState failed;
        failed.view = view;
        failed.error = QStringLiteral("网络不通");
        _host->publish(failed);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(findByKey<QAbstractButton>(page, QStringLiteral("order-buy"))->isEnabled());
    }

    // An answer that keeps the panel's structure sets its numbers and states in place, also after the
    // actions went off for the step, and shows what a page opened on that answer shows; a position
    // opened or a game finished builds the panel anew.
    void anAnswerOfTheSameShapeUpdatesThePanelInPlace_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("inPlace");
        const QSize pinned(1360, 860), inPanel(1360, 480);
        QTest::newRow("flat: a step, result and comparison turn")
            << pinned << R"({"cursor":2,"equity":101000,"hold_return_pct":0.5})"
            << R"({"cursor":3,"equity":99000,"cash":99000,"hold_return_pct":0.5,"look_days":3,"max_buy_qty":900,"last_close":11.0})"
            << true;
        QTest::newRow("holding: a step, tier 1 in the panel")
            << inPanel
            << R"({"cursor":2,"qty":200,"avg_cost":10.5,"sellable":200,"last_close":11.0,"equity":100100,"liquidation_price":5.0})"
            << R"({"cursor":3,"qty":200,"avg_cost":10.5,"sellable":200,"last_close":10.2,"equity":99940,"liquidation_price":5.0,)"
               R"("heavy_days":1,"holding_days":2,"hold_return_pct":-0.3,"max_buy_qty":700})"
            << true;
        QTest::newRow("a position opened") << pinned << R"({"cursor":2})"
                                           << R"({"cursor":3,"qty":100,"avg_cost":10.0,"sellable":0,"last_close":10.0})" << false;
        QTest::newRow("the game finished") << pinned << R"({"cursor":2})" << R"({"cursor":3,"status":"finished"})" << false;
    }
    void anAnswerOfTheSameShapeUpdatesThePanelInPlace() {
        QFETCH(QSize, size);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, inPlace);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(before.toUtf8().constData()));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QSet<QWidget*> widgets = widgetsBesideTheReadouts(page);
        _host->publishView(sessionOf(before.toUtf8().constData()), true);
        settle();
        _host->publishView(sessionOf(after.toUtf8().constData()));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(widgetsBesideTheReadouts(page) == widgets, inPlace);
        const QStringList shown = shownByThePanel(page);
        QVERIFY(shown.size() > 20);

        _window.reset();
        settle();
        TrainingPage* opened = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(after.toUtf8().constData()));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shown, shownByThePanel(opened));
    }

    // A step, from the actions going off to the answer on the chart with its legend over it, is
    // painted in one pass, however many turns of the event loop it takes to settle.
    void aStepIsPaintedOnce_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        // Every third day without minute bars, as a server may answer: the intraday entry of the
        // advance row hides on such a newest bar and comes back on the next.
        QTest::addColumn<bool>("someDaysWithoutMinutes");
        // The legend box over the chart takes a line more or less as the step brings or takes its
        // minute hint ("双击看分时") and prices of another length.
        QTest::addColumn<bool>("legendChangesLines");
        const QString holding = R"({"qty":300,"avg_cost":10.5,"sellable":300,"cash":50000,"equity":104000})";
        QTest::newRow("wide, flat") << QSize(1360, 860) << QStringLiteral("{}") << false << false;
        QTest::newRow("wide, holding") << QSize(1360, 860) << holding << false << false;
        QTest::newRow("700 wide, flat") << QSize(700, 860) << QStringLiteral("{}") << false << false;
        QTest::newRow("700 wide, holding") << QSize(700, 860) << holding << false << false;
        QTest::newRow("wide, holding, some days without minutes") << QSize(1360, 860) << holding << true << false;
        QTest::newRow("700 wide, holding, some days without minutes") << QSize(700, 860) << holding << true << false;
        QTest::newRow("1180 wide, the legend's lines change") << QSize(1180, 860) << holding << true << true;
        QTest::newRow("1190 wide, the legend's lines change") << QSize(1190, 860) << holding << true << true;
    }
    void aStepIsPaintedOnce() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        QFETCH(bool, someDaysWithoutMinutes);
        QFETCH(bool, legendChangesLines);
        const QByteArray json = game.toUtf8();
        const auto setMinuteDays = [&](int bars) {
            if (!someDaysWithoutMinutes) return;
            QList<bool> days;
            for (int i = 0; i < bars; ++i) days.append(i % 3 != 0);
            _host->chartController.setMinuteDays(days);
        };
        open(QStringLiteral("/training?session=s1"), size);
        const SessionView before = sessionEndingAt(30, 12.5, json.constData());
        _host->chartController.reset(before.bars);
        setMinuteDays(int(before.bars.size()));
        _host->publishView(before);
        const auto settleFully = [this] {
            for (int pass = 0; pass < 4; ++pass) {
                _clock->advance(0);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };
        settleFully();
        auto* counter = new PaintCounter(_window.get());
        QSet<int> legendHeights;
        for (const double close : {1234.5, 9.25, 88.0}) {
            const SessionView after = sessionEndingAt(_host->chartController.revealedCount() + 1, close, json.constData());
            counter->paints = 0;
            _host->publishView(_host->state().view.value(), true);
            _host->chartController.follow(after.bars);
            setMinuteDays(int(after.bars.size()));
            _host->publishView(after);
            settleFully();
            QCOMPARE(counter->paints, 1);
            if (QWidget* legend = shownWidget(_window.get(), QStringLiteral("chart-legend"))) legendHeights.insert(legend->height());
        }
        QCOMPARE(legendHeights.size() > 1, legendChangesLines);
    }

    // A step moves the progress in the header it has; another game or signal builds the row anew.
    void aStepMovesTheHeadersProgressInPlace() {
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _host->publishView(sessionOf(R"({"cursor":2})"));
        settle();
        QPointer<TrPill> chip = findByKey<TrPill>(page, QStringLiteral("progress-chip"));
        QCOMPARE(chip->text(), QStringLiteral("2 / 60"));
        _host->publishView(sessionOf(R"({"cursor":3})"));
        settle();
        QVERIFY(chip);
        QCOMPARE(chip->text(), QStringLiteral("3 / 60"));
        _host->publishView(sessionOf(R"({"cursor":3,"signal_name":"放量"})"));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!chip);
        QVERIFY(findByKey<QWidget>(page, QStringLiteral("hint-signal-chip")));
    }


    // Every button of tier 1 stands inside its tier, the minute entry with them while the game runs.
    void tierOneButtonsStandInsideTheirTier_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        const QString holding = R"({"allow_short":true,"qty":2977,"avg_cost":20.71,"sellable":2977,"last_close":20.53})";
        QTest::newRow("wide, holding") << QSize(1360, 860) << holding;
        QTest::newRow("1000 wide, holding") << QSize(1000, 860) << holding;
        QTest::newRow("700 wide, holding") << QSize(700, 860) << holding;
        QTest::newRow("wide, short window: tier 1 in the panel") << QSize(1360, 520) << holding;
        QTest::newRow("700 wide, finished") << QSize(700, 860) << QStringLiteral(R"({"status":"finished"})");
    }
    void tierOneButtonsStandInsideTheirTier() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionOf(game.toUtf8().constData(), 20);
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(QList<bool>(20, true));
        _host->publishView(view);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        QStringList shown;
        for (TrActionButton* button : page->findChildren<TrActionButton*>()) {
            if (!button->isVisible()) continue;
            shown << button->objectName();
            QWidget* tier = button->parentWidget();
            while (tier && !tier->objectName().startsWith(QLatin1String("order-tier-")) && tier->objectName() != QLatin1String("pinned-tier"))
                tier = tier->parentWidget();
            QVERIFY(tier);
            const QRect at(button->mapTo(tier, QPoint()), button->size());
            QVERIFY2(tier->rect().contains(at), qPrintable(button->objectName()));
        }
        const auto* entry = page->findChild<QWidget*>(QStringLiteral("btn-intraday"));
        QCOMPARE(shown.contains(QStringLiteral("btn-new-game")), !view.isFinished());
        QCOMPARE(entry && entry->isVisible(), !view.isFinished());
    }

    // The advance row's buttons stay where they are whether the minute entry shows or not (a
    // click meant for "换一局" must never land on "结算"), and "+5" keeps its key cap beside it.
    void theAdvanceRowStaysPutAsTheMinuteEntryComesAndGoes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1360, 860);
        QTest::newRow("1000 wide") << QSize(1000, 860);
        QTest::newRow("700 wide") << QSize(700, 860);
        QTest::newRow("520 wide") << QSize(520, 860);
    }
    void theAdvanceRowStaysPutAsTheMinuteEntryComesAndGoes() {
        QFETCH(QSize, size);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionEndingAt(30, 12.5, R"({"qty":300,"avg_cost":10.5,"sellable":300})");
        _host->chartController.reset(view.bars);
        QList<bool> days;
        for (int i = 0; i < 30; ++i) days.append(i % 2 == 0);  // minutes on every other day
        _host->chartController.setMinuteDays(days);
        _host->publishView(view);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto shownButton = [&](const QString& key) -> QWidget* {
            for (QWidget* w : page->findChildren<QWidget*>(key))
                if (w->isVisible()) return w;
            return nullptr;
        };
        const auto places = [&] {
            QStringList at;
            for (const char* key : {"btn-next-bar", "btn-step5", "btn-settle-early", "btn-new-game"}) {
                QWidget* button = shownButton(QLatin1String(key));
                if (!button) return QStringList{QLatin1String(key) + QStringLiteral(" missing")};
                const QRect r(button->mapTo(page, QPoint()), button->size());
                at << QStringLiteral("%1 %2,%3 %4x%5").arg(QLatin1String(key)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            }
            return at;
        };
        QStringList before;
        for (const int row : {28, 27, 26, 29}) {
            _host->chartController.selectBar(row);
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
            const bool minutes = row % 2 == 0;
            QWidget* entry = shownButton(QStringLiteral("btn-intraday"));
            QCOMPARE(entry != nullptr, minutes);
            if (minutes) {
                QWidget* five = shownButton(QStringLiteral("btn-step5"));
                QVERIFY(static_cast<TrActionButton*>(five)->keyCapBox().has_value());
                // On a line of its own under the buttons, where its going leaves no hole between them.
                QWidget* next = shownButton(QStringLiteral("btn-next-bar"));
                QCOMPARE(entry->mapTo(page, QPoint()).x(), next->mapTo(page, QPoint()).x());
                QVERIFY(entry->mapTo(page, QPoint()).y() > five->mapTo(page, QPoint()).y() + five->height());
            }
            const QStringList now = places();
            if (!before.isEmpty()) QCOMPARE(now, before);
            before = now;
        }
    }

    // No button of the advance row moves as the game goes on under the pointer: not when the first
    // step brings "结算" and the line under the row, nor when the last bar takes them away again.
    // A double click on "观望 →" must step twice, never land on "换一局".
    void theAdvanceRowStaysPutFromTheFirstStepToTheEnd_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        const QString day = QStringLiteral("{}");
        const QString minutes =
            QStringLiteral(R"({"bar_freq":"minute","mode":"minute_etf","mode_label":"ETF 分钟"})");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860)}) {
            QTest::addRow("daily bars, %d wide", size.width()) << size << day;
            QTest::addRow("minute bars, %d wide", size.width()) << size << minutes;
        }
    }
    void theAdvanceRowStaysPutFromTheFirstStepToTheEnd() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        markHowToPlaySeen();  // the strip going on the first step moves the whole game: not this row's doing
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const auto answer = [&](int cursor) {
            QByteArray json = game.toUtf8();
            json.chop(1);
            if (json.size() > 1) json += ',';
            json += QStringLiteral(R"("cursor":%1,"played_bars":%1})").arg(cursor).toUtf8();
            SessionView view = sessionOf(json.constData(), 30);
            return view;
        };
        const auto publish = [&](const SessionView& view) {
            _host->chartController.reset(view.bars);
            if (!view.isMinute()) _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), true));
            publishGame(view);
        };
        const auto places = [&] {
            QMap<QString, QRect> at;
            for (const char* key :
                 {"btn-next-bar", "btn-step5", "btn-settle-early", "btn-intraday", "btn-new-game"})
                if (QWidget* button = shownWidget(page, QLatin1String(key))) at.insert(QLatin1String(key), controlPlace(button, page));
            return at;
        };
        publish(answer(0));
        const QMap<QString, QRect> first = places();
        QVERIFY(first.contains(QStringLiteral("btn-next-bar")) &&
                first.contains(QStringLiteral("btn-new-game")));
        QVERIFY(!first.contains(QStringLiteral("btn-settle-early")));

        QWidget* next = shownWidget(page, QStringLiteral("btn-next-bar"));
        QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(next->width() / 2, next->height() - 3));
        QCOMPARE(_host->calls.filter(QStringLiteral("step")), QStringList{QStringLiteral("step 1")});
        _host->publishView(_host->state().view.value(), true);
        settle();
        publish(answer(1));
        const QMap<QString, QRect> second = places();
        QVERIFY(second.contains(QStringLiteral("btn-settle-early")));
        QStringList moved = movedPlaces(first, second);
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));

        publish(answer(59));
        const QMap<QString, QRect> late = places();
        moved = movedPlaces(second, late);
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
        publish(answer(60));
        const QMap<QString, QRect> end = places();
        QVERIFY(!end.contains(QStringLiteral("btn-settle-early")));
        moved = movedPlaces(late, end);
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    }

    // What the advance row keeps room for while it is away ("结算" before the first step, "看分时"
    // on a day without minutes) stands at the row's end: the buttons shown stand side by side from
    // the row's start, with no hole between them, and no empty line stands between the row and
    // the lines under it. "看分时" is in view whole.
    void theAdvanceRowShowsNoHole_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        QTest::addColumn<bool>("minutes");  // the days have their minutes
        const QString day = QStringLiteral(R"({"cursor":0,"played_bars":0})");
        const QString later = QStringLiteral(R"({"cursor":5,"played_bars":5})");
        const QString minuteGame =
            QStringLiteral(R"({"bar_freq":"minute","mode":"minute_etf","mode_label":"ETF 分钟","cursor":0,"played_bars":0})");
        // 620: the page of a 700 wide window beside the navigation rail.
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(620, 860), QSize(520, 860)}) {
            QTest::addRow("minute game, first bar, %d wide", size.width()) << size << minuteGame << false;
            QTest::addRow("day with minutes, first bar, %d wide", size.width()) << size << day << true;
            QTest::addRow("day without minutes, first bar, %d wide", size.width()) << size << day << false;
            QTest::addRow("day without minutes, later bar, %d wide", size.width()) << size << later << false;
            QTest::addRow("day with minutes, later bar, %d wide", size.width()) << size << later << true;
        }
    }
    void theAdvanceRowShowsNoHole() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        QFETCH(bool, minutes);
        _transport->on("GET", "/api/train/reasons", FakeAnswer::data(parseJson(QByteArrayLiteral(R"({"items": [
            {"id": "o1", "label": "突破前高", "side": "open"}, {"id": "o2", "label": "回踩支撑", "side": "open"},
            {"id": "c1", "label": "止损", "side": "close"}, {"id": "c2", "label": "到目标价", "side": "close"},
            {"id": "b1", "label": "凭感觉", "side": "both"}]})"))));
        markHowToPlaySeen();
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionOf(game.toUtf8().constData(), 30);
        _host->chartController.reset(view.bars);
        if (!view.isMinute()) _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), minutes));
        publishGame(view);
        QList<QRect> shown;
        for (const char* key : {"btn-next-bar", "btn-step5", "btn-settle-early", "btn-intraday", "btn-new-game"})
            if (QWidget* w = shownWidget(page, QLatin1String(key))) shown << QRect(w->mapTo(page, QPoint()), w->size());
        QVERIFY(shown.size() >= 3);
        const int start = shown.first().x();
        for (const QRect& r : shown) {
            if (r.x() == start) continue;
            bool besideOne = false;
            for (const QRect& q : shown)
                besideOne = besideOne || (q.right() < r.x() && r.x() - q.right() - 1 <= 8 && q.top() < r.center().y() &&
                                          q.bottom() > r.center().y());
            QVERIFY2(besideOne, qPrintable(QStringLiteral("a hole before the button at %1,%2").arg(r.x()).arg(r.y())));
        }
        QList<QRect> lines = shown;
        for (const char* key : {"order-acthint"})
            if (QWidget* w = shownWidget(page, QLatin1String(key))) lines << QRect(w->mapTo(page, QPoint()), w->size());
        std::sort(lines.begin(), lines.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        int bottom = lines.first().bottom();
        for (const QRect& r : std::as_const(lines)) {
            QVERIFY2(r.top() - bottom - 1 <= 8, qPrintable(QStringLiteral("an empty band of %1 px above %2,%3")
                                                               .arg(r.top() - bottom - 1).arg(r.x()).arg(r.y())));
            bottom = std::max(bottom, r.bottom());
        }
        if (QWidget* entry = shownWidget(page, QStringLiteral("btn-intraday"))) {
            QCOMPARE(entry->visibleRegion().boundingRect(), entry->rect());
            QVERIFY(_window->rect().contains(QRect(entry->mapTo(_window.get(), QPoint()), entry->size())));
        }
    }

    // The ledger ends with the bracket row, under the folds and the cards; in a narrow window a
    // fold's head and the quick stop are full tap targets, 44 px high, elsewhere the quick stop is
    // compact.
    void theLedgerEndsWithTheBracketRow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("1360 wide") << QSize(1360, 860) << false;
        QTest::newRow("1000 wide") << QSize(1000, 860) << false;
        QTest::newRow("700 wide") << QSize(700, 860) << true;
        QTest::newRow("520 wide") << QSize(520, 860) << true;
    }
    void theLedgerEndsWithTheBracketRow() {
        QFETCH(QSize, size);
        QFETCH(bool, narrow);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        publishGame(sessionOf(R"({"qty":300,"avg_cost":10.0,"sellable":300,"last_close":10.2,
            "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})", 20));
        QWidget* bracket = shownWidget(page, QStringLiteral("bracket-row"));
        QVERIFY(bracket);
        QWidget* quick = shownWidget(page, QStringLiteral("bracket-adopt-quick"));
        QVERIFY(quick);
        QCOMPARE(quick->height() >= 44, narrow);
        for (const char* key : {"fold-fills-head", "fold-playback-head", "stat-grid"}) {
            QWidget* w = shownWidget(page, QLatin1String(key));
            QVERIFY2(w, key);
            QVERIFY2(w->mapTo(page, QPoint()).y() < bracket->mapTo(page, QPoint()).y(), key);
            if (narrow && QByteArray(key).startsWith("fold")) QVERIFY2(w->height() >= 44, key);
        }
    }

    // A game at the window sizes the page lays out differently, for a fresh user (the how-to-play
    // strip goes with the first step) and for a trainee whose note pinned in a review arrives after
    // the game shows: no control of the order panel (tier 1, the order size and the reasons, the
    // ledger's folds and bracket row) moves under the pointer through the first step, a buy (the
    // closing reasons join the chips, "卖出" waits for the next day), a signed-out banner and a
    // lost answer's line coming and going, a refused order's hint, a step, a sell, a step and the
    // last bar; and none lies under another widget. A repeated click lands on the same control.
    void theOrderPanelStaysPutThroughAGame_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("note");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(520, 860)}) {
            QTest::addRow("fresh user, %d wide", size.width()) << size << true << false;
            QTest::addRow("pinned note, %d wide", size.width()) << size << false << true;
            QTest::addRow("pinned note and strip, %d wide", size.width()) << size << true << true;
        }
    }
    void theOrderPanelStaysPutThroughAGame() {
        QFETCH(QSize, size);
        QFETCH(bool, strip);
        QFETCH(bool, note);
        _transport->on("GET", "/api/train/reasons", FakeAnswer::data(parseJson(QByteArrayLiteral(R"({"items": [
            {"id": "o1", "label": "突破前高", "side": "open"}, {"id": "o2", "label": "回踩均线", "side": "open"},
            {"id": "o3", "label": "放量启动", "side": "open"}, {"id": "o4", "label": "超跌反弹", "side": "open"},
            {"id": "c1", "label": "到达目标", "side": "close"}, {"id": "c2", "label": "跌破支撑", "side": "close"},
            {"id": "c3", "label": "时间止损", "side": "close"}, {"id": "c4", "label": "冲高回落", "side": "close"},
            {"id": "b1", "label": "看错了", "side": "both"}]})"))));
        // The note comes a while after the game: the answers of a session and of the note race.
        _transport->on("GET", "/api/train/focus",
                       FakeAnswer::data(note ? parseJson(QByteArrayLiteral(R"({"session_id":"s0","note":"别在放量长上影之后追"})"))
                                             : Json::object())
                           .after(500));
        if (!strip) markHowToPlaySeen();
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const auto answer = [](int cursor, const char* position) {
            QByteArray json(position);
            json.chop(1);
            if (json.size() > 1) json += ',';
            json += QStringLiteral(R"("t_plus_one":true,"cursor":%1,"played_bars":%1})").arg(cursor).toUtf8();
            return sessionOf(json.constData(), std::min(cursor + 1, 60));
        };
        const auto publish = [&](const SessionView& view) {
            _host->chartController.reset(view.bars);
            _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), true));
            publishGame(view);
        };
        const auto publishState = [&](SessionUiState state) {
            _host->publish(std::move(state));
            settleAfterRebuilds();
        };
        QString failures;
        const auto expectStill = [&](const QString& stage, const QMap<QString, QRect>& before) {
            const QMap<QString, QRect> now = panelControls(page);
            const QString moved = movedPlaces(before, now).join(QStringLiteral("; "));
            const QString covered = coveredControls(_window.get(), page).join(QStringLiteral(", "));
            if (!moved.isEmpty()) failures += stage + QStringLiteral(" moved: ") + moved + QLatin1Char('\n');
            if (!covered.isEmpty()) failures += stage + QStringLiteral(" covered: ") + covered + QLatin1Char('\n');
            return now;
        };
        // Clicks the control where it stood before, as a hand that does not look again does, and
        // publishes the server's answer.
        const auto clickThenAnswer = [&](const QMap<QString, QRect>& before, const QString& key, const QString& call,
                                         const SessionView& next) {
            const QPoint at = before.value(key).center();
            QWidget* under = page->childAt(at);
            QWidget* control = shownWidget(page, key);
            QVERIFY2(under && control && (under == control || control->isAncestorOf(under)), qPrintable(key));
            _host->calls.clear();
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(page, at));
            QCOMPARE(_host->calls.value(0).section(QLatin1Char(' '), 0, 1), call);
            publishGame(_host->state().view.value(), true);
            publish(next);
        };

        publish(answer(0, "{}"));
        QCOMPARE(shownByKey(page, QStringLiteral("how-to-play")), strip);
        QVERIFY(shownByKey(page, QStringLiteral("reason-o1")) && !shownByKey(page, QStringLiteral("reason-c1")));
        QMap<QString, QRect> places = panelControls(page);
        for (const char* key : {"order-buy", "order-sell", "btn-next-bar", "btn-step5", "btn-new-game", "order-pct-slider",
                                "reason-o1", "fold-playback-head"})
            QVERIFY2(places.contains(QLatin1String(key)), key);
        _clock->advance(600);
        settleAfterRebuilds();
        QCOMPARE(shownByKey(page, QStringLiteral("focus-line")), note);
        places = expectStill(QStringLiteral("the note arrived"), places);

        clickThenAnswer(places, QStringLiteral("btn-next-bar"), QStringLiteral("step 1"), answer(1, "{}"));
        QVERIFY(!shownByKey(page, QStringLiteral("how-to-play")));
        QCOMPARE(shownByKey(page, QStringLiteral("focus-line")), note);
        places = expectStill(QStringLiteral("first step"), places);
        QVERIFY(places.contains(QStringLiteral("btn-settle-early")));

        const char* bought = R"({"qty":300,"sellable":0,"avg_cost":10.0,"max_buy_qty":700,
            "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})";
        clickThenAnswer(places, QStringLiteral("order-buy"), QStringLiteral("order buy"), answer(1, bought));
        QVERIFY(shownByKey(page, QStringLiteral("reason-c1")));
        QVERIFY(!shownWidget(page, QStringLiteral("order-sell"))->isEnabled());
        places = expectStill(QStringLiteral("buy"), places);
        QVERIFY(places.contains(QStringLiteral("fold-fills-head")) && places.contains(QStringLiteral("bracket-row")));

        SessionUiState signedOut;
        signedOut.view = _host->state().view;
        signedOut.error = QStringLiteral("登录已失效");
        signedOut.errorNeedsLogin = true;
        publishState(signedOut);
        QVERIFY(shownByKey(page, QStringLiteral("logged-out-banner")));
        expectStill(QStringLiteral("signed-out banner"), places);
        SessionUiState confirming;
        confirming.view = _host->state().view;
        confirming.confirming = true;
        publishState(confirming);
        QVERIFY(shownByKey(page, QStringLiteral("confirming-banner")));
        expectStill(QStringLiteral("lost answer's line"), places);
        SessionUiState hinted;
        hinted.view = _host->state().view;
        hinted.ruleHint = QStringLiteral("T+1：今天买的明天才能卖");
        publishState(hinted);
        QVERIFY(!shownByKey(page, QStringLiteral("logged-out-banner")) && !shownByKey(page, QStringLiteral("confirming-banner")));
        places = expectStill(QStringLiteral("refused order's hint"), places);

        const char* sellable = R"({"qty":300,"sellable":300,"avg_cost":10.0,"max_buy_qty":700,
            "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})";
        clickThenAnswer(places, QStringLiteral("btn-next-bar"), QStringLiteral("step 1"), answer(2, sellable));
        QVERIFY(shownWidget(page, QStringLiteral("order-sell"))->isEnabled());
        places = expectStill(QStringLiteral("step holding"), places);

        const char* sold = R"({"fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0},
            {"bar_index":2,"side":"sell","qty":300,"price":11.0}]})";
        clickThenAnswer(places, QStringLiteral("order-sell"), QStringLiteral("order sell"), answer(2, sold));
        QVERIFY(!shownByKey(page, QStringLiteral("reason-c1")));
        places = expectStill(QStringLiteral("sell"), places);

        clickThenAnswer(places, QStringLiteral("btn-step5"), QStringLiteral("step 5"), answer(7, sold));
        places = expectStill(QStringLiteral("five steps"), places);
        clickThenAnswer(places, QStringLiteral("btn-next-bar"), QStringLiteral("step 1"), answer(60, sold));
        QVERIFY(!shownByKey(page, QStringLiteral("btn-settle-early")));
        expectStill(QStringLiteral("last bar"), places);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    // Tier 1 stands under the scrolled panel at every width that leaves the game 500 px: the note
    // pinned in a review above its buttons, the advance row with the minute entry and the line
    // under it, or a finished game's exits. It ends 12 px above the game's foot (level with the
    // chart frame's inset), whole in the window, and no scrolling moves it: every control of the
    // scrolled panel comes into view without moving one.
    void tierOneIsPinnedUnderThePanel_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QStringList>("tierOne");
        const QStringList actions{"focus-line", "order-buy", "order-sell", "btn-next-bar", "btn-step5", "btn-new-game",
                                  "btn-intraday"};
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(520, 860)}) {
            QTest::addRow("fresh, %d wide", size.width()) << size << QStringLiteral(R"({"cursor":0,"played_bars":0})") << actions;
            QTest::addRow("holding, %d wide", size.width())
                << size
                << QStringLiteral(R"({"cursor":5,"played_bars":5,"qty":300,"avg_cost":10.0,"sellable":300,"liquidation_price":8.0,
                    "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0},{"bar_index":2,"side":"buy","qty":100,"price":10.2}]})")
                << actions + QStringList{"btn-settle-early", "order-acthint"};
            QTest::addRow("finished, %d wide", size.width())
                << size << QStringLiteral(R"({"status":"finished","cursor":60,"played_bars":60})")
                << QStringList{"btn-finished-review", "btn-finished-replay", "btn-finished-new"};
        }
    }
    void tierOneIsPinnedUnderThePanel() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        QFETCH(QStringList, tierOne);
        _transport->on("GET", "/api/train/focus",
                       FakeAnswer::data(parseJson(QByteArrayLiteral(R"({"session_id":"s0","note":"别在放量长上影之后追"})"))));
        markHowToPlaySeen();
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionOf(game.toUtf8().constData(), 30);
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), true));
        publishGame(view);
        settleAfterRebuilds();
        auto* scroll = qobject_cast<QScrollArea*>(shownWidget(page, QStringLiteral("order-scroll")));
        QVERIFY(scroll);
        QStringList wrong;
        const auto places = [&] {
            QMap<QString, QRect> at;
            for (const QString& key : tierOne)
                if (QWidget* w = shownWidget(page, key)) at.insert(key, QRect(w->mapTo(_window.get(), QPoint()), w->size()));
            return at;
        };
        const QMap<QString, QRect> before = places();
        for (const QString& key : tierOne) {
            QWidget* w = shownWidget(page, key);
            if (!w) wrong << key + QStringLiteral(" missing");
            else if (scroll->isAncestorOf(w)) wrong << key + QStringLiteral(" scrolls");
            else if (!_window->rect().contains(before.value(key))) wrong << key + QStringLiteral(" outside the window");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        QWidget* head = shownWidget(page, QStringLiteral("tier-head-1"));
        QVERIFY(head && !scroll->isAncestorOf(head));
        QWidget* body = shownWidget(page, QStringLiteral("game-body"));
        QCOMPARE(head->parentWidget()->mapTo(body, QPoint()).y() + head->parentWidget()->height(), body->height() - 12);
        if (before.contains(QStringLiteral("focus-line")))
            QVERIFY(before.value(QStringLiteral("focus-line")).bottom() < before.value(QStringLiteral("order-buy")).top());
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w)) || !w->isVisible() || w->objectName().isEmpty())
                continue;
            scroll->ensureWidgetVisible(w, 0, 0);
            settle();
            const QRect in(w->mapTo(scroll->viewport(), QPoint()), w->size());
            if (!scroll->viewport()->rect().contains(in)) wrong << w->objectName() + QStringLiteral(" out of reach");
            if (places() != before) wrong << w->objectName() + QStringLiteral(" brought into view moved tier 1");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // Beside the ledger, with nothing under it, tier 2 keeps no empty band for the closing reasons
    // a position brings: it ends under its last chip with the row's 8 px and the box's padding.
    void tierTwoEndsWithItsChips_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1000, 860), QSize(700, 860)})
            QTest::addRow("%d wide", size.width()) << size;
    }
    void tierTwoEndsWithItsChips() {
        QFETCH(QSize, size);
        _transport->on("GET", "/api/train/reasons", FakeAnswer::data(parseJson(QByteArrayLiteral(R"({"items": [
            {"id": "o1", "label": "突破前高", "side": "open"}, {"id": "o2", "label": "回踩均线", "side": "open"},
            {"id": "c1", "label": "到达目标", "side": "close"}, {"id": "c2", "label": "跌破支撑", "side": "close"},
            {"id": "c3", "label": "时间止损", "side": "close"}, {"id": "c4", "label": "冲高回落", "side": "close"},
            {"id": "c5", "label": "放量滞涨", "side": "close"}, {"id": "c6", "label": "均线拐头", "side": "close"}]})"))));
        TrainingPage* page = openGame(size, R"({"cursor":0,"played_bars":0})", 30);
        QWidget* chip = shownWidget(page, QStringLiteral("reason-o1"));
        QVERIFY(chip);
        QWidget* tier = nullptr;
        for (QWidget* up = chip->parentWidget(); up && !tier; up = up->parentWidget())
            if (up->objectName() == QStringLiteral("order-tier-2")) tier = up;
        QVERIFY(tier);
        int lowest = 0;
        for (QWidget* w : tier->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w)))
                lowest = std::max(lowest, w->mapTo(tier, QPoint()).y() + w->height());
        // 8 px under the row, 12 px of padding and the border: nothing more.
        QVERIFY2(tier->height() - lowest <= 8 + 12 + 1, qPrintable(QString::number(tier->height() - lowest)));
    }

    // A figure that grows moves no control: every ledger line keeps one line, drawn smaller short of
    // room, for long figures (six-digit results, five-digit prices) at every width.
    void aLongFigureMovesNoControl_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("shortFigures");
        QTest::addColumn<QString>("longFigures");
        const QString futures = QStringLiteral(R"({"allow_short":true,"max_leverage":5,"unit":"手","lot_size":1,"cursor":8,"played_bars":8,
            "qty":-%1,"avg_cost":%2,"last_close":%3,"sellable":0,"margin_used":%4,"liquidation_price":%5,"equity":%6,
            "hold_return_pct":%7,"seeded_entry":{"bar_index":0,"price":%2,"qty":%1},
            "fills":[{"bar_index":1,"side":"short","qty":%1,"price":%2}]})");
        const QString stock = QStringLiteral(R"({"cursor":8,"played_bars":8,"qty":%1,"avg_cost":%2,"last_close":%3,"sellable":%1,
            "equity":%4,"hold_return_pct":%5,"seeded_entry":{"bar_index":0,"price":%2,"qty":%1},
            "fills":[{"bar_index":1,"side":"buy","qty":%1,"price":%2}]})");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(520, 860)}) {
            QTest::addRow("futures short, %d wide", size.width())
                << size << futures.arg(3).arg(4223.0).arg(4220.0).arg(2534).arg(4600).arg(100009).arg(0.1)
                << futures.arg(30).arg(42230.55).arg(41700.25).arg(253383).arg(46000.5).arg(1015908).arg(-123.45);
            QTest::addRow("stock, %d wide", size.width())
                << size << stock.arg(100).arg(10.0).arg(10.5).arg(100050).arg(0.5)
                << stock.arg(100000).arg(12345.67).arg(13456.78).arg(111210100).arg(1234.56);
        }
    }
    void aLongFigureMovesNoControl() {
        QFETCH(QSize, size);
        QFETCH(QString, shortFigures);
        QFETCH(QString, longFigures);
        TrainingPage* page = openGame(size, shortFigures.toUtf8().constData(), 10);
        openFold(page, QStringLiteral("fold-fills-head"));
        openFold(page, QStringLiteral("fold-playback-head"));
        const QStringList lines{"pnl-value", "pnl-pct", "pnl-unrealized", "hold-compare", "seeded-note", "liquidation-bar", "fill-list"};
        const auto heights = [&] {
            QStringList at;
            for (const QString& key : lines)
                if (QWidget* line = shownWidget(page, key)) at << key + QLatin1Char(' ') + QString::number(line->height());
            return at;
        };
        const QMap<QString, QRect> before = panelControls(page);
        const QStringList oneLine = heights();
        QVERIFY(before.contains(QStringLiteral("bracket-row")));
        QVERIFY(oneLine.size() >= 5);
        publishGame(sessionOf(longFigures.toUtf8().constData(), 10));
        QCOMPARE(movedPlaces(before, panelControls(page)).join(QStringLiteral("; ")), QString());
        QCOMPARE(heights(), oneLine);
        // The bracket row's hint is one line as well, drawn smaller short of room.
        if (QWidget* hint = shownWidget(page, QStringLiteral("bracket-row-hint"))) QCOMPARE(hint->height(), hint->sizeHint().height());
    }

    // The chart frame has 12 px round its box and the order panel none: 24 px from the box to the
    // panel beside or below it; stacked, the frame with its inset takes 0.45 of the game's height.
    // The chart's box stands 12 px inside the body; beside it a 12 px gap follows its inset, under
    // it the inset alone parts it from the panel, in every state of the game.
    void theChartFrameIsInsetAndThePanelIsNot_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("game");
        const QStringList games{R"({"cursor":0,"played_bars":0})", R"({"cursor":3,"played_bars":3,"qty":300,"avg_cost":10,"sellable":300})",
                                R"({"status":"finished","cursor":60,"played_bars":60})"};
        const QStringList states{"fresh", "holding", "finished"};
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(520, 860)})
            for (qsizetype i = 0; i < games.size(); ++i)
                QTest::addRow("%s, %d wide", qPrintable(states.at(i)), size.width()) << size << (size.width() > 1100) << games.at(i);
    }
    void theChartFrameIsInsetAndThePanelIsNot() {
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        QFETCH(QString, game);
        TrainingPage* page = openGame(size, game.toUtf8().constData(), 10);
        QWidget* body = shownWidget(page, QStringLiteral("game-body"));
        QWidget* box = shownWidget(page, QStringLiteral("chart-frame"));
        QWidget* scroll = shownWidget(page, QStringLiteral("order-scroll"));
        QVERIFY(body && box && scroll);
        const QRect b(box->mapTo(body, QPoint()), box->size());
        const QRect s(scroll->mapTo(body, QPoint()), scroll->size());
        QCOMPARE(b.topLeft(), QPoint(12, 12));
        QCOMPARE(s.right(), body->width() - 1);
        if (wide) {
            QCOMPARE(s.top(), 0);
            QCOMPARE(s.left() - b.right() - 1, 24);
        } else {
            QCOMPARE(s.left(), 0);
            QCOMPARE(s.top() - b.bottom() - 1, 12);
            QCOMPARE(b.height() + 24, std::clamp(int(0.45 * body->height()), 240, 420));
        }
    }

    // Tier 2 has no space of its own between its rows: the reason row brings 8 px under it when it
    // shows chips, and none when there are no reasons.
    void theReasonRowBringsItsOwnSpace_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reasons");
        for (const QSize size : {QSize(1360, 860), QSize(700, 860)}) {
            QTest::addRow("reasons, %d wide", size.width()) << size << true;
            QTest::addRow("no reasons, %d wide", size.width()) << size << false;
        }
    }
    void theReasonRowBringsItsOwnSpace() {
        QFETCH(QSize, size);
        QFETCH(bool, reasons);
        _transport->on("GET", "/api/train/reasons",
                       reasons ? FakeAnswer::data(parseJson(QByteArrayLiteral(
                                     R"({"items": [{"id": "o1", "label": "突破前高", "side": "open"}]})")))
                               : FakeAnswer::data(parseJson(QByteArrayLiteral(R"({"items": []})"))));
        TrainingPage* page = openGame(size, R"({"cursor":3,"played_bars":3})", 10);
        QWidget* row = shownWidget(page, QStringLiteral("reason-row"));
        QWidget* slider = shownWidget(page, QStringLiteral("order-pct-slider"));
        QVERIFY(row && slider);
        // The slider's column ends at the slider: the row follows it at once.
        QCOMPARE(row->mapTo(page, QPoint()).y(), slider->mapTo(page, QPoint()).y() + slider->height());
        if (!reasons) {
            QCOMPARE(row->height(), 0);
            return;
        }
        QWidget* chip = shownWidget(page, QStringLiteral("reason-o1"));
        QCOMPARE(row->height() - (chip->mapTo(row, QPoint()).y() + chip->height()), 8);
    }

    // The speed chips stand beside the autoplay button, 8 px from it, where all five fit there, and
    // otherwise 4 px below it.
    void theSpeedChipsStandBesideOrBelowTheButton_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(520, 860)})
            QTest::addRow("%d wide", size.width()) << size;
    }
    void theSpeedChipsStandBesideOrBelowTheButton() {
        QFETCH(QSize, size);
        TrainingPage* page = openGame(size, R"({"cursor":3,"played_bars":3})", 10);
        openFold(page, QStringLiteral("fold-playback-head"));
        QWidget* button = shownWidget(page, QStringLiteral("btn-autoplay"));
        QWidget* chips = shownWidget(page, QStringLiteral("speed-chips"));
        QVERIFY(button && chips);
        const QRect b(button->mapTo(page, QPoint()), button->size());
        const QRect c(chips->mapTo(page, QPoint()), chips->size());
        if (c.top() > b.bottom()) {
            QCOMPARE(c.top() - b.bottom() - 1, 4);
            QCOMPARE(c.left(), b.left());
        } else {
            QCOMPARE(c.left() - b.right() - 1, 8);
        }
    }

    // The page's notices never lie over a control, of every kind, in every state of the game and at
    // every width: not over the order panel, the pinned tier or a finished game's buttons, nor over
    // the indicator bar and its gear; a replay that failed in the reveal neither, once the reveal
    // is closed.
    void aNoticeCoversNoControl_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("game");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(520, 860)}) {
            for (const char* game : {"fresh", "running", "busy"})
                for (const char* notice : {"refused order", "failed step", "signed out", "lost answer"})
                    QTest::addRow("%s, %s, %d wide", notice, game, size.width())
                        << size << QString::fromLatin1(notice) << QString::fromLatin1(game);
            for (const char* notice : {"failed replay", "failed replay in the reveal", "signed out", "lost answer"})
                QTest::addRow("%s, finished, %d wide", notice, size.width())
                    << size << QString::fromLatin1(notice) << QStringLiteral("finished");
            // With a sheet open, the notice stands clear of the sheet's controls.
            for (const char* sheet : {"reveal", "bracket", "settings", "glossary", "confirm"})
                for (const char* notice : {"lost answer", "failed step"})
                    QTest::addRow("%s, %s sheet, %d wide", notice, sheet, size.width())
                        << size << QString::fromLatin1(notice) << QStringLiteral("sheet ") + QLatin1String(sheet);
        }
    }
    void aNoticeCoversNoControl() {
        QFETCH(QSize, size);
        QFETCH(QString, notice);
        QFETCH(QString, game);
        const bool inReveal = notice == QStringLiteral("failed replay in the reveal");
        const QString sheet = game.startsWith(u"sheet ") ? game.mid(6) : QString();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const char* json = game == QStringLiteral("fresh") ? R"({"cursor":0,"played_bars":0})"
                           : game == QStringLiteral("finished")
                               ? (inReveal ? R"({"status":"finished","cursor":60,"played_bars":60,"ts_code":"600000.SH","display_name":"浦发银行"})"
                                           : R"({"status":"finished","cursor":60,"played_bars":60})")
                               : R"({"qty":300,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})";
        SessionView view = sessionOf(json, 20);
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), true));
        _host->publishView(view);
        settleAfterRebuilds();
        if (!sheet.isEmpty()) {
            // The sheet opens by its own control, or as the game ends; the notice comes while it is open.
            if (sheet == u"reveal")
                view = sessionOf(R"({"status":"finished","cursor":60,"played_bars":60,"ts_code":"600000.SH","display_name":"浦发银行"})", 20);
            if (sheet == u"confirm" || sheet == u"settings") {
                QWidget* button = shownWidget(page, sheet == u"confirm" ? QStringLiteral("btn-settle-early") : QStringLiteral("bar-settings"));
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            }
            if (sheet == u"bracket") probe(showBracketSheet(page->window(), view));
            if (sheet == u"glossary") probe(showGlossarySheet(page->window()));
            settleAfterRebuilds();
            SessionUiState state;
            state.view = view;
            state.error = notice == u"lost answer" ? QStringLiteral("服务器没有正常答复（504） —— 上一局已经结算，新的一局没开成")
                                                   : QStringLiteral("网络不太稳，没走成");
            state.errorCanRetry = notice == u"failed step";
            if (notice == u"lost answer") state.outcomeAway = QStringLiteral("刚才离开的那一局 —— 上一局已经结算，新的一局没开成");
            _host->publish(state);
            settleAfterRebuilds();
            QList<VlSheetRoute*> routes = _window->findChildren<VlSheetRoute*>();
            QCOMPARE(routes.size(), 1);
            QWidget* bar = VlSnackbarHost::of(page)->currentBar();
            QVERIFY(bar && bar->isVisible());
            const QRect box(bar->mapTo(_window.get(), QPoint()), bar->size());
            QVERIFY(_window->rect().contains(box));
            // Read over the sheet's scrim, not under it.
            QWidget* top = _window->childAt(box.center());
            QVERIFY(top && (top == bar || bar->isAncestorOf(top)));
            QStringList under;
            for (QWidget* w : routes.first()->findChildren<QWidget*>()) {
                const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
                                     qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                     w->cursor().shape() == Qt::PointingHandCursor;
                if (control && w->isVisible() && box.intersects(QRect(w->mapTo(_window.get(), QPoint()), w->size())))
                    under << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
            }
            QVERIFY2(under.isEmpty(), qPrintable(under.join(QStringLiteral(", "))));
            return;
        }
        if (inReveal) {
            auto* replay = findByKey<QAbstractButton>(_window.get(), QStringLiteral("reveal-replay"));
            QVERIFY(replay);
            _clock->advance(600);  // the reveal read a moment first
            QTest::mouseClick(replay, Qt::LeftButton, {}, replay->rect().center());
            settleAfterRebuilds();
            for (VlSheetRoute* route : _window->findChildren<VlSheetRoute*>()) route->dismiss();
            _clock->advance(1000);
            settleAfterRebuilds();
            QVERIFY(_window->findChildren<VlSheetRoute*>().isEmpty());
            // The replay goes through the page's session controller, whose refusal the page shows.
            SessionUiState refused;
            refused.view = view;
            refused.error = QStringLiteral("这一局暂时不能重打");
            _host->publish(refused);
            settleAfterRebuilds();
        } else {
            SessionUiState state;
            state.view = view;
            if (notice == QStringLiteral("refused order")) state.ruleHint = QStringLiteral("T+1：今天买的明天才能卖");
            else state.error = QStringLiteral("网络不太稳，没走成");
            state.errorCanRetry = notice == QStringLiteral("failed step");
            state.errorNeedsLogin = notice == QStringLiteral("signed out");
            if (notice == QStringLiteral("lost answer")) state.outcomeAway = QStringLiteral("服务端已经记下了这一步");
            _host->publish(state);
            settleAfterRebuilds();
            if (game == QStringLiteral("busy")) {
                _host->publishView(view, true);
                settleAfterRebuilds();
            }
        }
        VlSnackbarHost* host = VlSnackbarHost::of(page);
        QWidget* bar = host->currentBar();
        QVERIFY(bar && bar->isVisible());
        const QRect box(bar->mapTo(_window.get(), QPoint()), bar->size());
        QVERIFY(_window->rect().contains(box));
        QStringList under;
        for (QWidget* w : _window->findChildren<QWidget*>()) {
            if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w)) || !w->isVisible() || host->isAncestorOf(w))
                continue;
            if (box.intersects(QRect(w->mapTo(_window.get(), QPoint()), w->size())))
                under << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
        }
        QVERIFY2(under.isEmpty(), qPrintable(under.join(QStringLiteral(", "))));
    }

    // A lasting notice stays until it is dismissed or no longer true: a later press that did what
    // it said had failed (the order went through, the step was taken, the replay or the new game
    // opened) takes it away, and so does another page, where its game is not on screen; words that
    // send the trainee on playing go once the game is settled or at its last bar; a press that
    // leaves it true does not.
    void aLastingNoticeGoesOnceUntrue_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("gone");
        const QList<std::pair<const char*, const char*>> untrueBy = {
            {"buy not filled", "a buy that fills"},
            {"step not taken", "a step"},
            {"bracket not set", "a bracket set"},
            {"not settled", "结算"},
            {"replay not opened", "a replay that opens"},
            {"new game not opened, the old one settled", "a new game that opens"},
            {"new game not opened, the old one goes on", "a new game that opens"},
            {"game opened", "a new game that opens"},
            {"today's game taken up", "结算"},
            {"today's game taken up", "a step to the last bar"},
            {"no new game, the last one taken up", "结算"},
            {"new game not opened, the old one goes on", "a step to the last bar"},
            {"not settled", "a step to the last bar"},
            {"retry offered", "a step"},
            {"signed out", "a step"},
        };
        QSet<QString> seen;
        for (const auto& [notice, change] : untrueBy) {
            QTest::addRow("%s, %s", notice, change) << QString::fromUtf8(notice) << QString::fromUtf8(change) << true;
            if (!seen.contains(QString::fromUtf8(notice)))
                QTest::addRow("%s, another page", notice) << QString::fromUtf8(notice) << QStringLiteral("another page") << true;
            seen.insert(QString::fromUtf8(notice));
        }
        QTest::newRow("today's game taken up, a step") << QStringLiteral("today's game taken up") << QStringLiteral("a step") << false;
        // Said at the last bar, the words ask for what can be done there: a step cannot make them untrue.
        QTest::newRow("not settled at the last bar, 结算") << QStringLiteral("not settled at the last bar") << QStringLiteral("结算") << true;
        QTest::newRow("buy not filled, a step") << QStringLiteral("buy not filled") << QStringLiteral("a step") << false;
        QTest::newRow("game opened, a step") << QStringLiteral("game opened") << QStringLiteral("a step") << false;
        QTest::newRow("step not taken, a buy that fills") << QStringLiteral("step not taken") << QStringLiteral("a buy that fills") << false;
    }
    void aLastingNoticeGoesOnceUntrue() {
        QFETCH(QString, notice);
        QFETCH(QString, change);
        QFETCH(bool, gone);
        const char* running = R"({"cursor":10,"played_bars":9,"qty":300,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":5,"side":"buy","qty":300,"price":10.0}]})";
        const bool onFinished = notice.startsWith(u"replay") || notice.endsWith(u"old one settled");
        const SessionView game = onFinished ? sessionOf(R"({"cursor":60,"played_bars":59,"status":"finished"})", 56)
                                 : notice.endsWith(u"at the last bar") ? sessionOf(R"({"cursor":60,"played_bars":59})", 56)
                                                                       : sessionOf(running, 11);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        publishGame(game);
        SessionUiState told;
        told.view = game;
        const QString cause = QStringLiteral("网络断了一下 —— ");
        const auto outcome = [&](const QString& text, std::optional<SessionPress> undone, bool playsOn = false) {
            told.error = cause + text;
            told.outcomeAway = QStringLiteral("刚才离开的那一局 —— ") + text;
            told.outcomeUndone = undone;
            told.outcomePlaysOn = playsOn;
        };
        const SessionPress finish{.kind = SessionPress::Kind::finish};
        if (notice == u"buy not filled") outcome(QStringLiteral("这笔买入没有成交"), SessionPress{.kind = SessionPress::Kind::order, .side = FillSide::buy});
        if (notice == u"step not taken") outcome(QStringLiteral("没有往后走，还停在原处"), SessionPress{.kind = SessionPress::Kind::step});
        if (notice == u"bracket not set")
            outcome(QStringLiteral("止损止盈没有改，还是原来的"), SessionPress{.kind = SessionPress::Kind::bracket, .stopLoss = 9.5});
        if (notice == u"not settled") outcome(QStringLiteral("这一局没有结算，可以接着打"), finish, true);
        if (notice == u"not settled at the last bar") outcome(QStringLiteral("这一局没有结算，可以再点结算"), finish);
        if (notice == u"replay not opened") outcome(QStringLiteral("重打的这一局没开成，可以再试一次"), std::nullopt);
        if (notice == u"new game not opened, the old one settled") outcome(QStringLiteral("上一局已经结算，新的一局没开成"), std::nullopt);
        if (notice == u"new game not opened, the old one goes on") outcome(QStringLiteral("新的一局没开成，这一局还可以接着打"), std::nullopt, true);
        if (notice == u"game opened") outcome(QStringLiteral("这一局已经开好"), std::nullopt);
        if (notice == u"today's game taken up") outcome(QStringLiteral("今天这一局之前就开好了，接着打"), std::nullopt, true);
        if (notice == u"no new game, the last one taken up") outcome(QStringLiteral("没开新的一局，接着打上一局"), std::nullopt, true);
        if (notice == u"retry offered") {
            told.error = QStringLiteral("登录没能续期 —— 这一步没有执行，盘面没变");
            told.errorCanRetry = true;
        }
        if (notice == u"signed out") {
            told.error = QStringLiteral("登录已失效，请重新登录");
            told.errorNeedsLogin = true;
        }
        _host->publish(told);
        settleAfterRebuilds();
        VlSnackbarHost* host = VlSnackbarHost::of(page);
        QCOMPARE(host->currentMessage(), *told.error);

        // The press, as the session core answers it: busy, then the game as the server has it.
        const auto answered = [&](const char* key, const SessionView& after) {
            if (QWidget* button = key ? shownWidget(page, QLatin1String(key)) : nullptr; button && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                settleAfterRebuilds();
            }
            _host->publishView(_host->state().view.value(), true);
            settleAfterRebuilds();
            _host->publishView(after);
            settleAfterRebuilds();
        };
        if (change == u"another page") {
            page->hide();
            settleAfterRebuilds();
        } else if (change == u"a buy that fills") {
            answered("order-buy", sessionOf(R"({"cursor":10,"played_bars":9,"qty":600,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":5,"side":"buy","qty":300,"price":10.0},{"bar_index":10,"side":"buy","qty":300,"price":10.0}]})", 11));
        } else if (change == u"a step") {
            answered("btn-next-bar", sessionOf(R"({"cursor":11,"played_bars":10,"qty":300,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":5,"side":"buy","qty":300,"price":10.0}]})", 12));
        } else if (change == u"a step to the last bar") {
            answered("btn-next-bar", sessionOf(R"({"cursor":60,"played_bars":59,"qty":300,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":5,"side":"buy","qty":300,"price":10.0}]})", 56));
        } else if (change == u"a bracket set") {
            answered(nullptr, sessionOf(R"({"cursor":10,"played_bars":9,"qty":300,"avg_cost":10.0,"sellable":300,"stop_loss":9.5,"fills":[{"bar_index":5,"side":"buy","qty":300,"price":10.0}]})", 11));
        } else if (change == u"结算") {
            answered(nullptr, sessionOf(R"({"cursor":10,"played_bars":9,"status":"finished"})", 11));
        } else if (change == u"a replay that opens" || change == u"a new game that opens") {
            answered(nullptr, sessionOf(R"({"session_id":"s3","cursor":0,"played_bars":0})", 1));
        }
        QCOMPARE(host->isShowing() && host->currentMessage() == *told.error, !gone);
    }

    // A control that comes up because the game ended (the reveal's buttons and scrim, the finished
    // game's buttons where the advance row stood) takes no click for a moment after it shows: the
    // next click of a series meant for the press that ended the game, at the same point, does
    // nothing 100 ms on, and acts 600 ms on. The reveal's scrim, which closes all it shows, lets a
    // stray click a second on pass without closing it, and closes 1600 ms on. Every press that can
    // end a game, at every width.
    void aControlTheEndBroughtWaitsAMoment_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("reveal");  // else the server discloses no code: the finished game's buttons
        QTest::addColumn<int>("afterMs");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860)})
            for (const char* press : {"+5", "观望 →", "autoplay", "结算", "a settling fill"})
                for (const bool reveal : {true, false})
                    for (const int after : {100, 600, 1000, 1600}) {
                        // The finished game's buttons come up where tier 1's stood, under the advance row's.
                        if (!reveal && (qstrcmp(press, "+5") != 0 && qstrcmp(press, "观望 →") != 0)) continue;
                        QTest::addRow("%s, %s, %d ms, %d wide", press, reveal ? "the reveal" : "the finished buttons", after,
                                      size.width())
                            << size << QString::fromUtf8(press) << reveal << after;
                    }
    }
    void aControlTheEndBroughtWaitsAMoment() {
        QFETCH(QSize, size);
        QFETCH(QString, press);
        QFETCH(bool, reveal);
        QFETCH(int, afterMs);
        // One bar before the end for a single step, five for the others.
        const bool single = press == u"观望 →";
        TrainingPage* page = openGame(
            size,
            single ? R"({"cursor":59,"played_bars":58,"qty":300,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":50,"side":"buy","qty":300,"price":10.0}]})"
                   : R"({"cursor":55,"played_bars":54,"qty":300,"avg_cost":10.0,"sellable":300,"fills":[{"bar_index":50,"side":"buy","qty":300,"price":10.0}]})",
            single ? 60 : 56);
        // A click at a point of the window reaches the widget under it there.
        const auto clickAt = [&](QPoint at) {
            QWidget* under = _window->childAt(at);
            QVERIFY(under);
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(_window.get(), at));
            settleAfterRebuilds();
        };
        const auto middleOf = [&](const char* key) {
            QWidget* w = shownWidget(_window.get(), QLatin1String(key));
            return w ? w->mapTo(_window.get(), w->rect().center()) : QPoint(-1, -1);
        };
        QPoint at;
        if (press == u"结算") {
            clickAt(middleOf("btn-settle-early"));
            at = middleOf("settle-early-confirm");
        } else if (press == u"autoplay") {
            openFold(page, QStringLiteral("fold-playback-head"));
            at = middleOf("btn-autoplay");
        } else {
            at = middleOf(press == u"+5" ? "btn-step5" : press == u"观望 →" ? "btn-next-bar" : "order-sell");
        }
        QVERIFY(at.x() >= 0);
        clickAt(at);
        QVERIFY2(!_host->calls.isEmpty(), qPrintable(press));
        const char* settled = reveal ? R"({"cursor":60,"played_bars":59,"status":"finished","ts_code":"600000.SH","display_name":"浦发银行"})"
                                     : R"({"cursor":60,"played_bars":59,"status":"finished"})";
        if (press != u"结算" && press != u"a settling fill") {
            // The answer that reaches the last bar; the page settles the game on it.
            publishGame(sessionOf(R"({"cursor":60,"played_bars":59})", 56));
            QCOMPARE(_host->calls.count(QStringLiteral("finish")), 1);
        }
        publishGame(sessionOf(settled, 56));
        QCOMPARE(_window->findChildren<VlSheetRoute*>().size(), reveal ? 1 : 0);
        QPointer<VlSheetRoute> sheet = reveal ? _window->findChild<VlSheetRoute*>() : nullptr;
        // Without a reveal the click goes to the finished game's buttons where they came up.
        if (!reveal) at = middleOf("btn-finished-new");
        QWidget* under = _window->childAt(at);
        QVERIFY(under);
        // What the click reaches there, and whether it acts: a button is clicked, the scrim closes the sheet.
        int reached = 0;
        new PressCounter(&reached, under);
        // The button the click would press: an editor takes the click itself, and a plain box presses nothing.
        QAbstractButton* button = nullptr;
        for (QWidget* w = under; w && !button && !vlIsEditor(w); w = w->parentWidget())
            if (vlIsPressable(w)) button = qobject_cast<QAbstractButton*>(w);
        std::unique_ptr<QSignalSpy> clicked(button ? new QSignalSpy(button, &QAbstractButton::clicked) : nullptr);
        const bool scrim = reveal && under == sheet.data();
        const QStringList callsBefore = _host->calls;
        const QString what = under->objectName() + QLatin1Char('/') + QString::fromLatin1(under->metaObject()->className());
        _clock->advance(afterMs);
        clickAt(at);
        if (afterMs < 400) {
            QVERIFY2(reached == 0, qPrintable(what));
            QVERIFY(!clicked || clicked->isEmpty());
            QCOMPARE(_host->calls, callsBefore);
            if (reveal) QVERIFY(sheet && sheet->isVisible());
        } else {
            QVERIFY2(reached > 0, qPrintable(what));
            if (clicked) QVERIFY2(clicked->size() == 1, qPrintable(what));
            if (scrim) QCOMPARE(sheet && sheet->isVisible(), afterMs < VlArrivalGuard::kDimLayerHoldMs);
        }
    }

    // Nor do keys act on the reveal for that moment: a key held down through the end of the game
    // (its repeats) or pressed at once closes nothing and presses nothing; a moment later Escape
    // closes it.
    void theRevealTakesNoKeyForAMoment_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("closes");
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Space)})
            for (const bool repeat : {false, true})
                QTest::addRow("%s%s, 100 ms", QKeySequence(key).toString().toLatin1().constData(), repeat ? " repeated" : "")
                    << key << repeat << 100 << false;
        QTest::newRow("Esc, 600 ms") << int(Qt::Key_Escape) << false << 600 << true;
    }
    void theRevealTakesNoKeyForAMoment() {
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(int, afterMs);
        QFETCH(bool, closes);
        open(QStringLiteral("/training?session=s1"));
        publishGame(sessionOf(R"({"cursor":60,"played_bars":59,"status":"finished","ts_code":"600000.SH","display_name":"浦发银行"})", 56));
        QPointer<VlSheetRoute> sheet = _window->findChild<VlSheetRoute*>();
        QVERIFY(sheet && sheet->isVisible());
        _clock->advance(afterMs);
        QWidget* focused = _window->focusWidget();
        QVERIFY(focused && sheet->isAncestorOf(focused));
        const QStringList callsBefore = _host->calls;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(focused, &down);
        QApplication::sendEvent(focused, &up);
        settleAfterRebuilds();
        QCOMPARE(!sheet || !sheet->isVisible(), closes);
        QCOMPARE(_host->calls, callsBefore);
    }

    // The first step takes the how-to-play strip away and the game moves up into its room; the
    // chart frame takes its new height in the same pass. Left for a later relayout, it grew under
    // the pointer then and took the period bar and the order panel down with it.
    void theStackedLayoutSettlesAsTheStripGoes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("700 wide") << QSize(700, 860);
        QTest::newRow("1000 wide") << QSize(1000, 860);
    }
    void theStackedLayoutSettlesAsTheStripGoes() {
        QFETCH(QSize, size);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        publishGame(
            sessionOf(R"({"cursor":0,"played_bars":0,"pattern":"hammer","pattern_name":"锤子线"})", 20));
        QVERIFY(findByKey<QWidget>(page, QStringLiteral("how-to-play"))->isVisible());
        publishGame(_host->state().view.value(), true);
        publishGame(
            sessionOf(R"({"cursor":1,"played_bars":1,"pattern":"hammer","pattern_name":"锤子线"})", 21));
        QVERIFY(!shownByKey(page, QStringLiteral("how-to-play")));
        const auto places = [&] {
            QStringList at;
            for (const char* key : {"chart-frame", "period-day", "period-week", "order-scroll"}) {
                QWidget* w = shownWidget(page, QLatin1String(key));
                if (!w) return QStringList{QLatin1String(key) + QStringLiteral(" missing")};
                at << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(QLatin1String(key))
                          .arg(w->mapTo(page, QPoint()).x())
                          .arg(w->mapTo(page, QPoint()).y())
                          .arg(w->width())
                          .arg(w->height());
            }
            return at;
        };
        const QStringList afterTheStrip = places();
        QWidget* week = shownWidget(page, QStringLiteral("period-week"));
        QVERIFY(week);
        QTest::mouseClick(week, Qt::LeftButton, {}, week->rect().center());
        settleAfterRebuilds();
        QCOMPARE(appContainer().read(indicatorPrefsProvider).periodFor(sessionOf().periods()),
                 VlPeriod::week);
        QCOMPARE(places(), afterTheStrip);
    }

    // Space on a control of the game that Tab brought the focus to presses that control: K线设置,
    // 主图, a period, 画线 and 参考线 open, switch or draw, and the game does not step. Focused by a click, Space stays the
    // step key, so that it never presses the control a second time.
    void spacePressesTheControlTabReached_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("byTab");
        for (const char* key : {"bar-settings", "bar-group-overlay", "period-week", "ref-menu", "ref-line"}) {
            QTest::addRow("%s, by Tab", key) << QString::fromLatin1(key) << true;
            QTest::addRow("%s, by a click", key) << QString::fromLatin1(key) << false;
        }
    }
    void spacePressesTheControlTabReached() {
        QFETCH(QString, key);
        QFETCH(bool, byTab);
        openGame({1360, 860}, R"({"played_bars": 3})", 4);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        auto* control = qobject_cast<QAbstractButton*>(shownWidget(_window.get(), key));
        QVERIFY(control && control->isEnabled());
        control->setFocus(byTab ? Qt::TabFocusReason : Qt::MouseFocusReason);
        QSignalSpy pressed(control, &QAbstractButton::clicked);
        _host->calls.clear();
        QTest::keyClick(control, Qt::Key_Space);
        settle();
        QCOMPARE(pressed.size(), byTab ? 1 : 0);
        QCOMPARE(_host->calls.contains(QStringLiteral("step 1")), !byTab);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // Space on "观望 →" reached by Tab steps. The game's buttons are off while the step is on its
    // way, and the focus stays on the button through that wait: the next Space steps again,
    // instead of pressing the control after it (画线).
    void theAdvanceButtonKeepsTheFocusThroughAStep() {
        const char* json = R"({"played_bars": 3})";
        openGame({1360, 860}, json, 4);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        QWidget* next = shownWidget(_window.get(), QStringLiteral("btn-next-bar"));
        QVERIFY(next);
        next->setFocus(Qt::TabFocusReason);
        _host->calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        _host->publishView(sessionOf(json, 4), true);
        settleAfterRebuilds();
        QVERIFY(!next->isEnabled());
        QCOMPARE(QApplication::focusWidget(), next);
        _host->publishView(sessionOf(R"({"played_bars": 4})", 5));
        settleAfterRebuilds();
        QCOMPARE(QApplication::focusWidget(), next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        QCOMPARE(_host->calls, QStringList({QStringLiteral("step 1"), QStringLiteral("step 1")}));
    }

    // The sign-in dialog over the game keeps the game's keys from it: H does not step behind it.
    void theGameTakesNoKeysUnderTheSignInDialog() {
        // Signed out from the start, so that the dialog stays open: it closes at once for one who
        // is signed in. Its QR code is asked of the fake transport, which leaves it unanswered.
        _container->overrideWithValue(tokenStoreProvider, std::make_shared<TokenStore>(std::make_shared<FakeSecureStore>()));
        _container->overrideWithValue(apiClientProvider, testApiClient(_transport));
        static_cast<SignedInAuth&>(_container->notifier(authControllerProvider)).set({AuthStatus::unauthenticated, std::nullopt, 1});
        openGame({1360, 860}, R"({"played_bars": 3})", 4);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        auto shown = probe(showLoginDialog(_window.get()));
        settle();
        QVERIFY(!shown->done);
        _host->calls.clear();
        for (const Qt::Key key : {Qt::Key_H, Qt::Key_Space, Qt::Key_N})
            QTest::keyClick(QApplication::focusWidget(), key);
        settle();
        QCOMPARE(_host->calls, QStringList());
    }

    // A window made narrower puts the order panel under the chart in two columns, built anew: they
    // open at their tier heads, also when the panel was scrolled to a control by Tab before, or when
    // the focus handed on from the old panel scrolled the new one to some control further down.
    void aResizedPanelOpensAtItsTierHeads_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("no focus in the panel") << QString();
        QTest::newRow("focus on the order size") << QStringLiteral("order-pct-slider");
        QTest::newRow("focus on the bracket row") << QStringLiteral("bracket-row");
        QTest::newRow("focus on the autoplay fold") << QStringLiteral("fold-playback-head");
    }
    void aResizedPanelOpensAtItsTierHeads() {
        QFETCH(QString, focus);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        const SessionView view =
            sessionOf(R"({"allow_short":true,"qty":300,"avg_cost":10.5,"sellable":300,"liquidation_price":8.1,
            "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.5},{"bar_index":3,"side":"sell","qty":100,"price":11}]})",
                      20);
        publishGame(view);
        if (!focus.isEmpty()) {
            for (int i = 0; i < 100 && !(QApplication::focusWidget() &&
                                         QApplication::focusWidget()->objectName() == focus);
                 ++i) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window.get(),
                                Qt::Key_Tab);
                settle();
            }
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        _window->resize(700, 860);
        page->resize(700, 860);
        settleAfterRebuilds();
        auto* scroll = findByKey<QScrollArea>(page, QStringLiteral("order-scroll"));
        QStringList heads;
        for (const char* key : {"tier-head-1", "tier-head-2", "tier-head-3"})
            for (QWidget* head : scroll->widget()->findChildren<QWidget*>(QLatin1String(key)))
                if (head->isVisible()) {
                    heads << QLatin1String(key);
                    const int top = head->mapTo(scroll->viewport(), QPoint()).y();
                    QVERIFY2(top >= 0 && top < scroll->viewport()->height(),
                             qPrintable(QStringLiteral("%1 at %2").arg(key).arg(top)));
                }
        QVERIFY(heads.contains(QStringLiteral("tier-head-2")) &&
                heads.contains(QStringLiteral("tier-head-3")));
        if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void layoutByWindowSize_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("1101 wide: side column") << QSize(1101, 860) << true << true;
        QTest::newRow("1100 wide: stacked, pinned tier") << QSize(1100, 860) << false << true;
        QTest::newRow("1000 wide: pinned tier") << QSize(1000, 860) << false << true;
        QTest::newRow("short window: no pinned tier") << QSize(900, 540) << false << false;
        QTest::newRow("700 wide: pinned tier") << QSize(700, 860) << false << true;
        QTest::newRow("520 wide: one column, pinned tier") << QSize(520, 860) << false << true;
    }
    void layoutByWindowSize() {
        QFETCH(QSize, size);
        QFETCH(bool, sideBySide);
        QFETCH(bool, pinned);
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf());
        settle();
        auto* frame = findByKey<QWidget>(page, QStringLiteral("chart-frame"));
        auto* scroll = findByKey<QWidget>(page, QStringLiteral("order-scroll"));
        QCOMPARE(scroll->mapTo(page, QPoint()).x() > frame->mapTo(page, QPoint()).x(), sideBySide);
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("pinned-tier")) != nullptr, pinned);
    }
};

QTEST_MAIN(TrainingPageTest)
#include "test_training_page.moc"
