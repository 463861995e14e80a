// The profile page on its own window, its data answered by the test: which sections exist and in
// which order, the table of contents, the narrow and wide layouts, the family filter and its cards,
// the open flags that a new family resets, and a family's profile read again for a new sign-in.

#include <QtTest>

#include "support/mouse_input.h"

#include "core/async/scheduler.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/profile/state/profile_sources.h"
#include "features/profile/ui/profile_page.h"
#include "features/profile/ui/profile_style.h"
#include "support/provider_fixture.h"
#include "support/scripted_client.h"
#include "support/stub_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace vl;

namespace {

Json fixture(const QString& name) { return test::stubFixture(QStringLiteral("profile/") + name); }

constexpr int kAnswerMs = 1000;  // how long an answer takes while the test holds it

QCoro::Task<TrainProfile> answerOrFail(bool fail, Json json, bool slow) {
    if (slow) co_await Scheduler::current().delay(kAnswerMs);
    if (fail) throw ApiException(QStringLiteral("连不上服务器"));
    co_return TrainProfile::fromJson(json);
}

}  // namespace

class ProfilePageTest : public QObject, protected test::ProviderFixture {
    Q_OBJECT

    std::unique_ptr<ProfilePage> _page;
    QStringList _familyReads;
    int _wholeReads = 0;
    bool _serverDown = false;
    bool _slow = false;
    Json _whole;

    void overrideSources() {
        _container->overrideWith(authControllerProvider, [] { return std::make_shared<test::SignedInAuth>(); });
        _container->overrideWith(profileSourceProvider, [this](Ref&) {
            ++_wholeReads;
            return answerOrFail(_serverDown, _whole, _slow);
        });
        // Tied to the sign-in, as the program's source is.
        _container->overrideFamily(profileFamilySourceProvider, [this](Ref& ref, const QString& family) {
            watchSignedIn(ref);
            _familyReads << family;
            return answerOrFail(_serverDown, fixture(family == u"fund" ? QStringLiteral("fund.json") : QStringLiteral("a_share.json")),
                                _slow);
        });
        _container->overrideWith(profileNotesSourceProvider, [](Ref&) -> QCoro::Task<QList<TrainNote>> { co_return QList<TrainNote>{}; });
    }
    void start(int width) {
        overrideSources();
        _page = std::make_unique<ProfilePage>();
        _page->resize(width, 860);
        _page->show();
        settle();
    }
    void resize(int width) {
        _page->resize(width, 860);
        settle();
    }
    QWidget* find(const QString& key) const { return _page->findChild<QWidget*>(key); }
    bool visible(const QString& key) const {
        QWidget* w = find(key);
        return w && w->isVisibleTo(_page.get());
    }
    void click(const QString& key) {
        auto* button = qobject_cast<QAbstractButton*>(find(key));
        QVERIFY2(button, qPrintable(key));
        button->click();
        settle();
    }
    // Whether any widget with `key` is on show (a view just replaced may linger, hidden).
    bool anyVisible(const QString& key) const {
        for (QWidget* w : _page->findChildren<QWidget*>(key))
            if (w->isVisibleTo(_page.get())) return true;
        return false;
    }
    // The text of the error card on show.
    QString errorText() const {
        for (const VlTextLabel* label : _page->findChildren<VlTextLabel*>(QStringLiteral("async-error-text")))
            if (label->isVisibleTo(_page.get())) return label->text();
        return {};
    }
    // The text of the note over kept data on show.
    QString staleText() const {
        for (const VlTextLabel* label : _page->findChildren<VlTextLabel*>(QStringLiteral("async-stale-text")))
            if (label->isVisibleTo(_page.get())) return label->text();
        return {};
    }
    QScrollArea* scroll() const { return _page->findChild<QScrollArea*>(QStringLiteral("profile-scroll")); }
    // Three notches of the wheel up over the list on show, then the pause that lets go.
    void pull() {
        VlPullToRefresh* puller = nullptr;
        for (auto* candidate : _page->findChildren<VlPullToRefresh*>())
            if (candidate->isVisibleTo(_page.get())) puller = candidate;
        QVERIFY(puller);
        test::wheelUpAtTop(puller->area()->viewport());
        _clock->advance(VlPullToRefresh::kWheelIdleMs);
        settle();
    }
    // The section header keys in the order they stand on the page.
    QStringList sectionOrder() const {
        QList<QPair<int, QString>> found;
        for (QWidget* w : _page->findChildren<QWidget*>())
            if (w->objectName().startsWith(u"sec-") && !w->objectName().endsWith(u"-card"))
                found.append({w->mapTo(_page.get(), QPoint()).y(), w->objectName()});
        std::sort(found.begin(), found.end());
        QStringList keys;
        for (const auto& f : found) keys << f.second;
        return keys;
    }

private slots:
    void init() {
        VlThemeController::instance().setAnimationsEnabled(false);
        setUpProviders();
        _whole = fixture(QStringLiteral("whole.json"));
        _familyReads.clear();
        _wholeReads = 0;
        _serverDown = false;
        _slow = false;
    }
    void cleanup() {
        _page.reset();
        // Answers the test still holds land now, so that their reads end rather than wait for ever.
        _clock->advance(kAnswerMs);
        tearDownProviders();
        VlThemeController::instance().setAnimationsEnabled(true);
    }

    void sectionsInOrder() {
        start(1360);
        QCOMPARE(sectionOrder(), (QStringList{"sec-next", "sec-net", "sec-progress", "sec-warn", "sec-good", "sec-unclear", "sec-ops", "sec-skill",
                                              "sec-habits"}));
        QVERIFY(anyVisible(QStringLiteral("profile-family-bar")));
        QVERIFY(visible(QStringLiteral("habit-thin-group")));
        QCOMPARE(_page->findChild<VlTextLabel*>(QStringLiteral("fold-summary-reasons")), nullptr);
    }

    // Only the result and the habits stand without the optional parts, and the chips of missing
    // sections do nothing.
    void bareProfile() {
        _whole = Json::parse(R"({"games": 3, "enough": false, "min_games": 5})");
        start(1360);
        QCOMPARE(sectionOrder(), (QStringList{"sec-net", "sec-habits"}));
        QVERIFY(!find(QStringLiteral("profile-family-bar")));
        QVERIFY(visible(QStringLiteral("profile-not-enough")));
        const int before = scroll()->verticalScrollBar()->value();
        click(QStringLiteral("toc-warn"));
        QCOMPARE(scroll()->verticalScrollBar()->value(), before);
    }

    // The "not enough" box hugs its words: 12 px inside, the 18 px icon, 8 px and the one-line
    // text, not the page's whole width.
    void theNotEnoughBoxHugsItsWords() {
        _whole = Json::parse(R"({"games": 3, "enough": false, "min_games": 5})");
        start(1360);
        QWidget* box = find(QStringLiteral("profile-not-enough"));
        QVERIFY(box && box->isVisible());
        const QString text = QStringLiteral("只打了 3 局，至少 5 局才说得上「习惯」。下面的数字先当参考。");
        const int words = qCeil(QFontMetricsF(vlFont(12)).horizontalAdvance(text));
        QVERIFY2(qAbs(box->width() - (12 + 18 + 8 + words + 12)) <= 1, qPrintable(QString::number(box->width())));
        QCOMPARE(box->x(), box->parentWidget()->contentsRect().x());
    }

    // The summary beside "每一项为什么是这个分" stands on the title's baseline.
    void abilitySummaryOnTheTitlesBaseline() {
        start(1360);
        auto* title = _page->findChild<VlTextLabel*>(QStringLiteral("ability-items-title"));
        auto* summary = _page->findChild<VlTextLabel*>(QStringLiteral("ability-items-summary"));
        QVERIFY(title && summary && summary->isVisibleTo(_page.get()));
        const ProfileStyle& s = ProfileStyle::of();
        const qreal titleBaseline = title->mapTo(_page.get(), QPoint()).y() + QFontMetricsF(s.bodyBold).ascent();
        const qreal summaryBaseline = summary->mapTo(_page.get(), QPoint()).y() + QFontMetricsF(s.small).ascent();
        QVERIFY2(qAbs(titleBaseline - summaryBaseline) <= 1,
                 qPrintable(QStringLiteral("title on %1, summary on %2").arg(titleBaseline).arg(summaryBaseline)));
    }

    // A short profile (no games yet) leaves the room below it empty: the table of contents and
    // the sections keep their own heights.
    void shortProfileKeepsItsHeights() {
        _whole = Json::parse(R"({"games": 0, "enough": false, "min_games": 5})");
        start(1360);
        QWidget* toc = find(QStringLiteral("profile-tocwrap"));
        QVERIFY(toc && toc->isVisibleTo(_page.get()));
        QVERIFY2(qAbs(toc->height() - vlWantedHeight(toc, toc->width())) <= 1,
                 qPrintable(QStringLiteral("contents %1 px high for %2 px of chips").arg(toc->height()).arg(vlWantedHeight(toc, toc->width()))));
        QWidget* net = find(QStringLiteral("sec-net-card"));
        QVERIFY(net);
        QVERIFY(qAbs(net->height() - vlWantedHeight(net, net->width())) <= 1);
    }

    void nextCardAtReadingWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1360;
        QTest::newRow("narrow") << 700;
    }
    // The next step's card stands at the reading width (720 px at most) from its section's left
    // edge, as the other rows of the page do.
    void nextCardAtReadingWidth() {
        QFETCH(int, width);
        start(width);
        QWidget* card = find(QStringLiteral("profile-next-card"));
        QWidget* result = find(QStringLiteral("profile-trend"));
        QVERIFY(card && card->isVisibleTo(_page.get()) && result);
        QCOMPARE(card->width(), std::min(720, card->parentWidget()->width()));
        QCOMPARE(card->mapTo(_page.get(), QPoint()).x(), result->mapTo(_page.get(), QPoint()).x());
    }

    void tocJumps() {
        start(1360);
        click(QStringLiteral("toc-habits"));
        QScrollBar* bar = scroll()->verticalScrollBar();
        const int top = find(QStringLiteral("sec-habits-card"))->mapTo(scroll()->widget(), QPoint()).y();
        QCOMPARE(bar->value(), std::min(top, bar->maximum()));
        click(QStringLiteral("toc-net"));
        QCOMPARE(bar->value(), find(QStringLiteral("sec-net-card"))->mapTo(scroll()->widget(), QPoint()).y());
    }

    void narrowFolds_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("folds");
        QTest::newRow("760 folds") << 760 << true;
        QTest::newRow("761 does not") << 761 << false;
    }
    void narrowFolds() {
        QFETCH(int, width);
        QFETCH(bool, folds);
        start(width);
        QCOMPARE(visible(QStringLiteral("fold-reasons")), folds);
        QWidget* toc = find(QStringLiteral("profile-tocwrap"));
        QCOMPARE(scroll()->isAncestorOf(toc), !folds);
        if (!folds) return;
        QCOMPARE(_page->findChild<VlTextLabel*>(QStringLiteral("fold-summary-reasons"))->text(), QStringLiteral("3 种理由 · 1 种要改"));
        QCOMPARE(_page->findChild<VlTextLabel*>(QStringLiteral("fold-summary-goals"))->text(), QStringLiteral("2 条任务"));
        QVERIFY(!visible(QStringLiteral("excess-note-vol_break")));
        click(QStringLiteral("fold-patterns"));
        QVERIFY(visible(QStringLiteral("excess-note-pullback_ma20")));
    }

    void sideColumn_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("1100 has none") << 1100 << false;
        QTest::newRow("1101 has one") << 1101 << true;
    }
    void sideColumn() {
        QFETCH(int, width);
        QFETCH(bool, side);
        start(width);
        QWidget* ability = find(QStringLiteral("profile-ability"));
        QVERIFY(ability);
        const QList<QWidget*> columns = _page->findChildren<QWidget*>(QStringLiteral("profile-side"));
        const bool inSide = std::any_of(columns.begin(), columns.end(), [ability](QWidget* c) { return c->isAncestorOf(ability); });
        QCOMPARE(inSide, side);
        if (side) QCOMPARE(ability->parentWidget()->width(), 560);
    }

    // The painted radar and goal dots read as sentences of what they draw, their parts left out;
    // the toggle of the axis explanations is named by its title.
    void readAloud() {
        start(1360);
        QWidget* radar = find(QStringLiteral("ability-radar"));
        QVERIFY(radar);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(radar);
        QCOMPARE(node->role(), QAccessible::Graphic);
        QCOMPARE(node->text(QAccessible::Name),
                 QStringLiteral("能力雷达：1 择时 6.8（目标 7.5），2 拿单 7.1（目标 7.0），3 止损 覆盖（目标 6.0），4 仓位 未测，"
                                "5 耐心 5.9（目标 6.5），6 纪律 3.2（目标 6.0）"));
        QStringList dots;
        for (QWidget* w : _page->findChildren<QWidget*>())
            if (QAccessible::queryAccessibleInterface(w)->role() == QAccessible::Graphic && w->accessibleName().startsWith(u"最近 "))
                dots << w->accessibleName();
        QCOMPARE(find(QStringLiteral("ability-items-toggle"))->accessibleName(), QStringLiteral("每一项为什么是这个分"));
        // The goal with no recent games draws no dots and says nothing.
        QCOMPARE(dots, QStringList{QStringLiteral("最近 5 局：达标、未达标、达标、不可判、达标")});
    }

    // The layout follows the window; what was opened stays open.
    void resizeKeepsOpenFlags() {
        start(700);
        click(QStringLiteral("fold-goals"));
        click(QStringLiteral("habit-more-chase_high"));
        QVERIFY(visible(QStringLiteral("habit-detail-chase_high")));
        resize(1360);
        QVERIFY(!find(QStringLiteral("fold-goals")));
        resize(700);
        QVERIFY(visible(QStringLiteral("habit-detail-chase_high")));
        QVERIFY(visible(QStringLiteral("fold-block-goals")));
        QVERIFY(find(QStringLiteral("fold-goals")));
    }

    void families() {
        start(700);
        click(QStringLiteral("fold-reasons"));
        click(QStringLiteral("profile-family-futures"));
        QVERIFY(visible(QStringLiteral("profile-family-closed")));
        QCOMPARE(_page->findChild<VlTextLabel*>(QStringLiteral("profile-family-closed-body"))->text(),
                 QStringLiteral("期货训练在准备数据，开放之后会在这里出现"));
        QVERIFY(_familyReads.isEmpty());
        click(QStringLiteral("profile-family-fund"));
        QVERIFY(visible(QStringLiteral("profile-family-empty")));
        QCOMPARE(_familyReads, QStringList{"fund"});
        click(QStringLiteral("profile-family-a_share"));
        QVERIFY(visible(QStringLiteral("sec-net")));
        QVERIFY(!visible(QStringLiteral("sec-next")));
        // A new body: the block opened on the whole profile starts folded again.
        click(QStringLiteral("profile-family-all"));
        QVERIFY(visible(QStringLiteral("sec-next")));
        QVERIFY(!find(QStringLiteral("fold-block-reasons"))->findChild<QWidget*>(QStringLiteral("profile-side")));
        QVERIFY(!visible(QStringLiteral("exit-reason-detail-stop")));
    }

    // With the server gone a refresh fails: the body it had stays, the note above it names what was
    // not fetched again, the chips stay, and a chip fetches again what it selects, the whole
    // profile or its family's.
    void failedRefreshKeepsTheBody() {
        start(700);
        _serverDown = true;
        pull();
        _clock->advance(5000);
        settle();
        const QString note = QStringLiteral("训练画像没刷新成功：连不上服务器 —— 下面是上次取到的。");
        QCOMPARE(staleText(), note);
        QVERIFY(errorText().isEmpty());
        QVERIFY(anyVisible(QStringLiteral("sec-net")));
        QVERIFY(anyVisible(QStringLiteral("profile-family-bar")));
        const int reads = _wholeReads;
        _serverDown = false;
        click(QStringLiteral("profile-family-all"));
        QVERIFY(_wholeReads > reads);
        QVERIFY(anyVisible(QStringLiteral("sec-net")));
        QVERIFY(staleText().isEmpty());

        click(QStringLiteral("profile-family-a_share"));
        _serverDown = true;
        pull();
        _clock->advance(5000);
        settle();
        QCOMPARE(staleText(), note);
        QVERIFY(anyVisible(QStringLiteral("sec-net")));
        const qsizetype familyReads = _familyReads.size();
        _serverDown = false;
        click(QStringLiteral("profile-family-a_share"));
        QVERIFY(_familyReads.size() > familyReads);
        QVERIFY(staleText().isEmpty());
    }

    // Every state of the content pulls to refresh by the wheel: the first read's skeleton, its
    // error card, a closed family's card and an empty family's card, wide and narrow.
    void pullsInEveryState_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("width");
        for (const int width : {1360, 700})
            for (const char* state : {"loading", "failed", "family closed", "family empty"})
                QTest::addRow("%s, %d", state, width) << QString::fromLatin1(state) << width;
    }
    void pullsInEveryState() {
        QFETCH(QString, state);
        QFETCH(int, width);
        _slow = state == u"loading";
        _serverDown = state == u"failed";
        start(width);
        if (state == u"failed") {
            _clock->advance(5000);
            settle();
            QVERIFY(!errorText().isEmpty());
        } else if (state == u"loading") {
            QVERIFY(anyVisible(QStringLiteral("profile-skeleton")));
        } else {
            click(state == u"family closed" ? QStringLiteral("profile-family-futures") : QStringLiteral("profile-family-fund"));
            QVERIFY(anyVisible(state == u"family closed" ? QStringLiteral("profile-family-closed") : QStringLiteral("profile-family-empty")));
        }
        const int whole = _wholeReads;
        pull();
        QVERIFY2(_wholeReads > whole, "the pull reads the profile again");
    }

    // The first read's skeleton fills the page below the family bar down to its foot: no short box
    // with a blank band under it, at 700 or wide.
    void skeletonFillsThePage_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("700") << 700;
        QTest::newRow("1360") << 1360;
    }
    void skeletonFillsThePage() {
        QFETCH(int, width);
        _slow = true;
        start(width);
        QWidget* skeleton = find(QStringLiteral("profile-skeleton"));
        QVERIFY(skeleton && skeleton->isVisibleTo(_page.get()));
        if (const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR"); !dir.isEmpty())
            QVERIFY(_page->grab().save(QStringLiteral("%1/profile-loading-%2.png").arg(dir).arg(width)));
        QCOMPARE(skeleton->mapTo(_page.get(), QPoint(0, skeleton->height())).y(), _page->height());
    }

    // The figures the page calls tabular are set in the number face, at their size and weight.
    void figuresTakeTheNumberFace_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("weight");
        QTest::newRow("trend end") << "trend-end" << 12 << 700;
        QTest::newRow("redraw fact") << "redraw-fact" << 14 << 400;
        QTest::newRow("redraw fast") << "redraw-fast" << 12 << 400;
        QTest::newRow("split, same question") << "split-same" << 14 << 400;
        QTest::newRow("split, own pick") << "split-self" << 14 << 400;
        QTest::newRow("ability axis value") << "ability-axis-0-value" << 12 << 400;
        QTest::newRow("ability thresholds") << "ability-thresholds" << 12 << 400;
        QTest::newRow("ability coverage") << "ability-coverage" << 12 << 400;
        QTest::newRow("ability goal tally") << "ability-goal-tally" << 12 << 400;
        QTest::newRow("progress window") << "progress-window" << 12 << 400;
        QTest::newRow("next step excess") << "next-excess" << 12 << 400;
    }
    void figuresTakeTheNumberFace() {
        QFETCH(QString, key);
        QFETCH(int, px);
        QFETCH(int, weight);
        start(1360);
        auto* label = _page->findChild<VlTextLabel*>(key);
        QVERIFY2(label, qPrintable(key));
        QCOMPARE(label->textFont().families().value(0), vlLoadNumberFont());
        QCOMPARE(label->textFont().pixelSize(), px);
        QCOMPARE(label->textFont().weight(), QFont::Weight(weight));
    }

    // A goal's tally is in the number face whether it counts or says nothing is judged yet.
    void goalTallyIsAFigure_data() {
        QTest::addColumn<QString>("opening");
        QTest::newRow("judged") << "做到 ";
        QTest::newRow("nothing judged") << "还没判得出的局";
    }
    void goalTallyIsAFigure() {
        QFETCH(QString, opening);
        start(1360);
        VlTextLabel* tally = nullptr;
        for (VlTextLabel* label : _page->findChildren<VlTextLabel*>())
            if (label->text().startsWith(opening)) tally = label;
        QVERIFY(tally);
        QCOMPARE(tally->textFont().families().value(0), vlLoadNumberFont());
        QCOMPARE(tally->textFont().pixelSize(), 12);
        QCOMPARE(tally->textFont().weight(), QFont::DemiBold);
    }

    // Stated line heights: each text's lines stand its factor times its size apart.
    void lineHeights_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qreal>("factor");
        QTest::newRow("verdict sentence") << "profile-verdict-line" << 1.5;
        QTest::newRow("top problem") << "top-problem-line" << 1.4;
        QTest::newRow("redraw note") << "redraw-note" << 1.4;
        QTest::newRow("ability axis label") << "ability-axis-0" << 1.4;
        QTest::newRow("ability axis value") << "ability-axis-0-value" << 1.4;
        QTest::newRow("closed family's body") << "profile-family-closed-body" << 1.5;
        QTest::newRow("empty family's body") << "profile-family-empty-body" << 1.5;
    }
    void lineHeights() {
        QFETCH(QString, key);
        QFETCH(qreal, factor);
        start(700);
        if (key == u"profile-family-closed-body") click(QStringLiteral("profile-family-futures"));
        if (key == u"profile-family-empty-body") click(QStringLiteral("profile-family-fund"));
        auto* label = _page->findChild<VlTextLabel*>(key);
        QVERIFY2(label, qPrintable(key));
        // Several lines at a narrow width (an axis's short name and its figure keep to one), each
        // `factor` times the size tall.
        const int lines = int(label->layoutLines(40).size());
        QVERIFY(lines >= (key.startsWith(u"ability-axis-") ? 1 : 2));
        QCOMPARE(label->heightForWidth(40), qCeil(lines * label->textFont().pixelSize() * factor));
    }

    // What stands "2 pixels lower than the row's top" is 2 px below the top of its row: a verdict
    // icon beside its text, a sub-heading's hint beside its label.
    void loweredBesideTheRowsTop_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("hint");  // the hint's text, or empty for the row's icon
        QTest::addColumn<int>("width");
        for (const int width : {700, 1360}) {
            const QByteArray at = " at " + QByteArray::number(width);
            QTest::newRow(("top problem's icon" + at).constData()) << "top-problem" << "" << width;
            QTest::newRow(("unsure sub-heading's hint" + at).constData())
                << "sub-unsure" << "局数够了，但差距还在运气范围里 —— 不是「没差别」，是还说不上话" << width;
            QTest::newRow(("thin sub-heading's hint" + at).constData()) << "sub-thin" << "下面的条是还差几局" << width;
            QTest::newRow(("habit tile's icon" + at).constData()) << "habit-headline-chase_high" << "" << width;
        }
    }
    void loweredBesideTheRowsTop() {
        QFETCH(QString, row);
        QFETCH(QString, hint);
        QFETCH(int, width);
        start(width);
        QWidget* found = find(row);
        QVERIFY2(found, qPrintable(row));
        // A habit tile's row holds the icon and the column that starts with the title line.
        QWidget* line = row.startsWith(u"habit-") ? found->parentWidget()->parentWidget() : found;
        QWidget* lowered = nullptr;
        if (hint.isEmpty()) {
            lowered = line->findChild<VlIconView*>();
        } else {
            for (VlTextLabel* label : line->findChildren<VlTextLabel*>())
                if (label->text() == hint) lowered = label;
        }
        QVERIFY(lowered);
        QCOMPARE(lowered->mapTo(line, QPoint()).y(), 2);
    }

    // A habit with a headline folds its drill's reason away with the 2 px above it: collapsed,
    // "展开说明" stands the drill link's own 2 px below it; opened, the reason stands 2 px below the
    // detail and the button right under the reason.
    void drillReasonFoldsWithItsGap_data() {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("width");
        for (const int width : {700, 1360}) {
            QTest::newRow(("collapsed at " + QByteArray::number(width)).constData()) << false << width;
            QTest::newRow(("expanded at " + QByteArray::number(width)).constData()) << true << width;
        }
    }
    void drillReasonFoldsWithItsGap() {
        QFETCH(bool, expanded);
        QFETCH(int, width);
        start(width);
        if (expanded) click(QStringLiteral("habit-more-chase_high"));
        const auto top = [this](const QString& key) { return find(key)->mapTo(_page.get(), QPoint()).y(); };
        const auto bottom = [&](const QString& key) { return top(key) + find(key)->height(); };
        QCOMPARE(visible(QStringLiteral("habit-drill-why-chase_high")), expanded);
        if (!expanded) {
            QCOMPARE(top(QStringLiteral("habit-more-chase_high")) - bottom(QStringLiteral("drill-habit-chase_high")), 2);
            return;
        }
        QCOMPARE(top(QStringLiteral("habit-drill-why-chase_high")) - bottom(QStringLiteral("habit-detail-chase_high")), 2);
        QCOMPARE(top(QStringLiteral("habit-more-chase_high")) - bottom(QStringLiteral("habit-drill-why-chase_high")), 0);
    }

    // "平均收益" and "中位收益" without a value print "—" in the text colour, not a tone's.
    void missingReturnsAreUntoned() {
        _whole = Json::parse(R"({"games": 9, "enough": true, "min_games": 5, "win_rate": 0.5, "win_rate_lo": 0.2, "win_rate_hi": 0.8})");
        start(1360);
        int dashes = 0;
        for (VlTextLabel* label : _page->findChildren<VlTextLabel*>())
            if (label->text() == u"—" && label->isVisibleTo(_page.get())) {
                ++dashes;
                QCOMPARE(label->colorRole(), &VlPalette::text);
            }
        QVERIFY(dashes >= 2);
    }

    // The family bar's placeholder says nothing to assistive tools: no chip or note in its tree.
    void familySkeletonIsLeftOutOfTheAccessibilityTree() {
        _slow = true;
        start(1360);
        QWidget* bar = find(QStringLiteral("profile-family-bar-skeleton"));
        QVERIFY(bar);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(node);
        QCOMPARE(node->childCount(), 0);
    }

    void opsFoldOnNarrow() {
        start(700);
        QVERIFY(visible(QStringLiteral("ops-opens")));
        QVERIFY(!find(QStringLiteral("ops-hold")));
        auto* more = qobject_cast<QAbstractButton*>(find(QStringLiteral("ops-more")));
        QCOMPARE(more->text(), QStringLiteral("还有 2 张：持仓长度 · 止损执行"));
        click(QStringLiteral("ops-more"));
        QVERIFY(visible(QStringLiteral("ops-hold")));
        QCOMPARE(more->text(), QStringLiteral("收起后 2 张"));
        resize(1360);
        QVERIFY(!find(QStringLiteral("ops-more")));
        QVERIFY(visible(QStringLiteral("ops-stops")));
    }

    // A family's profile belongs to the identity that read it.
    void familyReadAgainForNewSignIn() {
        overrideSources();
        Subscription family = _container->listen(profileFamilyProvider(QStringLiteral("a_share")), [](const AsyncValue<TrainProfile>&) {}, true);
        settle();
        QCOMPARE(_familyReads, QStringList{"a_share"});
        auto& auth = static_cast<test::SignedInAuth&>(_container->notifier(authControllerProvider));
        _slow = true;  // the new identity's answer is on its way
        auth.set({AuthStatus::authenticated, std::nullopt, 2});
        settle();
        QVERIFY2(!_container->read(profileFamilyProvider(QStringLiteral("a_share"))).hasValue(), "nothing of the identity before");
        _clock->advance(kAnswerMs);
        settle();
        QCOMPARE(_familyReads, (QStringList{"a_share", "a_share"}));
        QVERIFY(_container->read(profileFamilyProvider(QStringLiteral("a_share"))).hasValue());
    }
};

QTEST_MAIN(ProfilePageTest)
#include "test_profile_page.moc"
