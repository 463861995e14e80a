/*
 * Lets the user pick one strategy and turns the tap into the result of a coroutine. The sheet's
 * builder makes a footer with a note and a close button, then a picker that listens to the
 * strategy book. Each state of the book redraws the rows and also shows or hides the note, which
 * the picker reaches by pointer although it sits in the footer. A tapped row closes the route with
 * its strategy packed in a QVariant, while the close button dismisses the route without a value.
 */
#include "features/strategy/ui/strategy_picker_sheet.h"

#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/sheets/vl_sheet.h"
#include "features/strategy/state/strategy_providers.h"
#include "features/strategy/ui/strategy_stat_line.h"
#include "features/strategy/ui/strategy_widgets.h"

#include <QVBoxLayout>

// The sheet hands its result back in a QVariant.
Q_DECLARE_METATYPE(vl::TrainStrategy)

namespace vl {
namespace {

// The tap handler holds its own copy of the strategy, because the reference points into a book
// that may be replaced while the row is still on screen. The route is held as a bare pointer and
// must outlive the row.
QWidget* pickRow(const TrainStrategy& strategy, std::optional<int> minimum, VlSheetRoute* route) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* row = new StrategyBox(&VlPalette::surface2, StrategyBox::Radius::small, st.compactPadding);
    row->setObjectName(QStringLiteral("pick-strategy-") + strategy.id);
    row->setOnTap([route, strategy] { route->close(QVariant::fromValue(strategy)); });
    row->column()->addWidget(strategyText(strategy.name, st.bodyStrong, &VlPalette::text));
    // A memo of nothing but spaces counts as none, so it adds no blank line to the row.
    if (!strategy.memo.trimmed().isEmpty()) row->column()->addWidget(strategyText(strategy.memo, st.note, &VlPalette::faint));
    row->column()->addWidget(new StrategyStatLine(strategy, minimum, false));
    return row;
}

}  // namespace

// The note is borrowed, not owned: the caller has placed it elsewhere, and it must stay alive as
// long as the watch, which writes to it. The view is made before the watch starts, since the
// callback draws into it.
StrategyPicker::StrategyPicker(VlSheetRoute* route, QWidget* note, QWidget* parent)
    : QWidget(parent), _route(route), _note(note) {
    setObjectName(QStringLiteral("pick-strategy-sheet"));
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st.gapMedium);
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("战法"));
    // The retry draws nothing itself; the new state of the book comes in through the watch below.
    _view->setOnRetry([] { appContainer().invalidate(strategyCatalogue(appContainer()).book); });
    column->addWidget(_view);
    _bookWatch = appContainer().listen(
        strategyCatalogue(appContainer()).book,
        [this](const AsyncValue<StrategyBook>& value) {
            const StrategyBook* book = value.valueOrNull();
            // Only a list to pick from makes the words true: not while it loads, nor after its read failed.
            _note->setVisible(book && !book->items.isEmpty());
            vlShowAsync<StrategyBook>(_view, value, [this](const StrategyBook& book, QWidget*) { return buildRows(book); });
        },
        true);
}

QWidget* StrategyPicker::buildRows(const StrategyBook& book) {
    const StrategyStyle& st = vlStyle<StrategyStyle>();
    if (book.items.isEmpty())
        return strategyText(QStringLiteral("还没有战法可选 —— 先去「战法」页建一个，这一局可以先按普通方式开。"), st.body, &VlPalette::muted,
                            QStringLiteral("pick-strategy-empty"));
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st.gapSmall);
    for (const TrainStrategy& s : book.items) column->addWidget(pickRow(s, book.strategyMinN, _route));
    return holder;
}

QCoro::Task<std::optional<TrainStrategy>> showStrategyPickerSheet(QWidget* context) {
    // Named locals: the builder and the task must not be temporaries of the co_await.
    const std::function<QWidget*(VlSheetRoute*)> builder = [](VlSheetRoute* route) -> QWidget* {
        const StrategyStyle& st = vlStyle<StrategyStyle>();
        auto* note = strategyText(QStringLiteral("这一局会记在这个战法名下"), st.note, &VlPalette::muted, QStringLiteral("pick-strategy-note"));
        note->setAlignment(Qt::AlignHCenter);
        // A way out in plain sight: with nothing to pick (a guest has no strategies) the scrim and
        // Escape are not enough of one.
        auto* close = new VlButton(VlButtonVariant::tertiary, QStringLiteral("关闭"));
        close->setObjectName(QStringLiteral("pick-strategy-close"));
        // The route is also the context object, so the connection ends with the route and the
        // handler cannot run on a deleted one.
        QObject::connect(close, &QPushButton::clicked, route, [route] { route->dismiss(); });
        auto* footer = new QWidget;
        auto* column = new QVBoxLayout(footer);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(st.gapSmall);
        column->addWidget(note);
        column->addWidget(close, 0, Qt::AlignHCenter);
        // The note is already in the footer's layout at this point. The picker may make it
        // visible, and Qt would open a widget without a parent as a window of its own.
        auto* picker = new StrategyPicker(route, note);
        auto* sheet = new VlSheet(picker, footer, st.pickerHeightFactor);
        sheet->setTitle(strategyText(QStringLiteral("按战法练"), st.heading, &VlPalette::text), st.gapMedium);
        return sheet;
    };
    QCoro::Task<std::optional<TrainStrategy>> shown = showVlSheet<TrainStrategy>(VlSheetId::strategyPicker, context, builder);
    co_return co_await shown;
}

}  // namespace vl
