#pragma once
// The spaced review at "/learn/review": the due questions, each answered once and recorded at
// once; when the batch is done it says how many due questions remain.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "features/learn/model/learn_review.h"

#include <QHash>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vl {

class LearnQuestionCard;
class VlAsyncView;

class LearnReviewBody : public QWidget {
    Q_OBJECT
public:
    explicit LearnReviewBody(LearnReviewBatch batch, QWidget* parent = nullptr);
    // Takes a batch fetched again when it holds the same items, keeping the answers given, and
    // answers whether it did; a batch of other items needs a body of its own.
    bool takeBatch(const LearnReviewBatch& batch);
    void pick(int item, int option);

private:
    QCoro::Task<void> record(int item, int option);
    void rebuildFooter();
    QWidget* errorLine(int item) const;

    LearnReviewBatch _batch;
    QHash<int, int> _picks;
    QHash<int, QString> _errors;
    std::optional<int> _left;  // from the answer that arrived last
    QList<QWidget*> _errorSlots;
    QWidget* _footer = nullptr;
    QVBoxLayout* _layout;
    TaskSlot _records;  // answers are recorded side by side and stop with the page
};

class LearnReviewPage : public QWidget {
    Q_OBJECT
public:
    explicit LearnReviewPage(QWidget* parent = nullptr);

private:
    VlAsyncView* _view;
    Subscription _batch;
};

}  // namespace vl
