/*
 * Builds the achievements strip of the home page and the sheet that opens from it, and words the
 * lines they show. AchievementStrip listens to the book, today's question and the history; a
 * change in one of them makes rebuild() discard its children and build them again from the current
 * values. The card it builds holds the count, the next goal, a progress bar and a Shelf of medals.
 * A tap on the card runs showAchievementSheet, whose body goes through seriesColumns to seriesTile
 * and nodeChip. The medal and dot widgets paint themselves and serve both places.
 */
#include "features/home/ui/cards/home_achievements.h"

#include "core/async/fire_and_forget.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/state/providers.h"
#include "design/controls/vl_button.h"
#include "design/feedback/vl_failure_view.h"
#include "design/layout/vl_layout.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_drawn_marks.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/home/model/achievement_icon.h"
#include "features/home/state/home_boards.h"
#include "features/home/state/home_sources.h"
#include "features/home/ui/home_sheet.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>

namespace vl {
namespace {

void openSession(const QString& id) { vlRouter().push(locationOf(QStringLiteral("/review"), reviewQuery(id))); }

// The book on show and the view it came from, for taps inside the sheet.
struct SheetContext {
    // Turns null when the card is destroyed, which a rebuild of the strip can cause while the
    // sheet is still open. The practice button tests it before pushing a route.
    QPointer<QWidget> card;
};

// Builds one node of a series: title above, state below. An earned node is a button to its game;
// any other is a disabled chip without a tap handler.
QWidget* nodeChip(const AchievementSeries& series, const AchievementNode& node, VlSheetRoute* route) {
    const HomeStyle& s = HomeStyle::of();
    const bool earned = node.earned();
    // The state line has three cases: the day for an earned node, a tally such as 3 / 10 for one
    // with a fraction, and a fixed wording otherwise. done and need are dereferenced only after
    // fraction() has said yes.
    const QString second = earned ? earnedLine(node.earnedAt)
                                  : node.fraction() ? achievementTally(*node.done, *node.need)
                                                    : QStringLiteral("还没到");
    // Copied out of the node, because the tap handler outlives this call and must not refer to the
    // book's data.
    const QString session = node.sessionId.value_or(QString());
    auto* chip = new HomeTapCard(QStringLiteral("ach-node-") + series.key + QStringLiteral("-") + node.node,
                                 earned ? std::function<void()>([route, session] {
                                     // The sheet is closed before the review page is pushed, the
                                     // same order as for the practice button.
                                     route->close(true);
                                     openSession(session);
                                 })
                                       : std::function<void()>(),
                                 true);
    chip->setProperty("earned", earned);
    chip->setAccentFrame(earned);
    chip->setOutlineOnly(true);
    // An earned node opens its game even when the server names none: the review page then says
    // that the link names no game, which is what there is to know about it.
    chip->setEnabled(earned);
    // The spoken name joins title, day and action, since the chip's text is spread over separate
    // child labels.
    if (earned) chip->setAccessibleName(node.title + QStringLiteral("，") + second + QStringLiteral("，看那一局"));
    auto* column = vlColumn(chip, s.s2);
    column->setContentsMargins(s.s8, s.s4, s.s8, s.s4);
    auto* top = new QWidget;
    auto* row = vlRow(top, s.s4);
    auto* icon = new VlIconView(earned ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), s.iconSmall);
    icon->setColorRole(earned ? &VlPalette::accent : &VlPalette::faint);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(vlText(node.title, earned ? s.labelSemi : s.label, earned ? &VlPalette::text : &VlPalette::muted), 0, Qt::AlignVCenter);
    column->addWidget(top);
    auto* bottom = new QWidget;
    auto* line = vlRow(bottom, s.s2);
    line->addWidget(vlText(second, s.small, &VlPalette::muted, QStringLiteral("ach-node-when")), 0, Qt::AlignVCenter);
    if (earned) {
        auto* chevron = new VlIconView(QStringLiteral("chevron_right"), s.iconSmall);
        chevron->setColorRole(&VlPalette::faint);
        line->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    column->addWidget(bottom);
    // Lets a press anywhere on the chip reach the chip itself and not a label or icon. It has to
    // come after the last child is added, as findChildren sees only those already there.
    for (QWidget* child : chip->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return chip;
}

// Builds a series for the sheet: medal, title with dots, description and practice button on top,
// the node chips wrapped below.
QWidget* seriesTile(const AchievementSeries& series, VlSheetRoute* route, const SheetContext& context) {
    const HomeStyle& s = HomeStyle::of();
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("series-") + series.key);
    auto* column = vlColumn(tile, s.s8);
    auto* top = new QWidget;
    auto* row = vlRow(top, s.s12);
    row->addWidget(new AchievementMedal(series.icon, series.lit(), s.medalShelf), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* textColumn = vlColumn(texts, s.s2);
    auto* titleLine = new QWidget;
    auto* titleRow = vlRow(titleLine, s.s8);
    titleRow->addWidget(vlText(series.title, s.labelSemi, &VlPalette::text), 0, Qt::AlignVCenter);
    titleRow->addWidget(new AchievementNodes(series.earnedCount(), series.nodes.size(), s.nodeDotTile), 0, Qt::AlignVCenter);
    titleRow->addStretch();
    textColumn->addWidget(titleLine);
    textColumn->addWidget(vlText(series.desc, s.small, &VlPalette::faint));
    row->addWidget(texts, 1);
    // A series whose action leads nowhere gets no button.
    if (const std::optional<QString> location = trainLocationFor(series)) {
        auto* train = new VlButton(VlButtonVariant::tertiary, QStringLiteral("去练 →"));
        train->setObjectName(QStringLiteral("train-") + series.key);
        const QString to = *location;
        // The handler takes its own copy of the guarded pointer, as the context is only a
        // reference here. If the card is gone by the time of the tap, the sheet closes and no
        // route is pushed.
        const QPointer<QWidget> card = context.card;
        QObject::connect(train, &QPushButton::clicked, train, [route, to, card] {
            route->close(true);
            if (card) vlRouter().push(to);
        });
        row->addWidget(train, 0, Qt::AlignTop);
    }
    column->addWidget(top);
    auto* chips = new QWidget;
    auto* wrap = new VlWrap(s.s8, s.s8, chips);
    wrap->setContentsMargins(s.tileIndent, 0, 0, 0);
    for (const AchievementNode& node : series.nodes) wrap->addWidget(nodeChip(series, node, route));
    column->addWidget(chips);
    return tile;
}

// Lays the tiles out in one column, or in two when there is width for it and at least four series.
// The object name tells the two layouts apart.
QWidget* seriesColumns(const AchievementBook& book, VlSheetRoute* route, const SheetContext& context, bool wide) {
    const HomeStyle& s = HomeStyle::of();
    const int n = book.series.size();
    auto* box = new QWidget;
    if (!wide || n < 4) {
        box->setObjectName(QStringLiteral("achievement-columns-1"));
        auto* column = vlColumn(box, s.s16);
        for (const AchievementSeries& series : book.series) column->addWidget(seriesTile(series, route, context));
        return box;
    }
    box->setObjectName(QStringLiteral("achievement-columns-2"));
    auto* row = vlRow(box, s.tilesGap);
    // Rounded up, so the left column takes the odd one: of 7 series, 0 to 3 go left and 4 to 6 go
    // right. The order thus runs down the left column first.
    const int first = (n + 1) / 2;
    for (int half = 0; half < 2; ++half) {
        auto* col = new QWidget;
        auto* column = vlColumn(col, s.s16);
        for (int i = half == 0 ? 0 : first; i < (half == 0 ? first : n); ++i) column->addWidget(seriesTile(book.series[i], route, context));
        column->addStretch();
        row->addWidget(col, 1, Qt::AlignTop);
    }
    return box;
}

QWidget* sheetBody(const AchievementBook& book, VlSheetRoute* route, const SheetContext& context) {
    const HomeStyle& s = HomeStyle::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("achievement-sheet"));
    auto* column = vlColumn(body, s.s8);
    column->addWidget(vlText(QStringLiteral("按交易习惯分系列，每系列几个节点、由易到难。全部由打完的局算出来；重打的局不算。点「去练」直接开那种局。"), s.small,
                               &VlPalette::faint));
    column->addSpacing(s.s8);
    // The switch receives a builder instead of a finished widget, since the column layout depends
    // on the width. The lambda holds its own copies of the book and the context for calls made
    // after this function has returned.
    column->addWidget(new HomeWidthSwitch(s.tilesTwoFrom, [book, route, context](bool wide) { return seriesColumns(book, route, context, wide); }));
    column->addStretch();
    return body;
}

// One medal of the shelf with its title and dots; taps lead to the series' practice.
QWidget* shelfSlot(const AchievementSeries& series) {
    const HomeStyle& s = HomeStyle::of();
    const std::optional<QString> location = trainLocationFor(series);
    // Only a slot with a practice location becomes a tap card. The cast gives both branches of the
    // conditional the same pointer type.
    QWidget* slot = location ? static_cast<QWidget*>(new HomeTapCard(QStringLiteral("shelf-") + series.key,
                                                                      [to = *location] { vlRouter().push(to); }, false))
                             : new QWidget;
    // Set for both kinds, so a plain slot can be found by the same name as a tappable one.
    slot->setObjectName(QStringLiteral("shelf-") + series.key);
    slot->setFixedWidth(s.shelfSlot);
    auto* column = vlColumn(slot, s.s2);
    column->addWidget(new AchievementMedal(series.icon, series.lit(), s.medalShelf), 0, Qt::AlignHCenter);
    // The dots keep to the slot's foot, so they line up along the shelf.
    auto* title = vlText(series.title, series.lit() ? s.smallSemi : s.small, series.lit() ? &VlPalette::text : &VlPalette::faint,
                         {}, s.shelfTitleLines);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addStretch();
    column->addWidget(new AchievementNodes(series.earnedCount(), series.nodes.size(), s.nodeDot), 0, Qt::AlignHCenter);
    // A slot with a location takes the press itself, so its children let it through. A slot
    // without one lets it through as a whole, and the press goes to the card behind, which opens
    // the sheet.
    if (location)
        for (QWidget* child : slot->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    else
        slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    return slot;
}

// The medals in rows spread evenly; rows left-aligned.
class Shelf : public QWidget {
public:
    explicit Shelf(const AchievementBook& book) {
        setObjectName(QStringLiteral("home-achievements-shelf"));
        for (const AchievementSeries& series : book.series) _slots << shelfSlot(series);
        // There is no layout to adopt the slots, so the shelf becomes their parent here and
        // resizeEvent places them. setParent also leaves them hidden until shown.
        for (QWidget* slot : _slots) slot->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Tells the surrounding layout to ask heightForWidth, because a narrower shelf needs more
        // rows.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QList<int> rows = rowsFor(width);
        if (rows.isEmpty()) return 0;
        // Gaps lie only between rows: 3 rows of height 90 with a gap of 10 need 290. The empty
        // shelf has returned already, as it would come out as minus one gap.
        return rows.size() * slotHeight() + (rows.size() - 1) * HomeStyle::of().shelfRowGap;
    }
    QSize sizeHint() const override { return QSize(HomeStyle::of().shelfSlot, heightForWidth(HomeStyle::of().sideColumn)); }

protected:
    // Places the slots by hand from the same rowsFor and slotHeight that heightForWidth uses; the
    // two must stay in step, or the last row would not fit the height asked for.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const HomeStyle& s = HomeStyle::of();
        int index = 0, y = 0;
        // The row sizes add up to the number of slots, so index runs on across the rows without
        // passing the end of the list.
        for (int size : rowsFor(event->size().width())) {
            int x = 0;
            for (int i = 0; i < size; ++i, ++index) {
                _slots[index]->setGeometry(x, y, s.shelfSlot, slotHeight());
                _slots[index]->show();
                x += s.shelfSlot + s.shelfGap;
            }
            y += slotHeight() + s.shelfRowGap;
        }
    }

private:
    // The tallest slot sets the height for all, which keeps the rows even when some titles take
    // more lines.
    int slotHeight() const {
        int height = 0;
        for (QWidget* slot : _slots) height = std::max(height, vlWantedHeight(slot, HomeStyle::of().shelfSlot));
        return height;
    }
    QList<int> rowsFor(int width) const {
        const HomeStyle& s = HomeStyle::of();
        // A row of n slots has n - 1 gaps, so adding one gap to the width makes the division
        // exact. With slots of 80 and gaps of 8, a width of 344 gives 352 / 88 = 4 slots, while
        // 343 gives 3.
        const int perRow = (width + s.shelfGap) / (s.shelfSlot + s.shelfGap);
        // At least one slot per row, however narrow the shelf. The inner max keeps the upper bound
        // at 1 for an empty shelf, since std::clamp needs its bounds in order.
        return shelfRowsOf(_slots.size(), std::clamp(perRow, 1, std::max<int>(1, _slots.size())));
    }

    QList<QWidget*> _slots;
};

// The line must hold a text: it is dereferenced without a test, and rebuild() calls this only when
// streakLine gave one.
QWidget* streakHint(const std::optional<QString>& line, bool active) {
    const HomeStyle& s = HomeStyle::of();
    auto* hint = new QWidget;
    hint->setObjectName(QStringLiteral("home-streak"));
    hint->setProperty("active", active);
    auto* row = vlRow(hint, s.s4);
    auto* icon = new VlIconView(vlOutlined(QStringLiteral("local_fire_department")), s.iconSmall);
    icon->setColorRole(active ? &VlPalette::accent : &VlPalette::faint);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(vlText(*line, active ? s.smallSemi : s.small, active ? &VlPalette::accent : &VlPalette::muted, QStringLiteral("home-streak-line"), 2), 1);
    return hint;
}

}  // namespace

// The server's streak wins whenever there is one; the days since the last game in the history are
// the fallback. With neither there is no line.
std::optional<QString> streakLine(std::optional<int> daysAgo, const std::optional<DailyStreak>& streak) {
    if (streak) {
        // Playing today would extend the streak by one, so 4 days give "第 5 天". A negative count
        // is taken as 0 and gives "第 1 天".
        if (!streak->playedToday)
            return QStringLiteral("今天还没打 · 打了就是第 ") + QString::number(std::max(streak->days, 0) + 1) + QStringLiteral(" 天");
        if (streak->days >= 2) return QStringLiteral("连打 ") + QString::number(streak->days) + QStringLiteral(" 天");
        if (streak->days == 1) return QStringLiteral("连打第 1 天");
        return QStringLiteral("今天打过了");
    }
    if (!daysAgo) return std::nullopt;
    // Without a streak only the distance is known: 0 or less means played today, 1 that the run
    // can still go on, 2 or more that it starts over.
    if (*daysAgo <= 0) return QStringLiteral("今天打过了");
    if (*daysAgo == 1) return QStringLiteral("今天还没打 · 接着连");
    return QStringLiteral("今天还没打 · 连打重新开始");
}

// Takes the first finished, counted record for which a day can be worked out. The list is not
// sorted here, so the answer is the latest game only when the newest records come first.
std::optional<int> lastGamesDaysAgo(const QList<SessionRecord>& records, const QDateTime& now) {
    for (const SessionRecord& record : records) {
        if (!record.isFinished() || !record.counted) continue;
        // A record without a usable day does not end the search; the next one is tried.
        if (const std::optional<int> days = recordDaysAgo(record.createdAt, record.finishedAt, now, record.status)) return days;
    }
    return std::nullopt;
}

QString nextLine(const AchievementBook::Next& next) {
    // A node title that already begins with the series title stands alone, so the series is not
    // named twice.
    const QString label = next.node.title.startsWith(next.series.title) ? next.node.title
                                                                         : next.series.title + QStringLiteral(" · ") + next.node.title;
    QString line = QStringLiteral("下一个：") + label;
    if (next.node.fraction())
        line += QStringLiteral(" · ") + achievementTally(*next.node.done, *next.node.need);
    return line;
}

QString achievementTally(int done, int of) {
    // Non-breaking spaces keep a tally such as 3 / 10 on one line when the label wraps.
    const QChar keep(0x00A0);
    return QString::number(done) + keep + QLatin1Char('/') + keep + QString::number(of);
}

// Splits count into the fewest rows that hold it, with sizes that differ by one at most. Seven at
// three per row make (7 + 2) / 3 = 3 rows, and the remainder 7 % 3 = 1 goes to the first: 3, 2, 2.
QList<int> shelfRowsOf(int count, int perRow) {
    if (count < 1 || perRow < 1) return {};
    const int rows = (count + perRow - 1) / perRow;
    QList<int> sizes;
    for (int i = 0; i < rows; ++i) sizes << count / rows + (i < count % rows ? 1 : 0);
    return sizes;
}


// The server's own day as it wrote it, the text before its time, not a date of this machine's.
QString earnedLine(const std::optional<QString>& earnedAt) {
    const QString prefix = QStringLiteral("拿到于 ");
    // An earned node without a time shows the prefix alone.
    if (!earnedAt) return prefix;
    const qsizetype space = earnedAt->indexOf(u' ');
    // Text without a space has no time part to cut and is shown whole.
    return prefix + (space < 0 ? *earnedAt : earnedAt->left(space));
}

// Gives the page where a series is practised. Two route words have pages of their own; any other
// action, with or without a route, becomes the query of a training page. None when the action is
// empty or not an object.
std::optional<QString> trainLocationFor(const AchievementSeries& series) {
    if (!series.action.is_object() || series.action.empty()) return std::nullopt;
    const auto route = series.action.find("route");
    if (route != series.action.end() && route->is_string()) {
        if (*route == "strategy") return QStringLiteral("/strategy");
        if (*route == "learn") return QStringLiteral("/learn");
    }
    // A copy, because the series is const and its action must stay as the server sent it.
    Json action = series.action;
    action["new"] = true;
    return locationOf(QStringLiteral("/training"), trainingQuery(action));
}

// --- AchievementMedal ---

AchievementMedal::AchievementMedal(const QString& icon, bool lit, int size, QWidget* parent) : QWidget(parent), _icon(icon), _lit(lit) {
    const HomeStyle& s = HomeStyle::of();
    setObjectName(QStringLiteral("achievement-medal"));
    setProperty("lit", lit);
    setFixedSize(size, size);
    // Only a lit medal casts a shadow, so an unlit one gets no effect object. The widget takes
    // ownership of the effect set below.
    if (!lit) return;
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(vlAlpha(s.accent, s.medalShadowAlpha));
    shadow->setOffset(0, s.medalShadowY);
    shadow->setBlurRadius(s.medalShadowBlur);
    setGraphicsEffect(shadow);
}

void AchievementMedal::paintEvent(QPaintEvent*) {
    const HomeStyle& s = HomeStyle::of();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = _lit ? s.medalRing : 1;
    // A pen is centred on its path, so the circle is drawn half a ring inside the widget. At size
    // 40 with a ring of 2 it spans 1 to 39, and its stroke ends exactly at the edges.
    const QRectF circle = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    painter.setPen(QPen(_lit ? s.accent : s.border, ring));
    painter.setBrush(_lit ? QBrush(s.accent) : Qt::NoBrush);
    painter.drawEllipse(circle);
    // The icon is a share of the widget's full width, not of the circle, so its size is the same
    // for lit and unlit medals.
    const qreal side = width() * s.medalIconShare;
    const QRectF iconBox(circle.center() - QPointF(side, side) / 2, QSizeF(side, side));
    vlPaintIcon(painter, iconBox, achievementIcon(_icon), _lit ? s.onAccent : vlAlpha(s.muted, s.medalDimAlpha));
}

// --- AchievementNodes ---

AchievementNodes::AchievementNodes(int earned, int total, int dot, QWidget* parent)
    : QWidget(parent), _earned(earned), _total(std::max(total, 0)), _dot(dot) {
    setObjectName(QStringLiteral("achievement-nodes"));
    // The fixed policy makes layouts use sizeHint as it is, so the dots are neither stretched nor
    // cut.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AchievementNodes::sizeHint() const {
    const int gap = HomeStyle::of().nodeDotGap;
    // Four dots of 6 with gaps of 3 are 4 * 6 + 3 * 3 = 33 wide. No dots take no width, where the
    // formula would go negative.
    return QSize(_total > 0 ? _total * _dot + (_total - 1) * gap : 0, _dot);
}

void AchievementNodes::paintEvent(QPaintEvent*) {
    const HomeStyle& s = HomeStyle::of();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < _total; ++i) {
        // Moved in by half a pixel and made one pixel smaller, so the 1-pixel outline stays within
        // the dot's own cell.
        const QRectF dot(i * (_dot + s.nodeDotGap) + 0.5, 0.5, _dot - 1, _dot - 1);
        // Dots fill from the left by count alone, not by which nodes were earned. An earned count
        // above the total simply fills them all.
        const bool filled = i < _earned;
        painter.setPen(QPen(filled ? s.accent : s.border, 1));
        painter.setBrush(filled ? QBrush(s.accent) : Qt::NoBrush);
        painter.drawEllipse(dot);
    }
}

// --- AchievementStrip ---

AchievementStrip::AchievementStrip(QWidget* parent) : QWidget(parent) {
    // The layout has to exist before the first rebuild(), which adds its widgets through layout().
    vlColumn(this);
    ProviderContainer& container = appContainer();
    const auto changed = [this](const auto&) { rebuild(); };
    // The kept subscriptions tie this widget to the providers. The achievements provider is
    // disposed with its last listener, so this one also keeps the book alive between rebuilds.
    _book = container.listen(achievementsProvider, changed);
    _daily = container.listen(homeDailyQuestionProvider, changed);
    _history = container.listen(homeHistoryProvider, changed);
    rebuild();
}

// Builds the strip again from scratch. It shows one of three things: a failure view, nothing while
// there is no book or an empty one, or the card.
void AchievementStrip::rebuild() {
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Deletion waits for the event loop, so a child whose own click handler led here is not
        // destroyed while it runs. Hiding takes it off the screen at once.
        child->deleteLater();
    }
    const AsyncValue<AchievementBook> value = appContainer().read(achievementsProvider);
    const AchievementBook* loaded = value.valueOrNull();
    // An error counts only when there is no value: a book still held is shown in preference to the
    // failure of a later read.
    if (!loaded && value.hasError()) {
        // A failed read says so in the strip's place, with its retry.
        setVisible(true);
        layout()->addWidget(vlFailureView(QStringLiteral("home-achievements-error"), QStringLiteral("成就"), value.error(),
                                          value.isRefreshing(), [] { appContainer().invalidate(achievementsProvider); }));
        return;
    }
    setVisible(loaded && loaded->total != 0);
    // Going on only with a total other than 0 also protects the division for the progress bar
    // below.
    if (!loaded || loaded->total == 0) return;
    const HomeStyle& s = HomeStyle::of();
    // Copied, because the tap handler keeps the book after this read's value is gone.
    const AchievementBook book = *loaded;
    const std::optional<AchievementBook::Next> next = book.next();

    std::optional<DailyStreak> streak;
    const AsyncValue<std::optional<DailyQuestion>> daily = appContainer().read(homeDailyQuestionProvider);
    // Two layers to test: the pointer is null while nothing is loaded, and the optional is empty
    // when there is no question today.
    if (const auto* question = daily.valueOrNull(); question && *question) streak = (*question)->streak;
    const AsyncValue<QList<SessionRecord>> history = appContainer().read(homeHistoryProvider);
    // A history that is loading or failed counts as empty, so the strip does not wait for it.
    const QList<SessionRecord> records = history.valueOrNull() ? *history.valueOrNull() : QList<SessionRecord>{};
    const std::optional<int> daysAgo = lastGamesDaysAgo(records, QDateTime::currentDateTime());
    const std::optional<QString> line = streakLine(daysAgo, streak);
    // Either source can light the flame. An empty daysAgo compares unequal to 0, so a missing
    // history does not.
    const bool active = (streak && streak->playedToday) || daysAgo == 0;

    auto* card = new HomeTapCard(QStringLiteral("home-achievements"), {}, true);
    // Set after construction because the handler needs the card's own pointer, which becomes the
    // sheet's context.
    card->setOnTap([card, book] { fireAndForget(showAchievementSheet(card, book), QStringLiteral("achievement sheet")); });
    auto* column = vlColumn(card, s.s12);
    column->setContentsMargins(s.s16, s.s16, s.s16, s.s16);
    auto* top = new QWidget;
    auto* row = vlRow(top, s.s12);
    // With a next goal its series' medal leads the card; once nothing is left, a trophy takes its
    // place.
    if (next) {
        row->addWidget(new AchievementMedal(next->series.icon, next->series.lit(), s.medalStrip), 0, Qt::AlignTop);
    } else {
        auto* trophy = new VlIconView(vlOutlined(QStringLiteral("emoji_events")), s.medalStrip);
        trophy->setColorRole(&VlPalette::accent);
        row->addWidget(trophy, 0, Qt::AlignTop);
    }
    auto* texts = new QWidget;
    auto* textColumn = vlColumn(texts, s.s2);
    textColumn->addWidget(vlText(QStringLiteral("成就 ") + achievementTally(book.earned, book.total), s.heading,
                                   &VlPalette::text, QStringLiteral("home-achievements-count")));
    textColumn->addWidget(vlText(next ? nextLine(*next) : QStringLiteral("全部拿到了"), s.small, &VlPalette::muted, QStringLiteral("home-achievements-next"), 2));
    if (line) textColumn->addWidget(streakHint(line, active));
    row->addWidget(texts, 1);
    auto* chevron = new VlIconView(QStringLiteral("chevron_right"), s.iconChevron);
    chevron->setColorRole(&VlPalette::faint);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addWidget(top);
    // The cast comes before the division, so 6 of 24 gives 0.25 and not 0.
    column->addWidget(new HomeProgressBar(QStringLiteral("home-achievements-progress"), static_cast<qreal>(book.earned) / book.total,
                                          s.progressBar / 2));
    column->addWidget(new Shelf(book));
    // Covers the header only. Reaching into the shelf here would also silence the slots that lead
    // to their own practice.
    for (QWidget* child : top->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout()->addWidget(card);
}

// Opens the sheet for a book and finishes when the sheet's task does. The book is taken by value,
// because a coroutine keeps its parameters in its own frame while a reference could dangle across
// the await.
QCoro::Task<void> showAchievementSheet(QWidget* context, AchievementBook book) {
    const SheetContext sheetContext{context};
    auto sheet = showHomeSheet(
        VlSheetId::achievements, context, QStringLiteral("成就 ") + achievementTally(book.earned, book.total), [book, sheetContext](VlSheetRoute* route) { return sheetBody(book, route, sheetContext); }, QStringLiteral("achievement-sheet-close"));
    co_await std::move(sheet);
}

}  // namespace vl
