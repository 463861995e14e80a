// The one path from hand to session: the order and stepping commands the buttons and the keys
// share, with their checks, the picked reason, the one-lot round-up, and when keys reach the game;
// Escape out of the minute panel, the tappable parts of the panel, the key cap of a disabled
// button and a hint that shrinks instead of being cut.

#include <QtTest>

#include "core/storage/storage_providers.h"
#include "design/controls/vl_text_label.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/bracket_sheet.h"
#include "features/training/ui/game/game_commands.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"
#include "support/provider_fixture.h"
#include "support/task_probe.h"
#include "support/temp_prefs.h"
#include "fake_game_host.h"

#include <QClipboard>
#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtMath>
#include <QVBoxLayout>

using namespace vl;
using namespace vl::test;

Q_DECLARE_METATYPE(VlHotkey)

class TrainingGame : public QObject, protected ProviderFixture {
    Q_OBJECT

    std::unique_ptr<TempPrefs> _prefs;
    // The commands hold a reference to the host, so it is declared before them and must be
    // destroyed after them.
    std::unique_ptr<FakeGameHost> _host;
    std::unique_ptr<GameCommands> _commands;

    void setPct(double pct) {
        _commands->setOrderPct(pct);
        // Runs the work that is due now without moving the time on, so the fraction is in place
        // before a key is pressed.
        _clock->advance(0);
    }

    // The bracket sheet over `window`, shown and active, with its first price focused.
    std::shared_ptr<TaskProbe<std::optional<BracketChoice>>> openBracketSheet(QWidget& window, const SessionView& view,
                                                                              int width = 1000) {
        // The size is set before the sheet opens, because the window's width decides whether it
        // appears as a dialog or as a bottom sheet.
        window.resize(width, 800);
        window.show();
        // QVERIFY leaves the function with a plain `return`, which a function that returns a value
        // can't contain. The lambda gives it something to return from; a failure is recorded, but
        // the helper carries on.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
        window.activateWindow();
        // The task stays pending until the sheet is answered, so the caller keeps the probe and
        // looks at `done` later.
        auto answer = probe(showBracketSheet(&window, view));
        QCoreApplication::processEvents();
        return answer;
    }

private slots:
    void init() {
        setUpProviders();
        _prefs = std::make_unique<TempPrefs>();
        // The override has to be in place before something reads the preferences through the
        // container.
        _container->overrideWithValue(prefsProvider, _prefs->open());
        _host = std::make_unique<FakeGameHost>();
        // The commands ask for the moment through this function instead of keeping a copy, so a
        // view or busy flag published later counts at once. The view pointer points into the
        // host's state and is null while no view is published.
        _commands = std::make_unique<GameCommands>(*_container, *_host, [this] {
            const SessionUiState& s = _host->state();
            return GameMoment{s.view ? &*s.view : nullptr, s.busy};
        });
    }
    void cleanup() {
        // The reverse of the set-up: the commands refer to the host and the container, so they go
        // first, and the preferences go after the container that was given them.
        _commands.reset();
        _host.reset();
        tearDownProviders();
        _prefs.reset();
    }

    void keysTakeTheButtonsChecks_data() {
        QTest::addColumn<VlHotkey>("hotkey");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<double>("pct");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("call");
        const QString flat = QStringLiteral("{}");
        const QString long300 = QStringLiteral(R"({"qty":300,"sellable":300,"avg_cost":10})");
        QTest::newRow("step one") << VlHotkey::advance << flat << false << 0.5 << true << "step 1";
        QTest::newRow("step five") << VlHotkey::advance5 << flat << false << 0.5 << true << "step 5";
        // Bar 60 is the end of the test session: no step is left, the key reports itself
        // unhandled, and the host gets no call.
        QTest::newRow("no step at the end") << VlHotkey::advance << R"({"cursor":60})" << false << 0.5 << false << "";
        QTest::newRow("buy with the fraction") << VlHotkey::buy << flat << false << 0.5 << true << "order buy pct=0.5 qty=- reason=-";
        QTest::newRow("no buy while busy") << VlHotkey::buy << flat << true << 0.5 << false << "";
        QTest::newRow("no buy on a short") << VlHotkey::buy << R"({"qty":-200,"allow_short":true})" << false << 0.5 << false << "";
        // A quarter of 300 is 75, less than one lot of 100, so the order names 100 shares
        // outright. At one half, 150 shares, the plain fraction is sent and no quantity.
        QTest::newRow("sell rounds up to a lot") << VlHotkey::sell << long300 << false << 0.25 << true << "order sell pct=- qty=100 reason=-";
        QTest::newRow("sell with the fraction") << VlHotkey::sell << long300 << false << 0.5 << true << "order sell pct=0.5 qty=- reason=-";
        // The last bar stops the stepping but not the trading: a position can still be sold there
        // until the session is finished, as the next row shows.
        QTest::newRow("sell still on the last bar")
            << VlHotkey::sell << R"({"qty":300,"sellable":300,"cursor":60})" << false << 0.5 << true << "order sell pct=0.5 qty=- reason=-";
        QTest::newRow("no sell once finished")
            << VlHotkey::sell << R"({"qty":300,"sellable":300,"cursor":60,"status":"finished"})" << false << 0.5 << false << "";
        // The position exists, but none of it may be sold yet; the sellable amount decides, not
        // the quantity held.
        QTest::newRow("no sell bought today") << VlHotkey::sell << R"({"qty":300,"sellable":0})" << false << 0.5 << false << "";
        // A negative quantity is a short position. The sell key then closes it by buying back, so
        // the order's side is "cover".
        QTest::newRow("cover a short") << VlHotkey::sell << R"({"qty":-200,"allow_short":true})" << false << 1.0 << true
                                       << "order cover pct=1 qty=- reason=-";
        QTest::newRow("short where allowed") << VlHotkey::shortSell << R"({"allow_short":true})" << false << 0.5 << true
                                             << "order short pct=0.5 qty=- reason=-";
        QTest::newRow("no short in a long-only mode") << VlHotkey::shortSell << flat << false << 0.5 << false << "";
        QTest::newRow("no short on a long") << VlHotkey::shortSell << R"({"qty":100,"allow_short":true})" << false << 0.5 << false << "";
        QTest::newRow("nothing once finished") << VlHotkey::advance << R"({"status":"finished"})" << false << 0.5 << false << "";
    }
    void keysTakeTheButtonsChecks() {
        QFETCH(VlHotkey, hotkey);
        QFETCH(QString, view);
        QFETCH(bool, busy);
        QFETCH(double, pct);
        QFETCH(bool, handled);
        QFETCH(QString, call);
        setPct(pct);
        _host->publishView(sessionOf(view.toUtf8().constData()), busy);
        QWidget game;
        TrainingShortcuts keys(&game, *_commands, {});
        QCOMPARE(keys.run(hotkey), handled);
        // The key's handler returns before the order has gone through; this runs what it started.
        // It also gives a call that should not happen the chance to show up in the list.
        _clock->advance(0);
        // The complete list is compared, so a refused key must leave the host untouched and an
        // accepted one must produce exactly one call.
        QCOMPARE(_host->calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void anOrderSendsItsSidesReasonAndEmptiesThePick_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("sell");
        QTest::addColumn<QString>("call");
        QTest::newRow("buy sends the open reason") << "{}" << false << "order buy pct=0.5 qty=- reason=breakout";
        QTest::newRow("sell sends the close reason") << R"({"qty":500,"sellable":500})" << true << "order sell pct=0.5 qty=- reason=target";
    }
    void anOrderSendsItsSidesReasonAndEmptiesThePick() {
        QFETCH(QString, view);
        QFETCH(bool, sell);
        QFETCH(QString, call);
        _host->publishView(sessionOf(view.toUtf8().constData()));
        auto& pick = _container->notifier(reasonPickProvider);
        pick.toggle(TrainReason{QStringLiteral("breakout"), QStringLiteral("突破"), {}, ReasonSide::open});
        // Both sides have a reason picked at the same time. An order may carry just its own side's
        // reason, yet afterwards the whole pick is empty, the other side's included.
        pick.toggle(TrainReason{QStringLiteral("target"), QStringLiteral("到位"), {}, ReasonSide::close});
        QVERIFY(sell ? _commands->close() : _commands->buy());
        _clock->advance(0);
        QCOMPARE(_host->calls, QStringList{call});
        QVERIFY(_container->read(reasonPickProvider).isEmpty());
    }

    void autoplayKeyStopsEvenWhileAStepIsInFlight() {
        _host->publishView(sessionOf(), true);
        _host->playingNow = true;
        QWidget game;
        TrainingShortcuts keys(&game, *_commands, {});
        // Stopping must work at once, even though the host is busy and could not take a step;
        // starting is subject to the busy check, as the second press shows.
        QVERIFY(keys.run(VlHotkey::autoPlay));
        QVERIFY(!_host->playingNow);
        // Stopped and busy: a start waits until stepping is allowed again.
        QVERIFY(!keys.run(VlHotkey::autoPlay));
        _host->publishView(sessionOf());
        QVERIFY(keys.run(VlHotkey::autoPlay));
        QVERIFY(_host->playingNow);
    }

    void ordersAndStepsStopAutoplayFirst() {
        _host->publishView(sessionOf());
        _host->playingNow = true;
        QVERIFY(_commands->buy());
        _clock->advance(0);
        // The stop has to come before the order; otherwise autoplay could move to the next bar
        // while the order is on its way and it would meet another price.
        QCOMPARE(_host->calls.first(), QStringLiteral("stopPlay"));
    }

    void keysReachTheGameOnlyWhenNothingElseHoldsThem() {
        _host->publishView(sessionOf());
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* game = new QWidget;
        auto* note = new QLineEdit;
        column->addWidget(game);
        column->addWidget(note);
        TrainingShortcuts keys(game, *_commands, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();

        note->setFocus();
        // A focused text field keeps its letters: the "b" ends up in the note and no order is
        // sent.
        QTest::keyClick(note, Qt::Key_B);
        _clock->advance(0);
        QCOMPARE(note->text(), QStringLiteral("b"));
        QVERIFY(_host->calls.isEmpty());

        note->clearFocus();
        window.setFocus();
        // The focus is on the window, outside the game widget itself, and the key still counts: it
        // is enough that nothing else claims it.
        QTest::keyClick(&window, Qt::Key_B);
        _clock->advance(0);
        QCOMPARE(_host->calls, QStringList{QStringLiteral("order buy pct=0.5 qty=- reason=-")});

        _host->calls.clear();
        // An open sheet blocks the game's keys although the key event is sent to the same window
        // as before.
        auto* sheet = VlSheetRoute::open(&window, [](VlSheetRoute*) { return new QWidget; });
        QTest::keyClick(&window, Qt::Key_Space);
        _clock->advance(0);
        QVERIFY(_host->calls.isEmpty());
        sheet->dismiss();
    }

    // A letter held with Ctrl, Alt or Meta belongs to the desktop or the window (copy, a menu, the
    // window manager) and trades nothing; with Shift it is still the game's key.
    void aKeyHeldWithACommandModifierIsNoGameKey_data() {
        QTest::addColumn<int>("modifier");
        QTest::addColumn<bool>("buys");
        QTest::newRow("Ctrl+B") << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+B") << int(Qt::AltModifier) << false;
        QTest::newRow("Meta+B") << int(Qt::MetaModifier) << false;
        QTest::newRow("Shift+B") << int(Qt::ShiftModifier) << true;
    }
    void aKeyHeldWithACommandModifierIsNoGameKey() {
        QFETCH(int, modifier);
        QFETCH(bool, buys);
        _host->publishView(sessionOf());
        QWidget window;
        TrainingShortcuts keys(&window, *_commands, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        window.setFocus();
        // The game widget is the window itself here, and it has the focus, so the modifier alone
        // decides whether the key trades.
        QTest::keyClick(&window, Qt::Key_B, Qt::KeyboardModifiers(modifier));
        _clock->advance(0);
        // Shift+B gives the same order as a plain B; for the other modifiers the list of calls
        // must stay empty.
        QCOMPARE(_host->calls, buys ? QStringList{QStringLiteral("order buy pct=0.5 qty=- reason=-")} : QStringList());
    }

    // Escape closes the minute panel (back to the day chart); with none open it is left alone.
    void escapeClosesTheMinutePanel() {
        _host->publishView(sessionOf());
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* game = new QWidget;
        column->addWidget(game);
        bool panelOpen = true;
        int closed = 0;
        // The first two callbacks are left empty. The third answers whether it closed something;
        // false means that Escape found no open panel and should be left for others.
        TrainingShortcuts keys(game, *_commands, {{}, {}, [&] {
                                                       if (!panelOpen) return false;
                                                       panelOpen = false;
                                                       ++closed;
                                                       return true;
                                                   }});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        window.setFocus();
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(closed, 1);
        QVERIFY(!panelOpen);
        // With the panel already closed the callback declines, so the counter stays at 1.
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(closed, 1);
        QVERIFY(_host->calls.isEmpty());
    }

    // A tappable part of the panel reacts to a click on itself, never to a release whose press
    // went elsewhere (a dialog that closed on that press), and to Enter while it has the focus.
    void aTapNeedsItsOwnPressAndRelease() {
        int taps = 0;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* tap = new TrTapBox([&] { ++taps; }, true);
        tap->setMinimumSize(120, 40);
        column->addWidget(tap);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Built by hand, because QTest::mouseClick would send a press first. This release has no
        // press of its own and must not count as a tap.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20), tap->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(tap, &release);
        QCOMPARE(taps, 0);
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(taps, 1);
        // Keyboard use needs the focus first; Return then acts like a click.
        tap->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tap, Qt::Key_Return);
        QCOMPARE(taps, 2);
        // With nothing to call, the box takes no focus, so Tab does not stop at a part that does
        // nothing. It has no parent, hence the delete below.
        auto* inert = new TrTapBox({}, true);
        QCOMPARE(inert->focusPolicy(), Qt::NoFocus);
        delete inert;
    }

    // A filled button that is switched off loses its fill: its key cap must stay readable.
    void aDisabledFilledButtonKeepsItsKeyCap() {
        for (VlBrightness b : {VlBrightness::light, VlBrightness::dark}) {
            VlThemeController::instance().setBrightness(b);
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette palette = window.palette();
            const QColor surface = VlTheme::of(&window).palette().surface;
            // Gives the window the theme's surface colour. The places the disabled button leaves
            // unfilled then have exactly the colour the pixels are compared with below.
            palette.setColor(QPalette::Window, surface);
            window.setPalette(palette);
            auto* column = new QVBoxLayout(&window);
            auto* buy = new TrActionButton(QStringLiteral("买入"), &VlPalette::up, false, QStringLiteral("B"), QStringLiteral("order-buy"));
            buy->setEnabled(false);
            column->addWidget(buy);
            window.resize(200, 80);
            window.show();
            QCoreApplication::processEvents();
            // The button over the page it sits on: what it leaves unfilled shows the page.
            const QImage picture = window.grab(buy->geometry()).toImage();
            // The cap sits in the top right corner: some of its pixels stand out from the page.
            int standOut = 0;
            // Looks at the upper half of the last 24 columns, where the cap sits, and counts
            // pixels with a contrast of at least 1.6 to the page. Asking for six of them keeps a
            // stray edge pixel from passing as a readable cap.
            for (int y = 0; y < picture.height() / 2; ++y)
                for (int x = picture.width() - 24; x < picture.width(); ++x)
                    standOut += vlContrast(picture.pixelColor(x, y), surface) >= 1.6;
            QVERIFY2(standOut >= 6, qPrintable(QString::number(standOut)));
        }
        // The theme controller is one shared instance, so the dark palette is put back for the
        // tests that follow.
        VlThemeController::instance().setBrightness(VlBrightness::dark);
    }

    // A key cap's label takes the foreground its button's label has, at 70 %: on a filled button
    // white in the light palette and the page colour in the dark one, on a disabled filled button
    // (which has lost its fill) the muted colour; an outlined button's cap is faint, enabled or not.
    void aKeyCapTakesItsButtonsForeground_data() {
        QTest::addColumn<VlBrightness>("brightness");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("light, filled") << VlBrightness::light << true << true << QRgb(0xFFFFFFFF) << 0.7;
        QTest::newRow("dark, filled") << VlBrightness::dark << true << true << QRgb(0xFF0A0D12) << 0.7;
        QTest::newRow("light, filled, disabled") << VlBrightness::light << true << false << QRgb(0xFF66707E) << 0.7;
        QTest::newRow("dark, filled, disabled") << VlBrightness::dark << true << false << QRgb(0xFF7C8798) << 0.7;
        QTest::newRow("light, outlined") << VlBrightness::light << false << true << QRgb(0xFF66707E) << 1.0;
        QTest::newRow("dark, outlined") << VlBrightness::dark << false << true << QRgb(0xFF8A94A6) << 1.0;
        QTest::newRow("light, outlined, disabled") << VlBrightness::light << false << false << QRgb(0xFF66707E) << 1.0;
        QTest::newRow("dark, outlined, disabled") << VlBrightness::dark << false << false << QRgb(0xFF8A94A6) << 1.0;
    }
    void aKeyCapTakesItsButtonsForeground() {
        QFETCH(VlBrightness, brightness);
        QFETCH(bool, filled);
        QFETCH(bool, enabled);
        QFETCH(QRgb, color);
        QFETCH(qreal, opacity);
        VlThemeController::instance().setBrightness(brightness);
        // The third argument means outlined, so the table's `filled` is passed negated.
        TrActionButton button(QStringLiteral("买入"), &VlPalette::up, !filled, QStringLiteral("B"), QStringLiteral("order-buy"));
        button.setEnabled(enabled);
        const QColor cap = button.capColor();
        // The colour is read first and the theme restored before the comparisons: a failing check
        // leaves the function at once and would otherwise leave the light palette to later tests.
        VlThemeController::instance().setBrightness(VlBrightness::dark);
        // `rgb()` leaves out the transparency and reports full opacity, which is why the expected
        // colours begin with 0xFF. The opacity is checked on its own, with a little tolerance
        // because a colour stores it with limited precision.
        QCOMPARE(cap.rgb(), color);
        QVERIFY2(qAbs(cap.alphaF() - opacity) < 0.01, qPrintable(QString::number(cap.alphaF())));
    }

    // The key cap stands over the button's corner and never over its label, also on a squeezed
    // button: it shows at every width.
    void theKeyCapNeverCoversTheLabel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("capShown");
        QTest::newRow("a pinned tier's share") << 56 << true;
        QTest::newRow("a little more") << 80 << true;
        QTest::newRow("room for both") << 160 << true;
    }
    void theKeyCapNeverCoversTheLabel() {
        QFETCH(int, width);
        QFETCH(bool, capShown);
        const QString label = QStringLiteral("持有 →");
        // Draws the same button in a fresh window, with or without label and cap. Size and style
        // stay equal, so two pictures differ just where the changed part is drawn.
        const auto render = [&](const QString& text, std::optional<QString> cap) {
            QWidget window;
            window.setAutoFillBackground(true);
            auto* button = new TrActionButton(text, std::nullopt, true, cap, QString(), &window);
            button->setGeometry(0, 0, width, vlStyle<TrainingStyle>().actionHeight);
            window.resize(width, button->height());
            window.show();
            QCoreApplication::processEvents();
            return window.grab(button->geometry()).toImage();
        };
        const QImage blank = render(QString(), std::nullopt), plain = render(label, std::nullopt), capped = render(label, QStringLiteral("H"));
        QRect cap, ink;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                // Pixels that the cap changes grow the cap's rectangle, and pixels that the label
                // changes against the blank button grow the label's. If the cap pushed the label
                // aside, the moved letters would land in the cap's rectangle and the overlap check
                // would fail.
                if (capped.pixel(x, y) != plain.pixel(x, y)) cap |= QRect(x, y, 1, 1);
                if (plain.pixel(x, y) != blank.pixel(x, y)) ink |= QRect(x, y, 1, 1);
            }
        QCOMPARE(!cap.isEmpty(), capShown);
        QVERIFY(!ink.isEmpty());
        // The cap's rectangle is widened by one pixel on each side, so touching the label counts
        // as covering it. The message gives both rectangles as position and size.
        QVERIFY2(!cap.adjusted(-1, -1, 1, 1).intersects(ink), qPrintable(QStringLiteral("cap %1,%2 %3x%4 over the label %5,%6 %7x%8")
                                                                            .arg(cap.x()).arg(cap.y()).arg(cap.width()).arg(cap.height())
                                                                            .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    }

    // The bracket sheet from the keyboard alone: the first price takes what is typed at once (a
    // level set before is replaced), Tab goes on to the other price, Return in a price confirms.
    void theBracketSheetIsFilledFromTheKeyboard_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("take");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<double>("takeLevel");
        QTest::addColumn<double>("stopLevel");
        QTest::newRow("no levels yet") << R"({"qty":100,"avg_cost":10,"last_close":11})" << "12.5" << "10.5" << 12.5 << 10.5;
        // Here both fields open with a level in them. The typed text must replace it, not be
        // appended: 13 over 12 has to give 13, not 1213.
        QTest::newRow("levels set before") << R"({"qty":100,"avg_cost":10,"last_close":11,"take_profit":12,"stop_loss":10})" << "13"
                                           << "10.2" << 13.0 << 10.2;
    }
    void theBracketSheetIsFilledFromTheKeyboard() {
        QFETCH(QString, view);
        QFETCH(QString, take);
        QFETCH(QString, stop);
        QFETCH(double, takeLevel);
        QFETCH(double, stopLevel);
        QWidget window;
        auto answer = openBracketSheet(window, sessionOf(view.toUtf8().constData()));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bracket-take"));
        QTest::keyClicks(QApplication::focusWidget(), take);
        // Tab reaches the stop past the take profit's presets, in reading order.
        QStringList passed;
        // Bounded at twelve presses, so a stop field that Tab can't reach makes the test fail
        // below instead of looping for ever.
        for (int tab = 0; tab < 12; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            if (QApplication::focusWidget()->objectName() == u"bracket-stop") break;
            passed << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bracket-stop"));
        // What lies between the two prices may be the take profit's presets and nothing else;
        // another key here would mean that the tab order left the reading order.
        for (const QString& key : passed) QVERIFY2(key.startsWith(u"bracket-preset-take-"), qPrintable(key));
        QTest::keyClicks(QApplication::focusWidget(), stop);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        _clock->advance(0);
        QCoreApplication::processEvents();
        QVERIFY(answer->done);
        // The choice lists the stop first and the take profit second. If the sheet answered with
        // nothing, `value_or` gives an empty choice, and the comparison fails in an orderly way.
        QCOMPARE(answer->value->value_or(BracketChoice{}), (BracketChoice{stopLevel, takeLevel}));
    }

    // The presets and the suggested stop are the cost moved by their percentage, written with the
    // session's decimals, whatever step the bars move by: 5 % over 3512 is 3687.60, and a preset is
    // greyed on that price, not on a rounded one (3 % over 3512 is 3617.36, above a close of 3617).
    // Picked with real clicks, they are the levels answered.
    void theBracketPresetsArePercentagesOfTheCost_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("takeChip");
        QTest::addColumn<QString>("take5Chip");
        QTest::addColumn<double>("takeLevel");
        QTest::addColumn<double>("stopLevel");
        // The close of 3617 lies between the exact preset, 3512 × 1.03 = 3617.36, and its
        // whole-point rounding, 3617. Rounding first would make the two equal and grey the chip
        // out. The suggested stop is 3512 × 0.95 = 3336.40.
        QTest::newRow("a future in whole points")
            << R"({"qty":1,"avg_cost":3512,"last_close":3617,"bars":[{"i":0,"o":3600,"h":3620,"l":3590,"c":3610},)"
               R"({"i":1,"o":3610,"h":3621,"l":3605,"c":3617}]})"
            << "3% · 3617.36" << "5% · 3687.60" << 3617.36 << 3336.4;
        // 56.19 × 1.03 = 57.8757 becomes 57.88 and 56.19 × 1.05 = 58.9995 becomes 59.00, with both
        // decimals written out. The stop, 56.19 × 0.95 = 53.3805, becomes 53.38.
        QTest::newRow("a share in cents")
            << R"({"qty":100,"avg_cost":56.19,"last_close":56.2,"bars":[{"i":0,"o":56.1,"h":56.4,"l":55.92,"c":56.2}]})"
            << "3% · 57.88" << "5% · 59.00" << 57.88 << 53.38;
        // Three decimals here: 1.398 × 1.03 = 1.43994 becomes 1.440 and 1.398 × 1.05 = 1.4679
        // becomes 1.468. The stop is 1.398 × 0.95 = 1.3281, so 1.328.
        QTest::newRow("a fund in thousandths")
            << R"({"qty":1000,"avg_cost":1.398,"last_close":1.4,"bars":[{"i":0,"o":1.398,"h":1.402,"l":1.397,"c":1.4}]})"
            << "3% · 1.440" << "5% · 1.468" << 1.44 << 1.328;
    }
    void theBracketPresetsArePercentagesOfTheCost() {
        QFETCH(QString, view);
        QFETCH(QString, takeChip);
        QFETCH(QString, take5Chip);
        QFETCH(double, takeLevel);
        QFETCH(double, stopLevel);
        QWidget window;
        auto answer = openBracketSheet(window, sessionOf(view.toUtf8().constData()));
        auto* chip = window.findChild<QAbstractButton*>(QStringLiteral("bracket-preset-take-3"));
        // An enabled chip is part of the expectation: for the future this holds just when the
        // unrounded price is compared with the close.
        QVERIFY(chip && chip->isEnabled());
        QCOMPARE(chip->text(), takeChip);
        QCOMPARE(window.findChild<QAbstractButton*>(QStringLiteral("bracket-preset-take-5"))->text(), take5Chip);
        // A real click at the chip's centre also requires that the chip has a sensible size, which
        // calling `click()` would not show.
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        auto* suggest = window.findChild<QAbstractButton*>(QStringLiteral("bracket-suggest-stop"));
        QVERIFY(suggest && suggest->isVisible());
        QTest::mouseClick(suggest, Qt::LeftButton, {}, suggest->rect().center());
        auto* ok = window.findChild<QWidget*>(QStringLiteral("bracket-ok"));
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        _clock->advance(0);
        QCoreApplication::processEvents();
        QVERIFY(answer->done);
        // The answered levels are the rounded prices shown on the chips, not the unrounded
        // products.
        QCOMPARE(answer->value->value_or(BracketChoice{}), (BracketChoice{stopLevel, takeLevel}));
    }

    // "用 −5%" stands level with the line that explains it: the button's label and the note's first
    // line share their middle, in a dialog and in a narrow window's bottom sheet.
    void theSuggestedStopStandsLevelWithItsNote_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("a dialog") << 1000;
        QTest::newRow("a bottom sheet") << 480;
    }
    void theSuggestedStopStandsLevelWithItsNote() {
        QFETCH(int, width);
        QWidget window;
        auto answer = openBracketSheet(window, sessionOf(R"({"qty":100,"avg_cost":10,"last_close":10.2})"), width);
        auto* suggest = window.findChild<QWidget*>(QStringLiteral("bracket-suggest-stop"));
        auto* note = window.findChild<VlTextLabel*>(QStringLiteral("bracket-suggest-note"));
        QVERIFY(suggest && suggest->isVisible() && note && note->isVisible());
        const double buttonMiddle = suggest->mapTo(&window, QPointF(0, suggest->height() / 2.0)).y();
        // Half a line's height from the note's top is the middle of its first line. The middle of
        // the whole label would lie lower as soon as the note wraps, which is likelier in the
        // narrow window.
        const double lineMiddle = note->mapTo(&window, QPointF(0, QFontMetricsF(note->textFont()).lineSpacing() / 2)).y();
        // Up to 1.5 px is allowed, since widgets sit on whole pixels while the middles are
        // fractions.
        QVERIFY2(std::abs(buttonMiddle - lineMiddle) <= 1.5, qPrintable(QStringLiteral("%1 against %2").arg(buttonMiddle).arg(lineMiddle)));
        // The button must also end before the note begins, so that the two stand side by side
        // without overlapping.
        QVERIFY(suggest->mapTo(&window, QPoint(suggest->width(), 0)).x() <= note->mapTo(&window, QPoint()).x());
    }

    // A price field keeps every key typed or pasted into it, so text that is no price is refused on
    // 确定 and nothing is answered: neither the digits left around a dropped letter nor the level set
    // before. Text that shows as digits but holds marks that show nothing is told so.
    void aBracketPriceThatIsNoNumberIsRefused_data() {
        QTest::addColumn<bool>("stopField");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // A field that filtered its input could drop the "e" and keep 1309, a valid but wrong
        // price. The text must stay as typed and be refused.
        QTest::newRow("an exponent") << false << false << "1e309" << "止盈价填的不是数字";
        QTest::newRow("NaN over the level set") << false << false << "NaN" << "止盈价填的不是数字";
        QTest::newRow("a letter among digits") << false << false << "1a2" << "止盈价填的不是数字";
        QTest::newRow("a sign") << false << false << "+12" << "止盈价填的不是数字";
        QTest::newRow("a stop with an exponent") << true << false << "1e309" << "止损价填的不是数字";
        QTest::newRow("inf over the stop set") << true << false << "inf" << "止损价填的不是数字";
        // U+202E reverses the direction of the text after it, so 95 is displayed as 59. The
        // message speaks of invisible characters because the field appears to hold an ordinary
        // number.
        QTest::newRow("a pasted override shows 95 as 59") << false << true << "\u202E95" << "止盈价里有看不见的非数字字符";
        QTest::newRow("a pasted zero-width space") << true << true << "9\u200B.5" << "止损价里有看不见的非数字字符";
    }
    void aBracketPriceThatIsNoNumberIsRefused() {
        QFETCH(bool, stopField);
        QFETCH(bool, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const SessionView view = sessionOf(R"({"qty":100,"avg_cost":10,"last_close":11,"take_profit":12,"stop_loss":10})");
        QWidget window;
        auto answer = openBracketSheet(window, view);
        // Tab into the stop (past the take profit's presets, in reading order) selects its level, as
        // opening selects the take profit's.
        for (int tab = 0; stopField && tab < 12 && QApplication::focusWidget()->objectName() != u"bracket-stop"; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(field);
        QCOMPARE(field->objectName(), stopField ? QStringLiteral("bracket-stop") : QStringLiteral("bracket-take"));
        if (pasted) {
            // Invisible characters don't come from ordinary key presses, so they go through the
            // clipboard and the field's own paste, which replaces the selected level just as
            // typing does.
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, typed);
        }
        auto* ok = window.findChild<QWidget*>(QStringLiteral("bracket-ok"));
        QVERIFY(ok && ok->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        _clock->advance(0);
        QCoreApplication::processEvents();
        // A refusal keeps the sheet open and the task pending, so the user can correct the price.
        QVERIFY(!answer->done);
        auto* error = window.findChild<VlTextLabel*>(QStringLiteral("bracket-error"));
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), message);
        // The field still holds exactly what was entered, so nothing was filtered out and the
        // earlier level did not come back.
        QCOMPARE(field->text(), typed);
    }

    // The rule text stands 8 px below the suggestion, or 8 px below a refusal, which stands 8 px
    // below the suggestion in turn.
    void theBracketRulesKeepTheirGap_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing refused") << false;
        QTest::newRow("a price refused") << true;
    }
    void theBracketRulesKeepTheirGap() {
        QFETCH(bool, refused);
        QWidget window;
        auto answer = openBracketSheet(window, sessionOf(R"({"qty":100,"avg_cost":10,"last_close":11})"));
        if (refused) {
            // Two decimal points make no number, so "ok" brings up the error label whose distances
            // are measured below.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.2.3"));
            auto* ok = window.findChild<QWidget*>(QStringLiteral("bracket-ok"));
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            QCoreApplication::processEvents();
        }
        // The button's parent is the whole suggestion row, button and note together; the gaps are
        // measured from the row's lower edge.
        QWidget* suggestion = window.findChild<QWidget*>(QStringLiteral("bracket-suggest-stop"))->parentWidget();
        VlTextLabel* rules = nullptr;
        for (VlTextLabel* label : window.findChildren<VlTextLabel*>())
            if (label->text().startsWith(QStringLiteral("触发按盘中最不利价判"))) rules = label;
        QVERIFY(rules);
        const auto top = [&window](QWidget* w) { return w->mapTo(&window, QPoint()).y(); };
        // The heights are taken in window coordinates, because the row, the error and the rules
        // may have different parents.
        const int below = top(suggestion) + suggestion->height();
        if (refused) {
            auto* error = window.findChild<VlTextLabel*>(QStringLiteral("bracket-error"));
            QVERIFY(error->isVisible());
            QCOMPARE(top(error) - below, 8);
            // The refusal moves the rules down: suggestion, 8 px, error, 8 px, rules. Without one
            // the rules stand 8 px under the suggestion, so the hidden error must take up no room.
            QCOMPARE(top(rules) - (top(error) + error->height()), 8);
        } else {
            QCOMPARE(top(rules) - below, 8);
        }
        QVERIFY(!answer->done);
    }

    // The bracket row's hint is drawn smaller when short of room.
    void aHintShortOfRoomShrinks() {
        const QFont font = vlStyle<TrainingStyle>().f12;
        TrFitLabel hint(QStringLiteral("未设置 · 建议 −5% 止损"), font, &VlPalette::faint);
        // Rounded up to whole pixels, so that this width is never a fraction too small for the
        // text at its full size.
        const int needed = qCeil(QFontMetricsF(font).horizontalAdvance(hint.text()));
        QCOMPARE(hint.fittedFont(needed + 10), font);
        const QFont smaller = hint.fittedFont(needed / 2);
        // A font knows its size either in pixels or in points and reports -1 for the other, so
        // just the unit in use can become smaller.
        QVERIFY(smaller.pixelSize() < font.pixelSize() || smaller.pointSizeF() < font.pointSizeF());
        QVERIFY(QFontMetricsF(smaller).horizontalAdvance(hint.text()) <= needed / 2 + 1);
        // A minimum width of zero lets the layout squeeze the hint as far as it must; a minimum as
        // wide as the text would prevent the shrinking.
        QCOMPARE(hint.minimumSizeHint().width(), 0);
    }
};

QTEST_MAIN(TrainingGame)
#include "test_training_game.moc"
