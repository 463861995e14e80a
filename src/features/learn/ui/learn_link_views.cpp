/*
 * Builds three links into the lesson pages: a text link, a back link that shortens its label, and
 * an icon for cards. Each constructor turns the lesson key into a press action through openLesson,
 * and a key without a location leaves the link disabled. On a press the caller's action, if any,
 * runs first and the router push follows. The icon passes that action to its tap box base, while
 * the two buttons connect it to their clicked signal.
 */
#include "features/learn/ui/learn_link_views.h"

#include "core/router/router_provider.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "features/learn/state/learn_locations.h"
#include "features/learn/ui/learn_style.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vl {
namespace {

// The press of a link: the caller's action first, then the lesson pushed; none without a location.
std::function<void()> openLesson(const QString& key, std::function<void()> beforeNavigate) {
    // The location is looked up once, when the link is built, and copied into the returned
    // function, so a press needs neither the key nor the lesson object any more.
    const std::optional<QString> location = learnLessonLocation(key);
    if (!location) return {};
    return [location = *location, beforeNavigate] {
        if (beforeNavigate) beforeNavigate();
        vlRouter().push(location);
    };
}

// Connects the press; a link without one is inert.
void linkTo(QAbstractButton* button, const QString& key, std::function<void()> beforeNavigate) {
    const std::function<void()> open = openLesson(key, std::move(beforeNavigate));
    // An empty function converts to false, so a key without a location greys the button out and
    // nothing is connected.
    button->setEnabled(static_cast<bool>(open));
    if (open) QObject::connect(button, &QAbstractButton::clicked, button, open);
}

}  // namespace

QString learnRefFact(const QString& phrase, const LearnLessonRef& lesson) {
    return QStringLiteral("%1在学习路线第 %2 课讲过").arg(phrase).arg(lesson.num);
}

LearnRefLink::LearnRefLink(const QString& phrase, const LearnLessonRef& lesson, std::function<void()> beforeNavigate, QWidget* parent)
    : VlButton(VlButtonVariant::tertiary, learnRefFact(phrase, lesson) + QStringLiteral(" ·「%1」").arg(lesson.title), parent) {
    setIconName(vlOutlined(QStringLiteral("school")));
    setLook(LearnStyle::of(this).lessonLink);
    linkTo(this, lesson.key, std::move(beforeNavigate));
}

LearnBackLink::LearnBackLink(const LearnLessonItem& lesson, std::function<void()> beforeNavigate, QWidget* parent)
    : VlButton(VlButtonVariant::tertiary, QString(), parent),
      _full(QStringLiteral("回到第 %1 课「%2」").arg(lesson.num).arg(lesson.title)),
      _short(QStringLiteral("回到第 %1 课").arg(lesson.num)) {
    setText(_full);
    setIconName(vlOutlined(QStringLiteral("school")));
    setLook(LearnStyle::of(this).lessonLink);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    linkTo(this, lesson.key, std::move(beforeNavigate));
}

// Adds the text, both side paddings, the icon and its gap, then rounds up so a fraction of a pixel
// cannot clip the label: 100.2 + 8 + 8 + 16 + 4 = 136.2 gives 137.
int LearnBackLink::widthFor(const QString& label) const {
    const VlButtonStyle& st = buttonStyle();
    const QFontMetricsF metrics(st.font);
    return qCeil(metrics.horizontalAdvance(label) + st.padding.left() + st.padding.right() + st.iconSize + st.iconGap);
}

// The preferred width is that of the full label even while the short one is showing. If it
// followed the current text, a link once shortened would stop asking for the room to grow back.
QSize LearnBackLink::sizeHint() const { return QSize(widthFor(_full), VlButton::sizeHint().height()); }
QSize LearnBackLink::minimumSizeHint() const { return QSize(widthFor(_short), VlButton::sizeHint().height()); }

// Sets the text only when the choice changes, so an ordinary resize does not start another round
// of layout.
void LearnBackLink::fit(int width) {
    const QString label = widthFor(_full) > width ? _short : _full;
    if (label != text()) setText(label);
}

void LearnBackLink::resizeEvent(QResizeEvent* event) {
    VlButton::resizeEvent(event);
    fit(width());
}

LearnRefIcon::LearnRefIcon(const QString& phrase, const LearnLessonRef& lesson, QWidget* parent)
    : VlTapBox(openLesson(lesson.key, nullptr), parent) {
    setToolTip(learnRefFact(phrase, lesson));
    setAccessibleName(toolTip());
    setEnabled(tappable());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // sizeHint depends on whether the window is narrow and the size policy is fixed, so the parent
    // layout has to be told to ask again when the layout facts change.
    VlLayout::watch(this, [this](const VlLayout&) { updateGeometry(); });
}

QSize LearnRefIcon::sizeHint() const {
    const LearnStyle& s = LearnStyle::of(this);
    return QSize(s.refIconColumn, VlLayout::of(this).narrow ? s.refIconNarrowHeight : s.refIconWideHeight);
}

void LearnRefIcon::paintEvent(QPaintEvent*) {
    const LearnStyle& s = LearnStyle::of(this);
    QPainter p(this);
    const qreal size = s.iconSmall;
    // The wide target is only the cap's height: no room for the inset under it, and the whole cap still shows.
    const QRectF icon(width() - size, qMax<qreal>(0, height() - s.refIconBottom - size), size, size);
    vlPaintIcon(p, icon, vlOutlined(QStringLiteral("school")), s.muted);
}

}  // namespace vl
