// The order reasons under "为什么" on the training page: each chip's colours for its state, the fade
// from one look to the next when a chip is tapped (on the test's clock, or at once when motion is
// reduced), chips that rest while a step or an order is on its way, and the taller chips of a narrow
// window. The order size beside them rests the same way.

#include <QtTest>

#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/reason_row.h"
#include "features/training/ui/game/session_game_host.h"
#include "features/training/ui/game/training_widgets.h"
#include "support/find_by_key.h"
#include "training_page_fixture.h"

#include <QSlider>
#include <QStyleOptionSlider>

using namespace vl;
using namespace vl::test;

namespace {

Json reasonItems() {
    return parseJson(QByteArrayLiteral(R"({"items": [{"id": "breakout", "label": "突破", "hint": "放量突破前高", "side": "open"},
                                                      {"id": "target", "label": "到位", "side": "close"}]})"));
}

// A game as the server answers it, at `cursor` of 60 bars, flat, with cash for 1000 units.
Json gameAt(int cursor) {
    Json bars = Json::array();
    for (int i = 0; i <= cursor; ++i)
        bars.push_back(Json{{"i", i}, {"o", 10.0}, {"h", 11.0}, {"l", 9.0}, {"c", 10.0 + i % 3}});
    return Json{{"session_id", "s1"},    {"mode", "blind_a"},   {"mode_label", "双盲 A"},
                {"cursor", cursor},      {"total_bars", 60},    {"initial_cash", 1e5},
                {"cash", 1e5},           {"equity", 1e5},       {"bars", bars},
                {"played_bars", cursor}, {"max_buy_qty", 1000}, {"lot_size", 100},
                {"last_close", 10.0}};
}

QCoro::Task<void> rememberNothing() {
    co_return;
}

QString colorsText(const ReasonChip::Colors& c) {
    return QStringList{c.fill.name(QColor::HexArgb), c.border.name(QColor::HexArgb), c.label.name(QColor::HexArgb)}.join(QLatin1Char(' '));
}

}  // namespace

class TrainingReasonRow : public QObject, protected TrainingPageFixture {
    Q_OBJECT

    // The chip of `id` on screen (a tap builds the row anew and leaves the old one to go).
    ReasonChip* chip(QWidget* page, const QString& id) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (ReasonChip* c : page->findChildren<ReasonChip*>(QStringLiteral("reason-") + id))
            if (c->isVisible()) return c;
        return nullptr;
    }

    TrainingPage* openGame(QSize size = {1360, 860}, const char* view = "{}", bool busy = false) {
        _transport->on("GET", "/api/train/reasons", FakeAnswer::data(reasonItems()));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"), size);
        _host->publishView(sessionOf(view), busy);
        settle();
        return page;
    }

    // The widget of `key` on screen (a change builds the panel anew and leaves the old one to go).
    template <class W>
    W* shown(QWidget* page, const QString& key) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (W* w : page->findChildren<W*>(key))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // A key pressed and released where the keyboard's input goes: the focused control, else the window.
    void pressKey(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : _window.get(), key);
        settle();
    }

    static QPoint handleCentre(QSlider* slider) {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }

    // The game over the session core, whose server holds the answer to `path` for a second.
    TrainingPage* openWithAnswerHeld(const QString& path) {
        _container->overrideWithValue(
            gameHostFactoryProvider, GameHostFactory([this] {
                return std::unique_ptr<GameHost>(std::make_unique<SessionGameHost>(*_container));
            }));
        _container->overrideWithValue(
            rememberSessionLessonProvider,
            RememberSessionLesson([](QString, std::optional<QString>) { return rememberNothing(); }));
        _transport->on("GET", "/api/train/reasons", FakeAnswer::data(reasonItems()));
        _transport->on("GET", "/api/train/sessions/s1", FakeAnswer::data(gameAt(2)));
        _transport->on("POST", path, FakeAnswer::data(gameAt(3)).after(1000));
        TrainingPage* page = open(QStringLiteral("/training?session=s1"));
        settle();
        return page;
    }

    // The dark palette's colours, the program's default theme: card surface, border, muted; tile
    // surface, ink; faint.
    static ReasonChip::Colors unpicked() {
        return {QColor(0xFF121722), QColor(0xFF1E2634), QColor(0xFF7C8798)};
    }
    static ReasonChip::Colors picked() {
        return {QColor(0xFF161D29), QColor(0xFFDCE3ED), QColor(0xFFDCE3ED)};
    }
    static constexpr int kFadeMs = 200;

private slots:
    void init() { setUp(); }
    void cleanup() {
        VlThemeController::instance().setAnimationsEnabled(true);
        tearDown();
    }

    // Picked: the tile surface, an ink border and ink label; not picked: the card surface, the border
    // colour and a muted label; at the end of the stretch or while busy the label is a faded faint.
    void aChipsColoursFollowItsState_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("tap");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("colors");
        // The faint colour at 45 %: dimmer than the muted label of a resting chip.
        const QString faintLabel = colorsText({QColor(0xFF121722), QColor(0xFF1E2634), QColor::fromRgba(0x738A94A6)});
        QTest::newRow("not picked") << "{}" << false << false << true << colorsText(unpicked());
        QTest::newRow("picked") << "{}" << false << true << true << colorsText(picked());
        QTest::newRow("while busy") << "{}" << true << false << false << faintLabel;
        QTest::newRow("at the end of the stretch") << R"({"cursor":60})" << false << false << false << faintLabel;
    }
    void aChipsColoursFollowItsState() {
        QFETCH(QString, view);
        QFETCH(bool, busy);
        QFETCH(bool, tap);
        QFETCH(bool, enabled);
        QFETCH(QString, colors);
        TrainingPage* page = openGame({1360, 860}, view.toUtf8().constData(), busy);
        ReasonChip* breakout = chip(page, QStringLiteral("breakout"));
        QVERIFY(breakout);
        QCOMPARE(breakout->isEnabled(), enabled);
        QCOMPARE(breakout->toolTip().contains(QStringLiteral("放量突破前高")), true);
        if (tap) {
            QTest::mouseClick(breakout, Qt::LeftButton);
            settle();
            _clock->advance(kFadeMs);
            breakout = chip(page, QStringLiteral("breakout"));
        }
        QCOMPARE(colorsText(breakout->colors()), colors);
        // Flat: a closing reason has no chip.
        QVERIFY(!chip(page, QStringLiteral("target")));
    }

    // A chip that takes no input reads as resting in both palettes: its label stands out less from
    // the card than a resting chip's muted one (the palettes' faint alone is as bright or brighter).
    void aBusyChipStandsOutLessThanAResting_data() {
        QTest::addColumn<VlBrightness>("brightness");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("resting");
        QTest::addColumn<QColor>("busy");
        QTest::newRow("dark") << VlBrightness::dark << QColor(0xFF121722) << QColor(0xFF7C8798) << QColor::fromRgba(0x738A94A6);
        QTest::newRow("light") << VlBrightness::light << QColor(0xFFFFFFFF) << QColor(0xFF66707E) << QColor::fromRgba(0x7366707E);
    }
    void aBusyChipStandsOutLessThanAResting() {
        QFETCH(VlBrightness, brightness);
        QFETCH(QColor, card);
        QFETCH(QColor, resting);
        QFETCH(QColor, busy);
        const VlBrightness before = VlThemeController::instance().brightness();
        VlThemeController::instance().setBrightness(brightness);
        const auto restore = qScopeGuard([before] { VlThemeController::instance().setBrightness(before); });
        TrainingPage* page = openGame({1360, 860}, "{}", false);
        const ReasonChip::Colors atRest = chip(page, QStringLiteral("breakout"))->colors();
        QCOMPARE(colorsText(atRest), colorsText({card, atRest.border, resting}));
        _host->publishView(sessionOf("{}"), true);
        settle();
        _clock->advance(kFadeMs);
        ReasonChip* rested = chip(page, QStringLiteral("breakout"));
        QVERIFY(!rested->isEnabled());
        const ReasonChip::Colors whileBusy = rested->colors();
        QCOMPARE(colorsText(whileBusy), colorsText({card, atRest.border, busy}));
        // The label as it lands on the card.
        const double busyContrast = vlContrast(vlMix(card, vlAlpha(busy, 1), busy.alphaF()), card);
        const double restingContrast = vlContrast(resting, card);
        QVERIFY2(busyContrast < restingContrast * 0.6, qPrintable(QStringLiteral("%1 against %2").arg(busyContrast).arg(restingContrast)));
    }

    // While a step or an order is on its way (its answer held back by the server) every chip is
    // drawn faint and takes no tap: a reason tapped then would be cleared by the order's answer
    // without ever going out. The answer gives the chips back, and a pick made then stays.
    void chipsRestWhileAnActionIsOnItsWay_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("an order") << "order-buy"
                                  << "/api/train/sessions/s1/order";
        QTest::newRow("a step") << "btn-next-bar"
                                << "/api/train/sessions/s1/step";
    }
    void chipsRestWhileAnActionIsOnItsWay() {
        QFETCH(QString, button);
        QFETCH(QString, path);
        TrainingPage* page = openWithAnswerHeld(path);
        QVERIFY(chip(page, QStringLiteral("breakout")));
        const VlPalette& palette = VlTheme::of(page).palette();
        const QString faint = colorsText({palette.surface, palette.border, vlAlpha(palette.faint, 0.45)});
        const QString unpicked = colorsText({palette.surface, palette.border, palette.muted});
        const QString picked = colorsText({palette.surface2, palette.text, palette.text});
        QCOMPARE(colorsText(chip(page, QStringLiteral("breakout"))->colors()), unpicked);

        QWidget* action = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>(button))
            if (w->isVisible()) action = w;
        QVERIFY(action && action->isEnabled());
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        settle();
        QCOMPARE(_transport->pending(), 1);
        _clock->advance(200);
        ReasonChip* breakout = chip(page, QStringLiteral("breakout"));
        QVERIFY(!breakout->isEnabled());
        QCOMPARE(colorsText(breakout->colors()), faint);
        QTest::mouseClick(breakout, Qt::LeftButton, {}, breakout->rect().center());
        settle();
        QVERIFY(appContainer().read(reasonPickProvider).isEmpty());

        _clock->advance(800);
        settle();
        QCOMPARE(_transport->pending(), 0);
        _clock->advance(200);
        breakout = chip(page, QStringLiteral("breakout"));
        QVERIFY(breakout->isEnabled());
        QCOMPARE(colorsText(breakout->colors()), unpicked);
        QTest::mouseClick(breakout, Qt::LeftButton, {}, breakout->rect().center());
        settle();
        _clock->advance(200);
        QCOMPARE(appContainer().read(reasonPickProvider).openId, std::optional(QStringLiteral("breakout")));
        QCOMPARE(colorsText(chip(page, QStringLiteral("breakout"))->colors()), picked);
    }

    // While a step or an order is on its way the order size stays as it is: the slider is drawn
    // disabled and takes no click, drag or key, and the digit keys are refused, so that the size the
    // trainee sees is the one the next order uses. The answer gives the slider back.
    void theOrderSizeRestsWhileAnActionIsOnItsWay_data() {
        QTest::addColumn<int>("actionKey");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("input");
        const QList<std::tuple<const char*, Qt::Key, const char*>> actions = {
            {"an order", Qt::Key_B, "/api/train/sessions/s1/order"},
            {"a step", Qt::Key_Space, "/api/train/sessions/s1/step"}};
        for (const auto& [action, key, path] : actions)
            for (const char* input : {"click", "drag", "arrow key", "digit key"})
                QTest::addRow("%s, %s", action, input) << int(key) << path << input;
    }
    void theOrderSizeRestsWhileAnActionIsOnItsWay() {
        QFETCH(int, actionKey);
        QFETCH(QString, path);
        QFETCH(QString, input);
        TrainingPage* page = openWithAnswerHeld(path);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        pressKey(Qt::Key_3);
        QCOMPARE(shown<VlTextLabel>(page, QStringLiteral("order-pct"))->text(), QStringLiteral("75%"));
        QSlider* slider = shown<QSlider>(page, QStringLiteral("order-pct-slider"));
        QVERIFY(slider->isEnabled());
        slider->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key(actionKey));
        QCOMPARE(_transport->pending(), 1);
        _clock->advance(200);

        slider = shown<QSlider>(page, QStringLiteral("order-pct-slider"));
        QVERIFY(!slider->isEnabled());
        const QPoint handle = handleCentre(slider);
        const QPoint leftEnd(2, handle.y());
        if (input == u"click") {
            QTest::mouseClick(slider, Qt::LeftButton, {}, leftEnd);
        } else if (input == u"drag") {
            QTest::mousePress(slider, Qt::LeftButton, {}, handle);
            QTest::mouseMove(slider, (handle + leftEnd) / 2);
            QTest::mouseMove(slider, leftEnd);
            QTest::mouseRelease(slider, Qt::LeftButton, {}, leftEnd);
        } else if (input == u"arrow key") {
            pressKey(Qt::Key_Left);
        } else {
            pressKey(Qt::Key_2);
        }
        settle();
        QCOMPARE(shown<VlTextLabel>(page, QStringLiteral("order-pct"))->text(), QStringLiteral("75%"));
        QCOMPARE(appContainer().read(orderPctProvider), 0.75);
        QVERIFY(!shown<QSlider>(page, QStringLiteral("order-pct-slider"))->isEnabled());

        _clock->advance(800);
        settle();
        QCOMPARE(_transport->pending(), 0);
        QVERIFY(shown<QSlider>(page, QStringLiteral("order-pct-slider"))->isEnabled());
        pressKey(Qt::Key_2);
        QCOMPARE(shown<VlTextLabel>(page, QStringLiteral("order-pct"))->text(), QStringLiteral("50%"));
    }

    // A tapped chip changes its colours over the fade time on the scheduler's clock, and at once
    // when motion is reduced; tapped again it fades back.
    void aTappedChipFadesIntoItsNewLook_data() {
        QTest::addColumn<bool>("motion");
        QTest::newRow("with motion") << true;
        QTest::newRow("motion reduced") << false;
    }
    void aTappedChipFadesIntoItsNewLook() {
        QFETCH(bool, motion);
        VlThemeController::instance().setAnimationsEnabled(motion);
        TrainingPage* page = openGame();
        for (const auto& [from, to] : {std::pair(unpicked(), picked()), std::pair(picked(), unpicked())}) {
            QTest::mouseClick(chip(page, QStringLiteral("breakout")), Qt::LeftButton);
            settle();
            ReasonChip* now = chip(page, QStringLiteral("breakout"));
            if (!motion) {
                QCOMPARE(colorsText(now->colors()), colorsText(to));
                continue;
            }
            QCOMPARE(colorsText(now->colors()), colorsText(from));
            _clock->advance(kFadeMs / 2);
            const ReasonChip::Colors half = now->colors();
            QVERIFY(half.fill != from.fill && half.fill != to.fill);
            QVERIFY(half.label != from.label && half.label != to.label);
            _clock->advance(kFadeMs / 2);
            QCOMPARE(colorsText(now->colors()), colorsText(to));
        }
    }

    // In a narrow window the chips are taller (13 px inside above and below) and at least 44 wide,
    // and a row still waiting for its reasons keeps that height.
    void narrowWindowsGetTallerChips_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("leastWidth");
        QTest::newRow("wide") << QSize(1360, 860) << 4 << 0;
        QTest::newRow("narrow") << QSize(700, 860) << 13 << 44;
    }
    void narrowWindowsGetTallerChips() {
        QFETCH(QSize, size);
        QFETCH(int, padding);
        QFETCH(int, leastWidth);
        const int height = QFontMetrics(vlFont(12)).height() + 2 * padding + 2;
        TrainingPage* page = openGame(size);
        ReasonChip* breakout = chip(page, QStringLiteral("breakout"));
        QCOMPARE(breakout->height(), height);
        QVERIFY(breakout->width() >= leastWidth);
        QVERIFY(breakout->width() >
                QFontMetrics(vlFont(12, 600)).horizontalAdvance(QStringLiteral("突破")) + 16);

        QWidget window;
        const ReasonRow* waiting = new ReasonRow({}, ReasonPick{}, {}, false, true, true, padding > 4, true, {}, &window);
        QCOMPARE(waiting->sizeHint().height(), height + 8);
    }
};

QTEST_MAIN(TrainingReasonRow)
#include "test_training_reason_row.moc"
