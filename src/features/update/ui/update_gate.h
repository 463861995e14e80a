#pragma once
// Wraps the home page's content: runs the start-up release check once and opens the update
// dialog the first time that check, or any later change, offers a release — at most once.

#include "core/state/provider_container.h"

#include <QWidget>

namespace vl {

class UpdateGate : public QWidget {
    Q_OBJECT
public:
    explicit UpdateGate(QWidget* child, QWidget* parent = nullptr);
    ~UpdateGate() override;

private:
    void offered();

    bool _shown = false;
    Subscription _updates;
};

}  // namespace vl
