#pragma once
// One saved backtest report: a short header above the same result view fresh reports use. An id
// the server does not know (or that is another account's) shows a missing card.

#include "core/state/provider_container.h"

#include <QWidget>

namespace vl {

template <class T>
class AsyncValue;
struct BacktestReport;
struct SavedBacktestRunDetail;
struct SavedBacktestRunSummary;

// The header and the report of a saved run, scrolling.
class SavedRunDetailBody : public QWidget {
    Q_OBJECT
public:
    SavedRunDetailBody(const SavedBacktestRunSummary& summary, const BacktestReport& report, QWidget* parent = nullptr);
};

class SavedRunDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit SavedRunDetailPage(const QString& runId, QWidget* parent = nullptr);
    const QString& runId() const { return _runId; }

private:
    void show(const AsyncValue<SavedBacktestRunDetail>& value);
    void replaceContent(QWidget* next);

    QString _runId;
    QWidget* _content = nullptr;
    class QVBoxLayout* _body;
    Subscription _watch;
};

}  // namespace vl
