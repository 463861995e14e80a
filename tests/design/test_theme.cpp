// Theme accessor and switching, trend colours, readable colour picks and the button style rules.

#include "design/controls/vl_button.h"
#include "design/theme/chart_style.h"
#include "design/theme/vl_feedback_styles.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_page_styles.h"
#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_theme_builder.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace vl;

namespace {

// A style of the kind a feature declares: counts its builds to show the cache at work.
struct CountedStyle {
    // The text colour differs between the two palettes, so it tells which brightness a cached
    // instance was built for.
    QColor ink;
    // The size follows the text scale, so this field tells which scale the instance was built for:
    // 10 px at scale 1, 20 px at scale 2.
    QFont font;
    // The count runs for the whole process and is not reset between tests, so a test takes the
    // difference from its own starting value.
    static inline int builds = 0;
    static CountedStyle build(const VlStyleContext& c) {
        // Counting here, and not in the code that asks for the style, separates a cache hit from a
        // real build: a hit leaves the number as it was.
        ++builds;
        return {c.palette.text, c.font(10)};
    }
};

// A style that also depends on a number of its own.
struct ScaledStyle {
    qreal width = 0;
    // The context is ignored, so the width depends on the extra argument alone: 1 gives 10 and
    // 1.22 gives 12.2. A difference between two instances therefore comes from that argument and
    // not from the theme.
    static ScaledStyle build(const VlStyleContext&, qreal scale) { return {10 * scale}; }
};

// The named helper of a button variant, in the look of `enabled`; a primary one in the `up` role.
VlButtonStyle namedHelper(VlButtonVariant variant, bool enabled, const VlPalette& p) {
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a variant is added.
    switch (variant) {
    // This helper needs a colour from the caller. Passing the text ink gives the same fill the
    // button is expected to have by default, so one table row can describe both.
    case VlButtonVariant::primary: return vlPrimaryButton(nullptr, p.text, enabled);
    case VlButtonVariant::secondary: return vlSecondaryButton(nullptr, enabled);
    case VlButtonVariant::tertiary: return vlTertiaryButton(nullptr, enabled);
    // This helper and the next two take no `enabled` argument. Their result has to be asked with
    // the control state wanted, which buttonStyles does through helperState.
    case VlButtonVariant::tonal: return vlTonalButton(nullptr);
    case VlButtonVariant::focus: return vlFocusButton(nullptr);
    case VlButtonVariant::chip: return vlChipButton(nullptr);
    case VlButtonVariant::filled: return vlStyle<VlButtonStyles>().filled;  // no helper: the toolkit's own look
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

// Stands in for a control that keeps a style as a member and reads it through `st` whenever it
// needs it, without listening for theme changes itself.
class StyledWidget : public QWidget {
public:
    // Handing over `this` here is possible because the QWidget base is complete before the members
    // are initialised.
    VlStyleRef<CountedStyle> st{this};
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in `_data`
// fills the table for the slot it is named after. The tests share the one VlThemeController of the
// process. Only the brightness is reset between them, so a test that changes the text scale has to
// set it back to 1 itself.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and before each row of a table, so a test may leave the light theme
    // behind and the next one still starts dark.
    void init() { VlThemeController::instance().setBrightness(VlBrightness::dark); }

    void defaultsToTheDarkPalette() {
        QWidget widget;
        QCOMPARE(VlTheme::of(&widget).palette().name, QStringLiteral("终端"));
        // A null widget gets the current theme too. The value 4 is the dark small radius; the
        // light one would be 6.
        QCOMPARE(VlTheme::of(nullptr).brSm(), 4.0);
    }

    void switchingBrightnessSwapsThePaletteAndRepaintsOnce() {
        QWidget widget;
        widget.show();
        // The spy has to exist before the first switch, since it records only signals sent after
        // it was connected.
        QSignalSpy changed(&VlThemeController::instance(), &VlThemeController::themeChanged);
        VlThemeController::instance().setBrightness(VlBrightness::light);
        VlThemeController::instance().setBrightness(VlBrightness::light);  // already current
        // Two calls but one signal: setting the brightness that is already current must not
        // announce a change, or each redundant call would restyle the widgets again.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(VlTheme::of(&widget).palette().name, QStringLiteral("复盘"));
        // The accessor above answers at once, while the widget's own QPalette is checked only
        // after pending events have been handled.
        QCoreApplication::processEvents();
        QCOMPARE(widget.palette().color(QPalette::Window), VlPalette::light().bg);
    }

    // Walks through three combinations: dark at scale 1, light at scale 1 and light at scale 2.
    // The style is asked for five times in all, so without the cache the counter would rise by
    // five.
    void stylesAreBuiltOncePerBrightnessAndTextScale() {
        const int before = CountedStyle::builds;
        const CountedStyle* dark = &vlStyle<CountedStyle>();
        // Comparing addresses shows that the same object is served again, which equal field values
        // would not prove.
        QCOMPARE(&vlStyle<CountedStyle>(), dark);
        VlThemeController::instance().setBrightness(VlBrightness::light);
        const CountedStyle* light = &vlStyle<CountedStyle>();
        // Both objects must be alive together for this to mean anything; `dark` is read again
        // further down, after the theme has come back.
        QVERIFY(light != dark);
        QCOMPARE(light->ink, VlPalette::light().text);
        VlThemeController::instance().setTextScale(2);
        // The font is asked for at 10 px, so text scale 2 makes it 20.
        QCOMPARE(vlStyle<CountedStyle>().font.pixelSize(), 20);
        // init does not touch the text scale, so without this line the tests that follow would
        // measure doubled fonts.
        VlThemeController::instance().setTextScale(1);
        VlThemeController::instance().setBrightness(VlBrightness::dark);
        QCOMPARE(&vlStyle<CountedStyle>(), dark);
        QCOMPARE(dark->ink, VlPalette::dark().text);  // an earlier style stays valid
        // An upper bound and not an exact count, because a combination that is already cached when
        // the test starts is not built again.
        QVERIFY(CountedStyle::builds - before <= 3);
    }

    void aStyleWithAVariantIsCachedPerValue() {
        const ScaledStyle* unscaled = &vlStyle<ScaledStyle>(1);
        QCOMPARE(&vlStyle<ScaledStyle>(1), unscaled);
        // 10 × 1.22. QCOMPARE compares doubles with a relative tolerance, so the rounding of the
        // product does not matter.
        QCOMPARE(vlStyle<ScaledStyle>(1.22).width, 12.2);
        // Read through the old pointer after a second value was built: the new entry stands beside
        // the first and does not overwrite it.
        QCOMPARE(unscaled->width, 10.0);
    }

    void theChartStyleIsServedPerThemeAndChartScale() {
        // init has just set the dark theme, so this first request builds or finds the dark
        // variant.
        const ChartStyle& dark = vlStyle<ChartStyle>(1.1);
        QCOMPARE(&vlStyle<ChartStyle>(1.1), &dark);
        QCOMPARE(dark.scale, 1.1);
        QCOMPARE(dark.ohlc.rise.fill, VlPalette::dark().up);
        VlThemeController::instance().setBrightness(VlBrightness::light);
        // The style is asked for again here, because the reference taken above stays with the dark
        // theme and does not turn into the light one.
        QCOMPARE(vlStyle<ChartStyle>(1.1).ohlc.rise.fill, VlPalette::light().up);
    }

    // The widget is never shown and no events are processed between the steps, so the new values
    // must come from reading `st` itself and not from a repaint. The sizes follow from the 10 px
    // font: 15 at scale 1.5 and 10 again at scale 1.
    void aWidgetRereadsItsStyleWhenTheThemeOrTextScaleChanges() {
        StyledWidget widget;
        QCOMPARE(widget.st->ink, VlPalette::dark().text);
        VlThemeController::instance().setBrightness(VlBrightness::light);
        QCOMPARE(widget.st->ink, VlPalette::light().text);
        VlThemeController::instance().setTextScale(1.5);
        QCOMPARE(widget.st->font.pixelSize(), 15);
        // Checks the way back and also restores the scale for the tests after this one.
        VlThemeController::instance().setTextScale(1);
        QCOMPARE(widget.st->font.pixelSize(), 10);
    }

    void radii_data() {
        QTest::addColumn<bool>("light");
        QTest::addColumn<qreal>("sm");
        QTest::addColumn<qreal>("md");
        QTest::addColumn<qreal>("sheet");
        QTest::newRow("light") << true << 6.0 << 12.0 << 18.0;
        QTest::newRow("dark") << false << 4.0 << 8.0 << 12.0;
    }
    void radii() {
        QFETCH(bool, light);
        // The two themes are read directly, so the brightness held by the controller plays no part
        // here.
        const VlTheme& t = light ? VlTheme::light() : VlTheme::dark();
        QFETCH(qreal, sm);
        QFETCH(qreal, md);
        QFETCH(qreal, sheet);
        QCOMPARE(t.brSm(), sm);
        QCOMPARE(t.brMd(), md);
        QCOMPARE(t.brSheet(), sheet);
        // The pill radius is the same in both themes, so it has no column in the table.
        QCOMPARE(t.brPill(), 999.0);
    }

    void trend_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("role");
        QTest::newRow("positive") << 1.5 << "up";
        // The limit is exactly zero, with no tolerance around it: even the smallest double above
        // zero counts as a rise.
        QTest::newRow("smallest positive") << std::numeric_limits<double>::denorm_min() << "up";
        QTest::newRow("negative") << -0.01 << "down";
        QTest::newRow("zero") << 0.0 << "muted";
        // Negative zero compares equal to zero, so its sign bit must not turn it into a fall.
        QTest::newRow("negative zero") << -0.0 << "muted";
        // Each ordered comparison with NaN is false, so a missing figure is neither above nor
        // below zero and ends up muted.
        QTest::newRow("nan") << std::nan("") << "muted";
    }
    void trend() {
        QFETCH(double, x);
        QFETCH(QString, role);
        // Each row is checked in both themes, with the expected role looked up in the palette of
        // the theme under test.
        for (const VlTheme* t : {&VlTheme::light(), &VlTheme::dark()}) {
            const VlPalette& p = t->palette();
            const QColor expected = role == "up" ? p.up : role == "down" ? p.down : p.muted;
            QCOMPARE(t->trend(x), expected);
        }
    }

    // The blend picks one theme whole and mixes nothing: 0.49 still gives the first, 0.5 already
    // the second. Comparing addresses works because blend returns a reference to one of the themes
    // it was given. With no second theme the first is returned, even at 0.9.
    void blendSwapsWholePaletteAtHalfWay() {
        const VlTheme& light = VlTheme::light();
        const VlTheme& dark = VlTheme::dark();
        QCOMPARE(&VlTheme::blend(light, &dark, 0.49), &light);
        QCOMPARE(&VlTheme::blend(light, &dark, 0.5), &dark);
        QCOMPARE(&VlTheme::blend(light, nullptr, 0.9), &light);
    }

    void readableColor_data() {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected");
        const VlPalette& l = VlPalette::light();
        const VlPalette& d = VlPalette::dark();
        QTest::newRow("light text on bg stays") << l.text << l.bg << l.text;
        QTest::newRow("dark text on bg stays") << d.text << d.bg << d.text;
        // Luminance just under 0.5 blends towards white; no blend reaches 4.5, so white itself.
        QTest::newRow("same as a light-grey background") << QColor(0xBB, 0xBB, 0xBB) << QColor(0xBB, 0xBB, 0xBB)
                                                        << QColor(Qt::white);
        // Above 0.5 towards black, and the first blend that reaches 4.5 wins.
        QTest::newRow("same as a pale background") << QColor(0xEE, 0xEE, 0xEE) << QColor(0xEE, 0xEE, 0xEE)
                                                  << QColor(0x5F, 0x5F, 0x5F);
        // The luminance is about 0.30, so the blend goes towards white. White itself reaches only
        // about 1.05 / 0.35 = 3, below 4.5, so the search ends at the pure target.
        QTest::newRow("mid grey: neither reaches, pure target") << QColor(0x95, 0x95, 0x95)
                                                                << QColor(0x95, 0x95, 0x95) << QColor(Qt::white);
        QTest::newRow("pale gold on dark tile stays") << QColor(0xF2, 0xC9, 0x4C) << d.surface2
                                                     << QColor(0xF2, 0xC9, 0x4C);
    }
    void readableColor() {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        const QColor picked = vlReadableColor(foreground, background);
        // Compared as 8-bit values, because QColor's own comparison also looks at the colour spec
        // and at 16-bit components, where a blended colour may differ from the literal.
        QCOMPARE(picked.rgba(), expected.rgba());
        // White and black are the last resort and may miss the ratio: white on 0xBB gives about
        // 1.05 / 0.547 = 1.9. Other results, kept or blended, must reach it, as 0x5F on 0xEE does
        // with about 0.905 / 0.164 = 5.5.
        if (picked != QColor(Qt::white) && picked != QColor(Qt::black)) QVERIFY(vlContrast(picked, background) >= 4.5);
    }

    void luminanceAndContrast() {
        QCOMPARE(vlLuminance(Qt::white), 1.0);
        QCOMPARE(vlLuminance(Qt::black), 0.0);
        // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The next line swaps the
        // arguments, since the lighter colour goes on top whichever way round they come.
        QCOMPARE(vlContrast(Qt::black, Qt::white), 21.0);
        QCOMPARE(vlContrast(Qt::white, Qt::black), 21.0);
        QCOMPARE(vlLuminance(QColor(0x80, 0x80, 0x80, 0)), vlLuminance(QColor(0x80, 0x80, 0x80)));  // alpha ignored
    }

    // The rows with two flags set fix the precedence: focus wins over hover, and hover wins over
    // press. An expected name gives the colour role and its opacity in percent, so "text8" is the
    // text ink at 8 %.
    void focusWashOrder_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("focused and hovered") << true << true << false << "focus22";
        QTest::newRow("hovered and pressed") << false << true << true << "text8";
        QTest::newRow("pressed") << false << false << true << "text10";
        QTest::newRow("none") << false << false << false << "none";
    }
    void focusWashOrder() {
        QFETCH(bool, focused);
        QFETCH(bool, hovered);
        QFETCH(bool, pressed);
        QFETCH(QString, expected);
        const VlPalette& p = VlPalette::light();
        VlControlState s;
        s.focused = focused;
        s.hovered = hovered;
        s.pressed = pressed;
        const QColor overlay = vlFocusWash(p.focus, p.text, s);
        const QColor want = expected == "focus22" ? vlAlpha(p.focus, 0.22)
                            : expected == "text8"  ? vlAlpha(p.text, 0.08)
                            : expected == "text10" ? vlAlpha(p.text, 0.10)
                                                   : QColor(Qt::transparent);
        QCOMPARE(overlay.rgba(), want.rgba());
    }

    // Colours are given as role names and not as values, because each row runs in both themes and
    // the names are resolved against the palette in force.
    void buttonStyles_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("side");
        QTest::newRow("primary enabled: the ink by default") << int(VlButtonVariant::primary) << true << "text" << "onTrend" << "none";
        // "Ignores colour" means that a disabled primary button loses its fill and gets a muted
        // label and an outline, the same look as a disabled secondary one.
        QTest::newRow("primary disabled ignores colour")
            << int(VlButtonVariant::primary) << false << "none" << "muted" << "border";
        QTest::newRow("secondary disabled") << int(VlButtonVariant::secondary) << false << "none" << "muted" << "border";
        QTest::newRow("tertiary disabled fades") << int(VlButtonVariant::tertiary) << false << "none" << "faint45"
                                                 << "none";
        QTest::newRow("tonal enabled") << int(VlButtonVariant::tonal) << true << "text10" << "text" << "border";
        QTest::newRow("tonal disabled") << int(VlButtonVariant::tonal) << false << "none" << "muted" << "border";
        QTest::newRow("focus enabled") << int(VlButtonVariant::focus) << true << "focus" << "white" << "none";
        QTest::newRow("focus disabled") << int(VlButtonVariant::focus) << false << "none" << "muted" << "border";
        QTest::newRow("chip") << int(VlButtonVariant::chip) << true << "none" << "text" << "border";
        QTest::newRow("filled enabled: the ink by default") << int(VlButtonVariant::filled) << true << "text" << "onTrend" << "none";
        QTest::newRow("filled disabled") << int(VlButtonVariant::filled) << false << "none" << "muted" << "border";
    }
    void buttonStyles() {
        QFETCH(int, variant);
        QFETCH(bool, enabled);
        QFETCH(QString, background);
        QFETCH(QString, foreground);
        QFETCH(QString, side);
        for (VlBrightness b : {VlBrightness::light, VlBrightness::dark}) {
            // Must come before the button is made and the styles are fetched, so that both belong
            // to the palette in `p`.
            VlThemeController::instance().setBrightness(b);
            const VlPalette& p = VlPalette::of(b);
            auto color = [&](const QString& name) -> QColor {
                if (name == "none") return Qt::transparent;
                if (name == "white") return Qt::white;
                if (name == "text10") return vlAlpha(p.text, 0.10);
                if (name == "faint45") return vlAlpha(p.faint, 0.45);
                // The map holds pointers to members and not colours, so a single static map serves
                // both palettes; `p` supplies the actual value.
                static const QMap<QString, QColor VlPalette::*> roles = {
                    {"up", &VlPalette::up},       {"onTrend", &VlPalette::onTrend}, {"muted", &VlPalette::muted},
                    {"border", &VlPalette::border}, {"faint", &VlPalette::faint}, {"text", &VlPalette::text},
                    {"focus", &VlPalette::focus}};
                // A role name used in the table has to be a key of the map or one of the names
                // handled above. An unknown one would yield a null member pointer, which must not
                // be dereferenced.
                return p.*roles.value(name);
            };
            VlButton button(static_cast<VlButtonVariant>(variant), QStringLiteral("买入"));
            button.setEnabled(enabled);
            const VlButtonStyle& st = button.buttonStyle();
            const VlControlState state = button.controlState();
            // An enabled button is asked for its own fill, which includes the default ink. A
            // disabled one is judged by the background its style gives for that state.
            const QColor fill = state.enabled ? button.fill() : st.background(state);
            const QColor edge = st.side(state);
            QCOMPARE(fill.rgba(), color(background).rgba());
            QCOMPARE(st.foreground(state).rgba(), color(foreground).rgba());
            // An edge with alpha 0 is invisible whatever its red, green and blue are, so it is
            // folded to Qt::transparent before comparing.
            QCOMPARE(edge.alpha() == 0 ? QColor(Qt::transparent).rgba() : edge.rgba(), color(side).rgba());
            QCOMPARE(st.radius, p.radius);

            // The named helper gives the same look; the ones without `enabled` carry both states.
            const VlButtonStyle named = namedHelper(static_cast<VlButtonVariant>(variant), enabled, p);
            VlControlState helperState;
            const auto v = static_cast<VlButtonVariant>(variant);
            const bool takesEnabled = v == VlButtonVariant::primary || v == VlButtonVariant::secondary || v == VlButtonVariant::tertiary;
            // The three helpers that took `enabled` already return the look for it, so they are
            // asked in the enabled state. The others are asked in the real state. For a disabled
            // row, tertiary is thus queried with true and tonal with false.
            helperState.enabled = takesEnabled || enabled;
            const QColor namedEdge = named.side(helperState);
            QCOMPARE(named.background(helperState).rgba(), color(background).rgba());
            QCOMPARE(named.foreground(helperState).rgba(), color(foreground).rgba());
            QCOMPARE(namedEdge.alpha() == 0 ? QColor(Qt::transparent).rgba() : namedEdge.rgba(), color(side).rgba());
            QCOMPARE(named.font, st.font);
            QCOMPARE(named.padding, st.padding);
        }
    }

    void focusButtonTakesTheFilledThemePadding() {
        const VlButtonStyle& r = vlStyle<VlButtonStyles>().focus;
        QCOMPARE(r.padding, QMarginsF(16, 8, 16, 8));
        // Taller than the filled button, whose minimum is 40, although the padding is the same.
        QCOMPARE(r.minHeight, 44.0);
        QCOMPARE(r.font, vlFont(15, 600));
    }

    // The toolkit's filled button: label 15 px bold, 16 × 8 padding, at least 40 high, and the
    // focus wash (focus 22 %, hover ink 8 %, press ink 10 %) over its fill.
    void filledButtonTakesTheToolkitsFilledLook() {
        for (VlBrightness b : {VlBrightness::light, VlBrightness::dark}) {
            VlThemeController::instance().setBrightness(b);
            const VlPalette& p = VlPalette::of(b);
            const VlButtonStyle& f = vlStyle<VlButtonStyles>().filled;
            QCOMPARE(f.font, vlFont(15, 700));
            QCOMPARE(f.padding, QMarginsF(16, 8, 16, 8));
            QCOMPARE(f.minHeight, 40.0);
            QCOMPARE(f.radius, p.radius);
            VlControlState focused, hovered, pressed;
            // Sets one flag in each of the three states, so each wash is measured without another
            // flag taking precedence.
            focused.focused = hovered.hovered = pressed.pressed = true;
            QCOMPARE(f.wash.of(focused).rgba(), vlAlpha(p.focus, 0.22).rgba());
            QCOMPARE(f.wash.of(hovered).rgba(), vlAlpha(p.text, 0.08).rgba());
            QCOMPARE(f.wash.of(pressed).rgba(), vlAlpha(p.text, 0.10).rgba());
        }
    }

    void tapTargetFollowsTheWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("minHeight");
        QTest::newRow("narrow 760") << 760 << 48;  // 44 visual, padded to 48
        QTest::newRow("not narrow 761") << 761 << 40;
    }
    // The limit of 760 belongs to the narrow side. There the button looks 44 high but asks for a
    // box of 48; one pixel wider it asks for 40, and both target figures are 0 because nothing is
    // padded. The window is only resized, never shown.
    void tapTargetFollowsTheWindowWidth() {
        QFETCH(int, width);
        QFETCH(int, minHeight);
        QWidget window;
        window.resize(width, 600);
        // The parent deletes the button and also gives it the window whose width decides the tap
        // target.
        auto* button = new VlButton(VlButtonVariant::secondary, QStringLiteral("确定"), &window);
        button->setTapTarget(true);
        QCOMPARE(button->sizeHint().height(), minHeight);
        const VlTapTarget target = vlTapTarget(button);
        QCOMPARE(target.padded, width <= 760);
        QCOMPARE(target.boxHeight, target.padded ? 48.0 : 0.0);
        QCOMPARE(target.minHeight, target.padded ? 44.0 : 0.0);
    }

    // Figures of the number face keep their width as the value changes.
    void figuresKeepTheirWidth_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("vlNum 14") << vlNum(nullptr, 14).font;
        QTest::newRow("vlNum 27") << vlNum(nullptr, 27).font;
        QTest::newRow("chart canvas 10") << vlCanvasText(10, Qt::black).font;
        QTest::newRow("chart canvas 9 bold") << vlCanvasText(9, Qt::black, 700).font;
        QTest::newRow("display small") << vlTextStyle(VlPalette::dark(), VlTextRole::displaySmall).font;
        QTest::newRow("error code line") << vlStyle<VlAsyncViewStyle>().codeFont;
    }
    void figuresKeepTheirWidth() {
        QFETCH(QFont, font);
        const QFontMetricsF metrics(font);
        // Both strings have the same length and the same point, so a difference in width can come
        // only from the digits. The 1 is the narrowest figure in many proportional faces.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("8888.88")), metrics.horizontalAdvance(QStringLiteral("1111.11")));
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("+0.00%")), metrics.horizontalAdvance(QStringLiteral("+7.45%")));
    }

    // Every role that shows figures takes them from the number face, whose digits are all one
    // width, whatever face the system would pick for the rest of the text.
    void numberRolesDrawFiguresFromTheNumberFace_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("vlNum") << vlNum(nullptr, 14).font;
        QTest::newRow("display small") << vlTextStyle(VlPalette::dark(), VlTextRole::displaySmall).font;
        QTest::newRow("error code line") << vlStyle<VlAsyncViewStyle>().codeFont;
    }
    void numberRolesDrawFiguresFromTheNumberFace() {
        QFETCH(QFont, font);
        // Needed before the next check: if the face failed to load, an empty name could equal the
        // empty string that value(0) gives for a font without families.
        QVERIFY(!vlLoadNumberFont().isEmpty());
        QCOMPARE(font.families().value(0), vlLoadNumberFont());
    }

    // A menu's hovered row and selected text are selections: they take the accent with its
    // foreground, never the keyboard's focus blue.
    void selectionsTakeTheAccent_data() {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("highlightedText");
        // The colours are written out and not read from the palette, so a change of the accent
        // there has to be repeated here on purpose.
        QTest::newRow("light") << int(VlBrightness::light) << QColor(0xFF8C6112u) << QColor(Qt::white);
        QTest::newRow("dark") << int(VlBrightness::dark) << QColor(0xFFD9A441u) << QColor(0xFF2A1C02u);
    }
    void selectionsTakeTheAccent() {
        QFETCH(int, brightness);
        QFETCH(QColor, highlight);
        QFETCH(QColor, highlightedText);
        const QPalette palette = VlThemeBuilder::qtPalette(VlPalette::of(static_cast<VlBrightness>(brightness)));
        // Qt picks the group from the state of the widget and its window, so a group left out
        // would show another highlight as soon as the window loses focus.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(palette.color(group, QPalette::Highlight), highlight);
            QCOMPARE(palette.color(group, QPalette::HighlightedText), highlightedText);
        }
    }

    void segmentAndNavigationRules() {
        VlThemeController::instance().setBrightness(VlBrightness::light);
        const VlSegmentStyle& segment = vlStyle<VlSegmentStyle>();
        const VlNavStyle& nav = vlStyle<VlNavStyle>();
        const VlPalette& p = VlPalette::light();
        VlControlState selectedDisabled;
        selectedDisabled.selected = true;
        selectedDisabled.enabled = false;
        // Selected and disabled at once: the label follows the disabled state and turns muted,
        // while the background keeps the selected tint of 12 % accent.
        QCOMPARE(segment.foreground(selectedDisabled), p.muted);
        QCOMPARE(segment.background(selectedDisabled).rgba(), vlAlpha(p.accent, 0.12).rgba());
        // The empty braces are a default state. At rest the bar carries 16 % accent; with the
        // focus, checked below, the 22 % focus wash takes its place.
        QCOMPARE(nav.barOverlay({}).rgba(), vlAlpha(p.accent, 0.16).rgba());
        VlControlState focused;
        focused.focused = true;
        QCOMPARE(nav.barOverlay(focused).rgba(), vlAlpha(p.focus, 0.22).rgba());
    }
};

// Creates the application object that widgets and fonts need before the first slot runs. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ThemeTest)
#include "test_theme.moc"
