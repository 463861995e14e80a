// Scroll fade, option chip, the button's checked, focused and disabled looks, the icon button's
// focus, snackbar host, pull to refresh and the embedded icon font.

#include "design/theme/embedded_font.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_interaction.h"
#include "design/controls/vl_option_chip.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "design/nav/vl_icon_button.h"
#include "design/controls/mini_line_chart.h"
#include "design/feedback/vl_snackbar.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "support/fake_scheduler.h"
#include "support/find_by_key.h"
#include "support/mouse_input.h"
#include "support/pixels.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QResource>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace vl;
using vl::test::findByKey;

namespace {

QScrollArea* scrollOf(int contentHeight, QWidget** content = nullptr) {
    auto* area = new QScrollArea();
    area->setWidgetResizable(true);
    auto* inner = new QWidget();
    inner->setMinimumHeight(contentHeight);
    area->setWidget(inner);
    if (content) *content = inner;
    return area;
}

void wheel(QWidget* target, int dy) {
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// A refresh that counts its start and runs until `release` is set.
QCoro::Task<void> refreshUntil(int& started, const bool& release) {
    ++started;
    while (!release) co_await Scheduler::current().delay(100);
}

// How many pixels of two pictures of one size differ.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

bool near(QColor a, QColor b, int tolerance = 24) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A control in a window of the page colour, grabbed as it is drawn.
struct Stage {
    QWidget window;
    QAbstractButton* control = nullptr;
    QPushButton* before = nullptr;  // takes the focus first, so the control gets it by Tab

    explicit Stage(QAbstractButton* c) : control(c) {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, VlTheme::of(&window).palette().surface);
        window.setPalette(palette);
        auto* column = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("前"));
        column->addWidget(before);
        column->addWidget(control);
        window.resize(200, 120);
        window.show();
    }
    QImage picture() const {
        QCoreApplication::processEvents();
        return control->grab().toImage();
    }
};

const QList<VlBrightness> kBothThemes = {VlBrightness::light, VlBrightness::dark};

// The palettes' colours the controls are drawn in: light first, then dark.
QColor ofTheme(VlBrightness b, QRgb light, QRgb dark) {
    return QColor::fromRgba(b == VlBrightness::light ? light : dark);
}
QColor focusColour(VlBrightness b) {
    return ofTheme(b, 0xFF2946D8, 0xFF4C5FD8);
}
QColor inkColour(VlBrightness b) {
    return ofTheme(b, 0xFF141922, 0xFFDCE3ED);
}
QColor tileSurface(VlBrightness b) {
    return ofTheme(b, 0xFFF7F9FB, 0xFF161D29);
}

// A notice that stays until dismissed, as a game left behind shows it over the page.
void showLastingBar(VlSnackbarHost* host) {
    host->show({.message = QStringLiteral("刚才离开的那一局 —— 这笔买入已经成交"), .durationMs = 0,
                .actionLabel = QStringLiteral("知道了"), .onAction = {}, .key = QStringLiteral("left-game-notice")});
}

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // A lasting notice over a sheet that fills the window's height finds no room beside it: the
    // sheet makes room under itself, so the bar covers nothing of it, and takes it back when the
    // notice goes.
    void aNoticeOverATallSheetCoversNoneOfIt() {
        QWidget window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        VlSheetRoute* route = VlSheetRoute::open(&window, [](VlSheetRoute*) -> QWidget* {
            auto* tall = new QWidget;
            tall->setMinimumHeight(2000);
            return new VlSheet(tall, nullptr, 1.0);
        });
        QCoreApplication::processEvents();
        const QRect before = route->contentRect();
        auto* host = VlSnackbarHost::of(&window);
        showLastingBar(host);
        QCoreApplication::processEvents();
        QVERIFY2(!host->geometry().intersects(route->contentRect()),
                 qPrintable(QStringLiteral("bar %1…%2, sheet %3…%4")
                                .arg(host->geometry().top()).arg(host->geometry().bottom())
                                .arg(route->contentRect().top()).arg(route->contentRect().bottom())));
        QVERIFY(host->geometry().bottom() < window.height());
        host->clear();
        QCoreApplication::processEvents();
        QCOMPARE(route->contentRect(), before);
        route->dismiss();
    }

    void scrollFadeFollowsWhatRemains() {
        QWidget* content = nullptr;
        VlScrollFade fade(scrollOf(100, &content));
        fade.resize(300, 200);
        fade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fade));
        auto* strip = findByKey(&fade, "vl-scroll-fade");
        QVERIFY(!fade.more());
        QVERIFY(!strip->isVisible());

        content->setMinimumHeight(600);  // content grows: fade without any scrolling
        QCoreApplication::processEvents();
        QVERIFY(fade.more());
        QVERIFY(strip->isVisible());
        QVERIFY(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(strip->height(), 24);

        QScrollBar* bar = fade.area()->verticalScrollBar();
        bar->setValue(bar->maximum() - 1);  // one pixel left counts as the end
        QVERIFY(!fade.more());
        bar->setValue(bar->maximum() - 2);
        QVERIFY(fade.more());

        fade.resize(300, 900);  // everything fits again
        QCoreApplication::processEvents();
        QVERIFY(!fade.more());
    }

    void horizontalFadeSitsAtTheRightEdge() {
        auto* area = new QScrollArea();
        area->setWidgetResizable(true);
        auto* inner = new QWidget();
        inner->setMinimumWidth(1000);
        area->setWidget(inner);
        VlScrollFade fade(area, &VlPalette::surface, Qt::Horizontal);
        fade.resize(300, 120);
        fade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fade));
        auto* strip = findByKey(&fade, "vl-scroll-fade");
        QVERIFY(fade.more());
        QCOMPARE(strip->width(), 24);
        QCOMPARE(strip->geometry().right(), area->viewport()->mapTo(&fade, QPoint(0, 0)).x() + area->viewport()->width() - 1);
    }

    // A row that scrolls sideways inside a page that scrolls: a wheel turned down over the row
    // scrolls the page and leaves the row where it is; a sideways turn, or a turn with Shift (a
    // mouse's sideways turn), moves the row along.
    void aWheelOverASidewaysRowInAPage_data() {
        QTest::addColumn<QPoint>("turn");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pageMoves");
        QTest::newRow("turned down") << QPoint(0, -120) << int(Qt::NoModifier) << true;
        QTest::newRow("turned down with Shift") << QPoint(0, -120) << int(Qt::ShiftModifier) << false;
        QTest::newRow("swiped sideways") << QPoint(-120, 0) << int(Qt::NoModifier) << false;
    }
    void aWheelOverASidewaysRowInAPage() {
        QFETCH(QPoint, turn);
        QFETCH(int, modifiers);
        QFETCH(bool, pageMoves);
        auto* rowArea = new QScrollArea();
        rowArea->setWidgetResizable(true);
        rowArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rowArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* items = new QWidget();
        items->setMinimumWidth(1000);
        rowArea->setWidget(items);
        auto* row = new VlScrollFade(rowArea, &VlPalette::bg, Qt::Horizontal);
        row->setWheelScrollsAlong(true);
        row->setFixedHeight(30);
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->addSpacing(100);
        column->addWidget(row);
        column->addSpacing(2000);
        QScrollArea* page = vlTransparentScrollArea(content);
        page->resize(300, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QScrollBar* pageBar = page->verticalScrollBar();
        QScrollBar* rowBar = rowArea->horizontalScrollBar();
        QVERIFY(pageBar->maximum() > 0 && rowBar->maximum() > 0);

        QWidget* viewport = rowArea->viewport();
        test::wheelOver(viewport, viewport->rect().center(), turn, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pageBar->value() > 0, pageMoves);
        QCOMPARE(rowBar->value() > 0, !pageMoves);
        delete page;
    }

    void optionChipTapsAlwaysCallOnTap_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("unselected") << false;
        QTest::newRow("selected") << true;
    }
    void optionChipTapsAlwaysCallOnTap() {
        QFETCH(bool, selected);
        int taps = 0;
        VlOptionChip chip(QStringLiteral("日线"), selected, [&] { ++taps; });
        chip.resize(chip.sizeHint());
        chip.show();
        QTest::mouseClick(&chip, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(chip.isSelected(), selected);  // the caller decides what a tap means
    }

    // A chip is its label at 12 px regular, 8 px each side, a 4 px inset and a 1 px border: the
    // same whether it is picked or not, and the picked label is drawn as regular as the others.
    void aSelectedOptionChipKeepsItsLabelRegular_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("letters") << QStringLiteral("MACD");
        QTest::newRow("figures") << QStringLiteral("0.25s");
    }
    void aSelectedOptionChipKeepsItsLabelRegular() {
        QFETCH(QString, label);
        QWidget window;
        window.resize(1000, 400);
        auto* plain = new VlOptionChip(label, false, [] {}, &window);
        auto* picked = new VlOptionChip(label, true, [] {}, &window);
        const int wanted = qCeil(QFontMetricsF(vlFont(12, 400)).horizontalAdvance(label) + 2 * 8 + 2 * (4 + 1));
        QCOMPARE(plain->sizeHint().width(), wanted);
        QCOMPARE(picked->sizeHint().width(), wanted);
        const VlChipStyle& st = vlStyle<VlChipStyle>();
        QCOMPARE(st.fontSelected.weight(), int(QFont::Normal));
        QCOMPARE(st.fontSelected.pixelSize(), 12);
    }

    void optionChipIsTallerOnNarrowWindows() {
        QWidget window;
        auto* chip = new VlOptionChip(QStringLiteral("周线"), false, [] {}, &window);
        window.resize(1000, 400);
        const int wide = chip->sizeHint().height();
        window.resize(760, 400);
        QVERIFY(chip->sizeHint().height() >= wide + 20);  // 12 px above and below the label
    }

    // A sheet builds its rows before it enters the window: chips measured then, for the sheet's own
    // small window, kept a narrow window's height in a wide one.
    void optionChipInASheetTakesTheWindowsHeight_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide window") << 1360;
        QTest::newRow("narrow window") << 700;
    }
    void optionChipInASheetTakesTheWindowsHeight() {
        QFETCH(int, width);
        QWidget reference;
        reference.resize(width, 600);
        auto* lone = new VlOptionChip(QStringLiteral("周线"), false, [] {}, &reference);

        QWidget window;
        window.resize(width, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        VlOptionChip* chip = nullptr;
        VlSheetRoute::open(&window, [&chip](VlSheetRoute*) -> QWidget* {
            auto* row = new QWidget;
            chip = new VlOptionChip(QStringLiteral("日线"), false, [] {});
            (new VlWrap(4, 4, row))->addWidget(chip);
            return new VlSheet(row, nullptr, 0.9);
        });
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QCOMPARE(chip->height(), lone->sizeHint().height());
    }

    void cleanup() { VlThemeController::instance().setBrightness(VlBrightness::dark); }

    // A picked reason must look picked: its fill, outline and label differ from an unpicked one.
    void aCheckedButtonLooksChecked() {
        for (VlBrightness b : kBothThemes) {
            VlThemeController::instance().setBrightness(b);
            auto* chip = new VlButton(VlButtonVariant::chip, QStringLiteral("突破"));
            chip->setCheckable(true);
            Stage stage(chip);
            const QImage off = stage.picture();
            chip->setChecked(true);
            const QImage on = stage.picture();
            QVERIFY2(differingPixels(off, on) > off.width() * off.height() / 10, qPrintable(QString::number(differingPixels(off, on))));
            // The tile surface inside an ink outline.
            QVERIFY(near(on.pixelColor(on.width() / 2, 0), inkColour(b)));
            QVERIFY(near(on.pixelColor(4, on.height() / 2), tileSurface(b)));
        }
    }

    // A selected option chip is told by its accent wash and label; its outline stays the border
    // colour, as an unselected chip's does.
    void aSelectedOptionChipKeepsTheBorderColour() {
        for (VlBrightness b : kBothThemes) {
            VlThemeController::instance().setBrightness(b);
            auto* chip = new VlOptionChip(QStringLiteral("1s"), false, [] {});
            Stage stage(chip);
            const QImage off = stage.picture();
            chip->setSelected(true);
            const QImage on = stage.picture();
            const VlPalette& palette = VlTheme::of(chip).palette();
            QVERIFY(near(on.pixelColor(on.width() / 2, 0), palette.border));
            QVERIFY(!near(on.pixelColor(on.width() / 2, 0), palette.accent));
            QVERIFY(near(off.pixelColor(off.width() / 2, 0), palette.border));
        }
    }

    // Every control that takes the keyboard focus shows it as a ring around its edge, in both themes.
    void keyboardFocusShowsARing_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("primary") << int(VlButtonVariant::primary);
        QTest::newRow("secondary") << int(VlButtonVariant::secondary);
        QTest::newRow("tertiary") << int(VlButtonVariant::tertiary);
        QTest::newRow("tonal") << int(VlButtonVariant::tonal);
        QTest::newRow("focus") << int(VlButtonVariant::focus);
        QTest::newRow("chip") << int(VlButtonVariant::chip);
        QTest::newRow("filled") << int(VlButtonVariant::filled);
        QTest::newRow("option chip") << -1;
    }
    void keyboardFocusShowsARing() {
        QFETCH(int, kind);
        for (VlBrightness b : kBothThemes) {
            VlThemeController::instance().setBrightness(b);
            QAbstractButton* control = kind < 0 ? static_cast<QAbstractButton*>(new VlOptionChip(QStringLiteral("日线"), false, [] {}))
                                                : new VlButton(static_cast<VlButtonVariant>(kind), QStringLiteral("确定"));
            Stage stage(control);
            QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
            stage.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&stage.window));
            stage.before->setFocus(Qt::OtherFocusReason);
            const QImage plain = stage.picture();
            control->setFocus(Qt::TabFocusReason);
            const QImage focused = stage.picture();
            // The focus colour; on the focus button's own fill of that colour, the ink.
            const QColor ring = kind == int(VlButtonVariant::focus) ? inkColour(b) : focusColour(b);
            const QPoint edge(focused.width() / 2, 1);
            QVERIFY2(near(focused.pixelColor(edge), ring),
                     qPrintable(focused.pixelColor(edge).name() + u' ' + ring.name()));
            QVERIFY(!near(plain.pixelColor(edge), ring));
            // A ring that stands out from what is under it.
            QVERIFY(vlContrast(ring, VlTheme::of(control).palette().surface) >= 3);
        }
    }

    // An icon button washes for the focus only when the keyboard brought it: a click leaves no
    // mark once the pointer moves on, Tab does.
    void anIconButtonShowsOnlyKeyboardFocus() {
        auto* control = new VlIconButton(QStringLiteral("arrow_back"), 20, QStringLiteral("返回"));
        Stage stage(control);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        stage.before->setFocus(Qt::OtherFocusReason);
        QTest::mouseMove(stage.before);
        const QImage plain = stage.picture();
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(control->hasFocus());
        QTest::mouseMove(stage.before);
        QCOMPARE(differingPixels(stage.picture(), plain), 0);
        stage.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(stage.before, Qt::Key_Tab);
        QVERIFY(control->hasFocus());
        QVERIFY(differingPixels(stage.picture(), plain) > 0);
    }

    // A ring shows only where the keyboard moved the focus. When a focused control hides or is
    // disabled (a button that turns busy when pressed), Qt hands the focus on as if Tab had been
    // pressed: the next control shows a ring only when the one that went had one.
    void aRingShowsOnlyWhenTheKeyboardMovedTheFocus_data() {
        QTest::addColumn<bool>("tabToFirst");  // else the first is clicked
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("ringOnSecond");
        QTest::newRow("clicked, then hidden") << false << "hide first" << false;
        QTest::newRow("tabbed to, then hidden") << true << "hide first" << true;
        QTest::newRow("clicked, then disabled") << false << "disable first" << false;
        QTest::newRow("tabbed to, then disabled") << true << "disable first" << true;
        QTest::newRow("clicked, then Tab") << false << "tab" << true;
        QTest::newRow("tabbed to, then the second clicked") << true << "click second" << false;
    }
    void aRingShowsOnlyWhenTheKeyboardMovedTheFocus() {
        QFETCH(bool, tabToFirst);
        QFETCH(QString, then);
        QFETCH(bool, ringOnSecond);
        auto* first = new VlButton(VlButtonVariant::secondary, QStringLiteral("换一局"));
        Stage stage(first);
        auto* second = new VlButton(VlButtonVariant::secondary, QStringLiteral("画线"));
        stage.window.layout()->addWidget(second);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        stage.before->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QImage plain = second->grab().toImage();

        if (tabToFirst) {
            QTest::keyClick(stage.before, Qt::Key_Tab);
        } else {
            QTest::mouseClick(first, Qt::LeftButton);
        }
        QVERIFY(first->hasFocus());
        if (then == QLatin1String("hide first")) first->hide();
        if (then == QLatin1String("disable first")) first->setEnabled(false);
        if (then == QLatin1String("tab")) QTest::keyClick(first, Qt::Key_Tab);
        if (then == QLatin1String("click second")) QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->hasFocus());
        QTest::mouseMove(stage.before);  // no hover on the second
        QCoreApplication::processEvents();
        QCOMPARE(VlInteraction::hasKeyboardFocus(second), ringOnSecond);
        QCOMPARE(differingPixels(second->grab().toImage(), plain) > 0, ringOnSecond);
    }

    // Keyboard play: Enter presses the focused button, chip or icon button (Space may belong to the
    // page).
    void enterPressesTheFocusedControl_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("button") << "button";
        QTest::newRow("option chip") << "chip";
        QTest::newRow("icon button") << "icon";
    }
    void enterPressesTheFocusedControl() {
        QFETCH(QString, kind);
        int taps = 0;
        QAbstractButton* control = nullptr;
        if (kind == u"chip") control = new VlOptionChip(QStringLiteral("1s"), false, [&] { ++taps; });
        else if (kind == u"icon") control = new VlIconButton(QStringLiteral("groups"), 20, QStringLiteral("加群"));
        else control = new VlButton(VlButtonVariant::secondary, QStringLiteral("看复盘"));
        if (kind != u"chip") QObject::connect(control, &QAbstractButton::clicked, control, [&] { ++taps; });
        Stage stage(control);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.window.activateWindow();
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
        QCOMPARE(taps, 2);
    }

    // A button whose label may take two lines narrows below its label's width and grows to hold
    // the lines, at most two, the second cut with "…"; at its label's width it stays one line high.
    void aTwoLineButtonWrapsItsLabel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("wide enough") << 600 << 1;
        QTest::newRow("two lines") << 150 << 2;
        QTest::newRow("more than two, cut") << 90 << 2;
    }
    void aTwoLineButtonWrapsItsLabel() {
        QFETCH(int, width);
        QFETCH(int, lines);
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        column->setContentsMargins(0, 0, 0, 0);
        auto* button = new VlButton(VlButtonVariant::secondary, QStringLiteral("接着打完上一局（第 24/60 根）"));
        button->setMaxLines(2);
        column->addWidget(button);
        column->addStretch(1);
        const VlButtonStyle& st = button->buttonStyle();
        QVERIFY(button->hasHeightForWidth());
        QVERIFY(button->minimumSizeHint().width() < 90);
        const qreal spacing = QFontMetricsF(st.font).lineSpacing();
        const int expected = qMax(button->sizeHint().height(), qCeil(lines * spacing + st.padding.top() + st.padding.bottom()));
        QCOMPARE(button->heightForWidth(width), expected);
        holder.resize(width, 300);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QCOMPARE(button->width(), width);
        QCOMPARE(button->height(), expected);
    }

    // In the light palette the muted and faint roles are one colour: a disabled text button must
    // still look other than an enabled one.
    void aDisabledTextButtonLooksDisabled() {
        for (VlBrightness b : kBothThemes) {
            VlThemeController::instance().setBrightness(b);
            auto* button = new VlButton(VlButtonVariant::tertiary, QStringLiteral("撤单"));
            Stage stage(button);
            const QImage enabled = stage.picture();
            button->setEnabled(false);
            const QImage disabled = stage.picture();
            QVERIFY(differingPixels(enabled, disabled) > 0);
        }
    }

    // A button's own look reaches the screen: its icon is drawn at the given size, its label in the
    // given role, inside the given padding, at the given label size.
    void aButtonsLookReachesTheScreen_data() {
        QTest::addColumn<qreal>("iconSize");
        QTest::addColumn<qreal>("fontSize");
        QTest::addColumn<QMarginsF>("padding");
        QTest::newRow("icon 18, padding 8 / 12") << 18.0 << 14.0 << QMarginsF(8, 12, 8, 12);
        QTest::newRow("icon 16, text 12, padding 8 / 0") << 16.0 << 12.0 << QMarginsF(8, 0, 8, 0);
        QTest::newRow("icon 17, text 12, padding 12 / 8") << 17.0 << 12.0 << QMarginsF(12, 8, 12, 8);
    }
    void aButtonsLookReachesTheScreen() {
        QFETCH(qreal, iconSize);
        QFETCH(qreal, fontSize);
        QFETCH(QMarginsF, padding);
        for (VlBrightness b : kBothThemes) {
            VlThemeController::instance().setBrightness(b);
            const QColor up = VlThemeController::instance().theme().palette().up;
            VlButtonLook look;
            look.iconSize = iconSize;
            look.label = &VlPalette::up;
            look.padding = padding;
            look.minHeight = 0;
            look.fontSize = fontSize;

            // The icon alone: its ink is the glyph's at that size, in the label's colour.
            auto* icon = new VlButton(VlButtonVariant::tertiary, QString());
            icon->setIconName(QStringLiteral("help_outline"));
            icon->setLook(look);
            Stage iconStage(icon);
            QCOMPARE(icon->sizeHint().width(), qCeil(iconSize + padding.left() + padding.right()));
            QImage reference(icon->size(), QImage::Format_ARGB32_Premultiplied);
            reference.fill(Qt::transparent);
            {
                QPainter painter(&reference);
                painter.setRenderHint(QPainter::Antialiasing);
                const QRectF content = QRectF(reference.rect()).marginsRemoved(padding);
                vlPaintIcon(painter, QRectF(content.center().x() - iconSize / 2, content.center().y() - iconSize / 2, iconSize, iconSize),
                            QStringLiteral("help_outline"), up);
            }
            const auto inked = [&](const QImage& image) {
                QRect box;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixelColor(x, y) == up) box |= QRect(x, y, 1, 1);
                return box;
            };
            const QRect drawn = inked(iconStage.picture());
            QVERIFY(!drawn.isEmpty());
            QCOMPARE(drawn, inked(reference));

            // With a label: the label's size and the padding set the button's size.
            auto* labelled = new VlButton(VlButtonVariant::tertiary, QStringLiteral("去登录"));
            labelled->setLook(look);
            Stage stage(labelled);
            const QFontMetricsF metrics(vlFont(fontSize, 500));
            QCOMPARE(labelled->sizeHint(), QSize(qCeil(metrics.horizontalAdvance(labelled->text()) + padding.left() + padding.right()),
                                                 qCeil(metrics.height() + padding.top() + padding.bottom())));
            QVERIFY(!inked(stage.picture()).isEmpty());
        }
    }

    // A small-radius icon button in the muted colour: its icon is muted, its wash fills the corners
    // a round wash leaves empty.
    void anIconButtonsLookReachesTheScreen() {
        for (VlBrightness b : kBothThemes) {
            VlThemeController::instance().setBrightness(b);
            const VlPalette& p = VlThemeController::instance().theme().palette();
            auto* control = new VlIconButton(QStringLiteral("expand_more"), 18, QStringLiteral("看笔记与进度"));
            control->setFixedSize(24, 24);
            control->setLook({&VlPalette::muted, p.radius});
            Stage stage(control);
            const QImage plain = stage.picture();
            QVERIFY(test::pixelsOf(plain, p.muted) > 0);
            QCOMPARE(test::pixelsOf(plain, p.text), 0);
            QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
            stage.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&stage.window));
            stage.before->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(stage.before, Qt::Key_Tab);
            QVERIFY(control->hasFocus());
            const QImage washed = stage.picture();
            // Just inside the corner, clear of a circle's edge: washed only by a rounded box.
            QVERIFY(washed.pixelColor(4, 4) != plain.pixelColor(4, 4));
        }
    }

    void snackbarsQueueAndHideOnTime() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        QCOMPARE(VlSnackbarHost::of(&window), host);  // one host per window
        host->show({.message = QStringLiteral("已保存"), .durationMs = 3000, .actionLabel = {}, .onAction = {},
                    .key = {}});
        host->show({.message = QStringLiteral("已复制"), .durationMs = 0, .actionLabel = {}, .onAction = {}, .key = {}});
        QCOMPARE(host->currentMessage(), QStringLiteral("已保存"));
        QCOMPARE(host->waiting(), 1);
        clock.advance(2999);
        QCOMPARE(host->currentMessage(), QStringLiteral("已保存"));
        clock.advance(1);
        QCOMPARE(host->currentMessage(), QStringLiteral("已复制"));
        clock.advance(60000);  // duration 0 stays until hidden
        QVERIFY(host->isShowing());
        host->hideCurrent();
        QVERIFY(!host->isShowing());
        QCOMPARE(clock.pendingCount(), 0);
    }

    // A bar that stays until dismissed has a close button; only a timed one has none. A bar can be
    // dismissed by its key, queued ones with it.
    void persistentSnackbarsCloseAndDismissByKey() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        host->show({.message = QStringLiteral("登录已过期"), .durationMs = 0, .actionLabel = QStringLiteral("去登录"), .onAction = {},
                    .key = QStringLiteral("stays")});
        QVERIFY(findByKey(host->currentBar(), "vl-snackbar-close"));
        findByKey<QAbstractButton>(host->currentBar(), "vl-snackbar-close")->click();
        QVERIFY(!host->isShowing());

        host->show({.message = QStringLiteral("已保存"), .durationMs = 4000, .actionLabel = {}, .onAction = {}, .key = QStringLiteral("timed")});
        QVERIFY(!host->currentBar()->findChild<QWidget*>(QStringLiteral("vl-snackbar-close")));
        host->show({.message = QStringLiteral("登录已过期"), .durationMs = 0, .actionLabel = {}, .onAction = {}, .key = QStringLiteral("stays")});
        host->dismiss(QStringLiteral("stays"));
        QCOMPARE(host->waiting(), 0);
        QCOMPARE(host->currentMessage(), QStringLiteral("已保存"));
        host->dismiss(QStringLiteral("timed"));
        QVERIFY(!host->isShowing());
    }

    // Given an area (the page beside the navigation), the bar stands over it, clear of the rest.
    void snackbarStandsOverItsArea() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(700, 600);
        auto* rail = new QWidget(&window);
        rail->setGeometry(0, 0, 96, 600);
        auto* page = new QWidget(&window);
        page->setGeometry(97, 0, 603, 600);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        host->setArea(page);
        host->show({.message = QStringLiteral("登录已过期，请重新扫码。可以继续当游客练，记录和画像要重新登录才看得到"), .durationMs = 0,
                    .actionLabel = QStringLiteral("去登录"), .onAction = {}, .key = {}});
        QVERIFY(host->geometry().left() >= page->geometry().left());
        QVERIFY(host->geometry().right() <= page->geometry().right());
        QVERIFY(qAbs(host->geometry().center().x() - page->geometry().center().x()) <= 1);
        page->setGeometry(150, 0, 550, 600);  // the page moves: the bar follows
        QVERIFY(qAbs(host->geometry().center().x() - page->geometry().center().x()) <= 1);
    }

    // A bar told to leave controls uncovered stands 16 px above the highest it would lie over, and
    // follows them when they are laid out anew while it shows.
    void snackbarStandsClearOfWhatItReportsOn() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(700, 600);
        auto* lower = new QPushButton(QStringLiteral("回记录"), &window);
        lower->setGeometry(40, 560, 620, 40);
        auto* upper = new QPushButton(QStringLiteral("重打 · 同一只票"), &window);
        upper->setGeometry(40, 514, 620, 40);
        window.show();
        auto* host = VlSnackbarHost::of(&window);
        host->show({.message = QStringLiteral("没开成，再试一次"),
                    .durationMs = 4000,
                    .actionLabel = {},
                    .onAction = {},
                    .key = {},
                    .clearOf = {lower, upper}});
        QCOMPARE(host->geometry().bottom() + 1, 514 - 16);
        upper->setGeometry(40, 470, 620, 40);  // laid out anew: the bar goes with it
        QCOMPARE(host->geometry().bottom() + 1, 470 - 16);
        lower->setGeometry(40, 8, 620, 592);  // no room above them: the bar keeps the foot
        QCOMPARE(host->geometry().bottom() + 1, 600 - 16);
    }

    // Over a page, with no part of its own to stand on, a bar leaves every control of the page
    // uncovered: it stands 16 px above the lowest row it would lie over, in the lowest band free of
    // them, counting only what the page's viewport shows; it moves when controls come under it
    // (the page's content arrives, the page scrolls) and goes back down when they leave.
    void snackbarOverAPageLeavesItsControlsFree() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(1360, 860);
        auto* page = new QScrollArea(&window);
        page->setGeometry(96, 0, 1264, 860);
        page->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(1240, 2000);
        const auto card = [content](const char* label, QRect at) {
            auto* button = new QPushButton(QString::fromUtf8(label), content);
            button->setGeometry(at);
            return button;
        };
        card("A 股", {24, 480, 1192, 140});
        card("期货", {24, 700, 588, 140});
        card("美股", {628, 700, 588, 140});
        card("港股", {24, 900, 1192, 140});  // below the viewport: nothing to cover there
        page->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* host = VlSnackbarHost::of(&window);
        host->setArea(page);
        showLastingBar(host);
        const auto covered = [&] {
            QStringList under;
            for (QPushButton* b : content->findChildren<QPushButton*>()) {
                const QRect seen = QRect(b->mapTo(&window, QPoint()), b->size()) & QRect(page->mapTo(&window, QPoint()), page->size());
                if (host->geometry().intersects(seen)) under << b->text();
            }
            return under.join(QLatin1Char(','));
        };
        QCOMPARE(covered(), QString());
        QCOMPARE(host->geometry().bottom() + 1, 700 - 16);

        auto* late = card("黄金", {24, 630, 1192, 60});  // the page's content arrives under the bar
        late->show();
        QCoreApplication::processEvents();
        QCOMPARE(covered(), QString());
        QCOMPARE(host->geometry().bottom() + 1, 480 - 16);

        delete late;
        page->verticalScrollBar()->setValue(400);  // the page scrolls: its foot is free again
        QCoreApplication::processEvents();
        QCOMPARE(covered(), QString());
        QCOMPARE(host->geometry().bottom() + 1, 860 - 16);
        page->verticalScrollBar()->setValue(200);  // a card comes under the bar
        QCoreApplication::processEvents();
        QCOMPARE(covered(), QString());
        QVERIFY(host->geometry().bottom() + 1 <= 900 - 200 - 16);
    }

    // The figure a page is about is kept clear of as its text is: a lasting bar stands 16 px above a
    // trend line near the page's foot, not over it.
    void snackbarOverAPageLeavesItsChartFree() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(1360, 860);
        auto* page = new QWidget(&window);
        page->setGeometry(96, 0, 1264, 860);
        MiniLineData line{{MiniSeries{{1, 0, -1, 0}, MiniInk{&VlPalette::accent}, 2}}, 0, MiniInk{&VlPalette::faint}};
        auto* chart = new MiniLineChart(line, 140, page);
        chart->setGeometry(24, 700, 1192, 140);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* host = VlSnackbarHost::of(&window);
        host->setArea(page);
        showLastingBar(host);
        QCoreApplication::processEvents();
        QVERIFY(!host->geometry().intersects(QRect(chart->mapTo(&window, QPoint()), chart->size())));
        QCOMPARE(host->geometry().bottom() + 1, 700 - 16);
    }

    // A page tiled with controls has no band free of them: the bar stands at the page's foot and the
    // page's scrolled part ends 16 px above it, so no control lies under the bar and the last ones
    // are reached by scrolling; once the bar goes, the page takes its whole height again.
    void snackbarOverAPageTiledWithControlsCutsThePageShort() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(1360, 860);
        auto* pages = new QWidget(&window);  // the pages beside the navigation, laid out
        pages->setGeometry(96, 0, 1264, 860);
        auto* page = new QScrollArea;
        (new QVBoxLayout(pages))->setContentsMargins(0, 0, 0, 0);
        pages->layout()->addWidget(page);
        page->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(1240, 1600);
        for (int top = 24; top + 140 <= 1600; top += 152)
            for (int left : {24, 628}) (new QPushButton(QStringLiteral("卡片"), content))->setGeometry(left, top, 588, 140);
        page->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* host = VlSnackbarHost::of(&window);
        host->setArea(page);
        showLastingBar(host);
        QCoreApplication::processEvents();
        const auto covered = [&] {
            int under = 0;
            for (QPushButton* b : content->findChildren<QPushButton*>()) {
                QRect seen(b->mapTo(&window, QPoint()), b->size());
                seen &= QRect(page->viewport()->mapTo(&window, QPoint()), page->viewport()->size());
                if (!seen.isEmpty() && host->geometry().intersects(seen)) ++under;
            }
            return under;
        };
        QCOMPARE(covered(), 0);
        QCOMPARE(host->geometry().bottom() + 1, 860 - 16);
        const int viewportBottom = page->viewport()->mapTo(&window, QPoint(0, page->viewport()->height())).y();
        QCOMPARE(viewportBottom, host->geometry().top() - 16);

        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());  // the last row comes into view
        QCoreApplication::processEvents();
        QCOMPARE(covered(), 0);
        QPushButton* last = content->findChildren<QPushButton*>().constLast();
        QVERIFY(last->mapTo(&window, QPoint(0, last->height())).y() <= viewportBottom);

        host->dismiss(QStringLiteral("left-game-notice"));
        QCoreApplication::processEvents();
        QCOMPARE(page->viewport()->height(), 860);
    }

    void snackbarActionRunsAndHides() {
        vl::test::ScopedFakeScheduler clock;
        QWidget window;
        window.resize(800, 600);
        window.show();
        int undone = 0;
        auto* host = VlSnackbarHost::of(&window);
        host->show({.message = QStringLiteral("已删除"), .durationMs = 4000, .actionLabel = QStringLiteral("撤销"),
                    .onAction = [&] { ++undone; }, .key = QStringLiteral("history-deleted")});
        QVERIFY(findByKey(&window, "history-deleted")->isVisible());
        // The action reads as the bar's words: 14 px at weight 600 in the accent, as tall as they are.
        const VlButtonStyle look = findByKey<VlButton>(&window, "vl-snackbar-action")->buttonStyle();
        QCOMPARE(look.font.pixelSize(), 14);
        QCOMPARE(look.font.weight(), QFont::DemiBold);
        QCOMPARE(look.text, VlTheme::of(&window).palette().accent);
        QCOMPARE(look.minHeight, QFontMetricsF(look.font).height());
        findByKey<QPushButton>(&window, "vl-snackbar-action")->click();
        QCOMPARE(undone, 1);
        QVERIFY(!host->isShowing());
        QCOMPARE(clock.pendingCount(), 0);
    }

    void pullPastTheTopRefreshes_data() {
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<int>("notches");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("three notches at the top") << true << 3 << true;
        QTest::newRow("one notch is not enough") << true << 1 << false;
        QTest::newRow("not at the top: plain scrolling") << false << 3 << false;
    }
    void pullPastTheTopRefreshes() {
        QFETCH(bool, atTop);
        QFETCH(int, notches);
        QFETCH(bool, refreshes);
        vl::test::ScopedFakeScheduler clock;
        int started = 0;
        bool release = false;
        VlPullToRefresh pull(scrollOf(2000), [&] { return refreshUntil(started, release); });
        pull.resize(400, 300);
        pull.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pull));
        if (!atTop) pull.area()->verticalScrollBar()->setValue(50);
        for (int i = 0; i < notches; ++i) wheel(pull.area()->viewport(), 120);
        clock.advance(VlPullToRefresh::kWheelIdleMs);
        QCOMPARE(started, refreshes ? 1 : 0);
        QCOMPARE(pull.isRefreshing(), refreshes);
        if (!refreshes) return;
        QVERIFY(findByKey(&pull, "vl-refresh-indicator")->isVisible());
        for (int i = 0; i < 3; ++i) wheel(pull.area()->viewport(), 120);  // no second refresh meanwhile
        clock.advance(1000);
        QCOMPARE(started, 1);
        release = true;
        clock.advance(100);
        QVERIFY(!pull.isRefreshing());
        QVERIFY(!findByKey(&pull, "vl-refresh-indicator")->isVisible());
    }

    void iconNamesDrawOneGlyphFromTheEmbeddedFont() {
        QVERIFY(!vlLoadIconFont().isEmpty());
        const QFontMetricsF metrics(vlIconFont(24));
        for (const QString& name : {QStringLiteral("home"), QStringLiteral("candlestick_chart"), QStringLiteral("help_outline")})
            QCOMPARE(metrics.horizontalAdvance(name), 24.0);
        for (char32_t tab : {0xF107u, 0xE318u, 0xF33Cu, 0xE559u, 0xF05C5u, 0xF04CAu, 0xF1C2u, 0xE3DDu, 0xF102u,
                             0xE314u, 0xF132u, 0xE347u, 0xEFF2u, 0xE201u})
            QCOMPARE(metrics.horizontalAdvance(vlIconGlyph(tab)), 24.0);
    }

    // The outlined form of a filled icon is its edge traced inside it, 2 px at 24: nothing inked
    // outside the filled glyph, nothing deep inside it, where the filled one is solid.
    void outlinedIconsTraceTheFilledGlyphsEdge_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hollow");  // false: no part of the glyph is wider than two outline lines
        for (const char* name : {"school", "leaderboard", "shield", "local_fire_department", "emoji_events"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        QTest::newRow("military_tech") << QStringLiteral("military_tech") << false;
    }
    void outlinedIconsTraceTheFilledGlyphsEdge() {
        QFETCH(QString, name);
        QFETCH(bool, hollow);
        constexpr int size = 96;
        const auto draw = [](const QString& icon) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            vlPaintIcon(painter, QRectF(0, 0, size, size), icon, Qt::black);
            return image;
        };
        const QImage filled = draw(name);
        const QImage outlined = draw(vlOutlined(name));
        // Every pixel within `reach` of (x, y) inked at least `alpha`.
        const auto all = [&filled](int x, int y, int reach, int alpha) {
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    if (!filled.rect().contains(p) || qAlpha(filled.pixel(p)) < alpha) return false;
                }
            return true;
        };
        const auto nearGlyph = [&filled](int x, int y) {  // within a pixel of rounding
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (filled.rect().contains(x + dx, y + dy) && qAlpha(filled.pixel(x + dx, y + dy)) > 0) return true;
            return false;
        };
        const int deepReach = size * 2 / 24 + 1;
        int inked = 0, deep = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool isDeep = all(x, y, deepReach, 128);
                if (qAlpha(outlined.pixel(x, y)) < 128) {
                    deep += isDeep;
                    continue;
                }
                ++inked;
                QVERIFY2(nearGlyph(x, y), qPrintable(QStringLiteral("ink at %1,%2 off the glyph").arg(x).arg(y)));
                QVERIFY2(!isDeep, qPrintable(QStringLiteral("ink at %1,%2 deep inside the glyph").arg(x).arg(y)));
            }
        QVERIFY(inked > 0);
        if (hollow) QVERIFY2(deep > 0, "the filled glyph is solid somewhere the outline leaves empty");
    }

    // The icon face is installed on the system as well (as WOFF2): the embedded one is what is drawn,
    // even when it is added before anything has listed the system's fonts, as at start-up.
    void embeddedFontIsDrawnOverAnInstalledFaceOfTheSameName() {
        const QString path = QStringLiteral(":/vl/fonts/MaterialIcons-Regular.ttf");
        QVERIFY(!vlLoadIconFont().isEmpty());  // the resource is in
        QFontDatabase::removeAllApplicationFonts();  // the font list is read again at next use
        const int id = vlAddEmbeddedFont(path);
        QVERIFY(id >= 0);
        QFont drawn(QFontDatabase::applicationFontFamilies(id).value(0));
        drawn.setPixelSize(24);
        const QResource resource(path);
        const QRawFont embedded(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()), 24);
        QVERIFY(embedded.isValid());
        QCOMPARE(QRawFont::fromFont(drawn).fontTable("head"), embedded.fontTable("head"));
    }
};

QTEST_MAIN(ControlsTest)
#include "test_controls.moc"
