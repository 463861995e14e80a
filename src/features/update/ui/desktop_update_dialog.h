#pragma once
// The self-update dialog: follows the client from the offer through the download, its check and
// unpacking, the staged release and the install, or shows its failure; after "重试" it shows the
// new check and what it found. Closing it does not stop the client.

#include "features/update/state/desktop_updater.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class QLayout;
class QPushButton;
class QVBoxLayout;

namespace vl {

class VlTextLabel;

// Megabytes with one decimal: 1,572,864 bytes print as "1.5".
QString formatMegabytes(qint64 bytes);

class DesktopUpdateView : public QWidget {
    Q_OBJECT
public:
    DesktopUpdateView(std::shared_ptr<DesktopUpdater> client, std::function<void()> close, QWidget* parent = nullptr);
    // The buttons of the current state, for the sheet's footer (it stays in view while the body scrolls).
    QWidget* footer() const { return _footer; }
    // The title of the current state, for the sheet's title (it stays in view while the body scrolls).
    QWidget* title() const;

private:
    void rebuild();
    void addTitle(const QString& title);
    void addOffer();
    void addUpToDate();
    void addManualInstall();
    void addProgress(const UpdaterState& state, const QString& text);
    void addBusy(const QString& text);
    void addButtons(const QList<QPushButton*>& buttons);
    static void clear(QLayout* layout);
    QPushButton* button(bool primary, const QString& text, const QString& key, std::function<void()> onClick);

    std::shared_ptr<DesktopUpdater> _client;
    std::function<void()> _close;
    QVBoxLayout* _layout;
    QWidget* _footer;
    VlTextLabel* _title;
    QVBoxLayout* _footerLayout;
};

// Opens the dialog over the window of `context`; completes when it closes. With an update dialog
// already open it opens none and completes at once.
QCoro::Task<void> showDesktopUpdateDialog(QWidget* context, std::shared_ptr<DesktopUpdater> client);

}  // namespace vl
