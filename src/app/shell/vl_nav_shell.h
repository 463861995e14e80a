#pragma once
// The navigation around every page: the seven tabs as a side rail on windows 600 px wide or more,
// as a bottom bar on narrower windows when the page is a top-level one, and nothing on narrow
// windows for the pages below the tabs.

#include "app/shell/vl_tab.h"
#include "design/theme/vl_page_styles.h"

#include <QList>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QScrollArea;

namespace vl {

class VlNavItem;

class VlNavShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 600;

    // `content` is the page area; `onTab` is called with a pressed tab's path when it should navigate.
    VlNavShell(QWidget* content, std::function<void(const QString& path)> onTab, QWidget* parent = nullptr);

    // The path of the page shown; decides the selected tab and whether the bottom bar shows.
    // `routed` false: a location outside every route, which stands without the navigation.
    void setPath(const QString& path, bool routed = true);
    QString path() const { return _path; }

    bool railShown() const;
    bool barShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pressed(const VlTab& tab);
    void refresh();
    void applyStyle();

    VlStyleRef<VlNavStyle> _st{this, [this] { applyStyle(); }};
    QString _path = QStringLiteral("/");
    std::function<void(const QString&)> _onTab;
    QScrollArea* _rail;
    QBoxLayout* _railLayout;
    QBoxLayout* _barLayout;
    QWidget* _divider;
    bool _routed = true;
    QWidget* _bar;
    QList<VlNavItem*> _items;
};

}  // namespace vl
