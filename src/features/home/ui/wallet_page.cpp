/*
 * Builds the wallet screen out of one WalletSummary. The WalletPage constructor lays out a header
 * above an async view and then subscribes to walletProvider; values that arrive go through
 * vlShowAsync, whose builder calls walletBody. That function puts the balance card on top, then
 * either the empty-state card or a heading with one tile per log row, and wraps the column in a
 * scroll area. The card and tile builders read the summary only while they run, so they fill new
 * widgets and don't update existing ones.
 */
#include "features/home/ui/wallet_page.h"

#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "design/controls/vl_figure.h"
#include "design/nav/vl_page_header.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/layout/vl_baseline.h"
#include "design/layout/vl_fitted_font.h"
#include "design/layout/vl_page_frame.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_heading.h"
#include "features/backtest/model/saved_at_label.h"
#include "features/home/state/home_boards.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <QPainter>
#include <QScrollArea>

namespace vl {
namespace {

class Dot : public QWidget {
public:
    // The fixed size keeps the row layout from stretching the dot, and equal width and height make
    // the ellipse below a circle.
    Dot() { setFixedSize(HomeStyle::of().ruleDot, HomeStyle::of().ruleDot); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline around the filled circle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(HomeStyle::of().accent);
        painter.drawEllipse(QRectF(rect()));
    }
};

QWidget* appBar() {
    auto* bar = new VlPageHeader(QStringLiteral("我的爆竹"), QStringLiteral("wallet-title"));
    // canPop() is asked once, while the bar is built, so a page opened with nothing to go back to
    // has no back button.
    if (vlRouter().canPop()) bar->addBackButton(QStringLiteral("/"))->setObjectName(QStringLiteral("wallet-back"));
    return bar;
}

QWidget* balanceCard(const WalletSummary& wallet) {
    const HomeStyle& s = HomeStyle::of();
    auto* card = new HomeCard(QStringLiteral("wallet-balance-card"), s.s16);
    QVBoxLayout* column = card->column();
    column->setSpacing(s.s4);
    column->addWidget(vlText(QStringLiteral("余额"), s.small, &VlPalette::muted));
    auto* figure = new QWidget;
    auto* row = vlRow(figure, s.s4);
    // A box layout has no baseline alignment: the unit is lowered onto the figure's baseline.
    const VlFigureFace balanceFace{40, 700};
    row->addWidget(vlFigureLabel(VlFigure(double(wallet.balance), VlFigureFormat::count()), balanceFace,
                                 VlSignColours::plain(&VlPalette::accent), QStringLiteral("wallet-balance")),
                   0, Qt::AlignTop);
    // Both labels are aligned to the top and the unit's drop is worked out from balanceFace, the
    // same face the figure was given. The two uses have to stay in step, or the unit leaves the
    // figure's baseline.
    row->addWidget(vlOnBaselineOf(vlText(QStringLiteral("爆竹"), s.balanceUnit, &VlPalette::accent), s.balanceUnit,
                                  vlFigureFont(balanceFace)),
                   0, Qt::AlignTop);
    // The stretch takes the spare width, so the unit stays next to the figure at the left.
    row->addStretch();
    column->addWidget(figure);
    // Zero awards select a sentence of their own instead of showing a count of 0.
    column->addWidget(vlText(wallet.awards != 0 ? QStringLiteral("一共挣了 ") + VlFigure(double(wallet.awards), VlFigureFormat::count()).text() + QStringLiteral(" 笔")
                                                  : QStringLiteral("还没有挣到过"),
                               s.small, &VlPalette::muted, QStringLiteral("wallet-awards")));
    // With no rules the card ends here, so no divider is left with nothing under it.
    if (wallet.rules.isEmpty()) return card;
    column->addSpacing(s.s8);
    column->addWidget(new HomeDivider);
    column->addSpacing(s.s4);
    for (int i = 0; i < wallet.rules.size(); ++i) {
        auto* rule = new QWidget;
        // The index makes the names distinct: three rules become wallet-rule-0 to wallet-rule-2.
        rule->setObjectName(QStringLiteral("wallet-rule-%1").arg(i));
        auto* line = vlRow(rule, s.s8);
        line->addWidget(new Dot, 0, Qt::AlignVCenter);
        line->addWidget(vlText(wallet.rules[i], s.label, &VlPalette::text), 1);
        column->addWidget(rule);
    }
    return card;
}

// A row's delta: one line, its font made smaller when the row is too narrow for it.
class FittedDelta : public VlTextLabel {
public:
    // Bold figures: "+" from 0 up, the accent colour for 0 or more and the text colour below.
    explicit FittedDelta(const VlFigure& delta)
        : VlTextLabel(delta.text(), vlFigureFont({18, 700}), delta.colour({&VlPalette::accent, &VlPalette::accent, &VlPalette::text}), 1),
          _full(textFont()), _fullHint(VlTextLabel::sizeHint()) {
        setObjectName(QStringLiteral("wallet-row-delta"));
    }
    // Reports the size of the text in its full font, measured once at construction. A hint that
    // followed the shrunken font would ask for less room after each squeeze, and the text could
    // stay small when space came back.
    QSize sizeHint() const override { return _fullHint; }
    // A minimum width of 0 lets the layout squeeze the label below its text width, which is what
    // leads to a smaller font. The height stays that of the full font, so shrinking doesn't change
    // the height asked for.
    QSize minimumSizeHint() const override { return QSize(0, _fullHint.height()); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        VlTextLabel::resizeEvent(event);
        // Fitting starts from _full and not from the current font, so a row that grows wider gets
        // its larger figures back.
        const QFont fitted = vlFittedFont(_full, text(), width());
        // The font is replaced only when the fit gives a different one, so most small width
        // changes cause no further work.
        if (fitted != textFont()) setTextFont(fitted);
    }

private:
    // Both values are taken in the constructor, before any resize can have changed the label's
    // font.
    QFont _full;
    QSize _fullHint;
};

QWidget* logTile(const WalletLogRow& row) {
    const HomeStyle& s = HomeStyle::of();
    // The object name uses bizId and falls back to the time when that is empty, so rows without an
    // id are told apart only by their time.
    auto* tile = new HomeCard(QStringLiteral("wallet-row-") + (row.bizId.isEmpty() ? row.at : row.bizId), s.s12);
    // A row stays low, yet its texts keep the content edge of the balance card above it.
    tile->column()->setContentsMargins(s.s16, s.s12, s.s16, s.s12);
    auto* line = new QWidget;
    auto* layout = vlRow(line, s.s12);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts, s.s2);
    column->addWidget(vlText(row.label(), s.label, &VlPalette::text, QStringLiteral("wallet-row-label")));
    column->addWidget(vlText(savedAtLabel(row.at), s.small, &VlPalette::faint, QStringLiteral("wallet-row-at")));
    // The text column has the stretch factor and takes the spare width; the delta gets what its
    // hint asks for, or less in a narrow row.
    layout->addWidget(texts, 1);
    layout->addWidget(new FittedDelta(VlFigure(double(row.delta), VlFigureFormat::signedFixed(0))), 0, Qt::AlignVCenter);
    tile->column()->addWidget(line);
    return tile;
}

QWidget* emptyCard() {
    const HomeStyle& s = HomeStyle::of();
    auto* card = new HomeCard(QStringLiteral("wallet-empty"), s.s16);
    QVBoxLayout* column = card->column();
    column->setSpacing(s.s4);
    column->addWidget(vlText(QStringLiteral("还没有爆竹收入"), s.labelSemi, &VlPalette::text));
    column->addWidget(vlText(QStringLiteral("打完一局就有；跑赢「一直拿着」再多一笔。"), s.small, &VlPalette::muted));
    auto* practice = new VlButton(VlButtonVariant::tertiary, QStringLiteral("去练一局"));
    practice->setObjectName(QStringLiteral("wallet-practice"));
    practice->setTapTarget(true);
    // The button is also the context object, so the connection goes away with it. The lambda
    // captures nothing and asks for the router at the moment of the click.
    QObject::connect(practice, &QPushButton::clicked, practice, [] { vlRouter().go(QStringLiteral("/practice")); });
    auto* line = new QWidget;
    auto* row = vlRow(line);
    row->addWidget(practice);
    row->addStretch();
    column->addWidget(line);
    return card;
}

}  // namespace

QWidget* walletBody(const WalletSummary& wallet) {
    const HomeStyle& s = HomeStyle::of();
    auto* content = new QWidget;
    auto* column = vlColumn(content, s.s12);
    column->setContentsMargins(0, s.s8, 0, s.s32);
    column->addWidget(balanceCard(wallet));
    if (wallet.log.isEmpty()) {
        column->addWidget(emptyCard());
    } else {
        column->addWidget(new VlHeading(QStringLiteral("最近挣到的"), s.heading));
        for (const WalletLogRow& row : wallet.log) column->addWidget(logTile(row));
        // The test includes equality because a log of exactly logLimit rows may already have been
        // cut. The number in the note is literal text, so it has to be changed together with
        // logLimit.
        if (wallet.log.size() >= s.logLimit)
            column->addWidget(vlText(QStringLiteral("只列了最近 30 笔"), s.small, &VlPalette::faint, QStringLiteral("wallet-more-note")));
    }
    // When the content is shorter than the viewport, the stretch collects the spare height at the
    // bottom and the cards keep their own height.
    column->addStretch();
    QScrollArea* scroll = vlFittedScrollArea(content);
    scroll->setObjectName(QStringLiteral("wallet-scroll"));
    return scroll;
}

WalletPage::WalletPage(QWidget* parent) : QWidget(parent) {
    auto* outer = vlColumn(this);
    outer->addWidget(appBar());
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("爆竹账本"));
    // Retry only invalidates the provider; the view changes when the subscription below reports a
    // new state.
    _view->setOnRetry([] { appContainer().invalidate(walletProvider); });
    auto* frame = new VlPageFrame(_view);
    frame->setObjectName(QStringLiteral("wallet-page"));
    outer->addWidget(frame, 1);
    // The callback uses _view, so the view has to be created before this call. It also captures
    // this, which is why the subscription is a member and ends with the page.
    _wallet = appContainer().listen(
        walletProvider,
        [this](const AsyncValue<WalletSummary>& value) {
            vlShowAsync<WalletSummary>(_view, value, [](const WalletSummary& wallet, QWidget*) { return walletBody(wallet); });
        },
        true);
}

}  // namespace vl
