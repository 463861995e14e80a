// The order panel through a game at every window size: folds that come back folded, tier 1's rows
// on one line with a head that follows the game, a foot that stands still as the minute entry comes
// and goes, the cards' common edges beside the scroll bar's room, no empty band over the pinned
// tier, and lines drawn smaller to fit that stay readable.

#include <QtTest>

#include "design/theme/vl_icons.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/order_panel.h"
#include "features/training/ui/game/training_widgets.h"
#include "support/find_by_key.h"
#include "training_page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>

using namespace vl;
using namespace vl::test;

namespace {

const QList<QSize> kSizes{{1360, 860}, {1000, 860}, {700, 860}, {520, 860}};

// A game's answer in the states the panel shows differently.
const char* kFresh = R"({"cursor":0,"played_bars":0})";
const char* kHolding = R"({"cursor":5,"played_bars":5,"qty":300,"avg_cost":10.0,"sellable":300,"last_close":10.2,
    "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})";
const char* kAtEnd = R"({"cursor":60,"played_bars":60,"qty":300,"avg_cost":10.0,"sellable":300,"last_close":10.2,
    "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}]})";
const char* kFinished = R"({"status":"finished","cursor":60,"played_bars":60,
    "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0},{"bar_index":50,"side":"sell","qty":300,"price":10.5}]})";

void addStateRows(bool withAtEnd = false) {
    for (const QSize size : kSizes) {
        QTest::addRow("fresh, %d wide", size.width()) << size << QString::fromUtf8(kFresh);
        QTest::addRow("holding, %d wide", size.width()) << size << QString::fromUtf8(kHolding);
        if (withAtEnd) QTest::addRow("at the last bar, %d wide", size.width()) << size << QString::fromUtf8(kAtEnd);
        QTest::addRow("finished, %d wide", size.width()) << size << QString::fromUtf8(kFinished);
    }
}

QRect placeIn(const QWidget* w, const QWidget* on) { return QRect(w->mapTo(on, QPoint()), w->size()); }

// The tier cards on screen: those scrolled in the panel and the one pinned under it.
QList<QWidget*> panelCards(QWidget* page) {
    QList<QWidget*> cards;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && (w->objectName().startsWith(QLatin1String("order-tier-")) || w->objectName() == QLatin1String("pinned-tier")))
            cards << w;
    return cards;
}

bool isPinned(const QWidget* card, const QScrollArea* scroll) { return !scroll->isAncestorOf(card); }

}  // namespace

class TrainingPanelTest : public QObject, protected TrainingPageFixture {
    Q_OBJECT

    QScrollArea* orderScroll(QWidget* page) { return qobject_cast<QScrollArea*>(shownWidget(page, QStringLiteral("order-scroll"))); }

    // Opens a fold of the ledger by a click on its head.
    void clickFoldHead(QWidget* page, const QString& fold) {
        QWidget* head = shownWidget(page, fold + QStringLiteral("-head"));
        QVERIFY2(head, qPrintable(fold));
        QTest::mouseClick(head, Qt::LeftButton, {}, head->rect().center());
        settleAfterRebuilds();
    }

    SessionView answer(const char* sessionId, const QString& json, int bars = 30) {
        QByteArray text = json.toUtf8();
        text.chop(1);
        text += QByteArray(text.size() > 1 ? "," : "") + "\"session_id\":\"" + sessionId + "\"}";
        return sessionOf(text.constData(), bars);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A fold the trainee opened forgets it once it leaves (no fills in the next game; the autoplay
    // fold at the last bar or in a finished game): when it comes back, with the next game's first fill or its autoplay, it
    // comes folded, as a new one does.
    void aFoldThatLeftComesBackFolded_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("fold");
        QTest::addColumn<QString>("inside");  // a control of the fold's content
        QTest::addColumn<QString>("away");    // the answer in which the fold is not shown
        QTest::addColumn<QString>("back");    // the answer that brings it back
        const QString oneFill = R"({"cursor":3,"played_bars":3,"qty":100,"avg_cost":10.0,"sellable":100,
            "fills":[{"bar_index":1,"side":"buy","qty":100,"price":10.0}]})";
        for (const QSize size : kSizes) {
            QTest::addRow("fills, another game, %d wide", size.width())
                << size << "fold-fills" << "fill-side-1" << QStringLiteral("s2 ") + kFresh << QStringLiteral("s2 ") + oneFill;
            QTest::addRow("autoplay, finished and replayed, %d wide", size.width())
                << size << "fold-playback" << "btn-autoplay" << QStringLiteral("s1 ") + kFinished << QStringLiteral("s3 ") + kFresh;
            QTest::addRow("autoplay, last bar and another game, %d wide", size.width())
                << size << "fold-playback" << "btn-autoplay" << QStringLiteral("s1 ") + kAtEnd << QStringLiteral("s2 ") + kFresh;
        }
    }
    void aFoldThatLeftComesBackFolded() {
        QFETCH(QSize, size);
        QFETCH(QString, fold);
        QFETCH(QString, inside);
        QFETCH(QString, away);
        QFETCH(QString, back);
        TrainingPage* page = openGame(size, kHolding, 30);
        QVERIFY(!shownWidget(page, inside));
        clickFoldHead(page, fold);
        QVERIFY2(shownWidget(page, inside), "the fold opened");
        for (const QString& step : {away, back}) {
            const QString id = step.section(QLatin1Char(' '), 0, 0);
            publishGame(answer(id.toUtf8().constData(), step.section(QLatin1Char(' '), 1)));
            // The answer between shows no such fold (a finished game still shows its fills, so it is no such answer).
            if (step == away) QVERIFY2(!shownWidget(page, fold + QStringLiteral("-head")), "the fold left");
        }
        QVERIFY2(shownWidget(page, fold + QStringLiteral("-head")), "the fold came back");
        QVERIFY2(!shownWidget(page, inside), "the fold came back open");
    }

    // A fold the trainee opened stays open while it stays on screen, into the next game too: 换一局
    // from a game in play keeps the autoplay fold open, and a next game that opens with a fill keeps
    // the fills' open. Every open fold closed with the game.
    void anOpenFoldStaysOpenIntoTheNextGame_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("fold");
        QTest::addColumn<QString>("inside");  // a control of the fold's content
        QTest::addColumn<QString>("next");    // the next game's first answer
        const QString oneFill = R"({"cursor":3,"played_bars":3,"qty":100,"avg_cost":10.0,"sellable":100,
            "fills":[{"bar_index":1,"side":"buy","qty":100,"price":10.0}]})";
        for (const QSize size : kSizes) {
            QTest::addRow("autoplay, %d wide", size.width()) << size << "fold-playback" << "btn-autoplay" << QString::fromUtf8(kFresh);
            QTest::addRow("fills, %d wide", size.width()) << size << "fold-fills" << "fill-side-1" << oneFill;
        }
    }
    void anOpenFoldStaysOpenIntoTheNextGame() {
        QFETCH(QSize, size);
        QFETCH(QString, fold);
        QFETCH(QString, inside);
        QFETCH(QString, next);
        TrainingPage* page = openGame(size, kHolding, 30);
        clickFoldHead(page, fold);
        QVERIFY2(shownWidget(page, inside), "the fold opened");
        publishGame(answer("s1", QString::fromUtf8(kHolding)), true);  // 换一局 goes out
        publishGame(answer("s2", next));
        QVERIFY2(shownWidget(page, fold + QStringLiteral("-head")), "the fold stays in the next game");
        QVERIFY2(shownWidget(page, inside), "the fold closed with the game");
    }

    // The pinned focus note goes once its read failed (after a review cleared it, say), rather than
    // stay from the read before.
    void theFocusNoteGoesOnceItsReadFailed() {
        _transport->on("GET", QStringLiteral("/api/train/focus"),
                       FakeAnswer::data(Json{{"session_id", "s0"}, {"note", "别在放量长上影之后追"}}));
        TrainingPage* page = openGame({1360, 860}, kHolding, 30);
        settleAfterRebuilds();
        QVERIFY(shownWidget(page, QStringLiteral("focus-line")));

        _transport->replace("GET", QStringLiteral("/api/train/focus"), FakeAnswer::json(503, Json{{"detail", "down"}}));
        _container->invalidate(focusProvider);
        for (int wait = 0; wait < 20; ++wait) {
            _clock->advance(10'000);  // past the retries
            settleAfterRebuilds();
        }
        QVERIFY(_container->read(focusProvider).hasError());
        QVERIFY(!shownWidget(page, QStringLiteral("focus-line")));
        QVERIFY(shownWidget(page, QStringLiteral("order-buy")));
    }

    // "做空" carries no key of its own; a button of the keyboard's focus keeps it when its tier is
    // built anew all the same.
    void theShortButtonHasNoKeyAndKeepsTheFocus_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize size : kSizes) QTest::addRow("%d wide", size.width()) << size;
    }
    void theShortButtonHasNoKeyAndKeepsTheFocus() {
        QFETCH(QSize, size);
        TrainingPage* page = openGame(size, R"({"allow_short":true,"cursor":3,"played_bars":3})", 30);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        const auto shortButton = [&]() -> QAbstractButton* {
            for (auto* b : page->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text() == QStringLiteral("做空")) return b;
            return nullptr;
        };
        QAbstractButton* button = shortButton();
        QVERIFY(button);
        QCOMPARE(button->objectName(), QString());
        for (int i = 0; i < 100 && QApplication::focusWidget() != button; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : _window.get(), Qt::Key_Tab);
            settle();
        }
        QCOMPARE(QApplication::focusWidget(), button);
        // A short position: the sell button turns into "平空", tier 1 is built anew.
        publishGame(sessionOf(R"({"allow_short":true,"cursor":4,"played_bars":4,"qty":-300,"avg_cost":10.0,
            "fills":[{"bar_index":3,"side":"short","qty":300,"price":10.0}]})", 30));
        QVERIFY(shortButton() && shortButton() != button);
        QCOMPARE(QApplication::focusWidget(), shortButton());
    }

    // Tier 1's head says whether a reason goes with the next order while one can be placed; at
    // the last bar and once the game is finished it says nothing about buying.
    void tierOnesHeadFollowsTheGame_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        addStateRows(true);
    }
    void tierOnesHeadFollowsTheGame() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        TrainingPage* page = openGame(size, game.toUtf8().constData(), 30);
        const SessionView view = sessionOf(game.toUtf8().constData(), 30);
        const bool orders = !view.isFinished() && view.cursor < view.totalBars;
        QWidget* head = shownWidget(page, QStringLiteral("tier-head-1"));
        QVERIFY(head);
        const auto* hint = qobject_cast<VlTextLabel*>(shownWidget(page, QStringLiteral("tier-hint-1")));
        QCOMPARE(hint ? hint->text() : QString(), orders ? QStringLiteral("选个理由，或者直接买") : QString());
    }

    // Each row of tier 1 stands on one line, its buttons side by side by their shares ("买入",
    // "卖出", "做空" equal; "观望 →" two shares of the advance row, "换一局" two and the gap between
    // them while "结算" is away; a finished game's three equal), each label drawn whole, no smaller than 11 px.
    void tierOnesRowsStandOnOneLine_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        for (const QSize size : kSizes) {
            QTest::addRow("fresh, short selling, %d wide", size.width())
                << size << QStringLiteral(R"({"allow_short":true,"cursor":0,"played_bars":0})");
            QTest::addRow("holding, short selling, %d wide", size.width())
                << size << QStringLiteral(R"({"allow_short":true,"cursor":5,"played_bars":5,"qty":2977,"avg_cost":20.71,"sellable":2977,"last_close":20.53})");
            QTest::addRow("finished, %d wide", size.width()) << size << QString::fromUtf8(kFinished);
        }
    }
    void tierOnesRowsStandOnOneLine() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        TrainingPage* page = openGame(size, game.toUtf8().constData(), 30);
        // Each row's buttons by key ("做空" by its words, having none) with their shares.
        const QList<QList<std::pair<QString, int>>> rows{
            {{QStringLiteral("order-buy"), 1}, {QStringLiteral("order-sell"), 1}, {QStringLiteral("做空"), 1}},
            {{QStringLiteral("btn-next-bar"), 2}, {QStringLiteral("btn-step5"), 1}, {QStringLiteral("btn-new-game"), 1},
             {QStringLiteral("btn-settle-early"), 1}},
            {{QStringLiteral("btn-finished-review"), 1}, {QStringLiteral("btn-finished-replay"), 1}, {QStringLiteral("btn-finished-new"), 1}}};
        const auto button = [&](const QString& name) -> TrActionButton* {
            for (auto* b : page->findChildren<TrActionButton*>())
                if (b->isVisible() && (b->objectName() == name || (b->objectName().isEmpty() && b->text() == name))) return b;
            return nullptr;
        };
        QStringList wrong;
        int rowsSeen = 0;
        for (const auto& row : rows) {
            QList<std::pair<TrActionButton*, int>> shown;
            for (const auto& [name, share] : row)
                if (TrActionButton* b = button(name)) shown.append({b, share});
            if (shown.size() < 2) continue;
            ++rowsSeen;
            // While "结算" is away "换一局" reaches over its room, the gap before it included.
            if (row.first().first == QStringLiteral("btn-next-bar") && !button(QStringLiteral("btn-settle-early"))) {
                const int gap = placeIn(shown.last().first, page).left() - placeIn(shown[1].first, page).right() - 1;
                const TrActionButton* another = shown.last().first;
                if (qAbs(another->width() - gap - shown.first().first->width()) > 2)
                    wrong << QStringLiteral("换一局 %1 px beside 观望 → %2 px").arg(another->width()).arg(shown.first().first->width());
                shown.removeLast();
            }
            const auto [first, firstShare] = shown.first();
            for (const auto& [b, share] : shown) {
                if (placeIn(b, page).top() != placeIn(first, page).top()) wrong << b->text() + QStringLiteral(" on another line");
                if (qAbs(b->width() * firstShare - first->width() * share) > 2 * share * firstShare)
                    wrong << QStringLiteral("%1 %2 px for %3 shares beside %4 %5 px").arg(b->text()).arg(b->width()).arg(share)
                                 .arg(first->text()).arg(first->width());
                const qreal px = b->labelScale() * QFontInfo(b->buttonStyle().font).pixelSize();
                if (px < 11 - 0.01) wrong << QStringLiteral("%1 drawn at %2 px").arg(b->text()).arg(px);
            }
        }
        QVERIFY(rowsSeen >= 1);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // "看分时 #N" keeps its line on every bar of a game with minute bars, on a day without them too:
    // the line under it and tier 1's foot stand still as the selected day changes.
    void tierOnesFootStandsStillAsTheMinuteEntryComesAndGoes_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        for (const QSize size : kSizes) {
            QTest::addRow("fresh, %d wide", size.width()) << size << QString::fromUtf8(kFresh);
            QTest::addRow("holding, %d wide", size.width()) << size << QString::fromUtf8(kHolding);
            QTest::addRow("short window, holding, %d wide", size.width()) << QSize(size.width(), 480) << QString::fromUtf8(kHolding);
        }
    }
    void tierOnesFootStandsStillAsTheMinuteEntryComesAndGoes() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        markHowToPlaySeen();
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        SessionView view = sessionOf(game.toUtf8().constData(), 30);
        QList<bool> days;
        for (int i = 0; i < 30; ++i) days.append(i % 2 == 0);  // minutes on every other day
        view.minuteDays = days;
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(days);
        _host->publishView(view);
        settleAfterRebuilds();
        QString before;
        for (const int row : {28, 27, 26, 29}) {
            _host->chartController.selectBar(row);
            settleAfterRebuilds();
            QCOMPARE(shownWidget(page, QStringLiteral("btn-intraday")) != nullptr, row % 2 == 0);
            TrBox* tier = nullptr;
            for (QWidget* card : panelCards(page))
                if (card->findChild<QWidget*>(QStringLiteral("btn-next-bar"))) tier = qobject_cast<TrBox*>(card);
            QVERIFY(tier);
            QWidget* hint = shownWidget(page, QStringLiteral("order-acthint"));
            const QString now = QStringLiteral("foot %1, line %2")
                                    .arg(tier->mapTo(page, tier->boxRect().bottomLeft()).y())
                                    .arg(hint ? hint->mapTo(page, QPoint()).y() : -1);
            if (!before.isEmpty()) QCOMPARE(now, before);
            before = now;
        }
    }

    // Every tier's card stands between the same left and right edges: the pinned tier 1 between
    // those of the cards scrolled above it, clear of the scroll bar's room as they are, never at
    // the window's edge.
    void theCardsShareTheirEdges_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        addStateRows();
    }
    void theCardsShareTheirEdges() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        TrainingPage* page = openGame(size, game.toUtf8().constData(), 30);
        QScrollArea* scroll = orderScroll(page);
        QVERIFY(scroll);
        QRect scrolled, pinned;
        for (QWidget* card : panelCards(page)) (isPinned(card, scroll) ? pinned : scrolled) |= placeIn(card, page);
        QVERIFY(!scrolled.isEmpty() && !pinned.isEmpty());
        QCOMPARE(pinned.left(), scrolled.left());
        QCOMPARE(pinned.right(), scrolled.right());
        QVERIFY(pinned.right() < page->width() - 1);
    }

    // The panel's scroll bar shows only when its content overflows. Every card ends under its
    // content (the ledger holds no empty block): scrolled to its end, an overflowing panel keeps
    // nothing but the 10 px gap between tiers above the pinned tier; a panel with room to spare
    // leaves that room under its last card, outside every card.
    void thePanelKeepsNoBandAboveThePinnedTier_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        addStateRows();
    }
    void thePanelKeepsNoBandAboveThePinnedTier() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        TrainingPage* page = openGame(size, game.toUtf8().constData(), 30);
        QScrollArea* scroll = orderScroll(page);
        QVERIFY(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        QCOMPARE(bar->isVisible(), bar->maximum() > 0);
        bar->setValue(bar->maximum());
        settle();
        int lowest = -1, pinnedTop = -1;
        for (QWidget* card : panelCards(page)) {
            const QRect at = placeIn(card, page);
            if (isPinned(card, scroll)) pinnedTop = at.top();
            else lowest = std::max(lowest, at.bottom());
        }
        QVERIFY(lowest >= 0 && pinnedTop >= 0);
        if (bar->maximum() > 0) QCOMPARE(pinnedTop - lowest - 1, 10);
        else QVERIFY2(pinnedTop - lowest - 1 >= 10, qPrintable(QString::number(pinnedTop - lowest - 1)));
        auto* ledger = shownWidget(page, QStringLiteral("order-tier-3"));
        QVERIFY(ledger);
        QCOMPARE(ledger->height(), ledger->heightForWidth(ledger->width()));
    }

    // The bracket row's hint "未设置 · 建议 −5% 止损" is drawn at 11 px or more at every width the
    // panel takes (the game's window widths, and the panel's widths around its switch to two
    // columns); where it would be smaller beside the controls it stands on a line of its own. The
    // row's controls stand where they stand whatever the hint: the gear keeps its place from the
    // row's top right corner in every form and state, and the caption and the quick stop theirs.
    void theBracketHintStaysReadable_data() {
        QTest::addColumn<QSize>("size");
        for (const int width : {1360, 1000, 700})
            QTest::addRow("%d wide", width) << QSize(width, 860);
        // The panel 526 to 534 wide: one column, then two.
        for (const int width : {540, 542, 544, 546, 548})
            QTest::addRow("%d wide, the panel %d wide", width, width - 14) << QSize(width, 860);
    }
    void theBracketHintStaysReadable() {
        QFETCH(QSize, size);
        const QString position = R"("cursor":5,"played_bars":5,"qty":300,"avg_cost":10.0,"sellable":300,
            "fills":[{"bar_index":1,"side":"buy","qty":300,"price":10.0}])";
        // The hint with its quick stop, the hint while an action is out (the quick stop away), the
        // hint without a suggestion, and the levels.
        const QList<std::tuple<QString, QString, bool>> states{
            {QStringLiteral("未设置 · 建议 −5% 止损"), R"("last_close":10.2)", false},
            {QStringLiteral("未设置 · 建议 −5% 止损"), R"("last_close":10.2)", true},
            {QStringLiteral("未设置"), R"("last_close":9.4)", false},
            {QString(), R"("last_close":10.2,"take_profit":12345.67,"stop_loss":9876.54)", false}};
        TrainingPage* page = openGame(size, kHolding, 30);
        QStringList wrong;
        std::optional<QRect> gearBefore;
        std::optional<int> captionBefore;
        for (const auto& [hintText, close, busy] : states) {
            publishGame(sessionOf(("{" + position + "," + close + "}").toUtf8().constData(), 30), busy);
            QWidget* row = shownWidget(page, QStringLiteral("bracket-row"));
            QVERIFY2(row, qPrintable(close));
            const QList<VlIconView*> icons = row->findChildren<VlIconView*>();
            QCOMPARE(icons.size(), 1);
            // The gear from the row's top right corner.
            const QRect gear = icons.first()->geometry().translated(-row->width(), 0);
            if (gearBefore && gear != *gearBefore)
                wrong << QStringLiteral("the gear at %1,%2 %3x%4, was at %5,%6").arg(gear.x()).arg(gear.y()).arg(gear.width())
                             .arg(gear.height()).arg(gearBefore->x()).arg(gearBefore->y());
            gearBefore = gear;
            QWidget* caption = nullptr;
            for (VlTextLabel* label : row->findChildren<VlTextLabel*>())
                if (label->text() == QStringLiteral("止盈止损")) caption = label;
            QVERIFY(caption);
            if (captionBefore && caption->y() != *captionBefore) wrong << QStringLiteral("the caption moved");
            captionBefore = caption->y();
            if (hintText.isEmpty()) continue;
            auto* hint = qobject_cast<TrFitLabel*>(shownWidget(page, QStringLiteral("bracket-row-hint")));
            QVERIFY(hint);
            QCOMPARE(hint->text(), hintText);
            const QFont font = hint->fittedFont(hint->width());
            const int px = QFontInfo(font).pixelSize();
            if (px < 11) wrong << QStringLiteral("\"%1\" drawn at %2 px in %3 px").arg(hintText).arg(px).arg(hint->width());
            if (QFontMetricsF(font).horizontalAdvance(hintText) > hint->width() + 0.5) wrong << hintText + QStringLiteral(" cut");
            if (!row->rect().contains(QRect(hint->mapTo(row, QPoint()), hint->size()))) wrong << hintText + QStringLiteral(" out of its row");
            if (QWidget* quick = shownWidget(row, QStringLiteral("bracket-adopt-quick"));
                quick && quick->geometry().intersects(hint->geometry()))
                wrong << QStringLiteral("the quick stop over the hint");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // Each row of tier 1's buttons runs across the tier's whole width, from the left edge of its
    // content to the right one: the order buttons with "做空" or without, the advance row before the
    // first step (no "结算"), in play, at the last bar, with "看分时" or without, and a finished game's
    // three exits. The gaps between the buttons are the only room left between them.
    void tierOnesRowsFillTheirWidth_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("game");
        QTest::addColumn<bool>("minutes");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860), QSize(544, 860), QSize(520, 860)}) {
            for (const bool minutes : {false, true}) {
                const char* with = minutes ? "with minutes" : "no minutes";
                QTest::addRow("before the first step, %s, %d wide", with, size.width()) << size << QString::fromUtf8(kFresh) << minutes;
                QTest::addRow("in play, short selling, %s, %d wide", with, size.width())
                    << size << QStringLiteral(R"({"allow_short":true,"cursor":5,"played_bars":5})") << minutes;
                QTest::addRow("holding, %s, %d wide", with, size.width()) << size << QString::fromUtf8(kHolding) << minutes;
                QTest::addRow("at the last bar, %s, %d wide", with, size.width()) << size << QString::fromUtf8(kAtEnd) << minutes;
            }
            QTest::addRow("finished, %d wide", size.width()) << size << QString::fromUtf8(kFinished) << false;
        }
    }
    void tierOnesRowsFillTheirWidth() {
        QFETCH(QSize, size);
        QFETCH(QString, game);
        QFETCH(bool, minutes);
        markHowToPlaySeen();
        settle();
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        const SessionView view = sessionOf(game.toUtf8().constData(), 60);
        _host->chartController.reset(view.bars);
        _host->chartController.setMinuteDays(QList<bool>(view.bars.size(), minutes));
        publishGame(view);
        QCOMPARE(shownWidget(page, QStringLiteral("btn-intraday")) != nullptr, minutes && !view.isFinished());
        QWidget* head = shownWidget(page, QStringLiteral("tier-head-1"));
        QVERIFY(head);
        const QRect width = placeIn(head, page);
        const QList<QStringList> rows{{QStringLiteral("order-buy"), QStringLiteral("order-sell"), QStringLiteral("做空")},
                                      {QStringLiteral("btn-next-bar"), QStringLiteral("btn-step5"), QStringLiteral("btn-new-game"),
                                       QStringLiteral("btn-settle-early")},
                                      {QStringLiteral("btn-finished-review"), QStringLiteral("btn-finished-replay"),
                                       QStringLiteral("btn-finished-new")}};
        QStringList wrong;
        int rowsSeen = 0;
        for (const QStringList& row : rows) {
            QList<QRect> shown;
            for (const QString& name : row)
                for (auto* b : page->findChildren<TrActionButton*>())
                    if (b->isVisible() && (b->objectName() == name || (b->objectName().isEmpty() && b->text() == name)))
                        shown << placeIn(b, page);
            if (shown.isEmpty()) continue;
            ++rowsSeen;
            if (shown.first().left() != width.left() || shown.last().right() != width.right())
                wrong << QStringLiteral("%1: %2 to %3, the tier's content %4 to %5")
                             .arg(row.first()).arg(shown.first().left()).arg(shown.last().right()).arg(width.left()).arg(width.right());
            for (qsizetype i = 1; i < shown.size(); ++i)
                if (shown[i].left() - shown[i - 1].right() - 1 > 12)
                    wrong << QStringLiteral("%1: a hole of %2 px").arg(row.first()).arg(shown[i].left() - shown[i - 1].right() - 1);
        }
        QCOMPARE(rowsSeen, view.isFinished() ? 1 : 2);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // At the last bar "换一局" reaches over where "结算" stood, under a pointer that may be on its
    // way to settle: a click there takes a moment before it starts another game.
    void theLastBarsAnotherGameWaitsBeforeItTakesAClick_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("acts");
        for (const QSize size : {QSize(1360, 860), QSize(1000, 860), QSize(700, 860)}) {
            QTest::addRow("100 ms after, %d wide", size.width()) << size << 100 << false;
            QTest::addRow("600 ms after, %d wide", size.width()) << size << 600 << true;
        }
    }
    void theLastBarsAnotherGameWaitsBeforeItTakesAClick() {
        QFETCH(QSize, size);
        QFETCH(int, afterMs);
        QFETCH(bool, acts);
        TrainingPage* page = openGame(size, R"({"cursor":59,"played_bars":59})", 30);
        QWidget* settleButton = shownWidget(page, QStringLiteral("btn-settle-early"));
        QVERIFY(settleButton);
        const QPoint spot = settleButton->mapTo(_window.get(), settleButton->rect().center());
        publishGame(sessionOf(R"({"cursor":60,"played_bars":60})", 30));
        QVERIFY(!shownWidget(page, QStringLiteral("btn-settle-early")));
        _clock->advance(afterMs);
        QWidget* target = _window->childAt(spot);
        QVERIFY(target);
        QCOMPARE(target->objectName(), QStringLiteral("btn-new-game"));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(_window.get(), spot));
        settle();
        QCOMPARE(_host->calls.filter(QStringLiteral("newGame")).size(), acts ? 1 : 0);
    }
};

QTEST_MAIN(TrainingPanelTest)
#include "test_training_panel.moc"
