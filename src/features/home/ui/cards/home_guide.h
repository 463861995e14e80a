#pragma once
// The newcomer's card: three steps (a trial game, signing in, enough games for a profile), which
// are done and which is current, and the next action. Its first stage explains the game with a
// short demo chart; its last counts the games still needed.

#include <QVariantAnimation>
#include <QWidget>

namespace vl {

// The declared order is the index of the current step.
enum class GuideStage { firstGame, login, notEnough };

struct GuideStep {
    QString title;
    QString body;
    bool done = false;
    bool current = false;
};
QList<GuideStep> guideSteps(GuideStage stage, bool signedIn, int needed);
// "还差 N 局", N kept within 1..999.
QString guideMissingNote(int games, int needed);
// The filled share of the progress bar.
qreal guideProgress(int games, int needed);
// How many of the demo's 20 bars show at a controller value of 0..1.
int demoBarsShown(qreal controllerValue);

class HomeGuide : public QWidget {
    Q_OBJECT
public:
    // `demoSeen` is the page's record that a guide has been shown: the demo plays only when the first
    // guide the page shows is in the first stage, and a guide built again rests on the full chart.
    HomeGuide(GuideStage stage, bool signedIn, bool withCta, int games, int needed, bool* demoSeen = nullptr,
              QWidget* parent = nullptr);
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
