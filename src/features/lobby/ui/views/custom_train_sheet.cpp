/*
 * Shows a dialog for setting up a training game by hand and returns the choice, or nothing.
 * showCustomTrainSheet builds the content for a route and waits for that route to close. The
 * content keeps one CustomTrainState: a chip edits it at once and queues a rebuild, which draws a
 * new body from it, while the two checkboxes edit it without a rebuild. Title and footer are made
 * once and placed by the sheet. The footer must exist before the first rebuild, because rebuild
 * sets up the start button.
 */
#include "features/lobby/ui/views/custom_train_sheet.h"

#include "core/async/scheduler.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_option_chip.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "features/lobby/ui/views/lobby_widgets.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <algorithm>

namespace vl {
namespace {

QWidget* chipWrap(const QList<QWidget*>& chips) {
    auto* box = new QWidget;
    auto* wrap = new VlWrap(vlStyle<LobbyStyle>().s4, vlStyle<LobbyStyle>().s4, box);
    for (QWidget* chip : chips) wrap->addWidget(chip);
    return box;
}

// A dense checkbox row: the box in front, flush with the content edge, then the title over the
// subtitle. The whole row is the one tap target and carries the key; the box only shows the state.
QWidget* checkRow(const QString& title, const QString& subtitle, bool checked, const QString& key, std::function<void(bool)> onToggle) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* box = new QCheckBox;
    box->setAccessibleName(title);
    // Set before toggled is connected below, so building the row does not call onToggle.
    box->setChecked(checked);
    // Without focus or mouse events of its own, the box lets a press on it fall through to the
    // row, so a tap anywhere toggles once.
    box->setFocusPolicy(Qt::NoFocus);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tap goes from the row to the box, whose toggled signal then updates the row's checked
    // state and calls onToggle. The raw box pointer holds because box becomes the row's child
    // below.
    auto* row = new LobbyBox([box] { box->toggle(); });
    // The row reports the box's state too, for whoever reads it out.
    row->setCheckable(true);
    row->setChecked(checked);
    QObject::connect(box, &QCheckBox::toggled, row, [row, onToggle](bool on) {
        row->setChecked(on);
        onToggle(on);
    });
    row->setObjectName(key);
    row->setFill(Qt::transparent);
    row->setBorderColor(Qt::transparent);
    row->setAccessibleName(title);
    auto* layout = vlRow(row, st.s8);
    layout->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts, st.s2);
    column->addWidget(vlText(title, st.body, &VlPalette::text));
    column->addWidget(vlText(subtitle, st.small, &VlPalette::muted));
    layout->addWidget(texts, 1);
    return row;
}

// The width the button needs for the widest of its labels, whichever it shows.
int widestLabelWidth(VlButton* button, const QStringList& labels) {
    // sizeHint() follows the text the button holds, so each label is put on in turn and the first
    // text is restored at the end; an empty list gives 0.
    const QString shown = button->text();
    int widest = 0;
    for (const QString& label : labels) {
        button->setText(label);
        widest = std::max(widest, button->sizeHint().width());
    }
    button->setText(shown);
    return widest;
}

QLabel* unscoredLine(const QString& lead) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* line = new QLabel;
    line->setTextFormat(Qt::RichText);
    line->setWordWrap(true);
    line->setFont(st.small);
    // The lead is escaped so that an angle bracket in it shows as text, and the two-argument arg()
    // fills both places in one pass, so a %1 inside the lead stays as it is.
    line->setText(QStringLiteral("<span style=\"color:%1\">%2<b>不计分</b>。</span>")
                      .arg(st.accent.name(), lead.toHtmlEscaped()));
    return line;
}

}  // namespace

// vlColumn(this) must run before rebuild(), which adds the body to layout(). Title and footer stay
// out of that layout, and whoever builds the sheet fetches them through title() and footer().
CustomTrainSheet::CustomTrainSheet(QList<TrainMode> modes, int year, VlSheetRoute* route, QWidget* parent)
    : QWidget(parent), _state(std::move(modes)), _year(year), _route(route) {
    setObjectName(QStringLiteral("custom-train-sheet"));
    vlColumn(this);
    _title = vlText(QStringLiteral("指定训练"), vlStyle<LobbyStyle>().pageTitle, &VlPalette::text);
    _footer = buildFooter();
    rebuild();
}

QWidget* CustomTrainSheet::buildFooter() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* footer = new QWidget;
    auto* row = vlRow(footer, st.s8);
    row->addStretch(1);
    auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("custom-cancel"));
    cancel->setTapTarget(true);
    _start = new VlButton(VlButtonVariant::focus, QString());
    _start->setObjectName(QStringLiteral("custom-start"));
    _start->setTapTarget(true);
    // The minimum width covers both labels, so the button need not change size when rebuild()
    // switches from one to the other.
    _start->setMinimumWidth(widestLabelWidth(
        _start, {CustomTrainState::startLabelFor(false), CustomTrainState::startLabelFor(true)}));
    VlSheetRoute* route = _route;
    // The footer sits in the sheet, not in this widget, so the start handler checks that the
    // content still exists before it reads the state.
    const QPointer<CustomTrainSheet> self(this);
    connect(cancel, &QPushButton::clicked, cancel, [route] { route->dismiss(); });
    connect(_start, &QPushButton::clicked, _start, [self, route] {
        if (!self) return;
        // choice() is asked again at the click, so the route closes with the state of that moment;
        // without a choice the sheet stays open.
        if (const auto choice = self->_state.choice()) route->close(QVariant::fromValue(*choice));
    });
    row->addWidget(cancel);
    row->addWidget(_start);
    return footer;
}

// Each widget takes its starting look from _state, so nothing has to be carried over from the old
// body.
void CustomTrainSheet::rebuild() {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    if (_body) {
        _body->hide();  // out of the layout at once: the sheet is never sized for both bodies
        _body->deleteLater();
    }
    _body = new QWidget;
    layout()->addWidget(_body);
    auto* column = vlColumn(_body);
    const QPointer<CustomTrainSheet> self(this);
    // Every change rebuilds after the click that made it has returned.
    const auto change = [self](std::function<void(CustomTrainState&)> edit) {
        // The edit happens inside the click but the redraw waits, because rebuild() disposes of
        // the chip whose handler is still running. Both steps check self, as the sheet may close
        // in between. Two quick taps queue two rebuilds, and each draws the state it finds.
        return [self, edit] {
            if (!self) return;
            edit(self->_state);
            Scheduler::current().singleShot(0, [self] {
                if (self) self->rebuild();
            });
        };
    };

    column->addWidget(vlText(QStringLiteral("品类"), st.small, &VlPalette::muted));
    column->addSpacing(st.s4);
    QList<QWidget*> modeChips;
    for (const TrainMode& mode : _state.ready()) {
        const QString key = mode.mode;
        auto* chip = new VlOptionChip(mode.label, key == _state.mode(), change([key](CustomTrainState& s) { s.chooseMode(key); }));
        chip->setObjectName(QStringLiteral("custom-mode-") + key);
        modeChips << chip;
    }
    column->addWidget(chipWrap(modeChips));

    if (const auto note = _state.unsupportedNote()) {
        column->addSpacing(st.s12);
        column->addWidget(vlText(*note, st.small, &VlPalette::faint, QStringLiteral("filters-unsupported")));
    }
    if (_state.allowYears()) {
        column->addSpacing(st.s12);
        column->addWidget(vlText(QStringLiteral("市况（可不选）"), st.small, &VlPalette::muted));
        column->addSpacing(st.s4);
        QList<QWidget*> presets;
        for (const CustomTrainPreset& preset : customTrainPresets(_year)) {
            auto* chip = new VlOptionChip(preset.label, _state.presetSelected(preset),
                                          change([preset](CustomTrainState& s) { s.tapPreset(preset); }));
            chip->setObjectName(QStringLiteral("preset-%1-%2").arg(preset.first).arg(preset.last));
            presets << chip;
        }
        column->addWidget(chipWrap(presets));
        column->addSpacing(st.s4);
        column->addWidget(vlText(QStringLiteral("选了近年，一局会自动收短 —— 得留出之后几个月的行情才走得完"), st.small, &VlPalette::faint,
                                    QStringLiteral("preset-note-short")));
        column->addSpacing(st.s2);
        column->addWidget(vlText(QStringLiteral("限定年代的局不计分 —— 知道这段是哪几年，双盲就没了"), st.small, &VlPalette::faint,
                                    QStringLiteral("preset-note-unscored")));
    }
    if (_state.allowSetup()) {
        column->addSpacing(st.s12);
        column->addWidget(vlText(QStringLiteral("开局走势（可不选）"), st.small, &VlPalette::muted));
        column->addSpacing(st.s2);
        column->addWidget(vlText(QStringLiteral("看的是开局就揭示的那 60 根，不是后面的走势"), st.small, &VlPalette::faint));
        column->addSpacing(st.s4);
        QList<QWidget*> setups;
        for (const CustomTrainSetup& setup : customTrainSetups()) {
            const QString key = setup.key;
            auto* chip = new VlOptionChip(setup.label, _state.setup() == key, change([key](CustomTrainState& s) { s.tapSetup(key); }));
            chip->setObjectName(QStringLiteral("setup-") + key);
            setups << chip;
        }
        column->addWidget(chipWrap(setups));
        // The loop skips each setup but the chosen one, so no choice means no description line.
        for (const CustomTrainSetup& setup : customTrainSetups()) {
            if (_state.setup() != setup.key) continue;
            column->addSpacing(st.s4);
            column->addWidget(vlText(setup.description, st.small, &VlPalette::muted, QStringLiteral("setup-description")));
        }
    }
    column->addSpacing(st.s8);
    // The two switches write to the state without queuing a rebuild, since checkRow has already
    // updated the row. A switch that came to affect other parts of the sheet would need change()
    // instead.
    column->addWidget(checkRow(QStringLiteral("排除 ST / 退市"), QStringLiteral("涨跌停只有 ±5%、一字板扎堆，不泄露年代所以照常计分"),
                               _state.excludeSt(), QStringLiteral("custom-nost"), [self](bool on) {
                                   if (self) self->_state.setExcludeSt(on);
                               }));
    column->addWidget(checkRow(QStringLiteral("开局就持有"),
                               QStringLiteral("接手一手已有的仓（成本落在开局看得见的那几十根里），这一局要决定的是走不走。不泄露未来，照常计分"),
                               _state.hold(), QStringLiteral("custom-hold"), [self](bool on) {
                                   if (self) self->_state.setHold(on);
                               }));
    if (const std::optional<QString> lead = _state.unscoredLead()) {
        column->addSpacing(st.s8);
        QLabel* line = unscoredLine(*lead);
        line->setObjectName(QStringLiteral("custom-nonscoring"));
        column->addWidget(line);
    }
    // The button lives in the footer and survives the rebuild, so its label and enabled state have
    // to be set anew each time.
    _start->setText(_state.startLabel());
    _start->setEnabled(_state.choice().has_value());
}

QCoro::Task<std::optional<CustomTrainChoice>> showCustomTrainSheet(QWidget* context, QList<TrainMode> modes) {
    // The year is taken from the scheduler's clock in local time: at 00:30 on 1 January in UTC+8
    // it is the new year already, though UTC still has 16:30 on 31 December.
    const int year = QDateTime::fromMSecsSinceEpoch(Scheduler::current().nowMs()).date().year();
    const std::function<QWidget*(VlSheetRoute*)> builder = [modes, year](VlSheetRoute* route) -> QWidget* {
        auto* choices = new CustomTrainSheet(modes, year, route);
        auto* sheet = new VlSheet(choices, choices->footer(), 0.86, 560.0);
        sheet->setTitle(choices->title(), vlStyle<LobbyStyle>().s16);
        return sheet;
    };
    QCoro::Task<std::optional<CustomTrainChoice>> shown = showVlSheet<CustomTrainChoice>(VlSheetId::customTrain, context, builder);
    co_return co_await std::move(shown);
}

}  // namespace vl
