#pragma once
// The newcomer's card: three steps (a trial game, signing in, enough games for a profile), which
// are done and which is current, and the next action. Its first stage explains the game with a
// short demo chart; its last counts the games still needed.

#include "features/home/ui/home_views.h"

#include <QWidget>
#include <optional>

namespace vl {

// The declared order is the index of the current step.
enum class GuideStage { firstGame, login, notEnough };

struct GuideStep {
    QString title;
    QString body;
    bool done = false;
    bool current = false;
};
QList<GuideStep> guideSteps(GuideStage stage, bool signedIn, qint64 needed);
// "还差 N 局", N kept within 1..999.
QString guideMissingNote(qint64 games, qint64 needed);
// The filled share of the progress bar.
qreal guideProgress(qint64 games, qint64 needed);
// How many of the demo's 20 bars show at a controller value of 0..1.
int demoBarsShown(qreal controllerValue);

// Where the demo stands, kept by the page across its rebuilds: the first guide the page shows
// decides, and only when it is in the first stage do the runs play, on the scheduler's clock, from
// that moment. A guide built again mid-run goes on with the same runs; after them the demo rests.
class HomeDemoRun {
public:
    // A guide is on screen; only the first one counts.
    void guideShown(bool firstStage);
    // Animations turned on play the runs anew from now; turned off, the demo rests at once.
    void follow(bool animate);
    bool playing() const;
    // The demo's controller value now: within a run 0..1; 1 at rest. Before any guide is shown the
    // demo waits at its start (at rest when animations are off).
    qreal value() const;

private:
    bool _shown = false;
    std::optional<qint64> _startMs;
};

// What the progress bar on screen shows, kept by the page across its rebuilds (a load, a pull, a
// return): a bar built again over the same value goes on with the growth under way, or stands still
// after it; a new value grows from the one on screen. A bar built but never shown counts for
// nothing, so the first one on screen grows from 0.
class HomeProgressRun {
public:
    // The growth of a bar that shows `target`.
    std::optional<HomeBarGrowth> growthTo(qreal target) const;
    // A bar showing `target` with `growth` is on screen.
    void shown(qreal target, std::optional<HomeBarGrowth> growth);

private:
    qreal _value = 0;
    std::optional<HomeBarGrowth> _growth;
};

class HomeGuide : public QWidget {
    Q_OBJECT
public:
    // `demo` and `progress` are the page's records of the demo and the bar; without them the guide
    // keeps its own.
    HomeGuide(GuideStage stage, bool signedIn, bool withCta, qint64 games, qint64 needed, HomeDemoRun* demo = nullptr,
              HomeProgressRun* progress = nullptr, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    GuideStage _stage;
    HomeDemoRun _ownDemo;
    HomeDemoRun* _demo;
    HomeProgressRun _ownProgress;
    HomeProgressRun* _progress;
    std::optional<qreal> _progressValue;  // the bar's value, in the stage that has one
    std::optional<HomeBarGrowth> _growth;
};

// The demo: 20 candles appearing one by one, ticks where bars are still to come.
class HomeDemoChart : public QWidget {
    Q_OBJECT
public:
    explicit HomeDemoChart(QWidget* parent = nullptr);
    int barsShown() const { return _shown; }
    void setValue(qreal value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _shown = 0;
};

}  // namespace vl
