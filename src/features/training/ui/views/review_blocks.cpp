/*
 * Builds the blocks of a game's review, from the trades and gaps to the comparison, the goal and
 * the cards. The public functions turn model values into widgets, with the wording left to text
 * helpers and the measures to ReviewStyle. Blocks that follow live state hold a subscription tied
 * to a widget, so that the listener ends with what it draws on. Trade and gap rows share their
 * selection with the chart through providers keyed by session: a tap toggles the provider, and the
 * listener, not the tap, marks the row.
 */
#include "features/training/ui/views/review_blocks.h"

#include "core/async/fire_and_forget.h"
#include "core/text/number_format.h"
#include "core/auth/auth_controller.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_figure.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/layout/vl_layout.h"
#include "design/nav/vl_sign_in.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_styles.h"
#include "features/training/model/review_texts.h"
#include "features/training/state/review_providers.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/views/result_parts.h"
#include "features/training/ui/views/review_lines.h"
#include "features/training/ui/views/review_widgets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vl {
namespace {

const ReviewStyle& rs() { return vlStyle<ReviewStyle>(); }

QString sideLabel(PositionSide side) { return side == PositionSide::longSide ? QStringLiteral("多") : QStringLiteral("空"); }

// An accent link set in line with the text around it: the link's look without its own padding, so
// that its words start where the lines above and below start.
ReviewBox* inlineLink(const QString& label, const QString& key, std::function<void()> onTap) {
    ReviewBox* link = reviewLink(label, key, std::move(onTap));
    link->column()->setContentsMargins(QMargins());
    return link;
}

// One row of the trade list, for a trip or an open lot.
struct TradeRow {
    // Becomes the widget's object name, built from the opening bar: trip-12 for a trip opened at
    // bar 12, lot-12 for an open lot.
    QString key;
    PositionSide side;
    QString head;
    QString detail;
    double pnl;
    double pnlPct;
    std::optional<QString> entryLine;
    std::optional<QString> exitLine;
    // Faint unless the list changes it: tradeList sets the accent for an exit judged early.
    VlColorRole exitColour = &VlPalette::faint;
};

// The badge and the result keep their own width and the middle takes the rest, so long texts wrap
// between them. The row is aligned at the top, so that an entry or exit line makes the middle grow
// downwards and the figures stay level with the head.
ReviewBox* tradeRow(const TradeRow& r) {
    const ReviewStyle& st = rs();
    auto* box = new ReviewBox({&VlPalette::surface, std::nullopt, st.border, &ReviewStyle::radiusSmall, st.rowPadding});
    box->setObjectName(r.key);
    auto* badge = new ReviewBox({&VlPalette::border, std::nullopt, st.border, &ReviewStyle::radiusBadge, st.badgePadding});
    badge->setObjectName(QStringLiteral("trip-side"));
    badge->column()->addWidget(reviewText(sideLabel(r.side), st.note, &VlPalette::muted, {}, 1));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback captures locals by reference, here and in the other blocks, which relies on
    // reviewColumn running it before it returns. Signal handlers and listeners run later and must
    // capture by value.
    QWidget* middle = reviewColumn([&](QVBoxLayout* column) {
        column->addWidget(reviewText(r.head, vlFigureFont({12}), &VlPalette::text, QStringLiteral("trip-head")));
        column->addWidget(reviewText(r.detail, st.note, &VlPalette::faint, QStringLiteral("trip-detail")));
        if (r.entryLine) {
            column->addSpacing(st.gapTiny);
            column->addWidget(reviewText(*r.entryLine, vlFigureFont({12}), &VlPalette::faint, QStringLiteral("entry-note")));
        }
        if (r.exitLine) {
            column->addSpacing(st.gapTiny);
            column->addWidget(reviewText(*r.exitLine, vlFigureFont({12}), r.exitColour, QStringLiteral("exit-note")));
        }
    });
    // Each figure takes its colour from the sign it printed: a gain of a few yuan can print +0.00%.
    const VlFigure pnlFigure(r.pnl, VlFigureFormat::signedFixed(0));
    const VlFigure pctFigure(r.pnlPct, VlFigureFormat::signedPercent());
    QWidget* result = reviewColumn([&](QVBoxLayout* column) {
        auto* pnl = reviewText(pnlFigure.text(), vlFigureFont({14, 600}), pnlFigure.colour(VlSignColours::riseFallMutedZero()),
                               QStringLiteral("trip-pnl"), 1);
        pnl->setAlignment(Qt::AlignRight);
        auto* pct = reviewText(pctFigure.text(), vlFigureFont({12}), pctFigure.colour(VlSignColours::riseFallMutedZero()),
                               QStringLiteral("trip-pct"), 1);
        pct->setAlignment(Qt::AlignRight);
        column->addWidget(pnl);
        column->addWidget(pct);
    });
    result->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    box->column()->addWidget(reviewRow({badge, middle, result}, st.gapSmall, 1, Qt::AlignTop));
    return box;
}

// A trip row: selected while the chart is cut at its opening bar; a tap toggles that.
void watchTrip(ReviewBox* row, const ReviewTrip& trip, const QString& sessionId) {
    // The bar is copied out, because the tap and the listener run long after the trip reference
    // has ended.
    const int bar = trip.openI;
    row->setOnTap([sessionId, bar] { appContainer().notifier(hindsightProvider(sessionId)).toggle(bar); });
    // Created on the row, so the listener, which holds a bare pointer to the row, lasts no longer
    // than the row does.
    auto* watch = new ReviewSubscription(row);
    // An empty optional equals no bar, so no row is selected while the chart is uncut. With the
    // cut at bar 12, a trip opened at bar 12 is selected and one opened at 15 is not.
    watch->hold(appContainer().listen(
        hindsightProvider(sessionId), [row, bar](const std::optional<int>& h) { row->setSelected(h == bar); }, true));
}

// A gap row: the range, who was in the market and the impact on one line, stacked when they do
// not fit; selected while the chart marks it.
class GapRow : public ReviewBox {
public:
    // The three texts are worked out once and stored, because natural() measures them on each
    // resize and arrange() builds new labels from them whenever the layout switches.
    GapRow(const ReviewGap& gap, int index) : ReviewBox({std::nullopt, std::nullopt, 0, &ReviewStyle::radiusSmall, rs().rowPadding}) {
        const ReviewStyle& st = rs();
        setObjectName(QStringLiteral("gap-row-%1").arg(index));
        _range = gapRange(gap);
        _side = gapSide(gap);
        const VlFigure impact = gapImpact(gap);
        _impact = impact.text();
        _impactRole = impact.colour(VlSignColours::accentAboveZero());
        _line = new QWidget;
        column()->addWidget(_line);
        // The cause sits below the line as an item of its own. arrange() does not touch it, so it
        // stays in place through a switch.
        if (gap.kind) {
            column()->addSpacing(st.gapTiny);
            column()->addWidget(reviewText(gapCauseText(gap), st.note, &VlPalette::muted, QStringLiteral("gap-cause-%1").arg(index)));
        }
        arrange(false);
    }
    // Sets the flag and the fill together. The look is replaced whole, so the radius and the
    // padding have to be given again as the constructor gave them, or the row would change shape
    // when selected.
    void setSelectedGap(bool selected) {
        setSelected(selected);
        setLook({selected ? std::optional<VlColorRole>(&VlPalette::surface2) : std::nullopt, std::nullopt, 0, &ReviewStyle::radiusSmall,
                 rs().rowPadding});
    }
    bool stacked() const { return _stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ReviewBox::resizeEvent(event);
        // Compares what the three texts need side by side with the width inside the padding: with
        // 300 px needed, a row 320 px wide and padding of 12 on each side, 296 remain and the row
        // stacks. The need does not depend on the present arrangement, so the switch cannot flip
        // back and forth at one width.
        const bool stack = natural() > width() - rs().rowPadding.left() - rs().rowPadding.right();
        // Rebuilds when the answer changes, not on each resize, so the labels survive ordinary
        // dragging of the window.
        if (stack != _stacked) arrange(stack);
    }
    void paintEvent(QPaintEvent* event) override {
        // a selected gap shows by its fill; no accent border
        const bool selected = isSelected();
        if (selected) setSelected(false);
        ReviewBox::paintEvent(event);
        // Set back before returning, so that isSelected() gives the true state again outside this
        // paint.
        if (selected) setSelected(true);
    }

private:
    // Measures with the fonts that arrange() uses for the three labels, plus the two gaps between
    // them. A font or gap changed in one place must be changed in the other, or the row will stack
    // too early or get squeezed.
    qreal natural() const {
        const ReviewStyle& st = rs();
        return QFontMetricsF(vlFigureFont({12})).horizontalAdvance(_range) + st.gapSmall + QFontMetricsF(st.note).horizontalAdvance(_side) +
               st.gapSmall + QFontMetricsF(vlFigureFont({12, 600})).horizontalAdvance(_impact);
    }
    // Builds a complete new line and swaps it in for the old one. Stacked, the range and the
    // impact share the first line and the side goes below; otherwise the three stand in one row
    // with the side in the middle.
    void arrange(bool stack) {
        const ReviewStyle& st = rs();
        _stacked = stack;
        auto* fresh = new QWidget;
        auto* column = new QVBoxLayout(fresh);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* range = reviewText(_range, vlFigureFont({12}), &VlPalette::faint, QStringLiteral("gap-range"), 1);
        auto* side = reviewText(_side, st.note, &VlPalette::text, QStringLiteral("gap-side"));
        auto* impact = reviewText(_impact, vlFigureFont({12, 600}), _impactRole, QStringLiteral("gap-impact"), 1);
        if (stack) {
            column->addWidget(reviewWrap({range, impact}, st.gapSmall, 0));
            column->addSpacing(st.gapTiny);
            column->addWidget(side);
        } else {
            column->addWidget(reviewRow({range, side, impact}, st.gapSmall, 1));
        }
        // Written with this-> because the local variable column hides the method of the same name.
        QBoxLayout* outer = this->column();
        delete outer->replaceWidget(_line, fresh);  // the old line's layout item is ours to free
        // replaceWidget gives back the layout item, not the widget, so the old line still has to
        // be disposed of. It is deleted later, not at once, as arrange() can run in the middle of
        // a resize event.
        _line->deleteLater();
        _line = fresh;
    }

    QString _range, _side, _impact;
    VlColorRole _impactRole;
    QWidget* _line;
    bool _stacked = false;
};

// "看这 N 局" / "收起"; on narrow windows also a 44 px tap area around it.
QWidget* repeatToggle(bool expanded, int count, std::function<void()> onTap) {
    // Returns the text box itself on wide windows and the larger area that holds it on narrow
    // ones. The caller places whichever it gets and need not know which it is.
    const ReviewStyle& st = rs();
    const QString text = expanded ? QStringLiteral("收起") : QStringLiteral("看这 %1 局").arg(count);
    auto* ink = new ReviewBox({std::nullopt, std::nullopt, 0, &ReviewStyle::radiusSmall, {}});
    ink->setObjectName(QStringLiteral("review-repeat-toggle"));
    ink->column()->addWidget(reviewText(text, st.note, &VlPalette::faint, {}, 1));
    // Copied, not moved, since the narrow branch below still needs the callback for the area
    // around the text.
    ink->setOnTap(onTap);
    ink->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (!VlLayout::of(ink).narrow) return ink;
    auto* tap = new ReviewBox({std::nullopt, std::nullopt, 0, 0, {}});
    tap->setObjectName(QStringLiteral("review-repeat-tap"));
    tap->setMinimumSize(int(st.tapMinSize), int(st.tapMinSize));
    tap->column()->addWidget(ink, 0, Qt::AlignTop | Qt::AlignRight);
    ink->setOnTap({});  // one control: the area takes the press and the focus
    tap->setOnTap(std::move(onTap));
    return tap;
}

// "看训练画像 →" when signed in, else the sign-in offer; follows the sign-in state.
class ProfileLink : public ReviewSlot {
public:
    // The slot is redrawn from the sign-in state, so a trainee who signs in through the offer sees
    // it turn into the profile link with no further code. The sign-in is started on this slot,
    // which stays while its content is exchanged.
    ProfileLink() {
        watches.push_back(appContainer().listen(
            authControllerProvider.select([](const AuthState& s) { return s.status == AuthStatus::authenticated; }),
            [this](bool signedIn) {
                if (signedIn) return set(reviewLink(QStringLiteral("看训练画像 →"), QStringLiteral("to-profile"),
                                                    [] { vlRouter().push(QStringLiteral("/profile")); }));
                set(reviewLink(QStringLiteral("登录后看训练画像（这一局会并进你的账号）"), QStringLiteral("to-profile-login"),
                               [this] { fireAndForget(vlShowSignIn(this), QStringLiteral("sign-in from the review")); }, 2));
            },
            true));
    }
};

// Follows the pattern list; shows the verdict once a pattern with one is there.
class VerdictLine : public ReviewSlot {
public:
    explicit VerdictLine(const QString& patternId) : _patternId(patternId) {
        watches.push_back(appContainer().listen(
            trainPatternsProvider, [this](const AsyncValue<QList<TrainPattern>>& list) { show(list.currentOrNull()); }, true));
    }

private:
    // Called with each state of the pattern list. A list that is not there, an id that is not in
    // it and a pattern without a verdict all empty the slot, so a verdict that disappears takes
    // its old text with it.
    void show(const QList<TrainPattern>* list) {
        if (!list) return set(nullptr);
        // The iterator leads into the provider's list and is used until this call ends; none of
        // the labels keeps hold of it.
        const auto it = std::find_if(list->begin(), list->end(), [&](const TrainPattern& p) { return p.id == _patternId; });
        if (it == list->end() || !it->verdict) return set(nullptr);
        const ReviewStyle& st = rs();
        const bool isExit = it->side == PatternSide::exit;
        const int direction = it->verdict->direction();
        // The colour follows the verdict's sign and zero is faint. The side plays no part in it:
        // isExit changes the sentence, not the colour.
        const VlColorRole colour = direction > 0 ? &VlPalette::up : direction < 0 ? &VlPalette::down : &VlPalette::faint;
        set(reviewColumn([&](QVBoxLayout* column) {
            column->parentWidget()->setObjectName(QStringLiteral("review-verdict"));
            VlTextLabel* sentence = reviewText(it->verdict->lineFor(isExit), st.noteSemi, colour, QStringLiteral("verdict-line"));
            sentence->setLineHeight(st.lineHeightSentence);
            column->addWidget(sentence);
            column->addSpacing(st.gapTiny);
            column->addWidget(reviewText(it->verdict->rulerLine(), st.note, &VlPalette::faint, QStringLiteral("verdict-ruler")));
        }));
    }
    QString _patternId;
};

// The recipe card: follows the recipe fetch of the session.
class RecipeCard : public QWidget {
public:
    // The async view shows the state of the fetch, and the card itself is built once there is a
    // recipe. Retry does no fetching of its own: it invalidates the provider for this session, and
    // what comes of that arrives through the listener below.
    explicit RecipeCard(const QString& sessionId) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _view = new VlAsyncView;
        _view->setLabel(QStringLiteral("这一局的凭据"));
        _view->setScrollable(false);
        _view->setOnRetry([sessionId] { appContainer().invalidate(dataRecipeProvider(sessionId)); });
        layout->addWidget(_view);
        _watch = appContainer().listen(
            dataRecipeProvider(sessionId),
            [this](const AsyncValue<DataRecipeView>& value) {
                vlShowAsync<DataRecipeView>(_view, value, [](const DataRecipeView& recipe, QWidget*) {
                    return reviewCard(QStringLiteral("这一局的凭据"), QStringLiteral("review-recipe-card"), recipeBody(recipe));
                });
            },
            true);
    }

private:
    VlAsyncView* _view;
    // A member, so that the listener, which captures this, is held exactly as long as the card.
    Subscription _watch;
};

}  // namespace

// The child is put into the card's layout, which makes the card its parent and owner. The title's
// object name is derived from key: review-attr-card gives review-attr-card-title.
QWidget* reviewCard(const QString& title, const QString& key, QWidget* child) {
    const ReviewStyle& st = rs();
    auto* card = new ReviewBox({&VlPalette::surface, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.cardPadding});
    card->setObjectName(key);
    card->column()->addWidget(reviewText(title, st.heading, &VlPalette::text, key + QStringLiteral("-title")));
    card->column()->addSpacing(st.gapSmall);
    card->column()->addWidget(child);
    return card;
}

// tapToSeek decides both the hint beside the heading and the tap on the trips, so the list does
// not invite a tap that does nothing. Open lots get no tap in either case.
QWidget* tradeList(const SessionReview& review, const QString& sessionId, bool tapToSeek,
                   VlPriceDigits digits) {
    const ReviewStyle& st = rs();
    return reviewColumn([&](QVBoxLayout* column) {
        column->parentWidget()->setObjectName(QStringLiteral("trade-list"));
        QList<QWidget*> heading{reviewText(QStringLiteral("逐笔"), st.heading, &VlPalette::text, {}, 1)};
        if (tapToSeek) heading << reviewText(QStringLiteral("（点一下回到那一刻）"), st.note, &VlPalette::faint, QStringLiteral("trip-hint"), 1);
        // Without a summary the heading row stands alone. With one, its colour follows the count
        // of early exits: 0 is faint, 1 or more takes the accent, the same accent that marks an
        // early exit's line below.
        const std::optional<QString> summary = exitSummary(review.exitJudged, review.exitEarly);
        QWidget* head = reviewRow(heading, st.gapRow, -1, Qt::AlignBottom);
        if (summary)  // 8 px after the heading, the rest of the width
            head = reviewRow({head, reviewText(*summary, st.note, review.exitEarly < 1 ? &VlPalette::faint : &VlPalette::accent,
                                               QStringLiteral("exit-summary"))},
                             st.gapSmall, 1, Qt::AlignBottom);
        column->addWidget(head);
        column->addSpacing(st.gapSmall);
        // Both lists have to be empty: a game with one open lot and no completed trip still has a
        // row to show.
        if (review.trips.isEmpty() && review.openLots.isEmpty()) {
            column->addWidget(reviewText(QStringLiteral("这一局一笔都没做"), st.note, &VlPalette::faint, QStringLiteral("trips-none")));
            return;
        }
        for (const ReviewTrip& trip : review.trips) {
            // Filled in the order of TradeRow's fields, leaving exitColour at its default. pnl and
            // pnlPct are both double, so swapping them, here or in the struct, would compile and
            // print each in the other's format.
            TradeRow row{QStringLiteral("trip-%1").arg(trip.openI),
                         trip.side,
                         tripHead(trip, review.unit, digits),
                         tripDetail(trip),
                         trip.pnl,
                         trip.pnlPct,
                         entryNote(trip),
                         exitNote(trip)};
            if (exitVerdictOf(trip.exitVerdict) == ExitVerdict::early) row.exitColour = &VlPalette::accent;
            ReviewBox* box = tradeRow(row);
            // The row is made first and then bound to the chart's cut, so a list without tapToSeek
            // takes no subscription at all.
            if (tapToSeek) watchTrip(box, trip, sessionId);
            column->addWidget(box);
            column->addSpacing(st.gapRow);
        }
        for (const ReviewOpenLot& lot : review.openLots) {
            // An open lot has no exit, so its exit line is empty; its other fields go through the
            // same row as a trip's, which keeps the two kinds aligned.
            auto* row = tradeRow({QStringLiteral("lot-%1").arg(lot.openI), lot.side,
                                  openLotHead(lot, review.unit, digits), openLotDetail(lot), lot.pnl,
                                  lot.pnlPct, entryNote(lot), std::nullopt});
            column->addWidget(row);
            column->addSpacing(st.gapRow);
        }
    });
}

// Trips and open lots go through one causeRow, which takes its text and colour ready-made. They
// differ in what they pass: a trip gives its bars held and its result, a lot the words for an open
// position and its opening price.
QWidget* tripCauses(const SessionReview& review, VlPriceDigits digits) {
    const ReviewStyle& st = rs();
    auto causeRow = [&](const QString& prefix, int index, PositionSide side, const QString& hold, const QString& result,
                        VlColorRole colour, const std::optional<QString>& label, const std::optional<QString>& why) {
        auto* box = new ReviewBox({&VlPalette::surface2, std::nullopt, 0, &ReviewStyle::radiusSmall, st.rowPadding});
        box->setObjectName(QStringLiteral("%1-%2").arg(prefix).arg(index));
        QList<QWidget*> parts{reviewText(sideLabel(side), vlFigureFont({12}), &VlPalette::text, {}, 1), reviewText(hold, vlFigureFont({12}), &VlPalette::text, {}, 1),
                              reviewText(result, vlFigureFont({12, 600}), colour, {}, 1)};
        // An empty label counts as none, so no empty chip is drawn; the reason below is tested in
        // the same way.
        if (label && !label->isEmpty()) {
            auto* chip = new ReviewBox({&VlPalette::surface, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.badgePadding});
            chip->setObjectName(QStringLiteral("cause-chip-%1").arg(index));
            chip->column()->addWidget(reviewText(*label, st.noteSemi, &VlPalette::text, {}, 1));
            chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            parts << chip;
        }
        box->column()->addWidget(reviewWrap(parts, st.gapSmall, st.gapTiny, true));
        if (why && !why->isEmpty()) {
            box->column()->addSpacing(st.gapRow);
            box->column()->addWidget(reviewText(*why, st.note, &VlPalette::muted, QStringLiteral("%1-why-%2").arg(prefix).arg(index)));
        }
        return box;
    };
    return reviewColumn([&](QVBoxLayout* column) {
        column->addWidget(reviewText(tripCauseSummary(review.trips, review.openLots), vlFigureFont({12}), &VlPalette::muted, QStringLiteral("cause-summary")));
        column->addSpacing(st.gapSmall);
        for (int i = 0; i < review.trips.size(); ++i) {
            const ReviewTrip& t = review.trips[i];
            // A result that prints as zero reads as zero: muted, as in the trade list, not risen.
            const VlFigure pnl(t.pnl, VlFigureFormat::signedFixed(0));
            const VlFigure pct(t.pnlPct, VlFigureFormat::signedPercent());
            // One colour has to serve two figures. The amount decides unless it prints as zero,
            // then the percentage does: a pnl of 0.3 prints as zero, so with +0.25% beside it the
            // row takes the rise colour. If both print as zero it is muted.
            const VlFigure& decides = pnl.sign() != 0 ? pnl : pct;
            column->addWidget(causeRow(QStringLiteral("cause-row"), i, t.side, QStringLiteral("持 %1 根").arg(t.holdBars),
                                       pnl.text() + QStringLiteral(" · ") + pct.text(),
                                       decides.colour(VlSignColours::riseFallMutedZero()), t.causeLabel, t.why));
            column->addSpacing(st.gapRow);
        }
        // A lot's row shows its opening price instead of a result, so there is no sign to colour
        // by and it stays muted.
        for (int i = 0; i < review.openLots.size(); ++i) {
            const ReviewOpenLot& l = review.openLots[i];
            column->addWidget(causeRow(QStringLiteral("cause-lot"), i, l.side, QStringLiteral("未平仓"),
                                       QStringLiteral("开 @") + digits.text(l.openPrice, 2),
                                       &VlPalette::muted, l.causeLabel, l.why));
            column->addSpacing(st.gapRow);
        }
    });
}

// The title, the rows and the line on repeats are built in any case. tapToSeek adds the hint in
// the title, the taps and the listener that marks the focused gap.
QWidget* gapList(const SessionReview& review, const QString& sessionId, bool tapToSeek) {
    const ReviewStyle& st = rs();
    auto* holder = reviewColumn([&](QVBoxLayout* column) {
        column->parentWidget()->setObjectName(QStringLiteral("gap-list"));
        QString title = review.gapTitle();
        if (tapToSeek) title += QStringLiteral("（点一下在图上标出来）");
        column->addWidget(reviewText(title, st.note, &VlPalette::muted, QStringLiteral("gap-title")));
        const QString note = review.gapNote();
        if (!note.isEmpty()) {
            column->addSpacing(st.gapHair);
            column->addWidget(reviewText(note, st.note, &VlPalette::faint, QStringLiteral("gap-note")));
        }
        column->addSpacing(st.gapRow);
        // Holds the rows in the order of review.gaps. The listener below pairs rows[i] with
        // gaps[i], so a gap left out of the loop would have to be left out of both.
        QList<GapRow*> rows;
        for (int i = 0; i < review.gaps.size(); ++i) {
            auto* row = new GapRow(review.gaps[i], i);
            rows << row;
            column->addWidget(row);
            if (!tapToSeek) continue;
            // The gap is copied into the tap, because review is a reference that ends with this
            // call. toggle takes the gap itself, not its index.
            row->setOnTap([sessionId, gap = review.gaps[i]] { appContainer().notifier(focusedGapProvider(sessionId)).toggle(gap); });
        }
        if (const std::optional<ReviewRepeat> repeat = bestRepeat(review.gaps)) {
            column->addSpacing(st.gapSmall);
            column->addWidget(new RepeatLine(*repeat));
        }
        if (!tapToSeek) return;
        // Attached to the widget that holds the rows. The listener keeps bare pointers to them,
        // and so it must not outlast that widget.
        auto* watch = new ReviewSubscription(column->parentWidget());
        watch->hold(appContainer().listen(
            focusedGapProvider(sessionId),
            [rows, gaps = review.gaps](const std::optional<ReviewGap>& focused) {
                // Compares by value, since the focused gap is a copy and has no index. With
                // nothing focused the first half is false for each row, which clears the old mark.
                for (int i = 0; i < rows.size(); ++i) rows[i]->setSelectedGap(focused && *focused == gaps[i]);
            },
            true));
    });
    return holder;
}

// The layout has to be in place before build(), which fetches it through layout() and fills it.
RepeatLine::RepeatLine(const ReviewRepeat& repeat, QWidget* parent) : QWidget(parent), _repeat(repeat) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    build();
}

// Nothing is shown or hidden: the flag is flipped and the line is built again from it, so label
// and list cannot disagree.
void RepeatLine::toggle() {
    _expanded = !_expanded;
    build();
}

void RepeatLine::build() {
    const ReviewStyle& st = rs();
    QLayout* layout = this->layout();
    // takeAt hands over the layout item, which is deleted here whether it holds a widget or a
    // spacing. The widget is deleted later instead, because toggle() is called from a tap on a
    // control inside the very row being removed.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    QList<QWidget*> parts{reviewText(repeatText(_repeat), vlFigureFont({12}), &VlPalette::muted, QStringLiteral("review-repeat-text"))};
    // Without games to list there is nothing to unfold, so the text stands without a toggle.
    if (!_repeat.games.isEmpty()) parts << repeatToggle(_expanded, int(_repeat.games.size()), [this] { toggle(); });
    QWidget* row = reviewRow(parts, st.gapSmall, 0, Qt::AlignTop);
    row->setObjectName(QStringLiteral("review-repeat"));
    layout->addWidget(row);
    if (!_expanded) return;
    // The cast holds because the constructor installs a QVBoxLayout; addSpacing does not exist on
    // the QLayout that layout() returns.
    static_cast<QVBoxLayout*>(layout)->addSpacing(st.gapTiny);
    layout->addWidget(reviewColumn([&](QVBoxLayout* column) {
        column->parentWidget()->setObjectName(QStringLiteral("review-repeat-items"));
        for (int i = 0; i < _repeat.games.size(); ++i)
            column->addWidget(reviewText(repeatGameText(_repeat.games[i]), vlFigureFont({12}), &VlPalette::faint, QStringLiteral("review-repeat-item-%1").arg(i)));
    }));
}

// Holds the same five conditions under which attributionCard adds a line. A new line there needs
// its condition here too, or a review with nothing but that line counts as having no attribution.
bool attributionShown(const SessionReview& r) {
    return r.inBars > 0 || r.outBars > 0 || r.afterQuitPct || r.bestWave || r.worstWave;
}

// Expects a review for which attributionShown() is true; otherwise the card would have a title and
// no lines.
QWidget* attributionCard(const SessionReview& r) {
    const ReviewStyle& st = rs();
    // Shared by the three percentage rows. key gives the names of the parts, so attr-in yields
    // attr-in-label, attr-in-hint and attr-in-value. The colour comes from the figure as printed,
    // so a value that rounds to zero is muted.
    auto line = [&](const QString& key, const QString& label, double value, const QString& hint) {
        QWidget* text = reviewColumn([&](QVBoxLayout* column) {
            column->addWidget(reviewText(label, st.body, &VlPalette::text, key + QStringLiteral("-label")));
            column->addWidget(reviewText(hint, st.note, &VlPalette::faint, key + QStringLiteral("-hint")));
        });
        const VlFigure figure(value, VlFigureFormat::signedPercent());
        QWidget* row = reviewRow({text, reviewText(figure.text(), vlFigureFont({14, 600}), figure.colour(VlSignColours::riseFallMutedZero()),
                                                   key + QStringLiteral("-value"), 1)},
                                 st.gapSmall, 0, Qt::AlignTop);
        row->setContentsMargins(0, 0, 0, st.gapSmall);
        return row;
    };
    // Bars in the market and out of it make up the total: 30 in and 70 out read 在场 30 / 100 根 and
    // 空仓 70 / 100 根. Bars after the settlement are not part of it and have a row of their own.
    const int total = r.inBars + r.outBars;
    QWidget* body = reviewColumn([&](QVBoxLayout* column) {
        if (r.inBars > 0)
            column->addWidget(line(QStringLiteral("attr-in"), QStringLiteral("在场 %1 / %2 根，抓到").arg(r.inBars).arg(total), r.caughtPct, r.caughtHint()));
        if (r.outBars > 0)
            column->addWidget(line(QStringLiteral("attr-out"), QStringLiteral("空仓 %1 / %2 根，行情走了").arg(r.outBars).arg(total), r.missedPct, r.missedHint()));
        // Tested for being present, not for being above zero: a market that did not move after the
        // settlement is a result too and is shown.
        if (r.afterQuitPct)
            column->addWidget(line(QStringLiteral("attr-after"),
                                   QStringLiteral("结算之后还有 %1 根").arg(r.afterQuitBars) + afterQuitDrawnNote(r) + QStringLiteral("，行情走了"),
                                   *r.afterQuitPct, r.afterQuitHint()));
        if (r.bestWave) {
            column->addSpacing(st.gapBlock);
            column->addWidget(reviewText(waveText(*r.bestWave, true), vlFigureFont({12}), &VlPalette::muted, QStringLiteral("wave-best")));
            column->addSpacing(st.gapRow);
        }
        if (r.worstWave) {
            column->addWidget(reviewText(waveText(*r.worstWave, false), vlFigureFont({12}), &VlPalette::muted, QStringLiteral("wave-worst")));
            column->addSpacing(st.gapRow);
        }
    });
    return reviewCard(QStringLiteral("这一下跑赢／跑输从哪来"), QStringLiteral("review-attr-card"), body);
}

// With too few other games to compare, a single faint sentence takes the place of the whole box,
// and none of the items, the headline or the drill is looked at.
QWidget* vsUsualBlock(const ReviewVsUsual& u, const std::optional<Scorecard>& score) {
    const ReviewStyle& st = rs();
    if (!u.enough()) return reviewText(vsUsualThin(u), st.note, &VlPalette::faint, QStringLiteral("review-vs-usual-thin"));
    auto* box = new ReviewBox({&VlPalette::surface2, std::nullopt, 0, &ReviewStyle::radiusSmall, st.boxPadding});
    box->setObjectName(QStringLiteral("review-vs-usual"));
    QVBoxLayout* column = box->column();
    column->addWidget(reviewText(QStringLiteral("跟你平时比 · 另外 %1 局").arg(u.n), st.heading, &VlPalette::text));
    if (u.headline) {
        column->addSpacing(st.gapRow);
        column->addWidget(reviewText(*u.headline, st.body, &VlPalette::text, QStringLiteral("review-vs-usual-headline")));
    }
    column->addSpacing(st.gapSmall);
    for (const VsUsualItem& item : u.items) {
        column->addWidget(reviewWrap({reviewText(item.label, st.note, &VlPalette::muted, {}, 1),
                                      reviewText(VsUsualItem::fmt(item.unit, item.thisValue) + QStringLiteral(" · 平时 ") +
                                                     VsUsualItem::fmt(item.unit, item.usual),
                                                 vlFigureFont({12}), &VlPalette::text, {}, 1)},
                                     st.gapBox, st.gapTiny));
        column->addSpacing(st.gapTiny);
    }
    if (const std::optional<QString> beat = vsUsualBeat(u, score))
        column->addWidget(reviewText(*beat, st.note, &VlPalette::faint, QStringLiteral("review-vs-usual-beat")));
    // The action must be an object with content: it is turned into the query of the training page,
    // and the launch below adds a key to it, which a list or a plain value could not take.
    if (u.drill && u.drill->action.is_object() && !u.drill->action.empty()) {
        column->addSpacing(st.gapSmall);
        column->addWidget(reviewText(u.drill->why, st.note, &VlPalette::faint, QStringLiteral("review-drill-why")));
        column->addSpacing(st.gapRow);
        // The label is taken as plain text: an "&" in the server's title is no mnemonic.
        QString label = u.drill->title + QStringLiteral(" →");
        // Qt prints a doubled ampersand as one, so a title K&D goes in as K&&D and reads K&D on
        // the button. The replacement changes the local label, not the drill's title.
        auto* drill = new VlButton(VlButtonVariant::tonal, label.replace(u'&', QStringLiteral("&&")));
        drill->setObjectName(QStringLiteral("review-drill"));
        drill->setIconName(QStringLiteral("flag"));
        drill->setLook(st.drill);
        // Copied out, because u is a reference that ends with this call while the button may be
        // pressed much later.
        const Json action = u.drill->action;
        QObject::connect(drill, &QPushButton::clicked, drill, [drill, action] {
            // A second copy, since captures are const inside the lambda and the press adds the key
            // new. The captured action stays as it came, and each press starts from it.
            Json launch = action;
            launch["new"] = true;
            const QString training = locationOf(QStringLiteral("/training"), trainingQuery(launch));
            // The drill takes the place of what showed the review: the sheet closes over its page,
            // and a review page gives way, so Back leads to where the review was opened from.
            VlRouter& router = vlRouter();
            // The location is built before this point, so dismissing the sheet, and the button
            // with it, takes away nothing that the push still needs.
            if (VlSheetRoute* route = VlSheetRoute::of(drill)) {
                route->dismiss();
                router.push(training);
            } else if (router.canPop()) {
                router.replace(training);
            } else {
                // With no page underneath, replacing would leave Back nowhere to go, so the review
                // page stays below the training page.
                router.push(training);
            }
        });
        column->addWidget(drill, 0, Qt::AlignLeft);
    }
    return box;
}

QWidget* goalVerdict(const ReviewGoal& goal) {
    const ReviewStyle& st = rs();
    // The starting values stand for a goal that could not be judged. An undecided done equals
    // neither true nor false, so both tests below pass it by and the question mark remains.
    VlColorRole colour = &VlPalette::muted;
    QString icon = QStringLiteral("help_outline"), word = QStringLiteral("判不了");
    if (goal.done == true) colour = &VlPalette::up, icon = QStringLiteral("check_circle_outline"), word = QStringLiteral("做到了");
    if (goal.done == false) colour = &VlPalette::down, icon = QStringLiteral("remove_circle_outline"), word = QStringLiteral("没做到");
    auto* box = new ReviewBox({&VlPalette::surface2, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.boxPadding});
    box->setObjectName(QStringLiteral("review-goal"));
    QWidget* text = reviewColumn([&](QVBoxLayout* column) {
        column->addWidget(reviewText(QStringLiteral("这一局的任务：") + goal.title, st.note, &VlPalette::text, QStringLiteral("review-goal-title")));
        column->addSpacing(st.gapTiny);
        column->addWidget(reviewText(goal.detail, st.note, &VlPalette::faint, QStringLiteral("review-goal-detail")));
    });
    box->column()->addWidget(reviewRow({reviewIcon(icon, st.iconGoal, colour), text, reviewText(word, st.bodySemi, colour, QStringLiteral("review-goal-word"), 1)},
                                       st.gapSmall, 1, Qt::AlignTop));
    return box;
}

QWidget* strategyCard(const SessionView& view, const std::optional<ReviewByRule>& byRule, const QList<ExecutionLine>& lines) {
    const ReviewStyle& st = rs();
    // A view without a strategy gives a card with an empty one instead of failing here. Whether
    // the card makes sense is for the caller to test beforehand.
    const SessionStrategy strategy = view.strategy.value_or(SessionStrategy{});
    QWidget* body = reviewColumn([&](QVBoxLayout* column) {
        column->addWidget(reviewText(QStringLiteral("战法 · ") + strategy.name, st.noteSemi, &VlPalette::text, QStringLiteral("review-strategy-card-name")));
        column->addSpacing(st.gapRow);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) column->addSpacing(st.gapTiny);
            column->addWidget(executionRow(lines[i]));
        }
        if (QWidget* rule = ruleTradeLine(byRule)) column->addWidget(rule);
        column->addSpacing(st.gapSmall);
        // Worked out now and captured by value, so that the link does not depend on the view,
        // which is a reference.
        const QString location = strategyDetailLocation(strategy.id);
        column->addWidget(inlineLink(QStringLiteral("看这个战法的规则与历史例子 ›"), QStringLiteral("review-strategy-card-link"),
                                     [location] { vlRouter().push(location); }),
                          0, Qt::AlignLeft);
    });
    return reviewCard(QStringLiteral("这一局的战法"), QStringLiteral("review-strategy-card"), body);
}

QWidget* dataRecipeCard(const QString& sessionId) { return new RecipeCard(sessionId); }

// Kept apart from RecipeCard, so the body can be built from a value already at hand. The verdict
// is shown with or without a recipe; the window, the digest and the closing explanation need one.
QWidget* recipeBody(const DataRecipeView& view) {
    const ReviewStyle& st = rs();
    return reviewColumn([&](QVBoxLayout* column) {
        if (const std::optional<DataRecipe>& recipe = view.dataRecipe) {
            QString window = recipe->tsCode;
            // The window's label is optional: without it the line is the code alone, with no dot
            // left hanging after it.
            if (const std::optional<QString> label = recipe->windowLabel()) window += QStringLiteral(" · ") + *label;
            column->addWidget(reviewText(window, vlFigureFont({14, 600}), &VlPalette::text, QStringLiteral("review-recipe-window")));
            column->addSpacing(st.gapTiny);
            QString digest = QStringLiteral("指纹 ") + recipe->shortDigest();
            // The anchor is added when there is one, at three fixed decimals, so 1.5 reads 1.500.
            if (recipe->adjAnchor) digest += QStringLiteral(" · 复权锚 ") + formatFixed(*recipe->adjAnchor, 3);
            column->addWidget(reviewText(digest, st.note, &VlPalette::faint, QStringLiteral("review-recipe-digest")));
            column->addSpacing(st.gapSmall);
        }
        // A recipe that no longer agrees gets the stronger text colour. Any other state, the
        // undecided one included, is muted.
        column->addWidget(reviewText(view.verdict(), st.note, view.consistent == false ? &VlPalette::text : &VlPalette::muted,
                                     QStringLiteral("review-recipe-verdict")));
        if (view.dataRecipe) {
            column->addSpacing(st.gapRow);
            column->addWidget(reviewText(QStringLiteral("双盲局的数字会随数据修订、复权因子回补而变 —— 这份指纹是这一局存档时的凭据。"), st.note,
                                         &VlPalette::faint, QStringLiteral("review-recipe-why")));
        }
    });
}

// The space below is the slot's own margin, not a spacing in the caller's layout, so the caller
// adds one widget and need not follow whether a verdict has arrived.
QWidget* patternVerdictLine(const QString& patternId, int below) {
    auto* line = new VerdictLine(patternId);
    line->setContentsMargins(0, 0, 0, below);
    return line;
}

// The view is optional. Without it the card still has the habit sentence and the profile link; the
// pattern's verdict and the backtest link are added when the view has what they need.
QWidget* toProfileCard(const SessionReview& review, const std::optional<SessionView>& view) {
    const ReviewStyle& st = rs();
    auto* box = new ReviewBox({&VlPalette::surface, &VlPalette::border, st.border, &ReviewStyle::radiusSmall, st.boxPadding});
    box->setObjectName(QStringLiteral("to-profile-card"));
    QVBoxLayout* column = box->column();
    VlTextLabel* habit = reviewText(habitLine(review), st.note, &VlPalette::muted, QStringLiteral("to-profile-line"));
    habit->setLineHeight(st.lineHeightSentence);
    column->addWidget(habit);
    column->addSpacing(st.gapRow);
    column->addWidget(new ProfileLink, 0, Qt::AlignLeft);
    if (view && view->pattern) column->addWidget(patternVerdictLine(*view->pattern, st.gapSmall));
    // The block reads *view->pattern on the strength of this test alone, so patternCanBacktest()
    // must be true for views with a pattern and no others.
    if (view && view->patternCanBacktest()) {
        const QString location = locationOf(QStringLiteral("/backtest"), backtestQuery(*view->pattern));
        // The label uses the pattern's name and falls back to its id, while the link is built from
        // the id in both cases.
        column->addWidget(reviewLink(QStringLiteral("回测「%1」→").arg(view->patternName.value_or(*view->pattern)), QStringLiteral("to-backtest"),
                                     [location] { vlRouter().push(location); }),
                          0, Qt::AlignLeft);
    }
    return box;
}

}  // namespace vl
