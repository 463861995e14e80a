#pragma once
// The one shell route: the navigation shell around the page stack of the router. Each stack entry
// keeps its page widget while it is on the stack, so going back shows the page as it was left;
// the window title follows the page on top.

#include "core/router/vl_router.h"
#include "core/state/provider_container.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QStackedWidget;

namespace vl {

class VlNavShell;

class VlShellView : public QWidget {
    Q_OBJECT
public:
    explicit VlShellView(std::shared_ptr<VlRouter> router, QWidget* parent = nullptr);

    VlRouter& router() const { return *_router; }
    QWidget* currentPage() const;
    VlNavShell* navShell() const { return _nav; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void updateTitle();
    void placeSnackbars();
    void closeSheetsOverSignIn();

    std::shared_ptr<VlRouter> _router;
    VlNavShell* _nav;
    QStackedWidget* _pages;
    QHash<quint64, QPointer<QWidget>> _byEntry;
    Subscription _leftGames;  // what became of a press in a game left unconfirmed
};

}  // namespace vl
