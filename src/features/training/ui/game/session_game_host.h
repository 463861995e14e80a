#pragma once
// The training page's session core in the program: the session controller, chart and autoplay of a
// game scope of its own, kept alive by the host and disposed with it (autoplay stops at once).

#include "core/state/provider_container.h"
#include "features/training/state/playback.h"
#include "features/training/ui/game/game_host.h"

#include <memory>

namespace vl {

class SessionGameHost final : public GameHost {
public:
    explicit SessionGameHost(ProviderContainer& container);
    ~SessionGameHost() override;

    const SessionUiState& state() const override { return _state; }
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void setPlaybackListener(std::function<void()> listener) override { _playbackListener = std::move(listener); }
    VlChartController& chart() override { return *_chart; }

    QCoro::Task<void> start(SessionStart request) override;
    QCoro::Task<void> resume(QString sessionId, std::optional<QString> lesson) override;
    QCoro::Task<void> step(int bars) override;
    QCoro::Task<void> order(std::optional<double> pct, QString side, std::optional<qint64> qty,
                            std::optional<QString> reason) override;
    QCoro::Task<void> finish() override;
    QCoro::Task<void> setBracket(std::optional<double> stopLoss, std::optional<double> takeProfit) override;
    QCoro::Task<void> newGame(QString mode) override;
    QCoro::Task<void> replay(QString sessionId) override;
    void setNoHint(bool noHint) override;
    void clearHint() override;
    void confirm() override;
    void retry() override;

    bool playing() const override;
    void play() override;
    void stopPlay() override;
    QList<PlaySpeedChoice> speeds() const override;
    PlaySpeedChoice speed() const override;
    void setSpeed(const QString& id) override;

    int scope() const { return _scope; }

private:
    SessionController& session() const;
    PlaybackController& playback() const;
    void publish(const SessionUiState& next);

    ProviderContainer& _container;
    const int _scope;
    std::shared_ptr<VlChartController> _chart;
    SessionUiState _state;
    Listener _listener;
    std::function<void()> _playbackListener;
    // Declared last: they go first, so no callback reaches a half-destroyed host.
    Subscription _sessionWatch, _playbackWatch, _chartWatch;
};

}  // namespace vl
