/*
 * Stands in for the game behind the training screen, with no server or timer. A test pushes states
 * in through publish or publishView, which hand them to the screen's listener, and reads in
 * `calls`, in order, what the screen asked for. Asking for a step or an order changes no session
 * state, so the test itself publishes the state that should follow. The JSON helpers make the
 * session data such states hold.
 */
#pragma once
// A session core for training-screen tests: records what the screen asks of it and publishes the
// states a test gives it.

#include "core/json/json_reader.h"
#include "features/training/ui/game/game_host.h"
#include "kline/chart/chart_controller.h"

#include <QStringList>

namespace vl::test {

// A session answer's data; `bars` revealed bars, the rest merged from `extra`.
inline Json sessionJson(const char* extra = "{}", int bars = 3) {
    // The dates are well formed for up to nine bars, as i + 1 is appended to "2020-01-0".
    Json list = Json::array();
    for (int i = 0; i < bars; ++i) list.push_back(Json{{"i", i}, {"d", "2020-01-0" + std::to_string(i + 1)}, {"o", 10.0}, {"h", 11.0}, {"l", 9.0}, {"c", 10.0 + i}});
    // The cursor counts from zero: three bars put it at 2, with two bars played.
    Json v{{"session_id", "s1"}, {"mode", "blind_a"}, {"mode_label", "双盲 A"}, {"cursor", bars - 1}, {"total_bars", 60},
           {"initial_cash", 1e5}, {"cash", 1e5}, {"equity", 1e5}, {"bars", list}, {"played_bars", bars - 1},
           {"max_buy_qty", 1000}, {"lot_size", 100}, {"last_close", 10.0}};
    // A key in `extra` replaces the whole value of that name, nested parts included, since the
    // merge goes over top-level keys alone.
    const Json more = parseJson(QByteArray(extra));
    for (auto it = more.begin(); it != more.end(); ++it) v[it.key()] = it.value();
    return v;
}

// A session view from JSON text; `bars` revealed bars, the rest merged from `extra`.
inline SessionView sessionOf(const char* extra = "{}", int bars = 3) { return SessionView::fromJson(sessionJson(extra, bars)); }

class FakeGameHost : public GameHost {
public:
    QStringList calls;
    std::optional<SessionStart> lastStart;  // what the last start asked for
    bool playingNow = false;
    QString speedId = QStringLiteral("x05");
    VlChartController chartController;

    const SessionUiState& state() const override { return _state; }
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void setPlaybackListener(std::function<void()> listener) override { _playback = std::move(listener); }
    VlChartController& chart() override { return chartController; }

    // The old state is copied before it is overwritten and the listener runs last, so a listener
    // that calls state() already reads the new one. The first publish hands over no previous
    // state; `_published` marks that case, as `_state` holds a default value from the start.
    void publish(SessionUiState next) {
        std::optional<SessionUiState> previous = _published ? std::optional<SessionUiState>(_state) : std::nullopt;
        _state = std::move(next);
        _published = true;
        if (_listener) _listener(previous, _state);
    }
    // Starts from a default state, so nothing set by an earlier publish carries over.
    void publishView(const SessionView& view, bool busy = false) {
        SessionUiState s;
        s.view = view;
        s.busy = busy;
        publish(s);
    }

    QCoro::Task<void> step(int bars) override { return record(QStringLiteral("step %1").arg(bars)); }
    // An argument left out is logged as "-": side "buy" with pct 0.5 alone gives "order buy
    // pct=0.5 qty=- reason=-".
    QCoro::Task<void> order(std::optional<double> pct, QString side, std::optional<qint64> qty, std::optional<QString> reason) override {
        return record(QStringLiteral("order %1 pct=%2 qty=%3 reason=%4")
                          .arg(side, pct ? QString::number(*pct) : QStringLiteral("-"), qty ? QString::number(*qty) : QStringLiteral("-"),
                               reason.value_or(QStringLiteral("-"))));
    }
    QCoro::Task<void> finish() override { return record(QStringLiteral("finish")); }
    QCoro::Task<void> setBracket(std::optional<double> stop, std::optional<double> take) override {
        return record(QStringLiteral("bracket stop=%1 take=%2")
                          .arg(stop ? QString::number(*stop) : QStringLiteral("-"), take ? QString::number(*take) : QStringLiteral("-")));
    }
    QCoro::Task<void> newGame(QString mode) override { return record(QStringLiteral("newGame ") + mode); }
    QCoro::Task<void> replay(QString id) override { return record(QStringLiteral("replay ") + id); }
    bool playing() const override { return playingNow; }
    void play() override {
        playingNow = true;
        calls << QStringLiteral("play");
        if (_playback) _playback();
    }
    void stopPlay() override {
        // A stop while idle leaves no entry and no notice, whereas each play() does both.
        if (!playingNow) return;
        playingNow = false;
        calls << QStringLiteral("stopPlay");
        if (_playback) _playback();
    }
    QList<PlaySpeedChoice> speeds() const override {
        return {{QStringLiteral("x025"), QStringLiteral("0.25s")}, {QStringLiteral("x05"), QStringLiteral("0.5s")},
                {QStringLiteral("x1"), QStringLiteral("1s")}};
    }
    PlaySpeedChoice speed() const override {
        for (const PlaySpeedChoice& s : speeds())
            if (s.id == speedId) return s;
        // An id not among the choices falls back to the first, x025; setSpeed takes any id
        // unchecked.
        return speeds().first();
    }
    void setSpeed(const QString& id) override { speedId = id; }
    QCoro::Task<void> start(SessionStart request) override {
        lastStart = request;
        return record(QStringLiteral("start %1 resume=%2 daily=%3").arg(request.mode).arg(request.resumeActive).arg(request.daily));
    }
    QCoro::Task<void> resume(QString sessionId, std::optional<QString>) override { return record(QStringLiteral("resume ") + sessionId); }
    void setNoHint(bool noHint) override { calls << QStringLiteral("noHint %1").arg(noHint); }
    void clearHint() override { calls << QStringLiteral("clearHint"); }
    void confirm() override { calls << QStringLiteral("confirm"); }
    void retry() override { calls << QStringLiteral("retry"); }

private:
    // A QCoro task starts at once and this one never suspends, so the call is logged before the
    // caller gets the task back, awaited or not.
    QCoro::Task<void> record(QString call) {
        calls << call;
        co_return;
    }

    SessionUiState _state;
    bool _published = false;
    Listener _listener;
    std::function<void()> _playback;
};

}  // namespace vl::test
