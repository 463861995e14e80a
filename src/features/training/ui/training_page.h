#pragma once
// The training page. A placeholder until the page itself is built: it shows its title and the
// arguments the router read from the training query.

#include "design/nav/vl_placeholder_page.h"
#include "features/training/ui/training_route.h"

namespace vl {

class TrainingPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit TrainingPage(const TrainingArgs& args, QWidget* parent = nullptr);
    const TrainingArgs& trainingArgs() const { return _trainingArgs; }

private:
    TrainingArgs _trainingArgs;
};

}  // namespace vl
