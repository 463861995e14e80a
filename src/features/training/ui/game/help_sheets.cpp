/*
 * Builds three information sheets and shows each through a coroutine that waits until its sheet is
 * closed. The show functions pass showInfo a builder, which gets the sheet's route and returns the
 * finished widget; the buttons in it close the sheet through that route. The glossary and the key
 * list share one two-column layout, while the pattern sheet writes its facts as rows and may add a
 * lesson link. What the builders need from the caller they capture by value, so they do not lean
 * on its variables.
 */
#include "features/training/ui/game/help_sheets.h"

#include "core/router/router_provider.h"
#include "core/text/number_format.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_figure.h"
#include "design/sheets/vl_sheet.h"
#include "features/training/state/review_providers.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"

#include <QGridLayout>
#include <cmath>

namespace vl {

// The list is made once, on the first call, and shared from then on. An id does double duty:
// showGlossarySheet compares it with the term to highlight and forms the widgets' object names
// from it, so ids must stay unique, and a changed id must be changed wherever it is asked for.
const QList<VlTerm>& glossaryTerms() {
    static const QList<VlTerm> terms = {
        {QStringLiteral("blind"), QStringLiteral("双盲"), QStringLiteral("隐去名字与日期 —— 你不看它是哪只票、哪一年，判断只看图。")},
        {QStringLiteral("hold"), QStringLiteral("一直拿着"),
         QStringLiteral("同一段行情里「开局就买入、一直持有到底」的基准。揭晓与复盘说的「跑赢 / 跑输」比的就是它。")},
        {QStringLiteral("ruler"), QStringLiteral("尺子"),
         QStringLiteral("一条机械规则：收盘站上 20 日线就满仓，跌破就空仓。不需要判断力就能得到那条线 —— 跑赢它说明判断值钱，跑输它至少知道有个不动脑的做法比自己强。")},
        {QStringLiteral("vr"), QStringLiteral("量比"),
         QStringLiteral("这一根的量 ÷ 前 5 根的平均量。「今天算不算放量」看它；量柱只说得出相对自己的高低。")},
        {QStringLiteral("turn"), QStringLiteral("换手率"),
         QStringLiteral("日频指标 —— 指数 / ETF / 可转债 / 分钟局都没有，出「—」不是缺数据；期货局这个位置是持仓量。")},
        {QStringLiteral("heavy"), QStringLiteral("重仓"),
         QStringLiteral("仓位占权益 ≥70% 的那些根数。用金色不用红色，因为它量的是「你这局有多激进」，不是涨跌。")},
        {QStringLiteral("watch"), QStringLiteral("观望"), QStringLiteral("还没开仓的那些根数。同一把口径说「观望 / 持仓 / 重仓」三个数。")},
        {QStringLiteral("verdict"), QStringLiteral("判词"),
         QStringLiteral("几屏里最醒目的那个数必须关于「到底行不行」—— 金色是判定专用色，红绿只给行情。")},
        {QStringLiteral("warm"), QStringLiteral("预热段"),
         QStringLiteral("开局那一根左边的历史。画出来只为给你中期位置感 —— 那不是你打的，悬停时它会自己说明。")},
    };
    return terms;
}

// The size is judged before rounding and without its sign: 12345 becomes 1.23 万, 150.26 becomes
// 150.3 and 0.5 becomes 0.500. A value of 9999.96 is still under the first limit, so it is written
// with one decimal and not in 万.
QString patternFactValue(double value) {
    if (std::abs(value) >= 10000) return formatFixed(value / 10000, 2) + QStringLiteral(" 万");
    if (std::abs(value) >= 100) return formatFixed(value, 1);
    return formatFixed(value, 3);
}

namespace {

// The builder is taken by value and so lives in this coroutine's frame for as long as the sheet is
// awaited. The sheet's result is dropped: closing by the button and closing in another way mean
// the same here.
QCoro::Task<void> showInfo(VlSheetId sheet, QWidget* context, std::function<QWidget*(VlSheetRoute*)> builder) {
    QCoro::Task<std::optional<bool>> shown = showVlSheet<bool>(sheet, context, builder);
    co_await shown;
}

VlButton* closeButton(VlSheetRoute* route) {
    auto* ok = new VlButton(VlButtonVariant::tertiary, QStringLiteral("知道了"));
    ok->setObjectName(QStringLiteral("sheet-ok"));
    // The route is the connection's context object, so the click handler goes when the route does
    // and is not called on a destroyed one.
    QObject::connect(ok, &QPushButton::clicked, route, [route] { route->close(true); });
    return ok;
}

// "知道了" across the whole footer.
QWidget* wideCloseFooter(VlSheetRoute* route) {
    VlButton* ok = closeButton(route);
    ok->setSizePolicy(QSizePolicy::Expanding, ok->sizePolicy().verticalPolicy());
    return trRow([&](QHBoxLayout* row) { row->addWidget(ok, 1); });
}

// Widgets added by `before` stand at the left; the stretch after them pushes the close button to
// the right edge. Without `before` the button stands there alone.
QWidget* closeFooter(VlSheetRoute* route, const std::function<void(QHBoxLayout*)>& before = {}) {
    return trRow([&](QHBoxLayout* row) {
        if (before) before(row);
        row->addStretch(1);
        row->addWidget(closeButton(route));
    }, trStyle().gapSmall);
}

// Two columns: a fixed-width head, `columnGap`, and a text taking the rest. Each row has half of
// `rowGap` above and below it, the first and the last too.
QWidget* twoColumns(const QList<std::pair<QWidget*, QWidget*>>& rows, int headWidth, int columnGap, int rowGap) {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    // The second half is taken as a remainder so that an odd gap loses no pixel: a rowGap of 7
    // gives 3 above and 4 below.
    grid->setContentsMargins(0, rowGap / 2, 0, rowGap - rowGap / 2);
    grid->setHorizontalSpacing(columnGap);
    grid->setVerticalSpacing(rowGap);
    grid->setColumnMinimumWidth(0, headWidth);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < rows.size(); ++i) {
        // The width is fixed on the head itself, as the column's minimum alone would let a long
        // head widen the column and shift all the texts.
        rows[i].first->setFixedWidth(headWidth);
        grid->addWidget(rows[i].first, i, 0, Qt::AlignTop);
        grid->addWidget(rows[i].second, i, 1, Qt::AlignTop);
    }
    return box;
}

}  // namespace

QCoro::Task<void> showGlossarySheet(QWidget* context, std::optional<QString> highlight) {
    QCoro::Task<void> shown = showInfo(VlSheetId::glossary, context, [highlight](VlSheetRoute* route) -> QWidget* {
        const TrainingStyle& st = trStyle();
        QList<std::pair<QWidget*, QWidget*>> rows;
        for (const VlTerm& term : glossaryTerms()) {
            // An empty optional equals no id, so without a highlight, or with an unknown one, no
            // term is lit.
            const bool lit = highlight == term.id;
            QFont head = st.f14Strong;
            head.setWeight(QFont::Bold);
            VlTextLabel* text = trText(term.text, st.f12, &VlPalette::muted, QStringLiteral("term-text-") + term.id);
            text->setLineHeight(1.45);
            rows.append(std::pair<QWidget*, QWidget*>(trText(term.title, head, lit ? &VlPalette::accent : &VlPalette::text, QStringLiteral("term-") + term.id),
                         text));
        }
        VlTextLabel* title = trText(QStringLiteral("名词解释 · 这些词在这套产品里有确定含义"), st.title, &VlPalette::text);
        QWidget* body = trColumn([&](QVBoxLayout* column) {
            column->addWidget(twoColumns(rows, st.termWidth, st.gapMedium, st.gapSmall));
        }, st.gapMedium);
        body->setObjectName(QStringLiteral("glossary-sheet"));
        QWidget* footer = closeFooter(route, [route](QHBoxLayout* row) {
            auto* learn = new VlButton(VlButtonVariant::tertiary, QStringLiteral("想系统地学：去学习路线"));
            learn->setObjectName(QStringLiteral("glossary-to-learn"));
            // The sheet is closed before the router moves, so that the learning page does not come
            // up under a sheet that is still open.
            QObject::connect(learn, &QPushButton::clicked, route, [route] {
                route->close(true);
                vlRouter().go(QStringLiteral("/learn"));
            });
            row->addWidget(learn);
        });
        auto* sheet = new VlSheet(body, footer, 0.86, 560.0);
        sheet->setTitle(title, st.gapMedium);
        return sheet;
    });
    co_await shown;
}

// The link to the pattern's lesson: the lesson that fits a game whose only subject is the pattern.
QWidget* patternLessonLink(VlSheetRoute* route, const QString& pattern) {
    // The provider may hold an empty function, and the function may itself return null; both mean
    // no link, and the caller then adds nothing.
    const ReviewLessonLinks links = appContainer().read(reviewLessonLinksProvider);
    if (!links) return nullptr;
    // A view made up for the question: only its pattern is filled in and the rest stays at its
    // defaults, so no running game influences the lesson chosen.
    SessionView subject;
    subject.pattern = pattern;
    // Its gap above comes and goes with the link.
    QWidget* link = links(ReviewLessonAsk{QString(), std::nullopt, false, subject, [route] { route->dismiss(); }, trStyle().gapSmall});
    if (link) link->setObjectName(QStringLiteral("pattern-facts-learn"));
    return link;
}

QCoro::Task<void> showPatternFactsSheet(QWidget* context, PatternFacts facts, QString name, std::optional<QString> pattern) {
    QCoro::Task<void> shown = showInfo(VlSheetId::patternFacts, context, [facts, name, pattern](VlSheetRoute* route) -> QWidget* {
        const TrainingStyle& st = trStyle();
        VlTextLabel* title = trText(QStringLiteral("这一根凭什么算「") + name + QStringLiteral("」"), st.title, &VlPalette::text);
        QWidget* body = trColumn([&](QVBoxLayout* column) {
            for (const auto& [label, value] : facts.facts) {
                // The label's five parts of the width and the value's six meet with no gap between.
                column->addWidget(trRow([&](QHBoxLayout* row) {
                    row->addWidget(trText(label, st.f12, &VlPalette::muted, {}, 2), 5);
                    // One line that is drawn smaller when short of room: a figure is never cut.
                    auto* shown = new TrFitLabel(patternFactValue(value), vlFigureFont({14}), &VlPalette::text);
                    shown->setObjectName(QStringLiteral("pattern-fact-value"));
                    row->addWidget(shown, 6);
                }));
                column->addSpacing(st.gapTiny);
            }
            column->addSpacing(st.gapMedium);
            column->addWidget(trText(QStringLiteral("判定条件"), st.f12, &VlPalette::faint));
            column->addSpacing(st.gapHair);
            VlTextLabel* cond = trText(facts.cond, st.mono12, &VlPalette::faint, QStringLiteral("pattern-facts-cond"));
            cond->setLineHeight(1.5);
            column->addWidget(cond);
            // A missing key and an empty one both leave the link out; so does a key for which no
            // link is made.
            if (pattern && !pattern->isEmpty())
                if (QWidget* link = patternLessonLink(route, *pattern)) column->addWidget(link, 0, Qt::AlignLeft);
        });
        body->setObjectName(QStringLiteral("pattern-facts-sheet"));
        auto* sheet = new VlSheet(body, wideCloseFooter(route), 0.8, 480.0);
        sheet->setTitle(title, st.gapMedium);
        return sheet;
    });
    co_await shown;
}

QCoro::Task<void> showHotkeySheet(QWidget* context) {
    QCoro::Task<void> shown = showInfo(VlSheetId::hotkeys, context, [](VlSheetRoute* route) -> QWidget* {
        const TrainingStyle& st = trStyle();
        QList<std::pair<QWidget*, QWidget*>> rows;
        QFont keyFont = st.f12Strong;
        keyFont.setWeight(QFont::Bold);
        for (VlHotkey hotkey : allHotkeys())
            rows.append(std::pair<QWidget*, QWidget*>(trText(hotkeyLabel(hotkey), keyFont, &VlPalette::accent), trText(hotkeyHelp(hotkey), st.f12, &VlPalette::text)));
        VlTextLabel* title = trText(QStringLiteral("快捷键"), st.title, &VlPalette::text);
        QWidget* body = trColumn([&](QVBoxLayout* column) {
            // There is no gap between the columns: the only room before a text is what its head
            // leaves unused of the fixed width.
            column->addWidget(twoColumns(rows, st.hotkeyWidth, 0, st.gapTiny + st.gapHair));
        }, st.gapMedium);
        body->setObjectName(QStringLiteral("hotkey-sheet"));
        auto* sheet = new VlSheet(body, closeFooter(route), 0.86, 420.0);
        sheet->setTitle(title, st.gapMedium);
        return sheet;
    });
    co_await shown;
}

}  // namespace vl
