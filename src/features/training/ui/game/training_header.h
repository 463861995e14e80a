#pragma once
// The row above the training page: back, the game's title, its goal or the previous game on the
// same stock, and small chips (custom game, today's question, pattern or signal, progress); in a
// wide window also the glossary button, and the key-list button wherever there is a game to play.
// In a smaller window the title opens the glossary and the goal or previous game moves to a strip
// under the row.

#include "core/state/provider_container.h"
#include "design/controls/vl_figure.h"
#include "features/training/model/session_view.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace vl {

class TrPill;

// "上次 +1.23%" and the detail after it; none when the previous game has nothing to show.
struct PrevText {
    std::optional<VlFigure> result;  // "上次 -1.23%"
    QString detail;
};
std::optional<PrevText> prevText(const TrainPrev& prev);

class TrainingHeader : public QWidget {
    Q_OBJECT
public:
    explicit TrainingHeader(QWidget* parent = nullptr);
    // `held`: the game's last action is still being confirmed, and nothing may open another game.
    void setGame(const std::optional<SessionView>& view, bool noHint, bool held = false);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    std::optional<SessionView> _view;
    bool _noHint = false;
    bool _held = false;
    bool _expanded = false;
    bool _narrow = false;
    QVBoxLayout* _column;
    QWidget* _content = nullptr;
    QPointer<TrPill> _progress;
    // Everything the header shows but the progress: a step that changes nothing else moves the
    // progress in place, any other change builds the header anew.
    std::optional<QStringList> _shownKey;
    Subscription _daily;
};

}  // namespace vl
