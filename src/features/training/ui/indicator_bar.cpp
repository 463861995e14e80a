/*
 * Builds the strip as one widget tree from the current inputs and the open group, and replaces
 * that tree whenever either changes. A tap on a group button changes the open group here. The
 * other taps only call the host's callbacks, and a chip looks chosen once the host passes new
 * inputs. During a rebuild the old tree stays in the scroll area until the new row has read from
 * it which group buttons were open, so that their fade can start from there. The bar then fixes
 * its own height to the new content.
 */
#include "features/training/ui/indicator_bar.h"

#include "design/controls/vl_tap_box.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_text_measure.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"
#include "features/training/ui/chart_catalog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace vl {
namespace {

// A tappable box of the bar whose "on" look fades in and out over the style's animation time.
class FadingBox : public VlTapBox {
public:
    // The look starts at the earlier state and fades to the new one: with `wasOn` false and `on`
    // true, `_shown` goes from 0 to 1. Without an earlier state it starts at its target, so
    // nothing fades.
    FadingBox(bool on, std::optional<bool> wasOn, std::function<void()> onTap, QWidget* parent)
        : VlTapBox(std::move(onTap), parent), _on(on), _shown(wasOn.value_or(on) ? 1 : 0) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // previousState() reads this property from the old button during the next rebuild.
        setProperty("vlOn", on);
        connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _shown = value.toReal();
            update();
        });
        const qreal target = on ? 1 : 0;
        // With animations off, a changed box jumps straight to its final look.
        if (_shown != target && VlThemeController::instance().animationsEnabled()) {
            _fade.setDuration(vlStyle<IndicatorBarStyle>().animationMs);
            _fade.setStartValue(_shown);
            _fade.setEndValue(target);
            _fade.start();
        } else {
            _shown = target;
        }
    }
    bool isOn() const { return _on; }

protected:
    const IndicatorBarStyle& st() const { return vlStyle<IndicatorBarStyle>(); }
    // Fill and edge follow the same fraction, 0 for the off look and 1 for the on look, so they
    // change in step.
    QColor fill() const { return vlMix(Qt::transparent, st().selectedBg, _shown); }
    QColor edge() const { return vlMix(st().border, st().selectedBorder, _shown); }
    void paintFrame(QPainter& painter) const {
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = vlBorderPath(QRectF(rect()), st().radius, st().borderWidth);
        // The fill goes first, so that the outline drawn after it is not covered.
        painter.fillPath(path, fill());
        painter.setPen(QPen(edge(), st().borderWidth));
        painter.drawPath(path);
    }
    qreal shown() const { return _shown; }

private:
    bool _on;
    qreal _shown;
    QVariantAnimation _fade;
};

// A chip's choice is drawn by the chart at once, so the chip takes its new look in the same frame:
// a fade would leave the old chip looking chosen while the chart already shows the new choice.
class BarChip final : public FadingBox {
public:
    // Passing no earlier state keeps the base class from fading. With `width` set the chip ignores
    // its label's size; otherwise it measures the label.
    BarChip(const QString& label, bool selected, std::optional<qreal> width, std::function<void()> onTap,
            QWidget* parent)
        : FadingBox(selected, std::nullopt, std::move(onTap), parent), _width(width) {
        setText(label);
    }
    QSize sizeHint() const override {
        // Padded round its label as drawn now: bolder only while selected.
        const QFontMetricsF metrics(isOn() ? st().selectedFont : st().font);
        // A label 40 wide with padding 12 on both sides gives 64. Rounding up keeps a fractional
        // width from cutting the text.
        const qreal width = _width.value_or(metrics.horizontalAdvance(text()) + 2 * st().chipPadding);
        return QSize(qCeil(width), qRound(st().height));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintFrame(painter);
        // Must be the font sizeHint() measured with, or the label would not fit its padding.
        painter.setFont(isOn() ? st().selectedFont : st().font);
        painter.setPen(vlMix(st().mutedText, st().selectedText, shown()));
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    std::optional<qreal> _width;
};

// A group's title, the summary of its choices and an arrow, in one button. Unlike a chip it takes
// its earlier state, so opening and closing fade across the rebuild that the tap causes.
class GroupButton final : public FadingBox {
public:
    GroupButton(const QString& title, const QString& summary, bool open, std::optional<bool> wasOpen,
                std::function<void()> onTap, QWidget* parent)
        : FadingBox(open, wasOpen, std::move(onTap), parent), _title(title), _summary(summary) {
        // The joined text serves the accessible name; painting uses the two parts separately
        // because their fonts and colours differ.
        setText(title + QLatin1Char(' ') + summary);
        setAccessibleName(text());
    }
    QSize sizeHint() const override {
        // Adds up the parts in the order paintEvent() lays them out. With a title 24 wide and a
        // summary 30 wide: 16 + 24 + 4 + 30 + 14 = 88.
        const qreal width = 2 * st().groupPadding + QFontMetricsF(st().font).horizontalAdvance(_title) +
                            st().groupTitleGap + QFontMetricsF(st().selectedFont).horizontalAdvance(_summary) +
                            st().expandIcon;
        return QSize(qCeil(width), qRound(st().height));
    }
    QString summary() const { return _summary; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintFrame(painter);
        const QColor accent = st().selectedText;
        // This box shrinks as parts are placed: its left edge moves past the title, its right edge
        // back to the icon, and the summary gets what remains.
        QRectF box = QRectF(rect()).adjusted(st().groupPadding, 0, -st().groupPadding, 0);
        painter.setFont(st().font);
        painter.setPen(vlMix(st().mutedText, accent, shown()));
        const qreal titleWidth = QFontMetricsF(st().font).horizontalAdvance(_title);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, _title);
        box.setLeft(box.left() + titleWidth + st().groupTitleGap);
        const QRectF icon(box.right() - st().expandIcon, (height() - st().expandIcon) / 2, st().expandIcon, st().expandIcon);
        box.setRight(icon.left());
        painter.setFont(st().selectedFont);
        painter.setPen(vlMix(st().text, accent, shown()));
        // Shortened only when the button is narrower than its size hint. It is measured in the
        // font it is drawn with.
        const QString summary = QFontMetricsF(st().selectedFont).elidedText(_summary, Qt::ElideRight, box.width());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, summary);
        vlPaintIcon(painter, icon, isOn() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                    vlMix(st().mutedText, accent, shown()));
    }

private:
    QString _title;
    QString _summary;
};

// A square as high as the chips, so it lines up with the first line of the row.
class SettingsButton final : public VlTapBox {
public:
    explicit SettingsButton(std::function<void()> onTap, QWidget* parent) : VlTapBox(std::move(onTap), parent) {
        setObjectName(QStringLiteral("bar-settings"));
        setToolTip(QStringLiteral("K线设置"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const int side = qRound(vlStyle<IndicatorBarStyle>().height);
        return QSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const IndicatorBarStyle& st = vlStyle<IndicatorBarStyle>();
        QPainter painter(this);
        // Centred: a 16 icon in a 34 square leaves 9 on each side.
        const QRectF icon((width() - st.settingsIcon) / 2, (height() - st.settingsIcon) / 2, st.settingsIcon, st.settingsIcon);
        vlPaintIcon(painter, icon, QStringLiteral("settings"), st.mutedText);
    }
};

// Whether the group button with this key was shown open before a rebuild.
std::optional<bool> previousState(const QWidget* root, const QString& key) {
    // The first build has no old content, so its buttons appear without a fade.
    if (!root) return std::nullopt;
    const auto* box = root->findChild<QWidget*>(key);
    if (!box) return std::nullopt;
    // Found by object name, so a button's name has to stay the same from one build to the next.
    return box->property("vlOn").toBool();
}

}  // namespace

// The selected font differs from the normal one only in weight, yet that changes text widths.
// Whatever must keep its size when selected has to be measured with the selected font.
IndicatorBarStyle IndicatorBarStyle::build(const VlStyleContext& c) {
    const VlPalette& p = c.palette;
    IndicatorBarStyle s;
    s.selectedBg = vlAlpha(p.accent, 0.14);
    s.selectedBorder = p.accent;
    s.selectedText = p.accent;
    s.border = p.border;
    s.mutedText = p.muted;
    s.text = p.text;
    s.note = p.accent;
    s.radius = c.theme.brSm();
    s.borderWidth = 1;
    s.height = 34;
    s.gap = 4;
    s.chipPadding = 12;
    s.groupPadding = 8;
    s.groupTitleGap = 4;
    s.expandIcon = 14;
    s.settingsIcon = 16;
    s.periodExtraWidth = 30;
    s.fadeExtent = 24;
    s.animationMs = 200;
    s.font = c.font(12);
    s.selectedFont = c.font(12, 600);
    s.noteFont = c.font(12);
    return s;
}

// The layout has to exist before the first rebuild(), which adds the scroll area to it.
IndicatorBar::IndicatorBar(IndicatorBarInputs inputs, QWidget* parent) : QWidget(parent), _in(std::move(inputs)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void IndicatorBar::setInputs(IndicatorBarInputs inputs) {
    _in = std::move(inputs);
    rebuild();
}

// At most one group is open. With the overlays open, a tap on the other group switches to it, and
// a second tap there closes it.
void IndicatorBar::toggleOpen(Group group) {
    _open = _open == group ? std::nullopt : std::optional<Group>(group);
    rebuild();
}

void IndicatorBar::rebuild() {
    const IndicatorBarStyle& st = *_st;
    QWidget* old = _scroll ? _scroll->widget() : nullptr;

    auto* content = new QWidget();
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(qRound(st.gap));
    // buildRow() looks into the old content through `_scroll`, so it must run before that content
    // is taken out below.
    _column->addWidget(buildRow());
    if (_open) _column->addWidget(buildChips());
    if (auto note = indicatorShortNote(_in.subs, _in.hiddenSubCount, _in.volumeHidden, _in.extraLabel)) {
        auto* label = new QLabel(*note, content);
        label->setObjectName(QStringLiteral("bar-sub-truncated"));
        // Plain text, so that a label containing markup characters is shown as it is.
        label->setTextFormat(Qt::PlainText);
        // Wrapping makes the height depend on the width, which fitHeight() takes into account.
        label->setWordWrap(true);
        label->setFont(st.noteFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, st.note);
        label->setPalette(palette);
        _column->addWidget(label);
    }

    // The scroll area and its fade are made once; later rebuilds change only the widget inside.
    if (!_scroll) {
        _scroll = vlTransparentScrollArea(content);
        _scroll->setFocusPolicy(Qt::NoFocus);  // only a holder: Tab goes to the chips
        layout()->addWidget(new VlScrollFade(_scroll, &VlPalette::surface, Qt::Vertical, st.fadeExtent, this));
    } else {
        // The old content may hold the button whose click led here: let it finish first.
        _scroll->takeWidget();
        // setWidget() deletes at once a widget the scroll area still holds, hence the removal
        // first; deleteLater() then waits for the event loop.
        old->setParent(nullptr);
        old->deleteLater();
        _scroll->setWidget(content);
    }
    // Last, because it measures the widget now in the scroll area.
    fitHeight();
}

// As high as the content at this width, but never more than half the chart column: beyond that the
// content scrolls under the fade.
void IndicatorBar::fitHeight() {
    QWidget* content = _scroll->widget();
    // The width can still be 0 before the first layout, so at least 1 is asked for.
    const int w = qMax(1, width());
    const int contentHeight = content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
    const int cap = qRound(_in.maxHeight * 0.5);
    // With a `maxHeight` of 300, content 180 high is held to 150 and content 74 high keeps 74. A
    // `maxHeight` of 0 sets no cap. The resize this causes calls fitHeight() again, which finds
    // the same height at the same width and ends there.
    setFixedHeight(_in.maxHeight > 0 ? qMin(contentHeight, cap) : contentHeight);
}

void IndicatorBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can wrap the chips into more or fewer lines.
    fitHeight();
}

QWidget* IndicatorBar::periodChip(VlPeriod period, qreal width) {
    auto* chip = new BarChip(vlLabel(period), period == _in.period, width,
                             [this, period] {
                                 // Reads the callback at the time of the tap, so it uses the
                                 // latest inputs. A tap on the current period is reported too.
                                 if (_in.onPeriod) _in.onPeriod(period);
                             },
                             nullptr);
    chip->setObjectName(QStringLiteral("period-") + vlName(period));
    return chip;
}

QWidget* IndicatorBar::buildRow() {
    const IndicatorBarStyle& st = *_st;
    QWidget* old = _scroll ? _scroll->widget() : nullptr;
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* left = new QWidget(row);
    auto* wrap = new VlWrap(qRound(st.gap), qRound(st.gap), left);

    QStringList labels;
    for (VlPeriod period : _in.periods) labels.append(vlLabel(period));
    // One width for every period chip, measured in the bolder font: a widest label of 24 gives 54.
    // Choosing another period therefore moves no neighbour.
    const qreal width = vlWidestText(this, labels, st.selectedFont) + st.periodExtraWidth;
    for (VlPeriod period : _in.periods) wrap->addWidget(periodChip(period, width));

    // The key is both the new button's object name and the name looked up in the old content. If
    // the two differed, the fade would be lost.
    const auto group = [&](Group which, const QString& title, const QString& summary, const char* key) {
        auto* button = new GroupButton(title, summary, _open == which, previousState(old, QString::fromLatin1(key)),
                                       [this, which] { toggleOpen(which); }, left);
        button->setObjectName(QString::fromLatin1(key));
        wrap->addWidget(button);
    };
    // Summaries use the same catalogs as the chips in buildChips(), so both must get the same
    // arguments.
    group(Group::overlay, QStringLiteral("主图"),
          indicatorSummary(chosenLabels(overlayCatalog(_in.hasBenchmark), _in.overlays)), "bar-group-overlay");
    group(Group::sub, QStringLiteral("副图"), indicatorSummary(chosenLabels(subCatalog(_in.extraLabel), _in.subs)),
          "bar-group-sub");

    // The chips take all the spare width and wrap within it, while the settings button stays at
    // the top right.
    line->addWidget(left, 1);
    if (_in.onSettings) line->addWidget(new SettingsButton(_in.onSettings, row), 0, Qt::AlignTop);
    return row;
}

// Called only while a group is open; anything other than the overlay group is treated as the sub
// group.
QWidget* IndicatorBar::buildChips() {
    const IndicatorBarStyle& st = *_st;
    auto* holder = new QWidget();
    auto* wrap = new VlWrap(qRound(st.gap), qRound(st.gap), holder);
    const auto chip = [&](const QString& label, const QString& name, bool selected, std::function<void()> onTap) {
        auto* box = new BarChip(label, selected, std::nullopt, std::move(onTap), holder);
        box->setObjectName(QStringLiteral("bar-chip-") + name);
        wrap->addWidget(box);
    };
    if (_open == Group::overlay) {
        // The value is copied into the handler, since `entry` is a reference that lasts for one
        // turn of the loop.
        for (const auto& entry : overlayCatalog(_in.hasBenchmark))
            chip(entry.label, vlName(entry.value), _in.overlays.contains(entry.value), [this, value = entry.value] {
                // Hands over the whole list with this one member toggled and leaves `_in`
                // unchanged until the host answers with new inputs.
                if (_in.onOverlays) _in.onOverlays(toggledMember(_in.overlays, value));
            });
    } else {
        for (const auto& entry : subCatalog(_in.extraLabel))
            chip(entry.label, vlName(entry.value), _in.subs.contains(entry.value), [this, value = entry.value] {
                // Reports only the tapped indicator; working out the new list is left to the host.
                if (_in.onSub) _in.onSub(value);
            });
    }
    return holder;
}

}  // namespace vl
