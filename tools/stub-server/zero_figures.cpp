#include "zero_figures.h"

#include <QRegularExpression>

namespace vl::stub {

namespace {

constexpr double kHair = 0.004;

ZeroSide g_startSide = ZeroSide::off;
ZeroSide g_side = ZeroSide::off;

enum class FigureKind { none, figure, ratio };

// A figure by the words of its key: a percentage, points, a result or a difference.
FigureKind kindOf(const std::string& key) {
    static const QRegularExpression figureWords(QStringLiteral(
        "(^|_)(pct|pp|pnl|ret|return|excess|expectancy|edge|delta|impact|drawdown|dd|mae|mfe|drag|run_up|net|trend)(_|$)|_t$"));
    static const QRegularExpression ratioWords(QStringLiteral("^(profit_factor|payoff)$"));
    // Sizes of a position or of an order's brackets are inputs of a game, not results.
    static const QRegularExpression kept(QStringLiteral("^(position_pct|stop_pct|take_pct|stop_loss_pct|take_profit_pct)$"));
    const QString name = QString::fromStdString(key);
    if (kept.match(name).hasMatch()) return FigureKind::none;
    if (ratioWords.match(name).hasMatch()) return FigureKind::ratio;
    return figureWords.match(name).hasMatch() ? FigureKind::figure : FigureKind::none;
}

double hairOff(FigureKind kind, ZeroSide side) {
    const double hair = side == ZeroSide::above ? kHair : -kHair;
    return kind == FigureKind::ratio ? 1 + hair : hair;
}

void rewrite(Json& value, FigureKind kind, ZeroSide side) {
    if (value.is_number() && kind != FigureKind::none) {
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
    if (side != ZeroSide::off) rewrite(value, FigureKind::none, side);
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
