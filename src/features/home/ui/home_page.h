#pragma once
// The home page. A placeholder until the page itself is built: it shows its title, and after its
// first frame it reopens the sign-in dialog when an interrupted sign-in waits to be resumed.

#include "core/async/task_slot.h"
#include "design/nav/vl_placeholder_page.h"

namespace vl {

class HomePage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool _resumeChecked = false;
    TaskSlot _resume;
};

}  // namespace vl
