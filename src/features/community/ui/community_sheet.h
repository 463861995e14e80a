#pragma once
// The community sheet: the program's chat groups with their QR codes, titles, notes and the group
// number to copy; when a QR image cannot be loaded, the card points to the community site.

#include "core/network/http_transport.h"
#include "core/state/provider_container.h"
#include "features/community/model/app_community.h"

#include <QBoxLayout>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;

namespace vl {

class VlAsyncView;

// Opens the sheet over the window of `context`; completes when it closes.
QCoro::Task<void> showCommunitySheet(QWidget* context);

// One group: the QR code (or the way to the site), the title, the number row and the note.
class CommunityGroupCard : public QWidget {
    Q_OBJECT
public:
    CommunityGroupCard(const CommunityGroup& group, const QString& site, bool stacked, QWidget* parent = nullptr);
    ~CommunityGroupCard() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadQr(QString url);
    void showFallback();
    QWidget* numberRow();

    CommunityGroup _group;
    QString _site;
    QString _name;
    QWidget* _qrBox;
    QBoxLayout* _qrLayout;
    CancelToken _cancel = std::make_shared<CancelSignal>();
};

// The two cards: stacked below 480 px, side by side from there.
class CommunityGroups : public QWidget {
    Q_OBJECT
public:
    CommunityGroups(const AppCommunity& community, QWidget* parent = nullptr);
    bool isStacked() const { return _stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool stacked);

    AppCommunity _community;
    QBoxLayout* _layout;
    bool _stacked = false;
    bool _arranged = false;
};

// The sheet's content: the heading, the introduction and the groups (or loading and failure).
class CommunityBody : public QWidget {
    Q_OBJECT
public:
    explicit CommunityBody(QWidget* parent = nullptr);
    QSize sizeHint() const override;

private:
    VlAsyncView* _view;
    Subscription _community;
};

}  // namespace vl
