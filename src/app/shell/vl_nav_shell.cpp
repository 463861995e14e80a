/*
 * Builds the rail and the bottom bar once, with an item for every tab in each, and from then on
 * only shows, hides and re-marks them. A new path and a new width both end in refresh(), which
 * works from the stored path, the routed flag and the current width. A click does not move the
 * selection itself: it goes through pressed() to the callback, and the mark follows when setPath()
 * brings the new path.
 */
#include "app/shell/vl_nav_shell.h"

#include "app/shell/vl_nav_item.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {
namespace {

// A plain area filled with one colour of the navigation style.
class VlFill : public QWidget {
public:
    // Holds a pointer to the style member, not a colour, so each paint looks the colour up in the
    // style again.
    explicit VlFill(QColor VlNavStyle::*color, QWidget* parent = nullptr) : QWidget(parent), _color(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), (*_st).*_color); }

private:
    VlStyleRef<VlNavStyle> _st{this};
    QColor VlNavStyle::*_color;
};

}  // namespace

VlNavShell::VlNavShell(QWidget* content, std::function<void(const QString&)> onTab, QWidget* parent)
    : QWidget(parent), _onTab(std::move(onTab)) {
    auto* railColumn = new VlFill(&VlNavStyle::railBg);
    railColumn->setObjectName(QStringLiteral("vl-nav-rail"));
    auto* railLayout = new QVBoxLayout(railColumn);
    _railLayout = railLayout;
    auto* bar = new VlFill(&VlNavStyle::barBg);
    bar->setObjectName(QStringLiteral("vl-nav-bar"));
    auto* barLayout = new QHBoxLayout(bar);
    _barLayout = barLayout;
    barLayout->setSpacing(0);

    for (const VlTab& tab : VlTab::all()) {
        for (auto placement : {VlNavItem::Placement::rail, VlNavItem::Placement::bar}) {
            auto* item = new VlNavItem(tab, placement);
            // The tab is captured by value, so the handler does not depend on the loop variable.
            connect(item, &QAbstractButton::clicked, this, [this, tab] { pressed(tab); });
            if (placement == VlNavItem::Placement::rail) {
                railLayout->addWidget(item);
            } else {
                // Equal stretch shares the bar's width evenly among the tabs.
                barLayout->addWidget(item, 1);
            }
            _items << item;
        }
    }
    // Takes up the spare height, so the tabs stay together at the top of a tall rail.
    railLayout->addStretch();

    _rail = new QScrollArea;
    _rail->setWidget(railColumn);
    _rail->setWidgetResizable(true);
    _rail->setFrameShape(QFrame::NoFrame);
    _rail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rail->setFocusPolicy(Qt::NoFocus);  // only a holder: Tab goes to the tabs
    _divider = new VlFill(&VlNavStyle::divider);
    _bar = bar;
    // Needs both layouts, the rail, the divider and the bar, so it can run only once all of them
    // are set.
    applyStyle();

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content, 1);
    column->addWidget(_bar);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_rail);
    row->addWidget(_divider);
    row->addLayout(column, 1);
    // Comes after the layouts have given the widgets a parent: showing a parentless widget would
    // open it as a window of its own.
    refresh();
}

void VlNavShell::applyStyle() {
    const VlNavStyle& st = *_st;
    _railLayout->setContentsMargins(st.railPadding);
    _railLayout->setSpacing(st.railSpacing);
    _barLayout->setContentsMargins(st.barPadding);
    _rail->setFixedWidth(st.railWidth);
    _divider->setFixedWidth(st.dividerWidth);
    _bar->setFixedHeight(st.barHeight);
}

void VlNavShell::setPath(const QString& path, bool routed) {
    _path = path;
    _routed = routed;
    refresh();
}

bool VlNavShell::railShown() const {
    return _routed && width() >= kWideFrom;
}

bool VlNavShell::barShown() const {
    // At 599 px "/learn" shows the bar and "/learn/x" shows neither form; at 600 px both show the
    // rail.
    return _routed && width() < kWideFrom && VlTab::isTop(_path);
}

void VlNavShell::pressed(const VlTab& tab) {
    // Pressing the tab already shown does nothing, but from a page below it, such as "/learn/x",
    // the press still leads up to "/learn".
    if (VlTab::isTop(_path) && VlTab::parentOf(_path) == tab.id) return;
    if (_onTab) _onTab(tab.path);
}

void VlNavShell::refresh() {
    _rail->setVisible(railShown());
    _divider->setVisible(railShown());
    _bar->setVisible(barShown());
    const std::optional<VlTab::Id> current = VlTab::parentOf(_path);
    // A path that belongs to no tab gives an empty optional, which equals no id, so every item is
    // unmarked.
    for (VlNavItem* item : _items) item->setSelected(current == item->tab().id);
}

void VlNavShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void VlNavShell::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), _st->pageBg);
}

}  // namespace vl
