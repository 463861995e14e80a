/*
 * Supplies the shared building blocks of the learning pages: helpers that hand text and layouts to
 * the design layer, and small widgets that paint themselves. The widgets keep just their own
 * state, such as a text or a fraction, and look colours and measures up in LearnStyle when they
 * are sized or painted. learnPaintBox draws the common outlined box, and learnDiscard takes a view
 * away while its signal may still be running.
 */
#include "features/learn/ui/learn_widgets.h"

#include "design/controls/vl_figure.h"
#include "core/async/fire_and_forget.h"
#include "core/platform/links.h"
#include "design/controls/vl_accessible_leaf.h"
#include "design/controls/vl_interaction.h"
#include "design/controls/vl_paragraph.h"
#include "design/nav/vl_heading.h"
#include "design/nav/vl_page_header.h"
#include "design/layout/vl_boxes.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/layout/vl_wrap.h"
#include "design/nav/vl_back_button.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_styles.h"
#include "design/theme/vl_theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vl {
namespace {

// Takes the address by value, so the coroutine owns its copy while it is suspended and the
// caller's string may be gone by then. What openExternal answers is dropped.
QCoro::Task<void> openIgnoringAnswer(QString url) {
    co_await openExternal(std::move(url));
}

// One mark of LearnProgressMarks: an icon and its label, read as one accessible node.
QWidget* progressMark(const QString& label, bool done) {
    const LearnStyle& s = LearnStyle::of(nullptr);
    auto* mark = new QWidget;
    auto* row = learnRow(mark, s.s2);
    auto* icon = new VlIconView(done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), s.iconSmall);
    icon->setColorRole(done ? &VlPalette::accent : &VlPalette::faint);
    row->addWidget(icon);
    row->addWidget(learnText(label, vlFigureFont({12}), done ? &VlPalette::text : &VlPalette::faint));
    vlAccessibleLeaf(mark, QAccessible::StaticText);
    // Icon and colour alone tell done from not done on screen, so the name spells the state out,
    // as in "读完：已完成".
    mark->setAccessibleName(label + QStringLiteral("：") + (done ? QStringLiteral("已完成") : QStringLiteral("还没做")));
    return mark;
}

}  // namespace

VlTextLabel* learnText(const QString& text, const QFont& font, VlColorRole color, const QString& key) {
    return vlText(text, font, color, key);
}

VlTextLabel* learnText(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color, const QString& key) {
    return vlParagraph(text, paragraph, color, key);
}

QVBoxLayout* learnColumn(QWidget* owner, int spacing) { return vlColumn(owner, spacing); }

QHBoxLayout* learnRow(QWidget* owner, int spacing) { return vlRow(owner, spacing); }

void learnGap(QBoxLayout* layout, int size) { layout->addSpacing(size); }

// Null is accepted, so callers can pass a part that has not been built yet. The pointer stays
// valid until the event loop deletes the view, but a caller that keeps it in a member has to clear
// or replace it.
void learnDiscard(QWidget* view) {
    if (!view) return;
    // The focus stays with what the view leaves behind (a quiz card rebuilt after a pick): Qt would
    // pass it on as Tab does, to the next control in the window's order, which a lesson fetched
    // again puts anywhere on the page, and the lesson's scroll view would jump to show it.
    QWidget* focus = QApplication::focusWidget();
    // Read while the view still has its parent; after setParent(nullptr) below there would be
    // nothing to give the focus to.
    QWidget* stays = view->parentWidget();
    if (focus && stays && (focus == view || view->isAncestorOf(focus))) stays->setFocus(Qt::OtherFocusReason);
    view->hide();
    // From here the former parent no longer owns the view, so deleteLater is what frees it.
    view->setParent(nullptr);
    view->deleteLater();
}

QScrollArea* learnScrollArea(QWidget* content) {
    return vlFittedScrollArea(content);
}

void learnOpenExternal(const QString& url) { fireAndForget(openIgnoringAnswer(url), QStringLiteral("open a lesson link")); }

// --- LearnPill ---

LearnPill::LearnPill(const QString& text, bool emphasised, QWidget* parent)
    : QWidget(parent), _text(text), _emphasised(emphasised) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// Text, then padding and a border of s1 on both sides: a text 40.3 wide gives 41 + 16 + 2 = 59.
// The advance is rounded up so the last glyph keeps its room, and the fixed size policy makes this
// hint the real size.
QSize LearnPill::sizeHint() const {
    const LearnStyle& s = LearnStyle::of(this);
    const QFontMetricsF metrics(s.small);
    return QSize(qCeil(metrics.horizontalAdvance(_text)) + 2 * s.pillPadX + 2 * s.s1,
                 qCeil(metrics.height()) + 2 * s.pillPadY + 2 * s.s1);
}

void LearnPill::paintEvent(QPaintEvent*) {
    const LearnStyle& s = LearnStyle::of(this);
    QPainter p(this);
    // The invalid colour leaves the pill unfilled, so whatever lies behind it shows through.
    learnPaintBox(p, rect(), std::min(s.pillRadius, height() / 2.0), QColor(), s.border);
    p.setFont(s.small);
    p.setPen(_emphasised ? s.text : s.muted);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, _text);
}

// --- LearnProgressMarks ---

LearnProgressMarks::LearnProgressMarks(const LearnProgress& progress, bool withQuiz, bool withPractice, QWidget* parent)
    : QWidget(parent) {
    const LearnStyle& s = LearnStyle::of(this);
    QList<QWidget*> marks{progressMark(QStringLiteral("读完"), progress.read)};
    if (withQuiz) {
        // Having a best result at all counts as done, even one of 0; a best of 3 out of 5 reads
        // "测验 3/5".
        const bool done = progress.quizBest.has_value();
        const QString label = done ? QStringLiteral("测验 %1/%2").arg(*progress.quizBest).arg(progress.quizTotal) : QStringLiteral("测验");
        marks << progressMark(label, done);
    }
    if (withPractice) marks << progressMark(QStringLiteral("练过"), progress.practiced);
    learnColumn(this)->addWidget(learnWrap(marks, s.s8, s.s2));
}

QWidget* learnWrap(const QList<QWidget*>& children, int spacing, int runSpacing, bool centred) {
    auto* holder = new QWidget;
    auto* wrap = new VlWrap(spacing, runSpacing, holder);
    if (centred) wrap->setCrossAlignment(VlWrap::Align::center);
    for (QWidget* child : children) wrap->addWidget(child);
    QSizePolicy policy = holder->sizePolicy();
    // The narrower the holder, the more lines the children take, so its height has to be asked for
    // by width.
    policy.setHeightForWidth(true);
    holder->setSizePolicy(policy);
    return holder;
}

// --- LearnProgressBar ---

LearnProgressBar::LearnProgressBar(const QString& fillKey, QWidget* parent) : QWidget(parent) {
    setObjectName(fillKey);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _animation.setEasingCurve(QEasingCurve::OutCubic);
    _animation.setDuration(LearnStyle::of(this).barAnimationMs);
    // paintEvent draws _shown, which the animation moves towards _target one step at a time.
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _shown = value.toReal();
        update();
    });
}

// Starts from what is on screen, so a call in mid-run does not jump: with 0.5 shown on the way to
// 0.8, a new 0.3 runs from 0.5 down to 0.3. Values outside 0 to 1 are clamped.
void LearnProgressBar::setFraction(qreal fraction) {
    _target = std::clamp(fraction, qreal(0), qreal(1));
    // Stopped before the check below, since a run still going would overwrite the value set
    // directly when animations are off.
    _animation.stop();
    if (!VlThemeController::instance().animationsEnabled()) {
        _shown = _target;
        update();
        return;
    }
    _animation.setStartValue(_shown);
    _animation.setEndValue(_target);
    _animation.start();
}

QSize LearnProgressBar::sizeHint() const { return QSize(0, LearnStyle::of(this).barHeight); }

void LearnProgressBar::paintEvent(QPaintEvent*) {
    const LearnStyle& s = LearnStyle::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius beyond half the height is cut to half by Qt, which gives fully round ends.
    const qreal radius = s.barHeight;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(track, s.border);
    if (_shown <= 0) return;
    QPainterPath fill;
    fill.addRoundedRect(QRectF(0, 0, width() * _shown, height()), radius, radius);
    // A very short fill, say 2 px of 200, has corners too tight for the track's round end and
    // would stick out of it; the intersection cuts it to the track.
    p.fillPath(fill.intersected(track), s.accent);
}

// --- LearnTapRow ---

LearnTapRow::LearnTapRow(std::function<void()> onTap, QWidget* parent) : VlTapBox(std::move(onTap), parent) {
    // A row given an empty action is disabled, and paintEvent then draws no wash for it.
    setEnabled(tappable());
}

void LearnTapRow::paintEvent(QPaintEvent*) {
    if (!isEnabled() || !(underMouse() || isDown() || VlInteraction::hasKeyboardFocus(this))) return;
    const LearnStyle& s = LearnStyle::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), s.radius, s.radius);
    p.fillPath(path, vlAlpha(s.text, isDown() ? s.chart.zoneAlphaOdd : s.chart.zoneAlphaEven));
}

// --- LearnDivider ---

LearnDivider::LearnDivider(int height, QWidget* parent) : QWidget(parent) { setFixedHeight(height); }

void LearnDivider::paintEvent(QPaintEvent*) {
    const LearnStyle& s = LearnStyle::of(this);
    // Centres the line: a strip 9 high puts it at 4, a strip of 1 at 0.
    QPainter(this).fillRect(QRectF(0, (height() - s.s1) / 2.0, width(), s.s1), s.border);
}

// Callers pass their whole rect, so a stroke reaching outside the box would be clipped at the
// widget's edge. Antialiasing stays on for whatever the caller paints next.
void learnPaintBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill, const QColor& border) {
    const LearnStyle& s = LearnStyle::of();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(box, radius, s.s1);
    if (fill.isValid()) painter.fillPath(path, fill);
    painter.strokePath(path, QPen(border, s.s1));
}

// --- LearnAppBar ---

LearnAppBar::LearnAppBar(const QString& title, const std::optional<QString>& backFallback, QWidget* parent) : QWidget(parent) {
    auto* header = new VlPageHeader(title, QStringLiteral("learn-app-bar-title"));
    // Without a fallback location the bar has no back button.
    if (backFallback) header->addBackButton(*backFallback);
    _header = header;
    auto* row = learnRow(this, 0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(header);
}

void LearnAppBar::setTitle(const QString& title) { _header->setTitle(title); }
QString LearnAppBar::title() const { return _header->title()->text(); }
void LearnAppBar::shrinkTitleToFit() { _header->setTitleShrinksToFit(); }

}  // namespace vl
