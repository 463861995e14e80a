/*
 * Shows the conditions of one run as a card with a fixed summary and a block of labelled rows that
 * opens and closes. The constructor either writes a notice for an unsupported manifest or calls
 * buildSupported(), which lays out the header and summary, builds details() once and applies the
 * starting state through toggle(). The text helpers turn optional values and JSON fields into
 * display strings, mostly with 未知 for an absent value, and kvRow(), codesBlock() and section() put
 * those strings into widgets.
 */
#include "features/backtest/ui/run_manifest_card.h"

#include "core/json/json_text_form.h"
#include "core/text/number_format.h"
#include "design/controls/vl_selectable_paragraph.h"
#include "design/controls/vl_selectable_text.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_icons.h"
#include "features/backtest/model/saved_at_label.h"
#include "features/backtest/ui/backtest_widgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

namespace vl {

namespace manifest_text {

QString count(const std::optional<qint64>& value) { return value ? QString::number(*value) : QStringLiteral("未知"); }

// A null pointer stands for an absent key and reads the same as a JSON null. Whole numbers lose
// their decimal form, so 3.0 shows as 3; 2.5, strings and other kinds fall through to their JSON
// text.
QString count(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("未知");
    if (value->is_number()) {
        const double v = value->get<double>();
        if (std::isfinite(v) && v == std::round(v)) return QString::number(static_cast<qint64>(std::round(v)));
    }
    return jsonTextForm(*value);
}

QString trimZeros(const QString& fixed) {
    // Without this test the loop below would eat the zeros of a whole number and turn 100 into 1.
    // With a point present, 12.50 becomes 12.5 and 3.00 becomes 3.
    if (!fixed.contains(u'.')) return fixed;
    QString text = fixed;
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

// Takes a fraction, not a percentage. Results under 1% get a third decimal so that small rates
// stay visible: 0.00025 gives 0.025%, while 0.2 gives 20%.
QString pct(const std::optional<double>& fraction) {
    if (!fraction) return QStringLiteral("未知");
    const double p = *fraction * 100;
    return trimZeros(formatFixed(p, std::abs(p) >= 1 ? 2 : 3)) + u'%';
}

QString times(const std::optional<double>& value) {
    if (!value) return QStringLiteral("未知");
    return trimZeros(formatFixed(*value, 2)) + QStringLiteral(" 倍");
}

// Expects text that is already formatted, with an optional leading minus and an optional decimal
// point. The sign and the fraction are set aside first so that they don't count as digits of the
// whole part.
QString group(const QString& fixed) {
    QString text = fixed;
    const bool negative = text.startsWith(u'-');
    if (negative) text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot);
    // Working from the right keeps the positions still to come unmoved by the commas put in:
    // 1234567 gets one at 4, then at 1, giving 1,234,567. Stopping above 0 keeps a comma off the
    // front of 123.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// Whole amounts drop the decimals and others keep two: 100000 gives 100,000 元 and 1234.5 gives
// 1,234.50 元.
QString money(const std::optional<double>& yuan) {
    if (!yuan) return QStringLiteral("未知");
    return group(formatFixed(*yuan, *yuan == std::round(*yuan) ? 0 : 2)) + QStringLiteral(" 元");
}

// A stamp that utcMinuteLabel() gives no label for reads the same as an absent one.
QString utc(const std::optional<QString>& stamp) {
    if (!stamp) return QStringLiteral("未知");
    return utcMinuteLabel(*stamp).value_or(QStringLiteral("未知"));
}

// Anything other than a number under the key, including null or a numeric string, counts as
// absent. So does a parent that is not an object, which lets callers pass JSON they have not
// checked.
std::optional<double> realOf(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<QString> textOf(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    const QString text = toQString(*it);
    // A blank string counts as absent, but text that passes is returned with its outer spaces
    // intact.
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// Joins the exit rules that are present, in a fixed order: hold_bars 5 with take_profit_pct 8
// reads 持满 5 根 · 止盈 +8%. The two percentages are printed as they stand, without the factor of 100
// that pct() applies. An object with none of these rules reads 未知.
QString exitLine(const Json& exit) {
    QStringList parts;
    if (const auto hold = realOf(exit, "hold_bars"))
        parts << QStringLiteral("持满 ") + QString::number(static_cast<qint64>(std::trunc(*hold))) + QStringLiteral(" 根");
    if (const auto take = realOf(exit, "take_profit_pct"))
        parts << QStringLiteral("止盈 +") + trimZeros(formatFixed(*take, 2)) + u'%';
    if (const auto stop = realOf(exit, "stop_loss_pct"))
        parts << QStringLiteral("止损 ") + trimZeros(formatFixed(*stop, 2)) + QStringLiteral("%（跌幅）");
    if (const auto pattern = textOf(exit, "exit_pattern")) parts << QStringLiteral("出场形态 ") + *pattern;
    return parts.isEmpty() ? QStringLiteral("未知") : parts.join(QStringLiteral(" · "));
}

int unknownKeys(const Json& object, std::initializer_list<const char*> known) {
    if (!object.is_object()) return 0;
    int n = 0;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) ++n;
    return n;
}

// Returns an empty object when the key is absent or holds something else, so the result can go
// straight to realOf(), textOf() and unknownKeys().
Json mapOf(const Json& object, const char* key) {
    if (!object.is_object()) return Json::object();
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : Json::object();
}

// Counts at two levels: exit is a known key of the strategy, and its own keys are then checked
// against a second list. One unlisted key at the top and two inside exit give 3. A strategy key
// that gains a row in details() belongs in these lists too, or it is still counted as not shown.
int unknownStrategyKeys(const Json& strategy) {
    return unknownKeys(strategy, {"entry_pattern", "mode", "direction", "position_pct", "leverage", "exit", "fill_delay",
                                  "max_concurrent"}) +
           unknownKeys(mapOf(strategy, "exit"), {"hold_bars", "take_profit_pct", "stop_loss_pct", "exit_pattern"});
}

}  // namespace manifest_text

namespace {

using namespace manifest_text;

QString orUnknown(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("未知");
}

// Only when both ends are absent does the range collapse to one 未知; with a single end known, the
// other side of the ~ says 未知.
QString range(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a && !b) return QStringLiteral("未知");
    return orUnknown(a) + QStringLiteral(" ~ ") + orUnknown(b);
}

std::optional<QString> direction(const Json& strategy) {
    const std::optional<QString> word = textOf(strategy, "direction");
    if (!word) return std::nullopt;
    if (*word == u"long") return QStringLiteral("做多");
    if (*word == u"short") return QStringLiteral("做空");
    // A word other than the two translated ones is shown as it came, so a new direction stays
    // visible instead of turning into 未知.
    return word;
}

std::optional<QString> entryDisplay(const RunManifest& m) {
    const auto& entry = m.strategyDefinition.entry;
    if (!entry) return std::nullopt;
    // The name is preferred and the id stands in for it, so a caller that also shows the id can
    // end up with the same text twice.
    return entry->name ? entry->name : entry->id;
}

QString sides(const std::optional<RunManifestStampTax>& tax) {
    if (!tax) return QStringLiteral("未知");
    // Looked at before the sides, so a tax that is switched off reads 不适用 whatever sides it lists.
    if (tax->enabled == false) return QStringLiteral("不适用");
    if (!tax->sides) return QStringLiteral("未知");
    if (*tax->sides == u"sell") return QStringLiteral("仅卖出");
    if (*tax->sides == u"both") return QStringLiteral("买卖双边");
    if (*tax->sides == u"none") return QStringLiteral("不适用");
    return *tax->sides;
}

QString stampRates(const std::optional<RunManifestStampTax>& tax) {
    if (!tax || tax->enabled == false) return QStringLiteral("未知");
    // With neither an earlier rate nor a switch date there is one rate to show. If either is
    // present both parts are written: a legacy rate of 0.001 and a current one of 0.0005 read 前
    // 0.1% · 起 0.05% after the switch date.
    if (!tax->legacyRate && !tax->switchDate) return pct(tax->currentRate);
    return orUnknown(tax->switchDate) + QStringLiteral(" 前 ") + pct(tax->legacyRate) + QStringLiteral(" · 起 ") +
           pct(tax->currentRate);
}

std::optional<QString> flag(const std::optional<bool>& value, const QString& yes, const QString& no) {
    if (!value) return std::nullopt;
    return *value ? yes : no;
}

// Unfrozen is the rule; only data that says it was frozen reads otherwise.

struct Kv {
    QString label;
    // Callers can pass an optional straight through: kvRow() writes 未知 for none and for blank
    // text.
    std::optional<QString> value;
    // A smaller, fainter line under the value, left out altogether when there is none.
    std::optional<QString> second = std::nullopt;
    // Becomes the object name of the value's label, so that this one value can be found in the
    // widget tree; an empty key sets no name.
    QString key = {};
};

// A labelled value with its 2 px below.
QWidget* kvRow(const Kv& kv) {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    QWidget* line = btRow(
        [&](QHBoxLayout* row) {
            auto* label = new VlSelectableText(kv.label, st.f12, &VlPalette::muted);
            // A fixed width, the same for every row, lines the values up in one column across the
            // sections.
            label->setFixedWidth(qRound(st.kvLabelWidth));
            row->addWidget(label, 0, Qt::AlignTop);
            row->addSpacing(st.gapSmall);
            row->addWidget(btColumn([&](QVBoxLayout* column) {
                               const bool blankValue = !kv.value || kv.value->trimmed().isEmpty();
                               auto* value = new VlSelectableText(blankValue ? QStringLiteral("未知") : *kv.value, st.f13,
                                                                  &VlPalette::text);
                               value->setWordWrap(true);
                               if (!kv.key.isEmpty()) value->setObjectName(kv.key);
                               column->addWidget(value);
                               if (kv.second) {
                                   auto* second = new VlSelectableText(*kv.second, st.f11, &VlPalette::faint);
                                   second->setWordWrap(true);
                                   column->addWidget(second);
                               }
                           }),
                           1);
        },
        0);
    // btRow() makes its layout without margins, so the gap below the row has to be set after the
    // row is built.
    line->layout()->setContentsMargins(0, 0, 0, st.gapHair);
    return line;
}

QWidget* codesBlock(const QString& label, const std::optional<QStringList>& codes) {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    // An absent list and an empty one mean different things: the first says 未提供, the second 无.
    // Neither gets a count or pills.
    if (!codes) return kvRow({label, QStringLiteral("未提供")});
    if (codes->isEmpty()) return kvRow({label, QStringLiteral("无")});
    return btColumn([&](QVBoxLayout* column) {
        column->addWidget(new VlSelectableText(label + QStringLiteral("（") + QString::number(codes->size()) + QStringLiteral("）"),
                                               st.f12, &VlPalette::muted));
        column->addSpacing(st.gapHair);
        auto* pills = new QWidget;
        auto* wrap = new VlWrap(st.gapTiny, st.gapTiny, pills);
        auto pill = [&](const QString& text) {
            auto* box = new BacktestBox(&BacktestStyle::surface, true, st.pillPadding);
            box->column()->addWidget(new VlSelectableText(text, st.f11, &VlPalette::muted));
            wrap->addWidget(box);
        };
        // Long lists are cut at maxPills and one more pill tells the rest: with a limit of 8, ten
        // codes give eight pills and 其余 2 只, while exactly eight give no extra pill.
        for (int i = 0; i < std::min<int>(st.maxPills, codes->size()); ++i) pill(codes->at(i));
        if (codes->size() > st.maxPills)
            pill(QStringLiteral("其余 ") + QString::number(codes->size() - st.maxPills) + QStringLiteral(" 只"));
        column->addWidget(pills);
        column->addSpacing(st.gapTiny);
    });
}

// The rows arrive without a parent and are taken over when they are added to the column, so each
// widget can go into one section only.
QWidget* section(const QString& title, const QString& key, const QList<QWidget*>& rows) {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    QWidget* box = btColumn([&](QVBoxLayout* column) {
        column->addSpacing(st.gapSmall);
        column->addWidget(new VlSelectableText(title, st.f12Strong, &VlPalette::text));
        column->addSpacing(st.gapHair);
        for (QWidget* row : rows) column->addWidget(row);
    });
    box->setObjectName(key);
    return box;
}

}  // namespace

RunManifestCard::RunManifestCard(RunManifest manifest, std::optional<QString> market, bool startOpen, QWidget* parent)
    : QWidget(parent), _manifest(std::move(manifest)), _market(std::move(market)), _open(startOpen) {
    setObjectName(QStringLiteral("run-manifest-card"));
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new BacktestBox(&BacktestStyle::surface, true, st.cardPadding);
    outer->addWidget(box);
    _box = box;
    // An unsupported manifest gets the title and a notice, then returns: no field but the version
    // number is read, and there is no header, details block or event filter.
    if (!_manifest.supported) {
        box->column()->addWidget(vlText(QStringLiteral("本次运行条件"), st.f13Strong, &VlPalette::text));
        box->column()->addSpacing(st.gapTiny);
        const QString notice = _manifest.schemaVersion
                                   ? QStringLiteral("清单格式版本 ") + QString::number(*_manifest.schemaVersion) +
                                         QStringLiteral("，本界面未按当前格式解读 —— 报告其余部分不受影响。")
                                   : QStringLiteral("清单格式版本未知，本界面未按当前格式解读 —— 报告其余部分不受影响。");
        VlTextLabel* unsupported = vlText(notice, st.f12, &VlPalette::muted, QStringLiteral("rm-unsupported"));
        unsupported->setLineHeight(st.manifestNoteLineHeight);
        box->column()->addWidget(unsupported);
        return;
    }
    // The header takes the card's top inset into its tap row; the box takes the rest of the taps
    // in the card's top strip, so the row keeps its height without spacing the card apart.
    box->column()->setContentsMargins(st.cardPadding.left(), 0, st.cardPadding.right(), st.cardPadding.bottom());
    box->installEventFilter(this);
    buildSupported(box->column());
}

// Extends the tap target beyond the header row to the box's own top strip. Events of other
// widgets, other event types and other buttons return false and go on as usual.
bool RunManifestCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _box) return false;
    const bool press = event->type() == QEvent::MouseButtonPress, release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is relative to the box, so with a strip of 44 a tap at y 43 counts and one at y
    // 44 does not.
    if (mouse->button() != Qt::LeftButton || mouse->position().y() >= vlStyle<BacktestStyle>().toggleMinHeight) return false;
    // Press and release are both consumed but only the release toggles, so one click flips the
    // card once.
    if (release) toggle();
    return true;
}

namespace {

// The header row: one tap target that opens and closes the details.
class ManifestToggle : public VlTapBox {
public:
    explicit ManifestToggle(std::function<void()> onTap) : VlTapBox(std::move(onTap)) {
        setObjectName(QStringLiteral("run-manifest-toggle"));
    }
};

}  // namespace

void RunManifestCard::buildSupported(QVBoxLayout* column) {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    const RunManifest& m = _manifest;
    auto* header = new ManifestToggle([this] { toggle(); });
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, st.cardPadding.top(), 0, st.gapSmall);
    // The labels keep their line's height, so the chevron centred in the taller tap row stands on it.
    headerRow->addWidget(vlText(QStringLiteral("本次运行条件"), st.f13Strong, &VlPalette::text), 1, Qt::AlignVCenter);
    // Starts empty, as toggle() writes the wording that fits the state; the same call sets the
    // chevron's icon.
    _toggleText = vlText(QString(), st.f12, &VlPalette::muted);
    headerRow->addWidget(_toggleText, 0, Qt::AlignVCenter);
    headerRow->addSpacing(st.gapHair);
    _chevron = new VlIconView(QStringLiteral("expand_more"), st.chevronSize);
    _chevron->setColorRole(&VlPalette::faint);
    headerRow->addWidget(_chevron);
    column->addWidget(header);

    // The head has two fixed parts, each with its own fallback, and a third for the market that is
    // left out when it is absent or blank.
    QStringList head{entryDisplay(m).value_or(QStringLiteral("入场形态未知"))};
    head << direction(m.effective.strategy).value_or(QStringLiteral("未知"));
    if (_market && !_market->trimmed().isEmpty()) head << QStringLiteral("品类 ") + *_market;
    column->addWidget(vlText(head.join(QStringLiteral(" · ")), st.f13, &VlPalette::text, QStringLiteral("rm-summary-head")));
    const RunManifestCoverage& cov = m.coverage;
    column->addWidget(vlText(requestedRangeLabel(cov.requestedStart, cov.requestedEnd) + QStringLiteral(" · 行情 ") +
                                 range(cov.loadedFirstDate, cov.loadedLastDate) + QStringLiteral("（") +
                                 count(cov.loadedBars) + QStringLiteral(" 根）"),
                             st.f12, &VlPalette::muted, QStringLiteral("rm-summary-range")));
    const RunManifestUniverse& u = m.universe;
    column->addWidget(vlText(QStringLiteral("扫描 %1 只 · 出现信号 %2 只 · 取到行情 %3 只 · 成交 %4 只")
                                 .arg(count(u.scannedCount), count(u.signalCount), count(u.loadedCount), count(u.tradedCount)),
                             st.f12, &VlPalette::muted, QStringLiteral("rm-summary-counts")));
    // Said of every run whatever its data's flag, which the details' "数据冻结" row tells.
    column->addWidget(vlText(QStringLiteral("数据未冻结，重跑结果可能变化"), st.f12, &VlPalette::faint, QStringLiteral("rm-disclaimer")));
    _details = details();
    column->addWidget(_details);
    // toggle() flips the flag before applying it, so flipping it here first cancels out and the
    // card ends in the state the constructor was given. It must run last, once the text, chevron
    // and details exist.
    _open = !_open;
    toggle();
}

void RunManifestCard::toggle() {
    _open = !_open;
    // The flag changes even without a details block, but there is then nothing to show or relabel.
    if (!_details) return;
    _details->setVisible(_open);
    _toggleText->setText(_open ? QStringLiteral("收起") : QStringLiteral("展开明细"));
    _chevron->setName(_open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
}

// Builds every row up front from the stored manifest, and toggle() later only shows or hides the
// result. A changed manifest would therefore need this block built again. The rows are gathered
// into one list per section first and laid out at the end.
QWidget* RunManifestCard::details() const {
    const BacktestStyle& st = vlStyle<BacktestStyle>();
    const RunManifest& m = _manifest;
    const Json& strategy = m.effective.strategy;
    // An absent exit becomes an empty object here, which exitLine() turns into 未知.
    const Json exit = mapOf(strategy, "exit");
    const RunManifestCoverage& cov = m.coverage;
    const RunManifestUniverse& u = m.universe;
    const RunManifestEngineRules& e = m.engineRules;
    const RunManifestData& d = m.data;
    const RunManifestResultFormat& r = m.resultFormat;
    // An absent count does not equal 0, so 无成交 is said only when the manifest reports that nothing
    // traded.
    const bool noTrades = u.tradedCount == 0;

    std::optional<QString> entry = entryDisplay(m);
    // The strategy's own entry_pattern is the last resort, after the name and id of the strategy
    // definition.
    if (!entry) entry = textOf(strategy, "entry_pattern");
    // position_pct passes through pct() as a fraction, so 0.2 shows as 20%, unlike the exit
    // percentages. max_concurrent is checked with contains() first because indexing a const JSON
    // object needs the key to exist.
    QList<QWidget*> effective{
        kvRow({QStringLiteral("入场条件"), entry}),
        kvRow({QStringLiteral("出场规则"), exitLine(exit)}),
        kvRow({QStringLiteral("方向"), direction(strategy)}),
        kvRow({QStringLiteral("品类"), _market}),
        kvRow({QStringLiteral("单笔仓位"), pct(realOf(strategy, "position_pct"))}),
        kvRow({QStringLiteral("杠杆"), times(realOf(strategy, "leverage"))}),
        kvRow({QStringLiteral("最大同时持仓"),
               count(strategy.is_object() && strategy.contains("max_concurrent") ? &strategy["max_concurrent"] : nullptr)}),
        kvRow({QStringLiteral("回测窗口"), range(m.effective.start, m.effective.end)}),
        kvRow({QStringLiteral("标的数"), count(m.effective.universeN)}),
        kvRow({QStringLiteral("初始资金"), money(m.effective.initialCash)}),
    };
    // Tells the reader that the strategy holds conditions these rows leave out, instead of
    // dropping them silently; the row appears only when there are such keys.
    if (const int unknown = unknownStrategyKeys(strategy); unknown > 0)
        effective << kvRow({QStringLiteral("其他条件"), QString::number(unknown) + QStringLiteral(" 项（未在此展示）")});

    const bool noEntryDates = !cov.firstEntry && !cov.lastEntry && !cov.lastExit;
    std::optional<QString> entryRange = range(cov.firstEntry, cov.lastEntry);
    // With none of the three dates known, a reported count of 0 explains the gap as 无成交; otherwise
    // the value stays empty and kvRow() writes 未知. If only the last exit is known, range() has
    // already given 未知.
    if (noEntryDates) entryRange = noTrades ? std::optional<QString>(QStringLiteral("无成交")) : std::nullopt;
    std::optional<QString> lastExit = cov.lastExit;
    if (!lastExit && noTrades) lastExit = QStringLiteral("无成交");
    const QList<QWidget*> coverage{
        kvRow({QStringLiteral("请求区间"), requestedRangeLabel(cov.requestedStart, cov.requestedEnd)}),
        kvRow({QStringLiteral("实际行情"), range(cov.loadedFirstDate, cov.loadedLastDate) + QStringLiteral("（") +
                                               count(cov.loadedBars) + QStringLiteral(" 根）")}),
        kvRow({QStringLiteral("入场日期范围"), entryRange}),
        kvRow({QStringLiteral("末次出场"), lastExit}),
    };

    auto counted = [](const std::optional<qint64>& n) { return count(n) + QStringLiteral(" 只"); };
    // A section takes a list of widgets and can't hold plain spacing, so an empty widget of fixed
    // height separates the counts from the code lists.
    QWidget* gap = new QWidget;
    gap->setFixedHeight(st.gapTiny);
    const QList<QWidget*> universe{
        kvRow({QStringLiteral("扫描池"), counted(u.scannedCount)}),
        kvRow({QStringLiteral("出现信号"), counted(u.signalCount)}),
        kvRow({QStringLiteral("取到行情"), counted(u.loadedCount)}),
        kvRow({QStringLiteral("产生交易"), counted(u.tradedCount), std::nullopt, QStringLiteral("rm-traded-count")}),
        gap,
        codesBlock(QStringLiteral("扫描清单"), u.scannedCodes),
        codesBlock(QStringLiteral("信号清单"), u.signalCodes),
        codesBlock(QStringLiteral("行情清单"), u.loadedCodes),
        codesBlock(QStringLiteral("成交清单"), u.tradedCodes),
        kvRow({QStringLiteral("成员集合指纹"), u.scannedCodesSha256, std::nullopt, QStringLiteral("rm-universe-hash")}),
    };

    const std::optional<RunManifestCommission>& fee = e.commission;
    // Stays empty when either the commission or its minimum is absent, which kvRow() shows as 未知.
    std::optional<QString> minimum;
    if (fee && fee->minimum) minimum = money(fee->minimum);
    const QList<QWidget*> engine{
        kvRow({QStringLiteral("每手数量"), count(e.lotSize)}),
        kvRow({QStringLiteral("T+1"), flag(e.tPlusOne, QStringLiteral("是（当日买入次日才能卖）"), QStringLiteral("否（当日可卖）"))}),
        kvRow({QStringLiteral("信号后成交"),
               e.fillDelay ? std::optional<QString>(QStringLiteral("第 ") + QString::number(*e.fillDelay) + QStringLiteral(" 根"))
                           : std::nullopt}),
        kvRow({QStringLiteral("滑点"), pct(e.slippageRate)}),
        kvRow({QStringLiteral("佣金费率"), fee ? pct(fee->rate) : QStringLiteral("未知")}),
        kvRow({QStringLiteral("佣金最低"), minimum}),
        kvRow({QStringLiteral("印花税"), sides(e.stampTax)}),
        kvRow({QStringLiteral("印花税税率"), stampRates(e.stampTax)}),
        kvRow({QStringLiteral("税率按日"), !e.stampTax || !e.stampTax->dateBasis ? QStringLiteral("未知")
                                               : *e.stampTax->dateBasis == u"trade_date" ? QStringLiteral("成交日")
                                                                                           : *e.stampTax->dateBasis}),
    };

    // Shared by the job and request rows: their absence is read as a run started directly, not as
    // unknown data.
    const QString direct = QStringLiteral("无（直接运行）");
    const QList<QWidget*> times{
        kvRow({QStringLiteral("后台任务"), m.sourceJobId.value_or(direct), std::nullopt, QStringLiteral("rm-source-job")}),
        kvRow({QStringLiteral("提交请求"), m.request ? QStringLiteral("有") : direct}),
        kvRow({QStringLiteral("提交时间"), utc(m.submittedAtUtc)}),
        kvRow({QStringLiteral("开始时间"), utc(m.startedAtUtc)}),
        kvRow({QStringLiteral("完成时间"), utc(m.completedAtUtc)}),
        kvRow({QStringLiteral("清单格式版本"), count(m.schemaVersion)}),
    };

    // Absent values read differently here by row: no version gives 未版本化, no read time gives 未记录,
    // and an unset flag comes back empty from flag() and shows as 未知. A cache policy other than
    // unversioned is printed as it came.
    QList<QWidget*> data{
        kvRow({QStringLiteral("行情来源"), d.priceSource}),
        kvRow({QStringLiteral("数据版本"), d.version.value_or(QStringLiteral("未版本化"))}),
        kvRow({QStringLiteral("缓存策略"), !d.cachePolicy ? QStringLiteral("未知")
                                           : *d.cachePolicy == u"unversioned" ? QStringLiteral("未版本化")
                                                                               : *d.cachePolicy}),
        kvRow({QStringLiteral("原始读取时间"), d.originalReadAtUtc.value_or(QStringLiteral("未记录"))}),
        kvRow({QStringLiteral("数据冻结"), flag(d.frozen, QStringLiteral("已冻结"), QStringLiteral("未冻结"))}),
        kvRow({QStringLiteral("曲线点数"), QStringLiteral("原始 ") + count(r.curveOriginalPoints) + QStringLiteral(" · 发出 ") +
                                               count(r.curveEmittedPoints) + QStringLiteral("（上限 ") +
                                               count(r.curveMaxPoints) + QStringLiteral("）")}),
        kvRow({QStringLiteral("曲线抽稀"), flag(r.curveDownsampled, QStringLiteral("是"), QStringLiteral("否"))}),
        kvRow({QStringLiteral("交易账本"),
               flag(r.tradeLedgerIncluded, QStringLiteral("包含"), QStringLiteral("不包含（曲线不是完整交易账本）"))}),
    };

    const auto& entryRef = m.strategyDefinition.entry;
    const auto& exitRef = m.strategyDefinition.exit;
    // Without an exit reference the name stays empty and shows 未知, while the fingerprint row below
    // says 无出场形态. With a reference, the name is preferred over the id.
    std::optional<QString> exitName;
    if (exitRef) exitName = exitRef->name ? exitRef->name : exitRef->id;
    // The id goes on the second line under the name, so a pattern can still be told apart from
    // another of the same name. The fingerprints are shown in full, and their value labels carry
    // keys.
    const QList<QWidget*> hashes{
        kvRow({QStringLiteral("入场形态"), entryDisplay(m), entryRef ? entryRef->id : std::nullopt}),
        kvRow({QStringLiteral("入场条件指纹"), entryRef ? entryRef->definitionSha256 : std::nullopt, std::nullopt,
               QStringLiteral("rm-hash-entry")}),
        kvRow({QStringLiteral("出场形态"), exitName, exitRef ? exitRef->id : std::nullopt}),
        kvRow({QStringLiteral("出场条件指纹"),
               exitRef ? exitRef->definitionSha256 : std::optional<QString>(QStringLiteral("无出场形态")), std::nullopt,
               QStringLiteral("rm-hash-exit")}),
        kvRow({QStringLiteral("有效参数指纹"), m.strategyDefinition.parametersSha256, std::nullopt,
               QStringLiteral("rm-hash-params")}),
    };

    return btColumn([&](QVBoxLayout* column) {
        column->addWidget(section(QStringLiteral("有效条件"), QStringLiteral("rm-effective"), effective));
        column->addWidget(section(QStringLiteral("请求 / 实际覆盖"), QStringLiteral("rm-coverage"), coverage));
        column->addWidget(section(QStringLiteral("扫描 / 行情 / 成交"), QStringLiteral("rm-universe"), universe));
        column->addWidget(section(QStringLiteral("费用与成交规则"), QStringLiteral("rm-engine"), engine));
        column->addWidget(section(QStringLiteral("运行时间与来源"), QStringLiteral("rm-times"), times));
        column->addWidget(section(QStringLiteral("数据与曲线"), QStringLiteral("rm-data"), data));
        // The note follows the data section as a paragraph of its own, since it is free text
        // without a label, and it brings its own gap before the fingerprints. Without a note
        // neither is added.
        if (d.note) {
            auto* note = new VlSelectableParagraph(*d.note, st.f12, &VlPalette::faint, st.manifestNoteLineHeight);
            note->setObjectName(QStringLiteral("rm-data-note"));
            column->addWidget(note);
            column->addSpacing(st.gapSmall);
        }
        column->addWidget(section(QStringLiteral("条件指纹"), QStringLiteral("rm-hashes"), hashes));
    });
}

}  // namespace vl
