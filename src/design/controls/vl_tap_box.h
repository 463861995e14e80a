#pragma once
// A pressable box sized by its layout (height for width included). With a tap action it takes the
// pointing cursor and the keyboard focus and runs the action on a click; without one it takes
// neither. Subclasses paint it.

#include <QAbstractButton>
#include <functional>

namespace vl {

class VlTapBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit VlTapBox(std::function<void()> onTap, QWidget* parent = nullptr);

    bool tappable() const { return _tappable; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _tappable;
};

}  // namespace vl
