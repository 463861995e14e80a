#pragma once
// A round icon button: one icon in the text colour (or the colour its look gives), with a wash on hover, press and focus
// from the keyboard.

#include "design/controls/vl_interaction.h"
#include "design/theme/vl_styles.h"

#include <QAbstractButton>

namespace vl {

class VlIconButton : public QAbstractButton {
    Q_OBJECT
public:
    VlIconButton(QString iconName, int iconSize, const QString& tooltip, QWidget* parent = nullptr);

    QString iconName() const { return _iconName; }
    void setIconName(const QString& name);
    // This button's own icon colour and wash shape over the round look.
    void setLook(const VlIconButtonLook& look);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VlStyleRef<VlIconButtonStyle> _st{this};
    VlInteraction _interaction;
    QString _iconName;
    int _iconSize;
    VlIconButtonLook _look;
};

}  // namespace vl
