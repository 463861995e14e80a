/*
 * Holds the choices behind a custom training game and turns them into a "/training" location. The
 * constructor keeps the ready modes and selects the first; the taps then toggle a period or an
 * opening setup, and choosing a mode drops whatever that mode cannot use. Whether the game is
 * scored is not stored but derived from the period and the setup, so the start label and the
 * lead-in follow each tap. choice() packs the state into filters, and customTrainingLocation()
 * writes them as query parameters.
 */
#include "features/lobby/model/custom_train.h"

#include "core/router/vl_location.h"

namespace vl {

QList<CustomTrainPreset> customTrainPresets(int year) {
    return {
        {QStringLiteral("2015 股灾"), 2015, 2015}, {QStringLiteral("2018 熊市"), 2018, 2018},
        {QStringLiteral("2020 疫情底"), 2020, 2020}, {QStringLiteral("2021 抱团"), 2021, 2021},
        {QStringLiteral("近三年"), year - 3, year}, {QStringLiteral("今年以来"), year, year},
    };
}

const QList<CustomTrainSetup>& customTrainSetups() {
    static const QList<CustomTrainSetup> setups{
        {QStringLiteral("up"), QStringLiteral("上涨中"), QStringLiteral("开局这 60 根在涨 —— 练追趋势还是等回调")},
        {QStringLiteral("down"), QStringLiteral("下跌中"), QStringLiteral("开局这 60 根在跌 —— 练抄底，还是空着手")},
        {QStringLiteral("range"), QStringLiteral("震荡"), QStringLiteral("开局这 60 根横着走 —— 练别乱动")},
    };
    return setups;
}

// The list is taken by value, so its ready entries can be moved out without touching the caller's
// copy. With no ready mode the key stays empty, current() finds nothing and choice() returns none.
CustomTrainState::CustomTrainState(QList<TrainMode> modes) {
    for (TrainMode& mode : modes)
        if (mode.ready) _ready << std::move(mode);
    if (!_ready.isEmpty()) _mode = _ready.first().mode;
}

// Looks the key up on each call, so a key that is not among the ready modes gives none, and both
// allow checks then answer false.
std::optional<TrainMode> CustomTrainState::current() const {
    for (const TrainMode& mode : _ready)
        if (mode.mode == _mode) return mode;
    return std::nullopt;
}

bool CustomTrainState::allowYears() const {
    const auto mode = current();
    return mode && mode->barFreq != BarFreq::minute;
}

bool CustomTrainState::allowSetup() const {
    const auto mode = current();
    return mode && !mode->eventSampled && mode->barFreq != BarFreq::minute;
}

std::optional<QString> CustomTrainState::unsupportedNote() const {
    const auto mode = current();
    if (!mode || (allowYears() && allowSetup())) return std::nullopt;
    // Minute bars rule out both years and setup, so this case goes first; past it, only an
    // event-sampled mode can have brought us here.
    if (mode->barFreq == BarFreq::minute) return QStringLiteral("分钟局按交易日切窗口 —— 市况与开局走势都用不上");
    return mode->label + QStringLiteral("是围绕「事件那一根」出题的 —— 用不上开局走势");
}

bool CustomTrainState::presetSelected(const CustomTrainPreset& preset) const {
    return _from == preset.first && _to == preset.last;
}

namespace {

std::optional<QString> unscoredLeadFor(bool years, bool setup) {
    if (years && setup)
        return QStringLiteral("选了市况就知道这段是哪几年，挑了走势又替你判了开局 —— 双盲没了，这一局");
    if (years) return QStringLiteral("选了市况就等于知道了这段是哪几年 —— 双盲没了，这一局");
    if (setup)
        return QStringLiteral("开局是涨还是跌，本来是你自己要判的第一件事 —— 挑了走势就等于替你判了，这一局");
    return std::nullopt;
}

}  // namespace

std::optional<QString> CustomTrainState::unscoredLead() const {
    // Testing the first year is enough, because both years are set and cleared together.
    return unscoredLeadFor(_from.has_value(), _setup.has_value());
}

QString CustomTrainState::startLabel() const {
    return startLabelFor(unscored());
}

QString CustomTrainState::startLabelFor(bool unscored) {
    return unscored ? QStringLiteral("开始（不计分）") : QStringLiteral("开始");
}

void CustomTrainState::chooseMode(const QString& mode) {
    _mode = mode;
    // The allow checks read the current mode, so the new key must already be stored. Moving to a
    // minute mode clears setup and years; moving to an event-sampled mode on other bars clears
    // just the setup.
    if (!allowSetup()) _setup.reset();
    if (!allowYears()) _from.reset(), _to.reset();
}

void CustomTrainState::tapPreset(const CustomTrainPreset& preset) {
    // A second tap on the selected period clears it, which is the way back to no period without
    // changing mode.
    if (presetSelected(preset)) {
        _from.reset();
        _to.reset();
    } else {
        _from = preset.first;
        _to = preset.last;
    }
}

void CustomTrainState::tapSetup(const QString& setup) {
    if (_setup == setup)
        _setup.reset();
    else
        _setup = setup;
}

std::optional<CustomTrainChoice> CustomTrainState::choice() const {
    if (!current()) return std::nullopt;
    TrainFilters filters;
    filters.yearFrom = _from;
    filters.yearTo = _to;
    filters.excludeSt = _excludeSt;
    filters.setup = _setup;
    filters.hold = _hold;
    return CustomTrainChoice{filters, _mode};
}

// Switches that are off and unset values are left out of the query. An untouched state with a
// ready mode yields only the mode and nost=1, since excluding ST starts switched on.
QString customTrainingLocation(const CustomTrainChoice& choice) {
    VlQuery query{{QStringLiteral("mode"), choice.mode}};
    const TrainFilters& f = choice.filters;
    if (f.yearFrom) query.append({QStringLiteral("from"), QString::number(*f.yearFrom)});
    if (f.yearTo) query.append({QStringLiteral("to"), QString::number(*f.yearTo)});
    if (f.excludeSt) query.append({QStringLiteral("nost"), QStringLiteral("1")});
    if (f.setup) query.append({QStringLiteral("setup"), *f.setup});
    if (f.hold) query.append({QStringLiteral("hold"), QStringLiteral("1")});
    if (f.holdPnl) query.append({QStringLiteral("hpnl"), *f.holdPnl});
    return locationOf(QStringLiteral("/training"), query);
}

}  // namespace vl
