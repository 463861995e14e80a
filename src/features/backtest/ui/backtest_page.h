#pragma once
// The page at "/backtest": the form, the progress of a running job, a stalled job with a re-query,
// or the finished report under a bar that saves it. The followed job's id stays in the address
// ("job"), so a reload, a sign-in or a link reopens the job.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "features/backtest/state/backtest_ui_state.h"
#include "features/training/model/train_mode.h"
#include "features/training/model/train_pattern.h"

#include <QList>
#include <QWidget>
#include <exception>
#include <optional>

class QVBoxLayout;

namespace vl {

class BacktestController;
class BacktestForm;
class VlButton;
class VlPageHeader;

// The bar above a finished report: save it, open the saved copy, or sign in after a 401.
class BacktestSaveBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> save;
        std::function<void(QString id)> open;
        std::function<void()> signIn;
    };
    BacktestSaveBar(const BacktestUiState& state, Actions actions, QWidget* parent = nullptr);
};

class BacktestPage : public QWidget {
    Q_OBJECT
public:
    explicit BacktestPage(const std::optional<QString>& pattern, const std::optional<QString>& job, QWidget* parent = nullptr);
    const std::optional<QString>& pattern() const { return _pattern; }
    const std::optional<QString>& job() const { return _job; }

    // The address with "job" set to `jobId` (removed when empty), other parameters kept once each.
    static QString withJob(const QString& location, const QString& jobId);

private:
    enum class View { none, loading, patternsFailed, stalled, progress, main };

    void render(bool listsChanged);
    QWidget* buildMain(const BacktestUiState& s);
    QWidget* progressView(const BacktestUiState& s);
    QWidget* stalledView(const BacktestUiState& s);
    QWidget* patternsFailedView();
    QWidget* saveBar(const BacktestUiState& s);
    void replaceContent(QWidget* next);
    void followJobInAddress(const QString& jobId);
    BacktestController& controller() const;

    std::optional<QString> _pattern;
    std::optional<QString> _job;
    std::optional<QList<TrainPattern>> _patterns;
    std::exception_ptr _patternsError;
    bool _patternsLoading = true;
    QList<TrainMode> _modes;  // empty while loading or after a failure
    bool _modesLoading = true;
    BacktestUiState _state;
    View _view = View::none;
    QString _viewKey;
    QVBoxLayout* _body = nullptr;
    QWidget* _content = nullptr;
    BacktestForm* _form = nullptr;
    QVBoxLayout* _saveSlot = nullptr;
    QWidget* _saveBar = nullptr;
    VlPageHeader* _appBar = nullptr;
    VlButton* _tweak = nullptr;
    TaskSlot _resume;
    Subscription _stateWatch, _patternsWatch, _modesWatch;
};

}  // namespace vl
