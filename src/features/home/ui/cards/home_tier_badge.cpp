/*
 * Shows the trainee's tier as a small pill and opens a sheet that lists the tiers. The provider
 * listener feeds show(), which stores the status and rebuilds the pill's children; painting and
 * the tap both read that stored status, so they agree with the label. The sheet works on a copy,
 * so an open sheet stays as it was when the status changes. Badge and sheet take their colours
 * from the same rule, tierBadgeColor.
 */
#include "features/home/ui/cards/home_tier_badge.h"

#include "core/async/fire_and_forget.h"
#include "core/state/providers.h"
#include "core/text/number_format.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/home/state/home_boards.h"
#include "features/home/ui/home_sheet.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <QPainter>

namespace vl {
namespace {

constexpr int kLevelText = 2;
constexpr int kLevelAccent = 3;

// `current` is the trainee's level. At 3, the rows 1 to 3 count as reached and take their own
// badge colours, row 3 alone has the checked icon and the bold label, and row 4 is drawn in the
// border and muted roles.
QWidget* tierRow(const TierView& tier, int current) {
    const HomeStyle& s = HomeStyle::of();
    const bool reached = tier.level <= current;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("tier-row-%1").arg(tier.level));
    line->setProperty("current", tier.level == current);
    auto* row = vlRow(line, s.s8);
    auto* icon = new VlIconView(tier.level == current ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                                s.iconRadio);
    icon->setColorRole(reached ? tierBadgeColor(tier.level) : &VlPalette::border);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts);
    column->addWidget(vlText(tier.label, tier.level == current ? s.labelBold : s.labelMedium, reached ? &VlPalette::text : &VlPalette::muted));
    if (tier.require) column->addWidget(vlText(*tier.require, s.small, &VlPalette::faint));
    row->addWidget(texts, 1);
    return line;
}

QWidget* tierSheetBody(const TierStatus& status) {
    const HomeStyle& s = HomeStyle::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("tier-sheet"));
    auto* column = vlColumn(body, s.s8);
    column->addWidget(vlText(QStringLiteral("按近 20 局跑赢「一直拿着」的净胜局定，与判词、榜同一把尺；不看局数、不看绝对收益。升段立刻生效；降段要连续两次判定都掉才降（一局翻车不掉段）。"),
                               s.small, &VlPalette::faint));
    column->addWidget(vlText(tierStandingLine(status), s.small, &VlPalette::muted, QStringLiteral("tier-sheet-me")));
    for (const TierView& tier : status.tiers) column->addWidget(tierRow(tier, status.tier.level));
    // Takes up the spare height, so the rows stay packed at the top of the sheet.
    column->addStretch();
    return body;
}

}  // namespace

VlColorRole tierBadgeColor(int level) {
    // Tested from the top down with open ends, so a level above 3 or below 2 still gets a colour.
    if (level >= kLevelAccent) return &VlPalette::accent;
    if (level == kLevelText) return &VlPalette::text;
    return &VlPalette::muted;
}

// A window of 20 games with a net of 4 starts the line as "近 20 局净胜 +4 局"; the protection note and
// the next tier follow when they apply. Without a next tier the line ends there.
QString tierStandingLine(const TierStatus& status) {
    QString line = QStringLiteral("近 ") + QString::number(status.windowGames) + QStringLiteral(" 局净胜 ") +
                   formatSigned(status.windowNet, 0) + QStringLiteral(" 局");
    if (status.isProtected) line += QStringLiteral(" · 保护期：再低一次就降");
    // A next tier without a requirement is named alone.
    if (status.next) {
        line += QStringLiteral(" · 下一段「") + status.next->label + QStringLiteral("」");
        if (status.next->require) line += QStringLiteral("：") + *status.next->require;
    }
    return line;
}

TierBadge::TierBadge(QWidget* parent)
    : VlTapBox(
          [this] {
              // A tap without a status does nothing, as the sheet needs one to describe.
              if (_status) fireAndForget(showTierSheet(this, *_status), QStringLiteral("tier sheet"));
          },
          parent) {
    setObjectName(QStringLiteral("home-tier"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _tier = appContainer().listen(
        tierProvider,
        [this](const AsyncValue<TierStatus>& value) {
            const TierStatus* status = value.valueOrNull();
            show(status ? std::optional(*status) : std::nullopt);
        },
        true);
}

// Rebuilds the pill from scratch for each status. Without one it ends up hidden and empty, and
// sizeHint gives 0 by 0.
void TierBadge::show(const std::optional<TierStatus>& status) {
    _status = status;
    setVisible(status.has_value());
    // A widget accepts no second layout while it has one, so the old one goes first. Deleting a
    // layout leaves its widgets alive, which is why the children are deleted separately.
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    if (!status) return;
    const HomeStyle& s = HomeStyle::of();
    const VlColorRole colour = tierBadgeColor(status->tier.level);
    // The shield is drawn only; its meaning has to be read out too.
    setAccessibleName(status->isProtected ? status->tier.label + QStringLiteral(" · 保护期") : status->tier.label);
    auto* row = vlRow(this, s.s4);
    row->setContentsMargins(s.pillPadX, s.pillPadY, s.pillPadX, s.pillPadY);
    const auto icon = [&](const QString& name) {
        auto* view = new VlIconView(name, s.iconSmall);
        view->setColorRole(colour);
        // Lets presses through to the badge, which is the tap target.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        return view;
    };
    row->addWidget(icon(vlOutlined(QStringLiteral("military_tech"))), 0, Qt::AlignVCenter);
    auto* label = vlText(status->tier.label, s.smallBold, colour, QStringLiteral("home-tier-label"), 1);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 0, Qt::AlignVCenter);
    if (status->isProtected) row->addWidget(icon(vlOutlined(QStringLiteral("shield"))), 0, Qt::AlignVCenter);
    // A new label can change the size, so the parent layout is told to ask again; the outline is
    // painted by hand and needs its own repaint.
    updateGeometry();
    update();
}

QSize TierBadge::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(0, 0); }

void TierBadge::paintEvent(QPaintEvent*) {
    if (!_status) return;
    const HomeStyle& s = HomeStyle::of();
    const QColor colour = VlTheme::of(this).palette().*tierBadgeColor(_status->tier.level);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 px wide is centred on its path, so without the half pixel inset its outer half would
    // fall outside the widget. A 60 by 20 badge draws a box of 59 by 19.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the height, which gives round ends: a box 19 high allows at most 9.5.
    const qreal radius = std::min(s.pillRadius, box.height() / 2);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(vlAlpha(colour, s.tierFillAlpha));
    painter.drawRoundedRect(box, radius, radius);
}

// The status is taken by value because a coroutine can outlive its caller's argument; the body
// builder holds a copy too.
QCoro::Task<void> showTierSheet(QWidget* context, TierStatus status) {
    auto sheet = showHomeSheet(VlSheetId::tier, context, QStringLiteral("段位 · ") + status.tier.label, [status](VlSheetRoute*) { return tierSheetBody(status); },
                               QStringLiteral("tier-sheet-close"));
    co_await std::move(sheet);
}

}  // namespace vl
