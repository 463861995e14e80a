/*
 * Provides the building blocks shared by the profile views. Small functions wrap a child in a
 * holder that adds an offset, a width limit or a wrapping flow, and two widgets paint a box and a
 * tappable surface. Colours are passed as pointers to palette members and looked up when painting.
 * A verdict travels from number to name to icon and colour, and taps on links end in profilePush,
 * which hands the location to the router.
 */
#include "features/profile/ui/profile_widgets.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_interaction.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_theme.h"
#include "features/profile/model/habit_verdict.h"
#include "features/profile/ui/profile_style.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace vl {

// A missing excess prints the sentence about having no comparison instead of a number; the prefix
// belongs to the format used for an actual value.
VlFigure profileExcessLine(std::optional<double> excess) {
    return VlFigure::optional(excess, VlFigureFormat::signedPoints().withPrefix(QStringLiteral("对一直拿着 ")),
                              QStringLiteral("没有可比的对照"));
}

VlFigure profileDelta(double delta) { return VlFigure(delta, VlFigureFormat::signedPoints()); }

// The three words stand for a gain, a tie and a loss against the early games, in this order.
QString profileDeltaHeadline(double delta) {
    return profileDelta(delta).withWord({QStringLiteral("比早期多赚"), QStringLiteral("和早期打平"), QStringLiteral("比早期少赚")});
}

QWidget* profileFlow(const QList<QWidget*>& children, int spacing, int runSpacing, bool centred) {
    auto* holder = new QWidget;
    auto* flow = new VlWrap(spacing, runSpacing, holder);
    // This aligns children of different height within a run. It does not centre the runs in the
    // page; profileSkeleton does that separately with its layout alignment.
    if (centred) flow->setCrossAlignment(VlWrap::Align::center);
    for (QWidget* child : children) flow->addWidget(child);
    return holder;
}

VlButton* profileTextButton(const QString& key, const QString& text, int minHeight) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* button = new VlButton(VlButtonVariant::tertiary, text);
    button->setObjectName(key);
    VlButtonLook look;
    look.label = &VlPalette::text;
    // Without padding the text lines up with what stands above and below it; the minimum width set
    // further down keeps short words from becoming too small to tap.
    look.padding = QMarginsF();
    look.minHeight = minHeight;
    look.fontSize = s.smallSize;
    button->setLook(look);
    button->setMinimumWidth(s.minTapWidth);
    return button;
}

// Uses the style's 1.4 when no factor is given. It returns the same label, so it can be nested,
// but it must go inside profileReading, which takes any widget and returns a plain one.
VlTextLabel* profileSpaced(VlTextLabel* label, std::optional<qreal> factor) {
    label->setLineHeight(factor.value_or(ProfileStyle::of().lineHeight));
    return label;
}

QWidget* profileLowered(QWidget* child, int offset) {
    auto* holder = new QWidget;
    auto* column = vlColumn(holder);
    column->setContentsMargins(0, offset, 0, 0);
    column->addWidget(child);
    return holder;
}

// Limits the child to the reading width and keeps it at the left. In a holder of 1000 px the child
// gets 720 and the trailing stretch the other 280; at 600 px the child takes everything.
QWidget* profileReading(QWidget* child) {
    auto* holder = new QWidget;
    auto* row = vlRow(holder);
    child->setMaximumWidth(ProfileStyle::of().readingWidth);
    row->addWidget(child, 1);
    row->addStretch(0);
    return holder;
}

// --- ProfileBox ---

ProfileBox::ProfileBox(VlColorRole fill, std::optional<VlColorRole> border, Radius radius, int padding, QWidget* parent)
    : QWidget(parent), _fill(fill), _border(border), _radius(radius) {
    _column = vlColumn(this);
    _column->setContentsMargins(padding, padding, padding, padding);
}

void ProfileBox::paintEvent(QPaintEvent*) {
    const VlTheme& theme = VlTheme::of(this);
    const VlPalette& p = theme.palette();
    // Small and medium follow the theme; any other choice uses the box's own fixed value.
    const qreal radius = _radius == Radius::small ? theme.brSm() : _radius == Radius::medium ? theme.brMd() : _fixed;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so half a pixel of inset puts the border exactly on the
    // outermost pixels instead of cutting it in half. Without a border the fill reaches the edge.
    const qreal inset = _border ? 0.5 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(p.*_fill);
    painter.setPen(_border ? QPen(p.*(*_border), 1) : Qt::NoPen);
    painter.drawRoundedRect(box, radius, radius);
}

// --- ProfileTap ---

ProfileTap::ProfileTap(QWidget* child, std::function<void()> onTap, const QMargins& padding, qreal radius, QWidget* parent)
    : VlTapBox(std::move(onTap), parent), _child(child), _radius(radius) {
    auto* column = vlColumn(this);
    // The padding lies inside the widget, so it takes taps and shows the hover wash as well.
    column->setContentsMargins(padding);
    column->addWidget(child);
}

void ProfileTap::setMinimumTap(int width, int height) { setMinimumSize(width, height); }

// The layout alone does not know the size set by setMinimumTap, so both hints are raised to it.
QSize ProfileTap::sizeHint() const { return layout()->sizeHint().expandedTo(minimumSize()); }
QSize ProfileTap::minimumSizeHint() const { return layout()->minimumSize().expandedTo(minimumSize()); }
// Lets wrapped text decide the height, and falls back to the plain hint if the child's height does
// not depend on width. A child needing 30 px with a minimum of 44 gives 44.
int ProfileTap::heightForWidth(int width) const {
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
    return std::max(wanted, minimumHeight());
}

void ProfileTap::paintEvent(QPaintEvent*) {
    const VlPalette& p = VlTheme::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(_bordered ? QPen(p.border, 1) : Qt::NoPen);
    const VlControlState now = state();
    // Hover, press and focus share one wash, 6% of the text colour; at rest the fill is
    // transparent and the background shows through.
    painter.setBrush(now.hovered || now.pressed || now.focused ? vlAlpha(p.text, 0.06) : QColor(Qt::transparent));
    painter.drawRoundedRect(box, _radius, _radius);
}

// --- Verdicts and the practice link ---

ProfileVerdictLook profileVerdictStyle(const QString& verdict) {
    if (verdict == u"good") return {QStringLiteral("check_circle_outline"), &VlPalette::text};
    if (verdict == u"warn") return {QStringLiteral("error_outline"), &VlPalette::accent};
    if (verdict == u"thin") return {QStringLiteral("more_horiz"), &VlPalette::faint};
    return {QStringLiteral("remove_circle_outline"), &VlPalette::muted};
}

QString profileVerdictName(int verdict) {
    // The cast accepts any number; a value outside the enum matches no case and ends at "info"
    // too.
    switch (static_cast<HabitVerdict>(verdict)) {
    case HabitVerdict::good: return QStringLiteral("good");
    case HabitVerdict::warn: return QStringLiteral("warn");
    case HabitVerdict::thin: return QStringLiteral("thin");
    case HabitVerdict::info: break;
    }
    return QStringLiteral("info");
}

void profilePush(const QString& location) { vlRouter().push(location); }

QWidget* profileDrillChip(const QString& keySuffix, const QString& title, const Json& action, bool flush, bool narrow) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* holder = new QWidget;
    auto* column = vlColumn(holder);
    column->setContentsMargins(0, s.s4, 0, 0);
    auto* label = vlText(title + QStringLiteral(" →"), s.smallBold, &VlPalette::accent);
    // Resolved while building, so the tap handler holds its own string and not the reference to
    // action.
    const QString location = locationOf(QStringLiteral("/training"), trainingQuery(action));
    // Flush drops the side padding, so the text starts at the same left edge as the content around
    // it.
    const int padX = flush ? 0 : s.s8;
    const int padY = narrow ? s.s14 : s.s3;
    auto* tap = new ProfileTap(label, [location] { profilePush(location); }, QMargins(padX, padY, padX, padY), s.drillRadius);
    tap->setObjectName(QStringLiteral("drill-") + keySuffix);
    tap->setAccessibleName(title);
    column->addWidget(tap, 0, Qt::AlignLeft);
    return holder;
}

}  // namespace vl
