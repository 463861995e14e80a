/*
 * Shows one strategy from three sources: the book, the examples of its id and this run's own
 * strategies. A watch on each ends in show(), which sets the title and the actions and has
 * buildBody lay out the cards again. The examples decide whether there is a body at all, while the
 * book and the own strategies add the cards about the record, the rules and the backtest. An edit
 * runs as a coroutine that holds _busy until it ends and then invalidates the examples if
 * something was saved.
 */
#include "features/strategy/ui/strategy_detail_page.h"

#include "design/controls/vl_figure.h"
#include "core/async/fire_and_forget.h"
#include "core/router/router_provider.h"
#include "core/text/number_format.h"
#include "design/nav/vl_heading.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_heading.h"
#include "features/strategy/model/strategy_texts.h"
#include "features/strategy/state/local_strategies.h"
#include "features/strategy/state/strategy_lesson_link.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/strategy_page.h"
#include "features/strategy/ui/strategy_ruler.h"
#include "features/strategy/ui/strategy_stat_line.h"
#include "features/strategy/ui/strategy_widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vl {
namespace {

// The key becomes the object name of the box, not of the child. The child passes to the box
// through its layout, so a caller hands over a new widget and does not delete it.
QWidget* card(const QString& title, const QString& key, QWidget* child) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* box = new StrategyBox(&VlPalette::surface, StrategyBox::Radius::medium, st.cardPadding);
    box->setObjectName(key);
    box->column()->addWidget(new VlHeading(title, st.heading));
    box->column()->addSpacing(st.gapSmall);
    box->column()->addWidget(child);
    return box;
}

// The layout is already installed on the holder when `fill` runs, so `fill` can reach the holder
// as the layout's parentWidget(). `fill` has finished before this returns, which is why callers
// may capture their locals by reference. Margins and spacing are zero, so the gaps between rows
// are those `fill` adds itself.
QWidget* columnOf(const std::function<void(QVBoxLayout*)>& fill) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    fill(column);
    return holder;
}

QWidget* examplesColumn(const StrategyExamples& examples) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    return columnOf([&](QVBoxLayout* column) {
        if (!examples.note.trimmed().isEmpty())
            column->addWidget(strategyText(examples.note, st.note, &VlPalette::muted, QStringLiteral("strategy-examples-note")));
        // The gap goes before each card, so it also parts the first card from the note. With a
        // note and no examples the column holds the note alone.
        for (const StrategyExample& example : examples.examples) {
            column->addSpacing(st.gapSmall);
            column->addWidget(new StrategyExampleCard(example));
        }
    });
}

QWidget* detailSections(const QList<StrategyDetailSection>& sections) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    return columnOf([&](QVBoxLayout* column) {
        for (int i = 0; i < sections.size(); ++i) {
            const StrategyDetailSection& s = sections[i];
            // The gap stands between sections and not before the first: three sections get two
            // gaps.
            if (i > 0) column->addSpacing(st.gapMedium);
            column->addWidget(columnOf([&](QVBoxLayout* section) {
                // The parent here is the holder columnOf made for this section, so the object name
                // lands on the whole section and counts from 0, as in "strategy-detail-0".
                section->parentWidget()->setObjectName(QStringLiteral("strategy-detail-%1").arg(i));
                const bool title = !s.title.trimmed().isEmpty(), body = !s.body.trimmed().isEmpty();
                if (title) section->addWidget(strategyText(s.title, st.bodyStrong, &VlPalette::text));
                // Title and body are each optional. The gap is added when both are there, so a
                // section with a body alone starts at its top edge.
                if (title && body) section->addSpacing(st.gapHair);
                if (body) section->addWidget(strategyText(s.body, st.detail, &VlPalette::muted));
            }));
        }
    });
}

QWidget* playbookSections(const QList<StrategyPlaybookSection>& sections) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    return columnOf([&](QVBoxLayout* column) {
        for (int i = 0; i < sections.size(); ++i) {
            if (i > 0) column->addSpacing(st.gapMedium);
            // An empty title still takes its line, so sections keep one rhythm.
            column->addWidget(strategyText(sections[i].title, st.bodyStrong, &VlPalette::text));
            for (const QString& item : sections[i].items) {
                column->addSpacing(st.gapHair);
                auto* row = new QHBoxLayout;
                row->setSpacing(st.gapSmall);
                // The dot in the items' line height stands in the middle of an item's first line.
                row->addWidget(strategyText(QStringLiteral("·"), st.detail, &VlPalette::faint), 0, Qt::AlignTop);
                // The stretch of 1 gives the text the width the dot leaves, so a long item wraps
                // beside its dot and not under it.
                row->addWidget(strategyText(item, st.detail, &VlPalette::muted), 1);
                column->addLayout(row);
            }
        }
    });
}

// The lesson about this strategy, or nullptr when lessons are not wired.
QWidget* lessonLink(const TrainStrategy& strategy) {
    // The provider holds a callable that is empty when lessons are not wired, so it has to be
    // tested before the call.
    const StrategyLessonLink make = appContainer().read(strategyLessonLinkProvider);
    if (!make) return nullptr;
    const std::optional<QString> sameAsId = strategy.sameAs ? std::optional(strategy.sameAs->id) : std::nullopt;
    // An own strategy that carries a `sameAs` is worded like a built-in one: it gets "这类战法", and
    // an own strategy without it gets "自建战法".
    const bool likeBuiltin = strategy.isBuiltin() || sameAsId.has_value();
    return make({.strategyId = strategy.id,
                 .sameAsId = sameAsId,
                 .phrase = likeBuiltin ? QStringLiteral("这类战法") : QStringLiteral("自建战法"),
                 .key = QStringLiteral("strategy-learn")});
}

// Every number is optional and leaves no gap or placeholder when absent. The short facts share one
// wrapping row, and the best and worst trade take a line each.
QWidget* backtestNumbers(const StrategyBacktest& b) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    return columnOf([&](QVBoxLayout* column) {
        QList<QWidget*> facts;
        // The texts are only gathered here, so the row can be left out altogether when no fact was
        // added.
        auto fact = [&](const QString& text) { facts << strategyText(text, vlFigureFont({12}), &VlPalette::muted); };
        if (b.annualReturnPct) fact(QStringLiteral("年化 ") + pct(*b.annualReturnPct));
        if (b.profitFactor) fact(QStringLiteral("盈亏比 ") + formatFixed(*b.profitFactor, 2));
        if (b.maxDrawdownPct) fact(QStringLiteral("最大回撤 ") + pct(*b.maxDrawdownPct));
        // The sample count is dropped when the note already tells it: with 120 samples and a note
        // containing "120 个回合", the reader sees the count once, in the note.
        if (b.samples && !b.note.contains(QStringLiteral("个回合"))) fact(QString::number(*b.samples) + QStringLiteral(" 个回合"));
        if (!facts.isEmpty()) column->addWidget(strategyFlow(facts, st.gapMedium, st.gapHair));
        auto extreme = [&](const QString& text) {
            column->addSpacing(st.gapTiny);
            column->addWidget(strategyText(text, vlFigureFont({14}), &VlPalette::text));
        };
        if (b.bestTradePct) extreme(QStringLiteral("区间内最好的一笔 ") + pct(*b.bestTradePct));
        if (b.worstTradePct) extreme(QStringLiteral("区间内最差的一笔 ") + pct(*b.worstTradePct));
        if (!b.note.trimmed().isEmpty()) {
            column->addSpacing(st.gapSmall);
            column->addWidget(strategyText(b.note, st.note, &VlPalette::muted, QStringLiteral("strategy-backtest-note")));
        }
    });
}

}  // namespace

// The header, the buttons and the view are made before the first watch, because the watch
// callbacks run show(), which uses all of them. Until a value arrives, _book and _examples stand
// at loading.
StrategyDetailPage::StrategyDetailPage(const QString& strategyId, QWidget* parent)
    : QWidget(parent), _strategyId(strategyId) {
    setObjectName(QStringLiteral("strategy-detail-page"));
    auto* appBar = new VlPageHeader(QStringLiteral("战法"), QStringLiteral("strategy-detail-title"));
    appBar->addBackButton(QStringLiteral("/strategy"));
    appBar->setTitleShrinksToFit();
    _header = appBar;
    _edit = new VlButton(VlButtonVariant::tertiary, QStringLiteral("改"));
    _edit->setObjectName(QStringLiteral("strategy-detail-edit"));
    _edit->setTapTarget(true);
    connect(_edit, &QPushButton::clicked, this, [this] { pressEdit(); });
    _train = new VlButton(VlButtonVariant::tonal, QStringLiteral("按这个战法练"));
    _train->setObjectName(QStringLiteral("strategy-detail-train"));
    _train->setTapTarget(true);
    connect(_train, &QPushButton::clicked, this, [this] { pressTrain(); });
    appBar->addAction(_edit);
    appBar->addAction(_train);

    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("这个战法的历史例子"));
    // The id is captured by value and `this` is not, so the callback does not depend on the page.
    // A retry asks for the examples again and leaves the book as it is.
    _view->setOnRetry([id = strategyId] { appContainer().invalidate(strategyCatalogue(appContainer()).examples(id)); });
    layOutStrategyPage(this, appBar, _view,
                       [id = strategyId] { return refetchStrategyData(strategyCatalogue(appContainer()).examples(id)); });

    _bookWatch = appContainer().listen(
        strategyCatalogue(appContainer()).book,
        [this](const AsyncValue<StrategyBook>& value) {
            _book = value;
            show();
        },
        true);
    // The list handed over is not stored: strategyOf reads the provider itself each time, so a
    // call to show() is enough.
    _localWatch = appContainer().listen(localStrategiesProvider, [this](const QList<TrainStrategy>&) { show(); });
    _examplesWatch = appContainer().listen(
        strategyCatalogue(appContainer()).examples(strategyId),
        [this](const AsyncValue<StrategyExamples>& value) {
            _examples = value;
            show();
        },
        true);
}

std::optional<TrainStrategy> StrategyDetailPage::strategyOf(const QString& id) const {
    // A book whose read failed holds nothing: the record from before an edit is not shown (nor
    // edited again) in place of this run's copy.
    const StrategyBook book = bookWithLocalStrategies(_book.valueOrNull(), appContainer().read(localStrategiesProvider));
    // findById gives a pointer into the local merged book, so the strategy is copied out before
    // that book goes away.
    if (const TrainStrategy* found = book.findById(id)) return *found;
    return std::nullopt;
}

// Runs after a change in any watched source. The title falls back to "战法" while there are no
// examples or their name is empty.
void StrategyDetailPage::show() {
    // The examples show under the stale note of their view after a failed read, and the title with them.
    const StrategyExamples* examples = _examples.valueKeptAfterFailure();
    _header->setTitle(examples && !examples->name.isEmpty() ? examples->name : QStringLiteral("战法"));
    showActions();
    vlShowAsync<StrategyExamples>(_view, _examples,
                                  [this](const StrategyExamples& e, QWidget*) { return buildBody(e); });
}

void StrategyDetailPage::showActions() {
    // Worked out anew each time, because the strategy can appear once the book arrives or change
    // after an edit. A built-in one is taken out again, which hides the edit button.
    _editable = strategyOf(_strategyId);
    if (_editable && _editable->isBuiltin()) _editable.reset();
    _edit->setVisible(_editable.has_value());
    // The button stays in place during an edit but takes no clicks, so the header does not shift.
    _edit->setEnabled(!_busy);
    _train->setVisible(_examples.hasValue());
}

void StrategyDetailPage::pressEdit() {
    if (_busy || !_editable) return;
    // edit() takes the strategy by value, so the running flow keeps its own copy while showActions
    // replaces _editable.
    fireAndForget(edit(*_editable), QStringLiteral("edit a strategy"));
}

void StrategyDetailPage::pressTrain() {
    // The train action stands over the examples the page shows, under their stale note when kept.
    const StrategyExamples* examples = _examples.valueKeptAfterFailure();
    if (!examples) return;
    const QString id = examples->id;
    const std::optional<TrainStrategy> strategy = strategyOf(id);
    // The training mode goes along only when the strategy is found and has a spec. Otherwise the
    // location is built from the id alone, so training can start before the book is there.
    vlRouter().push(strategyTrainingLocation(id, strategy && strategy->spec ? strategy->spec->mode : std::nullopt));
}

QWidget* StrategyDetailPage::buildBody(const StrategyExamples& examples) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    const std::optional<TrainStrategy> strategy = strategyOf(examples.id);
    // Own strategies have no part in this number, so an empty list is merged in. The book pointer
    // may be null here while the book is still loading.
    const std::optional<int> minimum = bookWithLocalStrategies(_book.valueOrNull(), {}).strategyMinN;
    return columnOf([&](QVBoxLayout* column) {
        column->setContentsMargins(st.pagePadding);
        // Each card brings the section gap after it, so leaving a card out never leaves two gaps
        // in a row.
        auto add = [&](const QString& title, const QString& key, QWidget* child) {
            column->addWidget(card(title, key, child));
            column->addSpacing(st.gapSection);
        };
        if (!examples.condition.trimmed().isEmpty())
            add(QStringLiteral("一句话条件"), QStringLiteral("strategy-cond"), strategyText(examples.condition, st.body, &VlPalette::text));
        if (StrategyRulerCard::ok(examples.ruler))
            add(QStringLiteral("规则长什么样"), QStringLiteral("strategy-ruler-card"), new StrategyRulerCard(*examples.ruler));
        if (!examples.isEmpty() || !examples.note.trimmed().isEmpty())
            add(QStringLiteral("真实历史例子"), QStringLiteral("strategy-examples"), examplesColumn(examples));
        // The examples can arrive before the book, and then the body ends with the cards above.
        // When the book comes, its watch calls show() again and these cards can be added.
        if (strategy) {
            auto* stats = new StrategyStatLine(*strategy, minimum, true);
            stats->setObjectName(QStringLiteral("strategy-detail-stats-") + strategy->id);
            add(QStringLiteral("这个战法的战绩"), QStringLiteral("strategy-stats"), stats);
            if (!strategy->detail.isEmpty())
                add(QStringLiteral("说明"), QStringLiteral("strategy-detail"), detailSections(strategy->detail));
            if (!strategy->playbook.isEmpty())
                add(QStringLiteral("操作方式"), QStringLiteral("strategy-playbook"), playbookSections(strategy->playbook));
            if (strategy->backtest)
                add(QStringLiteral("这套规则的回测"), QStringLiteral("strategy-backtest"), backtestNumbers(*strategy->backtest));
            // The link is added without a card and aligned left, so it keeps its own width instead
            // of filling the column. It can be null, which is why it is tested first.
            if (QWidget* link = lessonLink(*strategy)) column->addWidget(link, 0, Qt::AlignLeft);
        }
        column->addSpacing(st.gapEnd);
    });
}

QCoro::Task<void> StrategyDetailPage::edit(TrainStrategy strategy) {
    const CancelToken task = _flows.token();
    // Set before the sheet opens, so pressEdit turns away a second press for as long as this flow
    // runs.
    _busy = true;
    showActions();
    QCoro::Task<bool> edited = editStrategy(this, strategy, strategySayFor(this));
    const bool changed = co_await edited;
    // The page may be gone by now, so no member may be touched before this check.
    if (task->isCancelled()) co_return;
    _busy = false;
    showActions();
    // A sheet closed without saving gives false and leaves the examples alone. After a saved edit
    // they are read again, and _examplesWatch brings the result to the page.
    if (changed) appContainer().invalidate(strategyCatalogue(appContainer()).examples(strategy.id));
}

}  // namespace vl
