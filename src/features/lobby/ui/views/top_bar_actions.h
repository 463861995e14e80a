#pragma once
// The top-bar actions shared by the lobby and the home page: the market-data site, the glossary,
// the community sheet, the optional backtest button, the theme switch and the "更多" menu.

#include <QList>
#include <QString>
#include <QWidget>

class QMenu;

namespace vl {

// The widgets for a page's top bar, in order (the last one is 8 px of space).
QList<QWidget*> vlTopBarActions(QWidget* context, bool backtest);

// Opens the maker's quant page; tells the user when no browser opens.
void openQuantSite(QWidget* context);

// The "更多" button with its menu; the menu's items follow the sign-in state when it opens.
class VlMoreMenu : public QWidget {
    Q_OBJECT
public:
    explicit VlMoreMenu(QWidget* parent = nullptr);
    // The menu as it would open now (for tests and the button).
    QMenu* buildMenu();

private:
    void choose(const QString& value);
};

}  // namespace vl
