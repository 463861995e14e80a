/*
 * Lets the user edit a working copy of the chart settings in a sheet and hands that copy back on
 * confirmation. Each chip tap writes one choice into the copy and then rebuilds the form's whole
 * content from it, so the chips, the notes and the period rows agree with each other. The confirm
 * button closes the sheet with the copy as its result, while cancel dismisses it without one.
 * Nothing is applied while the sheet is open; that is a separate call made with the result.
 */
#include "features/training/ui/chart_settings_sheet.h"

#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_styles.h"
#include "features/training/ui/chart_catalog.h"
#include "features/training/ui/queued_rebuild.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vl {
namespace {

// Both overloads must stay above optionsOf. Neither int nor std::array brings namespace vl into
// argument-dependent lookup, so an overload declared after that template would not be found when
// it is instantiated.
QString optionLabel(int period) { return QString::number(period); }

template <size_t N>
QString optionLabel(const std::array<int, N>& periods) {
    QStringList parts;
    for (int p : periods) parts.append(QString::number(p));
    return parts.join(QLatin1Char('/'));
}

// A single period as its number; a pair or a triple as its numbers joined by "/" (5/10/20).
template <class V>
QList<std::pair<QString, V>> optionsOf(const QList<V>& allowed) {
    QList<std::pair<QString, V>> options;
    for (const V& value : allowed) options.append({optionLabel(value), value});
    return options;
}

QWidget* note(const QString& text, const ChartSettingsStyle& st, const QString& key = {}) {
    auto* label = new VlTextLabel(text, st.noteFont, &VlPalette::muted);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

// Chips in rows that wrap, `gap` apart both ways.
class ChipWrap : public QWidget {
public:
    explicit ChipWrap(qreal gap) : _wrap(new VlWrap(qRound(gap), qRound(gap), this)) {}
    void add(const QString& label, bool selected, const QString& key, std::function<void()> onTap) {
        auto* chip = new VlOptionChip(label, selected, std::move(onTap), this);
        chip->setObjectName(key);
        _wrap->addWidget(chip);
    }

private:
    VlWrap* _wrap;
};

QString modeNote(VlChartMode mode) {
    return mode == VlChartMode::timeshare ? QStringLiteral("收盘折线 + 均价线，纵轴是本局第一根以来的涨跌幅")
                                          : QStringLiteral("蜡烛图。切到分时是另一种画法：折线 + 均价线");
}

QString axisNote(VlPriceAxis axis) {
    return axis == VlPriceAxis::percent ? QStringLiteral("相对本局第一根的涨跌幅 —— 与大盘叠加同一个锚，跑赢多少一眼可读")
                                        : QStringLiteral("纵轴就是股价 —— 整数关口、前高前低都还在原来的位置上");
}

QString styleNote(VlCandleStyle style) {
    switch (style) {
        case VlCandleStyle::line: return QStringLiteral("只画收盘价，去掉影线的噪声看趋势");
        case VlCandleStyle::hollow: return QStringLiteral("阳线只描边、阴线填实 —— 上涨段更容易看出实体长度");
        // Solid leaves the switch for the return below it, which also gives the function a value
        // on every path. With no default label, a compiler can point out a style added later.
        case VlCandleStyle::solid: break;
    }
    return QStringLiteral("涨跌都填色");
}

QString stratLevelsNote(bool on) {
    return on ? QStringLiteral("图上画出这条战法在等的价（突破线、止损线等，开局那刻算定）")
              : QStringLiteral("图上不画战法的规则线 —— 想看时回这里再打开");
}

}  // namespace

ChartSettingsStyle ChartSettingsStyle::build(const VlStyleContext& c) {
    ChartSettingsStyle s;
    s.muted = c.palette.muted;
    s.titleFont = c.font(17, 600);
    s.noteFont = c.font(12);
    s.chipGap = 4;
    s.sectionGap = 8;
    // Kept unscaled, unlike the fonts, which come from the style context; choiceRow multiplies it
    // by textScale, so a scale of 1.25 gives a column of 115.
    s.rowLabelWidth = 92;
    s.rowLabelDrop = 10;
    s.textScale = c.textScale;
    s.heightFactor = 0.86;
    s.maxWidth = 560;
    return s;
}

ChartSettingsForm::ChartSettingsForm(ChartSettingsInputs inputs, QWidget* parent)
    : QWidget(parent), _in(std::move(inputs)) {
    // Read from `_in`, because `inputs` has already been moved from. The values are positional and
    // must keep the field order of ChartSettings. The periods pass through clamp first, since a
    // period chip is selected only by equality with an allowed value, and a value outside the
    // choices would leave its row with no chip selected.
    _now = ChartSettings{_in.axis,        _in.mode,  _in.overlays, _in.choices.clamp(_in.params),
                         _in.stratLevels, _in.style, _in.subs};
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The chips size themselves by the window they sit in, which the form only has once it is shown.
void ChartSettingsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is set before the rebuild and its old value tested, so only the first show builds
    // the content again; hiding and showing the form later keeps what is there.
    if (std::exchange(_shown, true)) return;
    rebuild();
}

// The edit has to come before the rebuild: chips take their selected state from `_now` when they
// are made and are not updated afterwards.
void ChartSettingsForm::change(const std::function<void()>& edit) {
    edit();
    rebuild();
}

// Replaces everything instead of touching single chips, because one tap can alter more than its
// own row: an axis choice may also move the selected mode chip and change both notes, and
// switching MA on brings in its period row. Pointers to chips or notes therefore must not be kept
// across a change.
void ChartSettingsForm::rebuild() {
    replaceContent(layout(), _content, buildContent());
}

QWidget* ChartSettingsForm::buildContent() {
    const ChartSettingsStyle& st = *_st;
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(st.sectionGap));

    column->addWidget(note(QStringLiteral("主图"), st));
    auto* modes = new ChipWrap(st.chipGap);
    // The callbacks run long after the loop is over, so each one captures its mode by value.
    for (VlChartMode mode : vlEnumValues<VlChartMode>())
        modes->add(vlLabel(mode), _now.mode == mode, QStringLiteral("sheet-mode-") + vlName(mode),
                   [this, mode] { change([this, mode] { _now.mode = mode; }); });
    column->addWidget(modes);
    column->addWidget(note(modeNote(_now.mode), st, QStringLiteral("mode-note")));
    column->addWidget(note(QStringLiteral("下面「坐标类型 / K线样式」是你自己的偏好：分时期间不动它们，改任一项就回到 K 线。"), st));

    column->addWidget(note(QStringLiteral("显示哪些指标 · 主图与副图都可多开"), st));
    auto* overlays = new ChipWrap(st.chipGap);
    // `entry` refers into a temporary list that ends with the loop, hence the init-capture that
    // copies out just the value. The chips keep catalogue order, whatever order `_now.overlays` is
    // in.
    for (const auto& entry : overlayCatalog(_in.hasBenchmark))
        overlays->add(entry.label, _now.overlays.contains(entry.value), QStringLiteral("sheet-overlay-") + vlName(entry.value),
                      [this, value = entry.value] { change([this, value] { _now.overlays = toggledMember(_now.overlays, value); }); });
    column->addWidget(overlays);
    auto* subs = new ChipWrap(st.chipGap);
    for (const auto& entry : subCatalog(_in.extraLabel))
        subs->add(entry.label, _now.subs.contains(entry.value), QStringLiteral("sheet-sub-") + vlName(entry.value),
                  [this, value = entry.value] { change([this, value] { _now.subs = toggledMember(_now.subs, value); }); });
    column->addWidget(subs);

    column->addWidget(note(QStringLiteral("坐标类型"), st));
    auto* axes = new ChipWrap(st.chipGap);
    for (VlPriceAxis axis : vlEnumValues<VlPriceAxis>())
        axes->add(vlLabel(axis), _now.axis == axis, QStringLiteral("sheet-axis-") + vlName(axis), [this, axis] {
            change([this, axis] {
                _now.axis = axis;
                // Axis and style apply to the candle chart, so choosing either leaves timeshare,
                // as the note under the mode chips tells the user. In timeshare, tapping the
                // percent axis sets both fields in one edit and costs one rebuild.
                _now.mode = VlChartMode::candle;
            });
        });
    column->addWidget(axes);
    column->addWidget(note(axisNote(_now.axis), st, QStringLiteral("axis-note")));

    column->addWidget(note(QStringLiteral("K线样式"), st));
    auto* styles = new ChipWrap(st.chipGap);
    for (VlCandleStyle style : vlEnumValues<VlCandleStyle>())
        styles->add(vlLabel(style), _now.style == style, QStringLiteral("sheet-style-") + vlName(style), [this, style] {
            change([this, style] {
                _now.style = style;
                _now.mode = VlChartMode::candle;
            });
        });
    column->addWidget(styles);
    column->addWidget(note(styleNote(_now.style), st, QStringLiteral("style-note")));

    // When the row is not offered, `_now.stratLevels` keeps the value it came in with and is
    // returned unchanged.
    if (_in.canStratLevels) {
        column->addWidget(choiceRow<bool>(QStringLiteral("战法关键位"),
                                          {{QStringLiteral("画"), true}, {QStringLiteral("不画"), false}},
                                          _now.stratLevels, [this](bool on) { _now.stratLevels = on; }));
        column->addWidget(note(stratLevelsNote(_now.stratLevels), st, QStringLiteral("strat-levels-note")));
    }
    addParamRows(column);
    column->addStretch(1);
    return content;
}

// Builds a titled row of exclusive chips for one setting. `select` only has to write the chosen
// value into `_now`; the row wraps it in change, which does the rebuild. The chip whose value
// equals `current` is drawn selected.
template <class V>
QWidget* ChartSettingsForm::choiceRow(const QString& label, const QList<std::pair<QString, V>>& options,
                                      const V& current, std::function<void(V)> select) {
    const ChartSettingsStyle& st = *_st;
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* title = new VlTextLabel(label, st.noteFont, &VlPalette::muted);
    title->setFixedWidth(qRound(st.rowLabelWidth * st.textScale));
    // The title is aligned to the top so that it stays beside the first line when the chips wrap
    // onto several; the margin then lowers its text from the row's top edge.
    title->setContentsMargins(0, qRound(st.rowLabelDrop), 0, 0);
    line->addWidget(title, 0, Qt::AlignTop);
    auto* chips = new ChipWrap(st.chipGap);
    // `select` and `value` are copied into the callback because the option list may be gone by the
    // time of a tap. The object name contains the visible label and text, as in "param-均线
    // MA-5/10/20", so rewording a label renames its chips too.
    for (const auto& [text, value] : options)
        chips->add(text, value == current, QStringLiteral("param-") + label + QLatin1Char('-') + text,
                   [this, select, value] { change([select, value] { select(value); }); });
    line->addWidget(chips, 1);
    return row;
}

// Adds a period row for each indicator that is switched on and has periods to choose. The rows are
// collected first, so that the heading appears only if there is something under it. SAR and the
// benchmark overlay get no row.
void ChartSettingsForm::addParamRows(QVBoxLayout* column) {
    const VlIndicatorChoices& c = _in.choices;
    VlIndicatorParams& p = _now.params;
    QList<QWidget*> rows;
    const auto add = [&](const QString& label, const auto& allowed, const auto& current, auto assign) {
        using V = std::decay_t<decltype(current)>;
        // V is the plain type of the current value, so one helper serves single periods, pairs and
        // triples. `assign` is copied into the callback and given `_now.params` at tap time, since
        // the locals of this function no longer exist then.
        rows.append(choiceRow<V>(label, optionsOf(allowed), current, [this, assign](V value) { assign(_now.params, value); }));
    };
    using Triple = std::array<int, 3>;
    // A triple is offered as one chip, such as 5/10/20, so a tap swaps all three periods together.
    // copyWith names a single field, leaving the other indicators' periods as they are.
    if (_now.overlays.contains(VlOverlay::ma))
        add(QStringLiteral("均线 MA"), c.ma, p.ma, [](VlIndicatorParams& q, Triple v) { q = q.copyWith({.ma = v}); });
    if (_now.overlays.contains(VlOverlay::ema))
        add(QStringLiteral("指数均线 EMA"), c.ema, p.ema, [](VlIndicatorParams& q, Triple v) { q = q.copyWith({.ema = v}); });
    if (_now.overlays.contains(VlOverlay::boll))
        add(QStringLiteral("布林带 BOLL"), c.boll, p.boll, [](VlIndicatorParams& q, int v) { q = q.copyWith({.boll = v}); });
    // These rows follow the order of `_now.subs`, not the catalogue. toggledMember adds at the
    // end, so starting from none and picking MACD, RSI, then KDJ lists them in that order, and
    // switching MACD off and on again moves it last.
    for (VlSubIndicator sub : _now.subs) {
        switch (sub) {
            case VlSubIndicator::macd:
                add(QStringLiteral("平滑异同 MACD"), c.macd, p.macd, [](VlIndicatorParams& q, Triple v) { q = q.copyWith({.macd = v}); });
                break;
            case VlSubIndicator::kdj:
                add(QStringLiteral("随机指标 KDJ"), c.kdj, p.kdj, [](VlIndicatorParams& q, int v) { q = q.copyWith({.kdj = v}); });
                break;
            case VlSubIndicator::rsi:
                add(QStringLiteral("相对强弱 RSI"), c.rsi, p.rsi,
                    [](VlIndicatorParams& q, std::array<int, 2> v) { q = q.copyWith({.rsi = v}); });
                break;
            case VlSubIndicator::atr:
                add(QStringLiteral("真实波幅 ATR"), c.atr, p.atr, [](VlIndicatorParams& q, int v) { q = q.copyWith({.atr = v}); });
                break;
            case VlSubIndicator::cci:
                add(QStringLiteral("顺势指标 CCI"), c.cci, p.cci, [](VlIndicatorParams& q, int v) { q = q.copyWith({.cci = v}); });
                break;
            case VlSubIndicator::bias:
                add(QStringLiteral("乖离率 BIAS"), c.bias, p.bias, [](VlIndicatorParams& q, Triple v) { q = q.copyWith({.bias = v}); });
                break;
            case VlSubIndicator::wr:
                add(QStringLiteral("威廉指标 WR"), c.wr, p.wr, [](VlIndicatorParams& q, int v) { q = q.copyWith({.wr = v}); });
                break;
            // Neither has a period to set. They are listed instead of covered by a default label,
            // so a compiler can flag an indicator added without a case.
            case VlSubIndicator::none:
            case VlSubIndicator::extra: break;
        }
    }
    // Reached with no rows when, for example, SAR is the only indicator on.
    if (rows.isEmpty()) return;
    column->addWidget(note(QStringLiteral("指标周期"), *_st, QStringLiteral("param-heading")));
    column->addWidget(note(QStringLiteral("只列当前开着的指标"), *_st));
    // choiceRow makes its rows without a parent; adding them to the column gives them to the
    // content widget, so every collected row has to pass through here.
    for (QWidget* row : rows) column->addWidget(row);
}

// Shows the sheet and finishes when it closes, yielding the settings the confirm button sent. The
// builder holds its own copy of the inputs, so it does not depend on the caller's object.
QCoro::Task<std::optional<ChartSettings>> showChartSettingsSheet(QWidget* context, ChartSettingsInputs inputs) {
    // Named locals: the builder and the task must not be temporaries of the co_await.
    const std::function<QWidget*(VlSheetRoute*)> builder = [inputs](VlSheetRoute* route) -> QWidget* {
        const ChartSettingsStyle& st = vlStyle<ChartSettingsStyle>();
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* title = new VlTextLabel(QStringLiteral("K线设置"), st.titleFont, &VlPalette::text);
        auto* form = new ChartSettingsForm(inputs);
        column->addWidget(form);

        auto* footer = new QWidget();
        auto* buttons = new QHBoxLayout(footer);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addStretch(1);
        auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("取消"), footer);
        cancel->setObjectName(QStringLiteral("chart-settings-cancel"));
        // The route is also the connection's context object, so the handler is disconnected when
        // the route is destroyed and cannot call into it afterwards.
        QObject::connect(cancel, &QPushButton::clicked, route, [route] { route->dismiss(); });
        auto* ok = new VlButton(VlButtonVariant::primary, QStringLiteral("确定"), footer);
        ok->setObjectName(QStringLiteral("chart-settings-ok"));
        // current() is read at the click, so it includes every edit made so far. Holding `form` is
        // sound across those edits because a rebuild replaces the form's content, not the form
        // itself.
        QObject::connect(ok, &QPushButton::clicked, route, [route, form] { route->close(QVariant::fromValue(form->current())); });
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        auto* sheet = new VlSheet(body, footer, st.heightFactor, st.maxWidth);
        sheet->setTitle(title, column->spacing());
        sheet->setObjectName(QStringLiteral("chart-settings-sheet"));
        return sheet;
    };
    QCoro::Task<std::optional<ChartSettings>> shown = showVlSheet<ChartSettings>(VlSheetId::chartSettings, context, builder);
    co_return co_await shown;
}

// An ordinary function, not a coroutine: it returns the task of applyChartSettingsTo directly,
// passing along the controller's own dispose token.
QCoro::Task<void> applyChartSettings(IndicatorPrefsController& controller, ChartSettings result) {
    return applyChartSettingsTo(controller, std::move(result), controller.disposeToken());
}

}  // namespace vl
