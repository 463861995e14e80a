#include "design/nav/vl_page_header.h"

#include "design/layout/vl_fitted_font.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_heading.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>

namespace vl {

VlPageHeader::VlPageHeader(const QString& title, const QString& titleKey, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vl-page-header"));
    _row = new QHBoxLayout(this);
    _title = new VlHeading(title, _st->titleFont, &VlPalette::text, 1);
    if (!titleKey.isEmpty()) _title->setObjectName(titleKey);
    _row->addWidget(_title, 1, Qt::AlignVCenter);
    _actions = new QHBoxLayout;
    _actions->setSpacing(0);
    _row->addLayout(_actions);
    applyStyle();
    VlLayout::watch(this, [this](const VlLayout&) { applyStyle(); });
}

VlBackButton* VlPageHeader::addBackButton(const QString& fallback) {
    if (_back) return _back;
    _back = new VlBackButton(fallback);
    _row->insertWidget(0, _back, 0, Qt::AlignVCenter);
    _row->insertSpacing(1, _st->backGap);
    applyStyle();
    return _back;
}

void VlPageHeader::addAction(QWidget* action) { _actions->addWidget(action, 0, Qt::AlignVCenter); }

void VlPageHeader::alignActionsWith(QAbstractScrollArea* area) {
    _body = area;
    area->viewport()->installEventFilter(this);
    applyStyle();
}

// The viewport narrows when the scroll bar comes and widens when it goes. The event's type is
// read first: the viewport also tells of its end while the area is partway through its destructor,
// and the area must not be followed then.
bool VlPageHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && _body && watched == _body->viewport()) applyStyle();
    if (event->type() == QEvent::Resize && watched == _title) fitTitle();
    return QWidget::eventFilter(watched, event);
}

int VlPageHeader::trailingMargin(int gutter) const {
    if (!_body) return _st->trailingInset;
    return vlTrailingReserve(_body) + gutter;
}

void VlPageHeader::setTitle(const QString& title) {
    _title->setText(title);
    _title->setAccessibleName(title);
    fitTitle();
}

void VlPageHeader::setTitleShrinksToFit() {
    _titleShrinks = true;
    _title->installEventFilter(this);
    fitTitle();
}

// Only once laid out: before, the title has no width to fit.
void VlPageHeader::fitTitle() {
    if (_titleShrinks && _title->width() > 0)
        _title->setTextFont(vlFittedFont(_st->titleFont, _title->text(), _title->width()));
}

void VlPageHeader::applyStyle() {
    const VlPageHeaderStyle& st = *_st;
    const int gutter = qRound(VlLayout::of(this).gutter);
    // The arrow's icon, not its round button, lines up with the gutter; so does a bare title.
    const int left = _back ? qMax(0, gutter - (_back->sizeHint().width() - st.backIconSize) / 2) : gutter;
    _row->setContentsMargins(left, 0, trailingMargin(gutter), 0);
    _row->setSpacing(st.partGap);
    setFixedHeight(st.height);
    fitTitle();
}

}  // namespace vl
