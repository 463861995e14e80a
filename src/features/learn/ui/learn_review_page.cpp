/*
 * Shows the wrong answers that are due for review and records each new answer as soon as it is
 * picked. The page listens to learnReviewProvider and turns each batch into a LearnReviewBody, or
 * into an empty view when there are no items. The body reuses the quiz's question card. Its pick
 * stores the choice, explains it and starts record, a coroutine that sends the answer and then
 * updates the footer or puts an error under the card. Cards, error slots, picks and errors share
 * the item's index in the batch, so that order must not change while a body lives.
 */
#include "features/learn/ui/learn_review_page.h"

#include "core/async/fire_and_forget.h"
#include "core/network/failure_message.h"
#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_write_teller.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_heading.h"
#include "features/learn/state/learn_actions.h"
#include "features/learn/state/learn_locations.h"
#include "features/learn/state/learn_providers.h"
#include "features/learn/state/learn_texts.h"
#include "features/learn/ui/learn_quiz.h"
#include "features/learn/ui/learn_style.h"
#include "features/learn/ui/learn_widgets.h"

#include <QScrollArea>
#include <algorithm>

namespace vl {
namespace {


VlButton* backToCourse(const QString& key) {
    auto* back = new VlButton(VlButtonVariant::tonal, QStringLiteral("回学习路线"));
    back->setObjectName(key);
    back->setTapTarget(true);
    QObject::connect(back, &QAbstractButton::clicked, back, [] { vlRouter().go(QStringLiteral("/learn")); });
    return back;
}

// Limits the column to the prose width, centred at the top, and makes it scroll. The key names the
// scroll area, not the frame inside it.
QWidget* framed(QWidget* column, const QString& key) {
    const LearnStyle& s = LearnStyle::of();
    auto* frame = new VlPageFrame(column, s.proseMaxWidth, Qt::AlignTop | Qt::AlignHCenter);
    QScrollArea* scroll = learnScrollArea(frame);
    scroll->setObjectName(key);
    return scroll;
}

// A given message takes the place of the headline only; the explanation and the way back stay the
// same.
QWidget* emptyView(const std::optional<QString>& message) {
    const LearnStyle& s = LearnStyle::of();
    auto* column = new QWidget;
    auto* layout = learnColumn(column);
    layout->addWidget(learnText(message.value_or(QStringLiteral("错题本里没有该复习的题")), s.heading, &VlPalette::text));
    learnGap(layout, s.s4);
    layout->addWidget(learnText(QStringLiteral("课里的小测验答错的题，会在第二天出现在这里。"), s.cardProse, &VlPalette::muted));
    learnGap(layout, s.s12);
    layout->addWidget(backToCourse(QStringLiteral("learn-review-empty-back")), 0, Qt::AlignLeft);
    layout->addStretch();
    return framed(column, QStringLiteral("learn-review-empty"));
}

bool sameQuestion(const LearnQuestion& a, const LearnQuestion& b) {
    return a.q == b.q && a.options == b.options && a.answer == b.answer && a.why == b.why;
}

// Compares what the card shows and where the answer is sent, so a reworded question, a changed
// option or another lesson title makes it a different item.
bool sameItem(const LearnReviewItem& a, const LearnReviewItem& b) {
    return a.lesson == b.lesson && a.lessonTitle == b.lessonTitle && a.index == b.index && sameQuestion(a.question, b.question);
}

}  // namespace

// Builds a card and an empty slot for each item, then the footer, then the stretch. The footer has
// to come before the stretch: later rebuilds put it back at the same index, which keeps it right
// under the cards.
LearnReviewBody::LearnReviewBody(LearnReviewBatch batch, QWidget* parent) : QWidget(parent), _batch(std::move(batch)) {
    const LearnStyle& s = LearnStyle::of(this);
    auto* column = new QWidget;
    _layout = learnColumn(column);
    _layout->addWidget(new VlHeading(QStringLiteral("再做一遍：%1 道").arg(_batch.items.size()), s.heading));
    learnGap(_layout, s.s2);
    _layout->addWidget(learnText(QStringLiteral("这几道是你之前答错、隔了一天的题。答对就从错题本里拿掉，答错明天再出。"), s.smallProse, &VlPalette::muted));
    for (int i = 0; i < _batch.items.size(); ++i) {
        const LearnReviewItem& item = _batch.items[i];
        learnGap(_layout, s.s12);
        std::optional<LearnQuestionCard::Heading> heading;
        // Without a lesson title the card falls back to its own numbering. With one, the heading
        // gives the question's number in its lesson, counted from one: index 2 reads 第 3 题.
        if (!item.lessonTitle.isEmpty()) {
            const std::optional<QString> location = learnLessonLocation(item.lesson);
            std::function<void()> open;
            // If the lesson has no location, open stays empty and the heading is a plain line
            // instead of a link.
            if (location) open = [location] { vlRouter().push(*location); };
            heading = LearnQuestionCard::Heading{QStringLiteral("来自「%1」第 %2 题").arg(item.lessonTitle).arg(item.index + 1), open};
        }
        auto* card = new LearnQuestionCard(i, item.question, std::nullopt, [this, i](int option) { pick(i, option); }, heading);
        // Replaces the name the card gave itself; pick finds the card by this one, so the two must
        // match.
        card->setObjectName(QStringLiteral("learn-review-item-%1").arg(i));
        _layout->addWidget(card);
        // Holds the place right under the card for an error line that may come later, so adding it
        // needs no search in the layout. One is appended for every item, which keeps _errorSlots
        // in step with the batch.
        auto* slot = new QWidget;
        learnColumn(slot);
        _errorSlots.append(slot);
        _layout->addWidget(slot);
    }
    learnGap(_layout, s.s16);
    rebuildFooter();
    _layout->addStretch();
    auto* outer = learnColumn(this);
    outer->addWidget(framed(column, QStringLiteral("learn-review-scroll")));
}

// Accepts a batch only if it has the same items in the same order and number; then the cards and
// picks stay and just the total may change. On false nothing has been altered, and the caller
// builds a new body.
bool LearnReviewBody::takeBatch(const LearnReviewBatch& batch) {
    if (!std::equal(batch.items.begin(), batch.items.end(), _batch.items.begin(), _batch.items.end(), sameItem)) return false;
    if (batch.total != _batch.total) {
        _batch.total = batch.total;
        rebuildFooter();
    }
    return true;
}

namespace {

// Sends a failed answer again after the review has been left. It owns copies of all it needs and
// drops the result, since no footer is left to update.
QCoro::Task<void> sendReviewAnswer(std::shared_ptr<LearnActions> actions, QString lesson, int index, int option) {
    QCoro::Task<LearnReviewResult> sent = actions->submitReview(lesson, index, option);
    co_await std::move(sent);
}

}  // namespace

// The first pick for an item is final, even if recording it fails later. It is stored before the
// footer is rebuilt, because the footer counts the picks, and the card explains the answer without
// waiting for the reply.
void LearnReviewBody::pick(int item, int option) {
    if (_picks.contains(item)) return;
    _picks.insert(item, option);
    findChild<LearnQuestionCard*>(QStringLiteral("learn-review-item-%1").arg(item))->setPick(option);
    rebuildFooter();
    fireAndForget(record(item, option), QStringLiteral("record a review answer"));
}

QCoro::Task<void> LearnReviewBody::record(int item, int option) {
    // A reference into _batch, read only before the wait. lesson and index are copied from it
    // because the body, and the batch with it, may be gone afterwards.
    const LearnReviewItem& entry = _batch.items[item];
    const QString lesson = entry.lesson;
    const int index = entry.index;
    const CancelToken task = _records.token();
    const QPointer<VlSnackbarHost> host = VlSnackbarHost::of(this);
    const auto actions = appContainer().read(learnActionsProvider);
    std::optional<LearnReviewResult> result;
    std::optional<QString> error;
    std::exception_ptr failure;
    try {
        result = co_await actions->submitReview(lesson, index, option);
    } catch (...) {
        failure = std::current_exception();
        error = failureMessage(failure);
    }
    // Checked before any member is used, since a cancelled token can mean that the body was
    // destroyed during the wait.
    if (task->isCancelled()) {
        // The review was left: a failed answer is told where the trainee is, with 重试; one that
        // was recorded needs no word away from its page.
        if (failure) {
            VlWrite again = [actions, lesson, index, option] { return sendReviewAnswer(actions, lesson, index, option); };
            WriteReadBack readBack = [actions, lesson, index] { return actions->reviewHeld(lesson, index); };
            fireAndForget(vlTellWrite(host, writes::recordReviewAnswer(), failure, std::move(again), std::move(readBack)),
                          QStringLiteral("tell a review answer"));
        }
        co_return;
    }
    // The count sent back with the answer replaces the batch's total in the footer. A failed
    // answer leaves the earlier count standing.
    if (result) _left = result->left;
    if (error) {
        // The text is stored first because errorLine reads it from _errors.
        _errors.insert(item, *error);
        QWidget* slot = _errorSlots[item];
        slot->layout()->addWidget(errorLine(item));
    }
    rebuildFooter();
}

QWidget* LearnReviewBody::errorLine(int item) const {
    const LearnStyle& s = LearnStyle::of(this);
    auto* line = new QWidget;
    auto* column = learnColumn(line);
    learnGap(column, s.s2);
    column->addWidget(learnText(QStringLiteral("这一道没记上（%1），下次还会出。").arg(_errors.value(item)), s.small, &VlPalette::muted,
                                QStringLiteral("learn-review-error-%1").arg(item)));
    return line;
}

// Replaces the footer in place. Open questions are counted by picks, not by recorded answers: five
// items with two picked leave 3, even while those two are still being sent.
void LearnReviewBody::rebuildFooter() {
    const LearnStyle& s = LearnStyle::of(this);
    // The position is read before the old footer is discarded, while the layout can still find it.
    // The first call has no footer and appends at the end.
    const int index = _footer ? _layout->indexOf(_footer) : _layout->count();
    learnDiscard(_footer);
    _footer = new QWidget;
    auto* column = learnColumn(_footer, s.s8);
    const int open = static_cast<int>(_batch.items.size()) - static_cast<int>(_picks.size());
    if (open > 0) {
        column->addWidget(learnText(QStringLiteral("还有 %1 道没做").arg(open), s.label, &VlPalette::faint, QStringLiteral("learn-review-left")));
    } else {
        // Until an answer has been recorded the batch's total stands in. The last pick can
        // therefore show an older number first, which is put right when record rebuilds the footer
        // with the new count.
        const int remaining = _left.value_or(_batch.total);
        column->addWidget(learnText(remaining < 1 ? QStringLiteral("这一批做完了，错题本里没有到期的题了。")
                                                  : QStringLiteral("这一批做完了，错题本里还有 %1 道到期。").arg(remaining),
                                    s.label, &VlPalette::text, QStringLiteral("learn-review-left")));
        column->addWidget(backToCourse(QStringLiteral("learn-review-back")), 0, Qt::AlignLeft);
    }
    _layout->insertWidget(index, _footer);
}

LearnReviewPage::LearnReviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("learn-review-page"));
    auto* column = learnColumn(this);
    column->addWidget(new LearnAppBar(QStringLiteral("错题本"), QStringLiteral("/learn")));
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("错题本"));
    // Only marks the provider's value as stale; what comes of it reaches the view through the
    // listener below.
    _view->setOnRetry([] { appContainer().invalidate(learnReviewProvider); });
    column->addWidget(_view, 1);
    _batch = appContainer().listen(
        learnReviewProvider,
        [this](const AsyncValue<LearnReviewBatch>& value) {
            learnShowAsync<LearnReviewBatch>(
                _view, value,
                [](const LearnReviewBatch& batch, QWidget* existing) -> QWidget* {
                    // The answers given stay only while the questions are the ones answered.
                    if (auto* body = qobject_cast<LearnReviewBody*>(existing); body && body->takeBatch(batch)) return body;
                    // Reached when there is no body yet or its questions differ. An empty batch
                    // never matches a body that has items, so that body gives way to the empty
                    // view.
                    if (batch.items.isEmpty()) return emptyView(std::nullopt);
                    return new LearnReviewBody(batch);
                },
                [](const QString& message) { return emptyView(message); });
        },
        true);
}

}  // namespace vl
