/*
 * Keeps the chart's indicator preferences in two layers: the persisted ones, read from and saved
 * to the key-value store, and transient ones from URL parameters, which are laid over them and not
 * saved by themselves. The controller publishes the merged result as its state. Setters build on
 * the persisted layer and go through commit, which drops the transient values the user has just
 * overridden, publishes at once and queues the save. Readers replace missing or unknown stored
 * text with defaults, or drop it from a list.
 */
#include "features/training/state/indicator_prefs.h"

#include "core/network/failure_kind.h"
#include "core/storage/prefs_store.h"
#include "core/storage/storage_providers.h"
#include "features/training/model/indicator_choices.h"

#include <QHash>
#include <QtDebug>

namespace vl {
namespace {

// These strings are the stored format, shared by read and saveKeys. Renaming one orphans the value
// users already have and brings its default back.
const QString kOverlaysKey = QStringLiteral("vl.chart_overlays");
const QString kSubKey = QStringLiteral("vl.chart_sub");
const QString kPriceAxisKey = QStringLiteral("vl.price_axis");
const QString kCandleStyleKey = QStringLiteral("vl.candle_style");
const QString kModeKey = QStringLiteral("vl.chart_mode");
const QString kParamsKey = QStringLiteral("vl.indicator_params");
const QString kPeriodKey = QStringLiteral("vl.chart_period");
const QString kIntradayPeriodKey = QStringLiteral("vl.chart_period_intraday");
const QString kStrategyLevelsKey = QStringLiteral("vl.strat_levels");

// Compares without regard to order and relies on both lists being free of duplicates: {a, a}
// against {a, b} would pass. The readers and setters keep them so through addOnce.
template <class E>
bool sameMembers(const QList<E>& a, const QList<E>& b) {
    if (a.size() != b.size()) return false;
    for (const E& value : a)
        if (!b.contains(value)) return false;
    return true;
}

template <class E>
void addOnce(QList<E>& list, E value) {
    if (!list.contains(value)) list.append(value);
}

template <class E>
int asInt(E value) {
    return static_cast<int>(value);
}

// A sum does not depend on the order of its terms, so lists that sameMembers calls equal also hash
// equal.
template <class E>
size_t orderFreeHash(const QList<E>& list) {
    size_t sum = 0;
    for (E value : list) sum += ::qHash(asInt(value));
    return sum;
}

// A missing key and a name that no longer matches an enumerator both give the fallback, so a bad
// stored value cannot stop the preferences from loading.
template <class E>
E enumOr(const std::optional<QString>& text, E fallback) {
    if (!text) return fallback;
    return vlFromName<E>(*text).value_or(fallback);
}

template <class E>
QString joinNames(const QList<E>& values) {
    QStringList names;
    for (E value : values) names.append(vlName(value));
    return names.join(QLatin1Char(','));
}

// Overlay pieces must match exactly; a missing key means the default {ma}.
QList<VlOverlay> readOverlays(const std::optional<QString>& text) {
    if (!text) return {VlOverlay::ma};
    QList<VlOverlay> overlays;
    // An empty text is what joinNames writes when every overlay is off, so it must stay an empty
    // list and not turn back into the default.
    if (text->isEmpty()) return overlays;
    // Unknown names are dropped one by one, keeping the rest of the list.
    for (const QString& piece : text->split(QLatin1Char(',')))
        if (auto overlay = vlFromName<VlOverlay>(piece)) addOnce(overlays, *overlay);
    return overlays;
}

// Panel pieces are trimmed; `none` never enters the set.
QList<VlSubIndicator> readSubs(const std::optional<QString>& text) {
    QList<VlSubIndicator> subs;
    if (!text || text->isEmpty()) return subs;
    for (const QString& piece : text->split(QLatin1Char(','))) {
        const auto sub = vlFromName<VlSubIndicator>(piece.trimmed());
        if (sub && *sub != VlSubIndicator::none) addOnce(subs, *sub);
    }
    return subs;
}

// Daily and intraday periods live under separate keys. A period of the wrong kind is refused even
// if its name is valid, so min1 stored under the daily key reads as the fallback.
VlPeriod readPeriod(const std::optional<QString>& text, bool intraday, VlPeriod fallback) {
    const auto period = text ? vlFromName<VlPeriod>(*text) : std::nullopt;
    return period && vlIsIntraday(*period) == intraday ? *period : fallback;
}

// The first occurrence of each panel keeps its place, so the order of the list survives the
// cleaning.
QList<VlSubIndicator> withoutNone(const QList<VlSubIndicator>& subs) {
    QList<VlSubIndicator> clean;
    for (VlSubIndicator sub : subs)
        if (sub != VlSubIndicator::none) addOnce(clean, sub);
    return clean;
}

QList<VlOverlay> unique(const QList<VlOverlay>& overlays) {
    QList<VlOverlay> clean;
    for (VlOverlay overlay : overlays) addOnce(clean, overlay);
    return clean;
}

// Lets a setter with nothing to change return a finished task without touching the save queue.
QCoro::Task<void> done() { co_return; }

// Writes the nine keys one after the other; the first failure ends the save, later keys keep their
// old values. Takes everything by value: the controller may be gone by the time this runs.
QCoro::Task<void> saveKeys(std::shared_ptr<PrefsStore> store, IndicatorPrefs prefs) {
    // All values are turned into text before the first write, so the suspensions in the loop
    // cannot mix two states of the preferences.
    const QList<QPair<QString, QString>> entries{
        {kOverlaysKey, joinNames(prefs.overlays)},
        {kSubKey, joinNames(prefs.subs)},
        {kPriceAxisKey, vlName(prefs.priceAxis)},
        {kCandleStyleKey, vlName(prefs.candleStyle)},
        {kModeKey, vlName(prefs.mode)},
        {kParamsKey, prefs.params.encode()},
        {kPeriodKey, vlName(prefs.period)},
        {kIntradayPeriodKey, vlName(prefs.intradayPeriod)},
        {kStrategyLevelsKey, prefs.showStrategyLevels ? QStringLiteral("true") : QStringLiteral("false")},
    };
    // The failure is logged and goes no further, so callers of a setter see the task complete
    // normally even when the store refused a write.
    try {
        for (const auto& [key, value] : entries) {
            QCoro::Task<void> write = store->setString(key, value);
            co_await std::move(write);
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("保存指标偏好失败: ") + failureLabel(std::current_exception());
    }
}

}  // namespace

// The first allowed period decides whether the daily or the intraday choice applies, so the list
// should hold one kind only. It also has to be non-empty, hence the throw. vlWithin then fits the
// choice to the list.
VlPeriod IndicatorPrefs::periodFor(const QList<VlPeriod>& allowed) const {
    if (allowed.isEmpty()) throw std::invalid_argument("periodFor needs at least one allowed period");
    const VlPeriod chosen = vlIsIntraday(allowed.first()) ? intradayPeriod : period;
    return vlWithin(chosen, allowed);
}

// Panels and overlays compare as sets, so the same selection in another order is equal.
bool IndicatorPrefs::operator==(const IndicatorPrefs& other) const {
    return sameMembers(subs, other.subs) && sameMembers(overlays, other.overlays) && priceAxis == other.priceAxis &&
           candleStyle == other.candleStyle && mode == other.mode && params == other.params &&
           period == other.period && intradayPeriod == other.intradayPeriod &&
           showStrategyLevels == other.showStrategyLevels;
}

IndicatorPrefs IndicatorPrefs::read(const PrefsStore& store) {
    IndicatorPrefs prefs;
    prefs.overlays = readOverlays(store.getString(kOverlaysKey));
    prefs.subs = readSubs(store.getString(kSubKey));
    prefs.priceAxis = enumOr(store.getString(kPriceAxisKey), VlPriceAxis::normal);
    prefs.candleStyle = enumOr(store.getString(kCandleStyleKey), VlCandleStyle::solid);
    prefs.mode = enumOr(store.getString(kModeKey), VlChartMode::candle);
    prefs.params = VlIndicatorParams::decode(store.getString(kParamsKey));
    prefs.period = readPeriod(store.getString(kPeriodKey), false, VlPeriod::day);
    prefs.intradayPeriod = readPeriod(store.getString(kIntradayPeriodKey), true, VlPeriod::min1);
    // Only the exact text "false" hides the levels; a missing key leaves them shown.
    prefs.showStrategyLevels = store.getString(kStrategyLevelsKey) != QStringLiteral("false");
    return prefs;
}

size_t qHash(const IndicatorPrefs& prefs, size_t seed) {
    // Both lists go through orderFreeHash to agree with operator==; hashing them in sequence would
    // give equal preferences different hashes.
    return qHashMulti(seed, orderFreeHash(prefs.subs), asInt(prefs.priceAxis), asInt(prefs.candleStyle),
                      asInt(prefs.mode), prefs.params, asInt(prefs.period), asInt(prefs.intradayPeriod),
                      orderFreeHash(prefs.overlays));
}

ChartUrlParams ChartUrlParams::fromQuery(const VlQuery& query) {
    ChartUrlParams params;
    if (auto text = queryValue(query, QStringLiteral("sub"))) {
        const auto sub = vlFromName<VlSubIndicator>(*text);
        // A sub of none is left unset, because merged would otherwise put none into the panel
        // list. An unknown name also ends up unset.
        if (sub != VlSubIndicator::none) params.sub = sub;
    }
    if (auto text = queryValue(query, QStringLiteral("overlay"))) params.overlay = vlFromName<VlOverlay>(*text);
    if (auto text = queryValue(query, QStringLiteral("period"))) params.period = vlFromName<VlPeriod>(*text);
    return params;
}

// Clears just the parameters the user has now chosen personally; the others keep overriding the
// saved values.
ChartUrlParams ChartUrlParams::without(bool userOverlay, bool userPeriod, bool userSub) const {
    ChartUrlParams copy = *this;
    if (userOverlay) copy.overlay.reset();
    if (userPeriod) copy.period.reset();
    if (userSub) copy.sub.reset();
    return copy;
}

// Uses the same parameter names as fromQuery, so the result can be read back. Unset fields are
// omitted.
VlQuery ChartUrlParams::toAction() const {
    VlQuery action;
    if (sub) action.append({QStringLiteral("sub"), vlName(*sub)});
    if (overlay) action.append({QStringLiteral("overlay"), vlName(*overlay)});
    if (period) action.append({QStringLiteral("period"), vlName(*period)});
    return action;
}

size_t qHash(const ChartUrlParams& params, size_t seed) {
    // -1 stands for an unset field, to keep it apart from an enumerator whose value is 0.
    const auto part = [](const auto& value) { return value ? asInt(*value) : -1; };
    return qHashMulti(seed, part(params.sub), part(params.overlay), part(params.period));
}

IndicatorPrefs IndicatorPrefsController::build(Ref& ref) {
    _store = ref.watch(prefsProvider);
    // Only the persisted layer is read again; transient values already applied are laid over it by
    // merged.
    _persisted = IndicatorPrefs::read(*_store);
    return merged();
}

// Works on a copy, so the persisted layer never picks up URL values here. An overlay is added to
// the saved ones, while a sub replaces all saved panels: with two panels saved, a URL naming a
// third shows that one alone.
IndicatorPrefs IndicatorPrefsController::merged() const {
    if (!_transient.isNotEmpty()) return _persisted;
    IndicatorPrefs prefs = _persisted;
    if (_transient.overlay) addOnce(prefs.overlays, *_transient.overlay);
    if (_transient.sub) prefs.subs = {*_transient.sub};
    if (_transient.period) {
        // The period goes to the slot of its own kind, leaving the saved choice of the other kind
        // in force.
        if (vlIsIntraday(*_transient.period))
            prefs.intradayPeriod = *_transient.period;
        else
            prefs.period = *_transient.period;
    }
    return prefs;
}

// Replaces the earlier transient set as a whole, so a parameter missing from the new one stops
// applying. Nothing is saved.
void IndicatorPrefsController::applyTransient(const ChartUrlParams& params) {
    if (params == _transient) return;
    _transient = params;
    setState(merged());
}

void IndicatorPrefsController::clearTransient() {
    if (!_transient.isNotEmpty()) return;
    _transient = {};
    setState(merged());
}

// Clamps the persisted parameters to what the warmup length allows and saves the result. If they
// already fit, neither the state nor the store is touched.
QCoro::Task<void> IndicatorPrefsController::alignToWarmup(int warmupBars) {
    const VlIndicatorParams clamped = VlIndicatorChoices::forWarmup(warmupBars).clamp(_persisted.params);
    if (clamped == _persisted.params) return done();
    IndicatorPrefs next = _persisted;
    next.params = clamped;
    return commit(std::move(next));
}

QCoro::Task<void> IndicatorPrefsController::setPeriod(VlPeriod period) {
    const bool intraday = vlIsIntraday(period);
    // Compares with the shown state, not the persisted one. If the saved period is day and a URL
    // shows another, picking day must still count as a change, or the override would stay on
    // screen.
    if (period == (intraday ? state().intradayPeriod : state().period)) return done();
    IndicatorPrefs next = _persisted;
    (intraday ? next.intradayPeriod : next.period) = period;
    return commit(std::move(next), false, true, false);
}

// Toggles one panel, and none clears them all. It starts from the shown panels, so a panel that
// came from the URL counts as present and is saved along with the one added.
QCoro::Task<void> IndicatorPrefsController::setSub(VlSubIndicator sub) {
    QList<VlSubIndicator> subs;
    if (sub != VlSubIndicator::none) {
        subs = state().subs;
        if (!subs.removeOne(sub)) subs.append(sub);
    }
    return setSubs(std::move(subs));
}

// Cleans the list before comparing, as sameMembers needs it free of duplicates. A mere reordering
// is not a change and is not saved.
QCoro::Task<void> IndicatorPrefsController::setSubs(QList<VlSubIndicator> subs) {
    subs = withoutNone(subs);
    if (sameMembers(subs, state().subs)) return done();
    IndicatorPrefs next = _persisted;
    next.subs = std::move(subs);
    return commit(std::move(next), false, false, true);
}

// Follows the same steps as setSubs. The user's list replaces the URL overlay too, so an overlay
// switched off here does not come back through merged.
QCoro::Task<void> IndicatorPrefsController::setOverlays(QList<VlOverlay> overlays) {
    overlays = unique(overlays);
    if (sameMembers(overlays, state().overlays)) return done();
    IndicatorPrefs next = _persisted;
    next.overlays = std::move(overlays);
    return commit(std::move(next), true, false, false);
}

QCoro::Task<void> IndicatorPrefsController::setChartMode(VlChartMode mode) {
    // The chart mode has no transient counterpart, so comparing with the persisted value is
    // enough.
    if (mode == _persisted.mode) return done();
    IndicatorPrefs next = _persisted;
    next.mode = mode;
    return commit(std::move(next));
}

QCoro::Task<void> IndicatorPrefsController::setShowStrategyLevels(bool value) {
    if (value == _persisted.showStrategyLevels) return done();
    IndicatorPrefs next = _persisted;
    next.showStrategyLevels = value;
    return commit(std::move(next));
}

// Commits without comparing first, so even unchanged parameters publish the state and queue a
// save.
QCoro::Task<void> IndicatorPrefsController::setParams(VlIndicatorParams params) {
    IndicatorPrefs next = _persisted;
    next.params = params;
    return commit(std::move(next));
}

// Also switches to candle mode, so choosing a style takes the chart out of any other mode.
QCoro::Task<void> IndicatorPrefsController::setCandleStyle(VlCandleStyle style) {
    IndicatorPrefs next = _persisted;
    next.candleStyle = style;
    next.mode = VlChartMode::candle;
    return commit(std::move(next));
}

// Switches to candle mode as setCandleStyle does, and both changes go into one commit and one
// save.
QCoro::Task<void> IndicatorPrefsController::setPriceAxis(VlPriceAxis axis) {
    IndicatorPrefs next = _persisted;
    next.priceAxis = axis;
    next.mode = VlChartMode::candle;
    return commit(std::move(next));
}

// Saves write nine keys one by one, so two overlapping saves would interleave and an older one could
// finish last. They queue instead, and a save overtaken by a newer commit before its turn is skipped.
QCoro::Task<void> IndicatorPrefsController::commit(IndicatorPrefs prefs, bool userOverlay, bool userPeriod,
                                                   bool userSub) {
    // Both layers must be updated before merged runs, or the published state would still show the
    // overridden URL value. The state changes at once, without waiting for the store.
    _persisted = std::move(prefs);
    if (userOverlay || userPeriod || userSub) _transient = _transient.without(userOverlay, userPeriod, userSub);
    setState(merged());
    // Raised before queuing, so saves still waiting see that they are outdated. If 5 and 6 are
    // queued while 4 is writing, 5 is skipped and 6 runs; nothing is lost, because each snapshot
    // holds all the preferences.
    const int revision = ++_saveRevision;
    const CancelToken life = disposeToken();
    // The token is tested first, so a disposed controller's _saveRevision is not read. The save
    // itself captures the store and a snapshot by value and needs no controller.
    return _saves.append([this, life, revision] { return !life->isCancelled() && revision == _saveRevision; },
                         [store = _store, snapshot = _persisted] { return saveKeys(store, snapshot); });
}

}  // namespace vl
