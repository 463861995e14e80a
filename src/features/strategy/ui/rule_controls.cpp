/*
 * Builds the controls for choosing a trading rule: card grids for mode, direction and pattern, a
 * slider for the bars held, percent fields and chips for the starting year. Values go in when a
 * control is built, and changes come back through callbacks. The pickers translate their data into
 * SpecOption records, which specOptionGrid turns into cards. The selected mark is worked out
 * during building, so a picker does not move it by itself after a tap. ruleFormControls() bundles
 * all of this as functions, so a form can use the controls without naming their classes.
 */
#include "features/strategy/ui/rule_controls.h"

#include "design/controls/vl_figure.h"
#include "core/text/number_text.h"
#include "design/controls/vl_option_chip.h"
#include "features/strategy/model/strategy_hooks.h"
#include "design/layout/vl_tile_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <utility>

namespace vl {
namespace {

// Only the sign counts: 3 and 1 both give the up colour, -2 the down colour, 0 the muted one.
VlColorRole toneRole(int tone) {
    if (tone > 0) return &VlPalette::up;
    if (tone < 0) return &VlPalette::down;
    return &VlPalette::muted;
}

QString barsText(int bars) { return QString::number(bars) + QStringLiteral(" 根"); }

// The layout makes the children belong to the holder. The holder itself has no parent, so the
// caller must place it in a layout or own it.
QWidget* columnOf(QList<QWidget*> children, int spacing) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* child : children) column->addWidget(child);
    return holder;
}

}  // namespace

SpecSection::SpecSection(const QString& title, QWidget* parent) : QWidget(parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* column = new QVBoxLayout(this);
    // The bottom margin is the gap to whatever follows the section.
    column->setContentsMargins(0, 0, 0, st.gapSmall);
    column->addWidget(strategyText(title, st.bodyStrong, &VlPalette::text));
}

SpecOptionCard::SpecOptionCard(const SpecOption& option, QWidget* parent)
    : StrategyBox(&VlPalette::surface2, Radius::small, vlStyle<StrategyStyle>().compactPadding, parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    // The card for choosing no pattern has no key and therefore gets no object name.
    if (!option.key.isEmpty()) setObjectName(option.key);
    setSelected(option.selected);
    setOnTap(option.onTap);
    auto* head = new QHBoxLayout;
    head->setSpacing(st.gapSmall);
    // The stretch gives the title all spare width, which pushes the badge to the right edge;
    // AlignTop keeps the badge at the first line when the title wraps.
    head->addWidget(strategyText(option.title, st.bodyStrong, &VlPalette::text, {}, st.titleLines), 1);
    if (option.badge) {
        auto* badge = new StrategyBox(&VlPalette::surface2, Radius::small, st.badgePadding);
        badge->column()->addWidget(strategyText(*option.badge, st.small, &VlPalette::faint));
        head->addWidget(badge, 0, Qt::AlignTop);
    }
    column()->addLayout(head);
    // The spacing is added inside the condition, so a card without a stat or note leaves no gap
    // where it would have been.
    if (option.stat) {
        column()->addSpacing(st.gapSmall);
        column()->addWidget(strategyText(*option.stat, vlFigureFont({12}), toneRole(option.tone), {}, st.statLines));
    }
    if (option.note) {
        column()->addSpacing(st.gapHair);
        column()->addWidget(strategyText(*option.note, vlFigureFont({11}), &VlPalette::faint, {}, st.noteLines));
    }
    column()->addSpacing(st.gapTiny);
    column()->addWidget(strategyText(option.description, st.note, &VlPalette::faint, {}, st.descriptionLines));
    // Takes up surplus height, so the text stays at the top when a card is made taller than its
    // content.
    column()->addStretch();
}

// Makes one card per option, in list order. An empty list gives a grid without cards, so a caller
// that wants to say something in that case must check first, as specPatternPicker does.
QWidget* specOptionGrid(const QList<SpecOption>& options) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    QList<QWidget*> cards;
    for (const SpecOption& option : options) cards << new SpecOptionCard(option);
    return new VlTileGrid(cards, st.optionMinWidth, std::numeric_limits<qreal>::infinity(),
                          std::numeric_limits<int>::max(), st.optionSpacing);
}

QWidget* specModePicker(const QList<TrainMode>& modes, const std::optional<QString>& chosen,
                        std::function<void(QString)> onPick) {
    QList<SpecOption> options;
    for (const TrainMode& m : modes) {
        SpecOption o;
        o.key = QStringLiteral("bt-mode-") + m.mode;
        // With nothing chosen no card is marked; the first mode is not assumed here, so the caller
        // passes in the fallback if it should show.
        o.selected = chosen && *chosen == m.mode;
        o.title = m.label;
        if (m.backtestPoolSize) o.stat = QStringLiteral("可回测 %1 只").arg(*m.backtestPoolSize);
        o.description = m.allowShort ? QStringLiteral("可做多也可做空") : QStringLiteral("只做多");
        // The id is captured by value because the tap comes long after the loop, when the
        // reference m is no longer valid.
        o.onTap = [onPick, id = m.mode] { onPick(id); };
        options << o;
    }
    return specOptionGrid(options);
}

QWidget* specDirectionPicker(const QString& direction, std::function<void(QString)> onPick) {
    // The outer lambda captures by reference, which is fine as it runs before the function
    // returns. The tap handler inside outlives the call and therefore copies the callback and the
    // word.
    auto option = [&](const QString& word, const QString& title, const QString& description) {
        SpecOption o;
        o.key = QStringLiteral("bt-dir-") + word;
        o.selected = direction == word;
        o.title = title;
        o.description = description;
        o.onTap = [onPick, word] { onPick(word); };
        return o;
    };
    return specOptionGrid({option(QStringLiteral("long"), QStringLiteral("做多"), QStringLiteral("形态出现时买入，之后按出场规则卖出")),
                           option(QStringLiteral("short"), QStringLiteral("做空"), QStringLiteral("形态出现时卖空，之后买回来平掉"))});
}

// The choice is optional in both directions: an unset `chosen` marks the card for no pattern, when
// there is one, and tapping that card reports an unset value. An id missing from the list marks no
// card.
QWidget* specPatternPicker(const QString& keyPrefix, const QList<TrainPattern>& patterns,
                           const std::optional<QString>& chosen, bool noPatternCard,
                           std::function<void(std::optional<QString>)> onPick) {
    QList<SpecOption> options;
    if (noPatternCard) {
        SpecOption none;
        none.selected = !chosen;
        none.title = QStringLiteral("不用形态出场");
        none.description = QStringLiteral("只按上面的持有根数 / 止盈止损");
        none.onTap = [onPick] { onPick(std::nullopt); };
        options << none;
    }
    for (const TrainPattern& p : patterns) {
        SpecOption o;
        // The prefix keeps names apart when pickers share patterns: prefix ab and id x7 give
        // ab-x7.
        o.key = keyPrefix + u'-' + p.id;
        o.selected = chosen && *chosen == p.id;
        o.title = p.name;
        o.description = p.hint;
        if (!p.trainable) o.badge = QStringLiteral("只回测");
        // Without a verdict the stat and note stay unset and the card leaves out both lines. With
        // one, its line depends on whether the pattern is an exit, and its direction colours the
        // stat.
        if (p.verdict) {
            o.stat = p.verdict->lineFor(p.isExit());
            o.note = p.verdict->rulerLine();
            o.tone = p.verdict->direction();
        }
        o.onTap = [onPick, id = p.id] { onPick(id); };
        options << o;
    }
    // Reached only when noPatternCard is false, since that card alone makes the list non-empty.
    if (options.isEmpty())
        return strategyText(QStringLiteral("没有可选的形态"), vlStyle<StrategyStyle>().body, &VlPalette::muted);
    return specOptionGrid(options);
}

SpecHoldRow::SpecHoldRow(int bars, std::function<void(int)> onChange, QWidget* parent) : QWidget(parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = strategyText(QStringLiteral("拿满"), st.body, &VlPalette::text);
    label->setFixedWidth(qRound(st.formLabelWidth));
    _slider = new QSlider(Qt::Horizontal);
    _slider->setObjectName(QStringLiteral("bt-hold"));
    _slider->setAccessibleName(label->text());
    // The range has to come before the value: QSlider starts at 0 to 99 and would cut a value of
    // 120 down to 99.
    _slider->setRange(st.holdMin, st.holdMax);
    _slider->setSingleStep(1);
    // Qt's default page step is 10; here the page keys move by one bar too.
    _slider->setPageStep(1);
    _slider->setValue(bars);
    _slider->setAccessibleDescription(barsText(bars));
    _value = new QLabel(barsText(bars));
    _value->setTextFormat(Qt::PlainText);
    _value->setFont(st.value);
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width keeps the slider from changing length when the number goes from one digit to
    // two.
    _value->setFixedWidth(qRound(st.formValueWidth));
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addWidget(_slider, 1);
    row->addWidget(_value);
    // Connected after setValue, so building the row does not report a change. The text and the
    // accessible description are updated before onChange, so both already show the new number when
    // the caller reacts.
    connect(_slider, &QSlider::valueChanged, this, [this, onChange](int value) {
        _value->setText(barsText(value));
        _slider->setAccessibleDescription(barsText(value));
        onChange(value);
    });
}

// Uses the same reader and bound as SpecPctRow, so both judge a text alike; the reason for a
// refusal is dropped here.
std::optional<double> specPctValue(const QString& text) { return readNumberBelow(text, kPctUnbounded).value; }

// Writes a percent as the field shows it: 5.0 becomes 5, 2.5 stays 2.5, and an unset value gives
// an empty field.
QString specPctText(std::optional<double> value) {
    if (!value) return {};
    // Whole numbers go through an integer, which avoids the exponent form that 'g' can choose for
    // large round values.
    if (*value == std::round(*value)) return QString::number(static_cast<qint64>(std::round(*value)));
    // The shortest form that reads back as the same double; the default six digits would turn
    // 12.34567 into 12.3457.
    return QString::number(*value, 'g', QLocale::FloatingPointShortest);
}

SpecPctRow::SpecPctRow(const QString& key, const QString& label, const QString& hint, std::optional<double> initial,
                       std::function<void(std::optional<double>)> onChange, std::function<void(bool)> onRefused,
                       QWidget* parent)
    : QWidget(parent) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    setObjectName(key);
    // The label's column, then the field with the hint and the refusal under it, in from the
    // row's left by that column; a row whose refusal is hidden takes no room for it.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, st.gapTiny, 0, st.gapTiny);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(st.gapHair);
    auto* name = strategyText(label, st.body, &VlPalette::text);
    name->setFixedWidth(qRound(st.formLabelWidth));
    _field = new QLineEdit(specPctText(initial));
    _field->setObjectName(key + QStringLiteral("-field"));
    _field->setAccessibleName(label);
    _field->setFont(st.body);
    _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    grid->addWidget(name, 0, 0, Qt::AlignVCenter);
    grid->addWidget(new StrategyField(_field, QStringLiteral("%")), 0, 1);
    grid->addWidget(strategyText(hint, st.note, &VlPalette::faint), 1, 1);
    _error = strategyText({}, st.note, vlErrorRole, key + QStringLiteral("-error"));
    _error->setVisible(false);
    grid->addWidget(_error, 2, 1);
    grid->setColumnStretch(1, 1);
    // textEdited fires for the user's typing and not for setText, so the initial value is not
    // reported. Both callbacks run on every edit, which lets a refusal be withdrawn as soon as the
    // text reads well again. onRefused may be empty; onChange is called untested and must be set.
    connect(_field, &QLineEdit::textEdited, this, [this, onChange, onRefused](const QString& text) {
        const BoundedNumberRead read = readNumberBelow(text, kPctUnbounded);
        _error->setText(read.error);
        _error->setVisible(read.refused());
        onChange(read.value);
        if (onRefused) onRefused(read.refused());
    });
}

QWidget* specYearsRow(std::optional<int> yearFrom, int currentYear, std::function<void(std::optional<int>)> onPick) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    struct Choice {
        QString label;
        std::optional<int> year;
    };
    // The current year counts as one of the years, hence the offsets one below the label: in 2025
    // the choices start at 2023, 2021 and 2016.
    const QList<Choice> choices{{QStringLiteral("全部"), std::nullopt},
                                {QStringLiteral("近 3 年"), currentYear - 2},
                                {QStringLiteral("近 5 年"), currentYear - 4},
                                {QStringLiteral("近 10 年"), currentYear - 9}};
    QList<QWidget*> chips;
    for (const Choice& c : choices) {
        // Optionals are compared, so an unset yearFrom marks the chip for all years. A stored year
        // that equals none of the choices, such as 2010 in 2025, marks no chip.
        auto* chip = new VlOptionChip(c.label, c.year == yearFrom, [onPick, year = c.year] { onPick(year); });
        chip->setObjectName(QStringLiteral("bt-years-") + (c.year ? QString::number(*c.year) : QStringLiteral("all")));
        chips << chip;
    }
    return columnOf({strategyText(QStringLiteral("从哪一年起"), st.value, &VlPalette::text), strategyFlow(chips, st.gapSmall, st.gapSmall),
                     strategyText(QStringLiteral("用来看这条规则换个市况还灵不灵 —— 不是用来挨个试、直到找出一段它能赢的：那是拿结果选输入，试出来的数字一个都不能信。切窄之后样本会变少，少到说不上话时报告顶部会提醒你。"),
                                  st.note, &VlPalette::muted)},
                    st.gapTiny);
}

// The widget classes are wrapped in lambdas because a constructor cannot be stored as a function.
// Their parent argument is left out, so the caller has to place what it gets in a layout or own
// it. The initialisers must stay in the order in which RuleFormControls declares its fields.
std::shared_ptr<const RuleFormControls> ruleFormControls() {
    return std::make_shared<const RuleFormControls>(RuleFormControls{
        .section = [](const QString& title) -> QWidget* { return new SpecSection(title); },
        .modePicker = specModePicker,
        .directionPicker = specDirectionPicker,
        .patternPicker = specPatternPicker,
        .holdRow = [](int bars, std::function<void(int)> onChange) -> QWidget* {
            return new SpecHoldRow(bars, std::move(onChange));
        },
        .pctRow = [](const QString& key, const QString& label, const QString& hint, std::optional<double> initial,
                     std::function<void(std::optional<double>)> onChange, std::function<void(bool)> onRefused) -> QWidget* {
            return new SpecPctRow(key, label, hint, initial, std::move(onChange), std::move(onRefused));
        },
        .yearsRow = specYearsRow,
    });
}

}  // namespace vl
