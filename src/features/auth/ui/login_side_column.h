#pragma once
// The QR sign-in progress: the QR box with its slot and the lines under it, the status line and,
// after a failure or an expiry, the retry button; when the browser does not open, the link to copy. It rebuilds from each new sign-in state.

#include "features/auth/state/wechat_login_state.h"

#include <QWidget>

class QVBoxLayout;

namespace vl {

class LoginSideColumn : public QWidget {
    Q_OBJECT
public:
    explicit LoginSideColumn(bool inDialog, QWidget* parent = nullptr);

    void showState(const WechatLoginState& state);
    LoginPhase phase() const { return _phase; }

private:
    QWidget* buildQrBox(const WechatLoginState& state);
    QWidget* buildSlot(LoginPhase phase);
    QWidget* buildStatusLine(LoginPhase phase);
    void addLinkToCopy(QVBoxLayout* layout, const QString& hint, const QString& url);

    bool _inDialog;
    LoginPhase _phase = LoginPhase::loading;
    QVBoxLayout* _layout;
};

}  // namespace vl
