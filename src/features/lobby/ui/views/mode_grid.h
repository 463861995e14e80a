#pragma once
// The lobby's mode area: one card per training mode, in a grid of as many columns as the blurbs
// allow or, on a narrow width, in one list.

#include "features/lobby/model/mode_pool.h"
#include "features/training/model/train_mode.h"

#include <QHash>
#include <QWidget>
#include <functional>

namespace vl {

class ModeCard : public QWidget {
    Q_OBJECT
public:
    ModeCard(const TrainMode& mode, std::function<void()> onTap, const std::optional<ModePool>& pool, std::optional<int> games,
             bool inList, QWidget* parent = nullptr);
    // The height of each part's band in a grid tile, top to bottom, at the current text scale.
    struct Bands {
        int title, pool, coverage, blurb, tags;
    };
    static Bands bands(const QWidget* context);
    // The height of one grid tile at the current text scale: the bands, the gaps and the padding.
    static int tileHeight(const QWidget* context);
    // "打过 5 局 · 1.2 万个…": the played count (when given) and the pool line.
    static QString poolLine(const TrainMode& mode, const std::optional<ModePool>& pool);
};

class ModeGrid : public QWidget {
    Q_OBJECT
public:
    ModeGrid(const QList<TrainMode>& modes, const QHash<QString, int>& games, const ModePools& pools,
             std::function<void(const TrainMode&)> onStart, QWidget* parent = nullptr);
    int columns() const { return _columns; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    int arrange(int width, bool apply);

    QList<TrainMode> _modes;
    QList<ModeCard*> _grid;
    QList<ModeCard*> _list;
    int _columns = 1;
};

}  // namespace vl
