#include "zero_figures.h"

#include <QRegularExpression>

namespace vl::stub {

namespace {

constexpr double kHair = 0.004;

ZeroSide g_startSide = ZeroSide::off;
ZeroSide g_side = ZeroSide::off;

enum class FigureKind { figure, ratio, kept };

// Every number of every answer is a figure unless its key names what makes the page rather than a
// figure on it: where a bar stands and what it traded at, ids, times, versions and sizes, counts of
// things, and the inputs of a game (the size of a position, the levels of its brackets). A key that
// is none of these, a new one included, is served near zero. Equity curves and ratios stand near 1.
FigureKind kindOf(const std::string& key) {
    static const QRegularExpression kept(QStringLiteral(
        "^(i|o|h|l|c|v|t|ts|index|cursor|seed|salt|build|version|length|limit|offset|page|rank|tier|"
        "total_bars|warmup_bars|tail_bars|after_bars|in_bars|out_bars|played_bars|look_days|exit_window_bars|"
        "price|open_price|close_price|last_price|last_close|prev_close|avg_cost|high20|low|ma20|take_profit|stop_loss|"
        "qty|sellable|max_buy_qty|lot_size|max_leverage|cash|initial_cash|equity|start_equity|balance|"
        "position_pct|stop_pct|take_pct|stop_loss_pct|take_profit_pct|"
        "games|all_games|excess_games|n|n_scored|count|total|trips|trade_count|open_count|times|days|"
        "min|min_n|min_games|min_trend_games|min_bucket_games|skill_min_n|strategy_min_n|need|have|done|"
        "usual_n|usual_wins|wins|played|joined|quiz_total|requests|runs|fills_n|hold_bars|held_bars|holding_days|hold_days)$"
        "|_i$|_index$|_id$|_at$|_ts$|_count$|_size$|_bytes$"));
    static const QRegularExpression ratios(QStringLiteral("^(profit_factor|payoff|volume_ratio|equity_curve|hold_curve|rule_curve)$"));
    const QString name = QString::fromStdString(key);
    if (kept.match(name).hasMatch()) return FigureKind::kept;
    return ratios.match(name).hasMatch() ? FigureKind::ratio : FigureKind::figure;
}

double hairOff(FigureKind kind, ZeroSide side) {
    const double hair = side == ZeroSide::above ? kHair : -kHair;
    return kind == FigureKind::ratio ? 1 + hair : hair;
}

void rewrite(Json& value, FigureKind kind, ZeroSide side) {
    if (value.is_number() && kind != FigureKind::kept) {
        value = hairOff(kind, side);
    } else if (value.is_array()) {
        for (Json& item : value) rewrite(item, kind, side);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) rewrite(it.value(), kindOf(it.key()), side);
    }
}

}  // namespace

std::optional<ZeroSide> zeroSideNamed(const QString& name) {
    if (name == u"above") return ZeroSide::above;
    if (name == u"below") return ZeroSide::below;
    if (name == u"off") return ZeroSide::off;
    return std::nullopt;
}

void setStartZeroFigures(ZeroSide side) { g_startSide = g_side = side; }

void zeroFigures(Json& value, ZeroSide side) {
    if (side != ZeroSide::off) rewrite(value, FigureKind::kept, side);
}

}  // namespace vl::stub

VL_STUB_ROUTES(zero) {
    using namespace vl::stub;
    server.onReset([] { g_side = g_startSide; });
    server.onControl(QStringLiteral("zero-figures"), [](const Json& body) {
        const auto named = body.find("side");
        const std::optional<ZeroSide> side = named != body.end() && named->is_string()
                                                 ? zeroSideNamed(QString::fromStdString(named->get<std::string>()))
                                                 : std::nullopt;
        if (!side) return Reply::error(400, "zero-figures needs a side: above, below or off");
        g_side = *side;
        return Reply::ok();
    });
    server.onAnswer([](Reply& reply) {
        if (g_side == ZeroSide::off || reply.contentType != "application/json") return;
        Json body = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
        if (body.is_discarded()) return;
        zeroFigures(body, g_side);
        reply.body = Reply::json(reply.status, body).body;
    });
}
