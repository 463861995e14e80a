/*
 * Builds the guide card for someone still short of a full record: an animated demo or a progress
 * bar, depending on the stage, then three steps and an optional call to action. The time-based
 * state lives outside the widgets, in HomeDemoRun and HomeProgressRun, which the caller may pass
 * in so that a rebuilt guide carries on where the last one stood. Widgets do not count frames; on
 * each tick they ask the run where it is by the Scheduler clock. The constructor only reads the
 * progress run, and showEvent writes back to it, so a guide that is never shown leaves it
 * unchanged.
 */
#include "features/home/ui/cards/home_guide.h"

#include "design/controls/vl_figure.h"
#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/async/task_slot.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/nav/vl_heading.h"
#include "design/nav/vl_sign_in.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "design/theme/vl_tween.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace vl {
namespace {

// Closes only: each bar opens at the close before it, and the first at kDemoFirstOpen. The length
// of this array also sets the number of bars.
constexpr std::array<double, 20> kDemoCloses{10.0, 9.8,  9.9,  9.6,  9.4,  9.7,  9.9,  10.3, 10.2, 10.6,
                                             10.9, 11.3, 11.1, 11.6, 12.0, 11.7, 11.4, 11.8, 12.3, 12.6};
constexpr double kDemoFirstOpen = 10.0;
constexpr qreal kDemoBarsShare = 0.75;  // bars appear over the first three quarters of a run
constexpr int kMissingMax = 999;

// The main button of every stage ends here; the stages differ only in its wording and in the
// second button.
void startGame() {
    Json action = Json::object();
    action["mode"] = "blind_a";
    action["new"] = true;
    vlRouter().push(locationOf(QStringLiteral("/training"), trainingQuery(action)));
}

// Done is tested before current, so a step that is both gets the filled circle with the tick and
// no number.
QWidget* stepMarker(int number, const GuideStep& step) {
    class Marker : public QWidget {
    public:
        Marker(int number, GuideStep step) : _number(number), _step(std::move(step)) {
            const int side = HomeStyle::of().stepMarker;
            setFixedSize(side, side);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            const HomeStyle& s = HomeStyle::of();
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // A pen is centred on the outline, so the circle is pulled in by half its width;
            // otherwise the outer half of the ring would be cut off at the widget's edge.
            const qreal inset = s.stepBorder / 2;
            const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            const QColor ring = _step.done ? s.accent : _step.current ? s.text : s.border;
            painter.setPen(QPen(ring, s.stepBorder));
            painter.setBrush(_step.done ? QBrush(s.accent) : Qt::NoBrush);
            painter.drawEllipse(circle);
            if (_step.done) {
                vlPaintIcon(painter, QRectF(QPointF(0, 0), QSizeF(s.iconCheck, s.iconCheck)).translated(circle.center() - QPointF(s.iconCheck, s.iconCheck) / 2),
                            QStringLiteral("check"), s.onAccent);
                return;
            }
            painter.setFont(s.smallBold);
            painter.setPen(_step.current ? s.text : s.faint);
            painter.drawText(rect(), Qt::AlignCenter, QString::number(_number));
        }

    private:
        int _number;
        GuideStep _step;
    };
    return new Marker(number, step);
}

QWidget* stepRow(int number, const GuideStep& step) {
    const HomeStyle& s = HomeStyle::of();
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("home-step-%1").arg(number));
    line->setProperty("done", step.done);
    line->setProperty("current", step.current);
    auto* row = vlRow(line, s.s8);
    row->addWidget(stepMarker(number, step), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* column = vlColumn(texts);
    column->addWidget(vlText(step.title, step.current ? s.labelBold : s.labelMedium,
                               step.done || step.current ? &VlPalette::text : &VlPalette::muted));
    column->addWidget(vlText(step.body, s.small, &VlPalette::faint));
    row->addWidget(texts, 1);
    return line;
}

// The text shows the raw count while the bar uses the clamped share, so 12 games of 10 reads "12 /
// 10" beside a full bar.
QWidget* progress(qint64 games, qint64 needed, std::optional<HomeBarGrowth> growth) {
    const HomeStyle& s = HomeStyle::of();
    auto* box = new QWidget;
    auto* column = vlColumn(box);
    column->addWidget(vlText(QStringLiteral("已打 ") + QString::number(games) + QStringLiteral(" / ") + QString::number(needed) +
                                   QStringLiteral(" 局"),
                               vlFigureFont({17, 700}), &VlPalette::text, QStringLiteral("home-progress")));
    column->addSpacing(s.s8);
    column->addWidget(new HomeProgressBar(QStringLiteral("home-progress-bar"), guideProgress(games, needed), s.progressBar, growth));
    column->addSpacing(s.s4);
    column->addWidget(vlText(QStringLiteral("打完的局才算。画像要 ") + QString::number(needed) + QStringLiteral(" 局才说得上「习惯」。"),
                               s.small, &VlPalette::faint));
    return box;
}

// An empty secondary means no second button, and only then may onSecondary stay empty, since
// calling an empty std::function throws.
struct Cta {
    QString key;
    QString label;
    QString note;
    QString secondary;
    QString secondaryKey;
    std::function<void(QWidget*)> onSecondary;
};

QWidget* ctaBlock(const Cta& cta) {
    const HomeStyle& s = HomeStyle::of();
    auto* box = new QWidget;
    box->setObjectName(cta.key);
    auto* column = vlColumn(box);
    auto* button = new VlButton(VlButtonVariant::tonal, QString());
    button->setObjectName(cta.key + QStringLiteral("-button"));
    // The button's own text is empty because its words sit in two child labels, so the name for
    // assistive tools has to be set by hand.
    button->setAccessibleName(cta.label);
    auto* inner = vlColumn(button, s.s2);
    inner->setContentsMargins(s.s16, s.s12, s.s16, s.s12);
    auto* label = vlText(cta.label, s.labelSemi, &VlPalette::text);
    label->setAlignment(Qt::AlignHCenter);
    // Mouse events pass through both labels to the button beneath, so the whole surface acts as
    // one target.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* note = new VlTextLabel(cta.note, s.small, &VlPalette::text);
    note->setAlignment(Qt::AlignHCenter);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The effect fades the note alone; the widget takes ownership of it in setGraphicsEffect.
    auto* noteOpacity = new QGraphicsOpacityEffect(note);
    noteOpacity->setOpacity(s.ctaNoteAlpha);
    note->setGraphicsEffect(noteOpacity);
    inner->addWidget(label);
    inner->addWidget(note);
    // With no text of its own to size by, the button takes its least height from the layout that
    // holds the labels.
    button->setMinimumHeight(inner->sizeHint().height());
    QObject::connect(button, &QPushButton::clicked, button, startGame);
    column->addWidget(button);
    if (!cta.secondary.isEmpty()) {
        auto* second = new VlButton(VlButtonVariant::tertiary, cta.secondary);
        second->setObjectName(cta.secondaryKey);
        // The handler needs its own copy, because cta is a reference to an object that need not
        // outlive this call.
        auto onSecondary = cta.onSecondary;
        QObject::connect(second, &QPushButton::clicked, second, [second, onSecondary] { onSecondary(second); });
        auto* line = new QWidget;
        auto* row = vlRow(line);
        row->addWidget(second);
        row->addStretch();
        column->addWidget(line);
    }
    return box;
}

Cta ctaOf(GuideStage stage, bool signedIn, qint64 games, qint64 needed) {
    switch (stage) {
    case GuideStage::notEnough:
        return {QStringLiteral("home-next-game"), QStringLiteral("再打一局 →"), guideMissingNote(games, needed),
                QStringLiteral("换个品类"), QStringLiteral("home-secondary"),
                [](QWidget*) { vlRouter().replace(QStringLiteral("/practice")); }};
    case GuideStage::login:
        return {QStringLiteral("home-next-game"), QStringLiteral("再打一局 →"), QStringLiteral("一段新的真实行情，走到头自动揭晓"),
                QStringLiteral("微信登录，把记录留下来"), QStringLiteral("home-login"),
                [](QWidget* from) { fireAndForget(vlShowSignIn(from), QStringLiteral("open the sign-in")); }};
    case GuideStage::firstGame:
        break;
    }
    // Reached from firstGame through the break. The three empty values at the end leave out the
    // second button.
    return {QStringLiteral("home-first-game"), QStringLiteral("先打一局体验局 →"),
            signedIn ? QStringLiteral("两三分钟看到揭晓") : QStringLiteral("两三分钟看到揭晓 · 不用登录"), {}, {}, {}};
}

// The demo with its badge, showing where the page's demo run stands on every frame while it plays.
class DemoBox : public QWidget {
public:
    // Keeps a plain pointer to the run, which must outlive the box. The chart and badge are set
    // from the run's present value straight away, so a guide rebuilt after the demo has ended
    // opens on the finished picture.
    explicit DemoBox(HomeDemoRun* run) : _run(run) {
        const HomeStyle& s = HomeStyle::of();
        setFixedHeight(s.demoHeight);
        auto* column = vlColumn(this, s.s2);
        auto* badgeLine = new QWidget;
        auto* badgeRow = vlRow(badgeLine);
        badgeRow->addStretch();
        _badge = new HomePill(QStringLiteral("揭晓 · 跑赢一直拿着"), s.smallBold, &VlPalette::onAccent, &VlPalette::accent, 1);
        _badge->setPlate(s.demoRadius);
        _badge->setObjectName(QStringLiteral("home-demo-badge"));
        _badgeOpacity = new QGraphicsOpacityEffect(_badge);
        _badge->setGraphicsEffect(_badgeOpacity);
        badgeRow->addWidget(_badge);
        column->addWidget(badgeLine);
        _chart = new HomeDemoChart;
        column->addWidget(_chart, 1);
        const qreal value = _run->value();
        _chart->setValue(value);
        // Set directly and not through reveal(), so the opening state appears without a fade.
        _revealed = revealedAt(value);
        _badgeOpacity->setOpacity(_revealed ? 1 : 0);
        // Switching animations on restarts the demo from its first bar, even if it had finished;
        // switching them off jumps to the end. With this as the context, the connection ends with
        // the box.
        QObject::connect(&VlThemeController::instance(), &VlThemeController::animationsEnabledChanged, this, [this](bool enabled) {
            _run->follow(enabled);
            play();
        });
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Must come before play(): until the run is marked as shown it has no start time, so
        // play() would find nothing running and start no timer. Later shows change nothing in the
        // run.
        _run->guideShown(true);
        play();
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        // Only the ticking stops. The run goes by the clock, so when shown again the demo is where
        // it would have been by then.
        _frames.cancel();
    }

private:
    // True from 0.75 on, the same point at which demoBarsShown reaches all 20 bars, so the badge
    // appears with the last bar.
    static bool revealedAt(qreal value) { return value / kDemoBarsShare >= 1; }

    // Draws once in any case, so a finished or switched-off run still gets its end state; the
    // timer starts only while the box is visible and the run is playing.
    void play() {
        frame();
        if (isVisible() && _run->playing()) _frames.startEvery(HomeStyle::of().demoFrameMs, [this] { frame(); });
    }

    void frame() {
        // Once the run is over value() gives 1, so this last frame shows every bar and the badge.
        // Between cycles the value falls back to near 0, which clears the bars and fades the badge
        // out.
        if (!_run->playing()) _frames.cancel();
        const qreal value = _run->value();
        _chart->setValue(value);
        reveal(revealedAt(value));
    }

    void reveal(bool revealed) {
        if (revealed == _revealed) return;
        _revealed = revealed;
        // Starts from the present opacity, so a fade that is turned round midway, say at 0.4, goes
        // on from 0.4 without a jump.
        _fadeFrom = _badgeOpacity->opacity();
        const HomeStyle& s = HomeStyle::of();
        _fade.start(s.demoBadgeMs, s.demoFrameMs, [this] { fadeFrame(); });
        fadeFrame();
    }

    void fadeFrame() {
        const qreal to = _revealed ? 1 : 0;
        // Linear between the two ends: from 0.4 towards 1, half the progress gives 0.7.
        _badgeOpacity->setOpacity(_fadeFrom + (to - _fadeFrom) * _fade.progress());
    }

    HomeDemoRun* _run;
    HomePill* _badge;
    QGraphicsOpacityEffect* _badgeOpacity;
    HomeDemoChart* _chart;
    TaskSlot _frames;
    VlTween _fade;
    qreal _fadeFrom = 1;
    bool _revealed = true;
};

}  // namespace

// Done and current are set apart from each other: sign-in alone decides whether the second step is
// done, and the third is never marked done here.
QList<GuideStep> guideSteps(GuideStage stage, bool signedIn, qint64 needed) {
    QList<GuideStep> steps{
        {QStringLiteral("打一局体验局"), QStringLiteral("随机一段真实历史 K 线，两三分钟走到头自动揭晓"), stage != GuideStage::firstGame, false},
        {QStringLiteral("登录，记录留下来"), QStringLiteral("微信扫码；不登录也能练，但换台设备就没了"), signedIn, false},
        {QStringLiteral("打满 ") + QString::number(needed) + QStringLiteral(" 局"),
         QStringLiteral("这里会出你的画像：哪类进场赚、哪类出场早，还有成就"), false, false},
    };
    // The stage's numeric value is used as the step index, so reordering GuideStage would move the
    // highlight. The cap keeps a later stage on the last step.
    steps[std::min(static_cast<int>(stage), 2)].current = true;
    return steps;
}

// 7 games of 10 gives 3. The lower bound keeps the text at 1 or more even when the count has
// caught up, and large gaps stop at 999.
QString guideMissingNote(qint64 games, qint64 needed) {
    return QStringLiteral("还差 ") + QString::number(std::clamp<qint64>(needed - games, 1, kMissingMax)) + QStringLiteral(" 局");
}

qreal guideProgress(qint64 games, qint64 needed) {
    // Nothing needed counts as complete, which also avoids dividing by zero. Otherwise 3 of 10
    // gives 0.3, and anything past the goal stays at 1.
    if (needed <= 0) return 1;
    return std::clamp(static_cast<qreal>(games) / needed, qreal(0), qreal(1));
}

// At 0.3 the progress is 0.3 / 0.75 = 0.4, which is 8 of 20 bars; at 0.31 it is about 8.27,
// rounded up to 9. From 0.75 on all bars stay up for the rest of the cycle. The tiny subtraction
// stops a rounding error just above a whole number from adding a bar early.
int demoBarsShown(qreal controllerValue) {
    const qreal progress = std::clamp(controllerValue / kDemoBarsShare, qreal(0), qreal(1));
    return std::clamp(static_cast<int>(std::ceil(progress * kDemoCloses.size() - 1e-9)), 0, static_cast<int>(kDemoCloses.size()));
}

// Runs passed in are not owned and must outlive the guide; without them it falls back to its own,
// whose state is lost with the widget. The firstGame stage opens with the demo and notEnough with
// the bar, while login goes straight to the steps.
HomeGuide::HomeGuide(GuideStage stage, bool signedIn, bool withCta, qint64 games, qint64 needed, HomeDemoRun* demo,
                     HomeProgressRun* progressRun, QWidget* parent)
    : QWidget(parent), _stage(stage), _demo(demo ? demo : &_ownDemo), _progress(progressRun ? progressRun : &_ownProgress) {
    const HomeStyle& s = HomeStyle::of();
    setObjectName(QStringLiteral("home-guide"));
    auto* outer = vlColumn(this);
    auto* card = new HomeCard(QStringLiteral("home-guide-card"), s.s16);
    outer->addWidget(card);
    QVBoxLayout* column = card->column();
    if (stage == GuideStage::firstGame) {
        column->addWidget(new VlHeading(QStringLiteral("这是什么"), s.heading));
        column->addSpacing(s.s4);
        column->addWidget(vlText(QStringLiteral("一段隐去名字和日期的真实行情，一根一根往前走，看好就买入；走到头揭晓：你跑没跑赢「一直拿着」。"),
                                   s.label, &VlPalette::muted));
        column->addSpacing(s.s12);
        column->addWidget(new DemoBox(_demo));
        column->addSpacing(s.s16);
    }
    if (stage == GuideStage::notEnough) {
        _progressValue = guideProgress(games, needed);
        // Kept for showEvent, so the run records the very growth that the bar was given.
        _growth = _progress->growthTo(*_progressValue);
        column->addWidget(progress(games, needed, _growth));
        column->addSpacing(s.s16);
    }
    const QList<GuideStep> steps = guideSteps(stage, signedIn, needed);
    for (int i = 0; i < steps.size(); ++i) {
        if (i > 0) column->addSpacing(s.s8);
        column->addWidget(stepRow(i + 1, steps[i]));
    }
    if (withCta) {
        column->addSpacing(s.s16);
        column->addWidget(ctaBlock(ctaOf(stage, signedIn, games, needed)));
    }
}

void HomeGuide::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A guide first shown at a later stage still marks the run as shown, but with no start time,
    // so the demo counts as finished.
    _demo->guideShown(_stage == GuideStage::firstGame);
    if (_progressValue) _progress->shown(*_progressValue, _growth);
}

// --- HomeProgressRun ---

std::optional<HomeBarGrowth> HomeProgressRun::growthTo(qreal target) const {
    // The same target returns the stored growth with its old start time, so a rebuilt bar does not
    // start growing again. A new one, say 0.4 after 0.3, grows from 0.3 starting now. One is added
    // to both sides because qFuzzyCompare is unreliable near zero.
    if (qFuzzyCompare(1 + target, 1 + _value)) return _growth;
    return HomeBarGrowth{_value, Scheduler::current().nowMs()};
}

void HomeProgressRun::shown(qreal target, std::optional<HomeBarGrowth> growth) {
    _value = target;
    _growth = growth;
}

// --- HomeDemoRun ---

void HomeDemoRun::guideShown(bool firstStage) {
    // Only the first call counts, so neither the box and the guide both reporting a show nor a
    // rebuilt guide restarts the demo.
    if (_shown) return;
    _shown = true;
    follow(firstStage && VlThemeController::instance().animationsEnabled());
}

// Starts the run from this moment, or clears the start, after which a shown run reports its end
// value.
void HomeDemoRun::follow(bool animate) {
    _startMs = animate ? std::optional(Scheduler::current().nowMs()) : std::nullopt;
}

bool HomeDemoRun::playing() const {
    const HomeStyle& s = HomeStyle::of();
    // Widened before multiplying so the total length cannot overflow an int. For example, a 4000
    // ms cycle with 2 runs would play while less than 8000 ms have passed.
    return _startMs && Scheduler::current().nowMs() - *_startMs < qint64(s.demoCycleMs) * s.demoRuns;
}

qreal HomeDemoRun::value() const {
    // Before the first show the value is 0 if the demo is going to animate, so the finished chart
    // does not flash up first; with animations off it is already 1.
    if (!_shown) return VlThemeController::instance().animationsEnabled() ? 0 : 1;
    if (!playing()) return 1;
    const int cycle = HomeStyle::of().demoCycleMs;
    // The remainder gives the place within the present cycle: 5000 ms into 4000 ms cycles is 0.25.
    return qreal((Scheduler::current().nowMs() - *_startMs) % cycle) / cycle;
}

// --- HomeDemoChart ---

HomeDemoChart::HomeDemoChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home-demo-chart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void HomeDemoChart::setValue(qreal value) {
    const int shown = demoBarsShown(value);
    // Many frames fall within the same bar, so a repaint is asked for only when the count changes.
    if (shown == _shown) return;
    _shown = shown;
    update();
}

void HomeDemoChart::paintEvent(QPaintEvent*) {
    const HomeStyle& s = HomeStyle::of();
    QPainter painter(this);
    const qreal w = static_cast<qreal>(width()) / kDemoCloses.size();
    const qreal h = height();
    const auto [lowIt, highIt] = std::minmax_element(kDemoCloses.begin(), kDemoCloses.end());
    // The first open joins the range because it is drawn too and must stay inside the plot.
    const double low = std::min(*lowIt, kDemoFirstOpen), high = std::max(*highIt, kDemoFirstOpen);
    const double range = high - low > 0 ? high - low : 1;
    // Turned upside down, as y grows downwards: the low of 9.4 lies one inset above the bottom,
    // the high of 12.6 one inset below the top, and 11.0 exactly halfway.
    const auto y = [&](double v) { return h - (v - low) / range * (h - 2 * s.demoInset) - s.demoInset; };
    painter.setPen(QPen(vlAlpha(s.faint, s.tickAlpha), 1));
    // Bars still to come hold their place with a short tick at the bottom, so the chart keeps its
    // width as it fills.
    for (int j = _shown; j < static_cast<int>(kDemoCloses.size()); ++j) {
        const qreal x = j * w + w / 2;
        painter.drawLine(QPointF(x, h - s.demoInset), QPointF(x, h - s.demoInset - s.demoTick));
    }
    for (int j = 0; j < _shown; ++j) {
        const qreal x = j * w + w / 2;
        const double open = j == 0 ? kDemoFirstOpen : kDemoCloses[j - 1];
        const double close = kDemoCloses[j];
        // An unchanged bar counts as up. The first one, 10.0 to 10.0, is such a case.
        const QColor colour = close >= open ? s.up : s.down;
        const qreal top = y(std::max(open, close)), bottom = y(std::min(open, close));
        painter.setPen(QPen(colour, 1));
        // The wick reaches a fixed distance past both ends of the body, as the demo data has no
        // highs or lows.
        painter.drawLine(QPointF(x, top - s.demoWick), QPointF(x, bottom + s.demoWick));
        // The share is applied on each side of the centre, so the body is twice that wide; a
        // height of at least 1 keeps an unchanged bar visible.
        painter.fillRect(QRectF(x - s.demoBodyShare * w, top, 2 * s.demoBodyShare * w, std::max<qreal>(1, bottom - top)), colour);
    }
}

}  // namespace vl
