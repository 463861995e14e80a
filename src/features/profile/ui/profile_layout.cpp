/*
 * Turns a flat list of children (widgets, gaps, widgets meant for the side) into the cards and
 * fold blocks of the profile. Cards and blocks both hand their list to profileSectionBody, which
 * stacks it or, on wide windows, has profileSplitColumns sort it into two columns first. Widgets
 * are returned without a parent, so the caller has to put them into a layout. Which folds are open
 * is kept in the shared ProfileMemory, not in the widgets, so a rebuilt block starts as the last
 * one was left.
 */
#include "features/profile/ui/profile_layout.h"

#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/profile/ui/profile_style.h"

#include <QPainter>
#include <QPainterPath>

namespace vl {
namespace {

// The side flag is not looked at here: in a single stack a side view simply keeps its place in the
// list.
void addChildren(QVBoxLayout* column, const ProfileChildren& children) {
    for (const ProfileChild& child : children) {
        if (child.widget) column->addWidget(child.widget);
        else column->addSpacing(child.gap);
    }
}

bool isGap(const ProfileChild& child) { return !child.widget && child.gap > 0; }

}  // namespace

ProfileMarkBox::ProfileMarkBox(ProfileMark mark, QWidget* parent) : QWidget(parent), _mark(mark) {
    const int size = ProfileStyle::of().markSize;
    setFixedSize(size, size);
}

void ProfileMarkBox::paintEvent(QPaintEvent*) {
    if (_mark == ProfileMark::none) return;
    const ProfileStyle& s = ProfileStyle::of();
    const QColor accent = VlTheme::of(this).palette().accent;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (_mark == ProfileMark::strong) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(box, s.markRadius, s.markRadius);
        return;
    }
    p.setPen(QPen(vlAlpha(accent, s.hatchOutlineAlpha), 1));
    // Half a pixel inwards centres the 1 px pen on the outermost pixels instead of on the widget's
    // edge.
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setClipRect(box);
    p.setPen(QPen(accent, s.hatchStroke));
    const qreal h = box.height();
    // Lines rise to the right at 45 degrees. Starting at -h covers the top left corner: with h =
    // 12 the first line ends at (0, 0). The clip cuts the overhang, and hatchStep must be above
    // zero for the loop to end.
    for (qreal x = -h; x < box.width(); x += s.hatchStep) p.drawLine(QPointF(x, h), QPointF(x + h, 0));
}

ProfileColumns profileSplitColumns(const ProfileChildren& children) {
    ProfileColumns out;
    for (int i = 0; i < children.size(); ++i) {
        const ProfileChild& child = children[i];
        if (!child.side) {
            out.main << child;
            continue;
        }
        out.side << child.widget;
        // Taking the side view out of view, gap, side, gap, view would leave two gaps in a row, so
        // the one before it is dropped and main keeps view, gap, view. Where there is none to
        // drop, as when the side view comes first, the gap after it is skipped. afterSide keeps
        // the second of two adjacent side views from removing another earlier gap.
        const bool afterSide = i > 0 && children[i - 1].side;
        if (!out.main.isEmpty() && isGap(out.main.last()) && !afterSide) out.main.removeLast();
        else if (i + 1 < children.size() && isGap(children[i + 1])) ++i;
    }
    return out;
}

QWidget* profileSectionBody(const ProfileChildren& children, bool wide) {
    auto* body = new QWidget;
    if (!wide) {
        addChildren(vlColumn(body), children);
        return body;
    }
    const ProfileColumns columns = profileSplitColumns(children);
    if (columns.side.isEmpty()) {
        addChildren(vlColumn(body), columns.main);
        return body;
    }
    const ProfileStyle& s = ProfileStyle::of();
    auto* row = vlRow(body, s.s16);
    auto* main = new QWidget;
    addChildren(vlColumn(main), columns.main);
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("profile-side"));
    side->setFixedWidth(s.sideWidth);
    auto* sideColumn = vlColumn(side);
    for (QWidget* w : columns.side) sideColumn->addWidget(w);
    sideColumn->addStretch(1);
    row->addWidget(main, 1, Qt::AlignTop);
    row->addWidget(side, 0, Qt::AlignTop);
    return body;
}

QWidget* profileSectionTitle(const QString& text) {
    return vlText(text, ProfileStyle::of().sectionTitle, &VlPalette::text);
}

QWidget* profileSection(const QString& key, ProfileMark mark, QWidget* title, const ProfileChildren& children, bool wide) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* card = new ProfileBox(&VlPalette::surface, &VlPalette::border, ProfileBox::Radius::small, s.s16);
    card->setObjectName(key + QStringLiteral("-card"));
    auto* header = new QWidget;
    header->setObjectName(key);
    auto* row = vlRow(header, s.s8);
    row->addWidget(new ProfileMarkBox(mark), 0, Qt::AlignVCenter);
    row->addWidget(title, 1);
    card->column()->addWidget(header);
    card->column()->addSpacing(s.s12);
    card->column()->addWidget(profileSectionBody(children, wide));
    return card;
}

QWidget* profileFoldBlock(const QString& id, const QString& title, const QString& summary, const ProfileChildren& children,
                          ProfileFit fit, const std::shared_ptr<ProfileMemory>& memory) {
    const ProfileStyle& s = ProfileStyle::of();
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("fold-block-") + id);
    auto* column = vlColumn(block);
    QWidget* body = profileSectionBody(children, fit.wide);
    // Outside narrow windows the block cannot be folded, and summary and memory go unused.
    if (!fit.narrow) {
        column->addWidget(profileReading(profileSectionTitle(title)));
        column->addSpacing(s.s4);
        column->addWidget(body);
        return block;
    }
    auto* head = new QWidget;
    auto* row = vlRow(head, s.s8);
    row->addWidget(profileSectionTitle(title));
    row->addWidget(vlText(summary, s.small, &VlPalette::faint, QStringLiteral("fold-summary-") + id), 1, Qt::AlignVCenter);
    auto* chevron = new VlIconView(QString(), s.icon20);
    chevron->setColorRole(&VlPalette::faint);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // A widget rather than layout spacing, because it has to be hidden together with the body.
    auto* gap = new QWidget;
    gap->setFixedHeight(s.s4);
    const auto show = [chevron, gap, body](bool open) {
        chevron->setName(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        gap->setVisible(open);
        body->setVisible(open);
    };
    auto* tap = new ProfileTap(head, nullptr, QMargins(), VlTheme::of(nullptr).brMd());
    tap->setObjectName(QStringLiteral("fold-") + id);
    tap->setMinimumTap(0, s.tapMin);
    tap->setAccessibleName(title);
    // Here memory must not be null. The first tap finds no id in openFolds, so open is true and
    // the id is inserted; the next tap removes it.
    tap->setOnTap([memory, id, show] {
        const bool open = !memory->openFolds.contains(id);
        if (open) memory->openFolds.insert(id);
        else memory->openFolds.remove(id);
        show(open);
    });
    column->addWidget(tap);
    column->addWidget(gap);
    column->addWidget(body);
    // Comes after the widgets are in the layout: setVisible(true) on a widget without a parent
    // would open it as a separate window.
    show(memory->openFolds.contains(id));
    return block;
}

}  // namespace vl
