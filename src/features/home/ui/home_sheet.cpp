/*
 * Runs one explanatory sheet from opening to closing: a builder called with the open route joins
 * the caller's body and a closing button, and the coroutine stays suspended until the sheet is
 * gone.
 */
#include "features/home/ui/home_sheet.h"

#include "design/controls/vl_button.h"
#include "design/sheets/vl_sheet.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

namespace vl {

QCoro::Task<void> showHomeSheet(VlSheetId id, QWidget* context, QString title, std::function<QWidget*(VlSheetRoute*)> body, QString closeKey) {
    // Without a context nothing opens and the awaiting caller simply goes on.
    if (!context) co_return;
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    const std::function<QWidget*(VlSheetRoute*)> builder = [title, body, closeKey](VlSheetRoute* route) -> QWidget* {
        const HomeStyle& s = HomeStyle::of();
        auto* close = new VlButton(VlButtonVariant::tertiary, QStringLiteral("知道了"));
        close->setObjectName(closeKey);
        // The route is also the connection's context object, so the connection ends with it and
        // the lambda cannot run on a destroyed route.
        QObject::connect(close, &QPushButton::clicked, route, [route] { route->close(true); });
        auto* footer = new QWidget;
        auto* row = vlRow(footer);
        row->addStretch(1);
        row->addWidget(close);
        auto* sheet = new VlSheet(body(route), footer, s.sheetHeight, std::nullopt, s.sheetPadding);
        sheet->setTitle(vlText(title, s.sheetTitle, &VlPalette::text), s.s8);
        return sheet;
    };
    auto sheet = showVlSheet<bool>(id, context, builder);
    co_await std::move(sheet);
}

}  // namespace vl
