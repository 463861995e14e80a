/*
 * Builds the three cards at the top of the lobby from data handed to their constructors. None of
 * them updates itself: new data takes a new card. The suggestion and week cards shrink to zero
 * height when they have nothing to show, and otherwise can lead to a training location. The
 * strategy card sends a signed-out visitor to the login and a signed-in one to the strategy
 * picker, whose result becomes a training location. A flag owned by the caller keeps a picker
 * request in the location from being answered twice.
 */
#include "features/lobby/ui/views/lobby_cards.h"

#include "core/async/fire_and_forget.h"
#include "core/async/scheduler.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/controls/vl_button.h"
#include "design/theme/vl_icons.h"
#include "features/lobby/model/mode_pool.h"
#include "features/lobby/state/lobby_hooks.h"
#include "features/lobby/ui/views/lobby_widgets.h"
#include "features/strategy/model/strategy_hooks.h"
#include "features/strategy/model/strategy_texts.h"

#include <QPointer>

namespace vl {
namespace {

// The padding lies on the owner, outside the box's border; each card sets the inner padding on the
// box's own column.
QVBoxLayout* paddedBox(QWidget* owner, const QMargins& padding, QWidget* box) {
    auto* outer = vlColumn(owner);
    outer->setContentsMargins(padding);
    outer->addWidget(box);
    return outer;
}

// Passed to the login location. Its open value must be the one that StrategyEntryCard's
// constructor looks for, or a lobby opened at this location would not show the picker.
const QString kPickerLocation = QStringLiteral("/practice?open=strategy-picker");

// A card's running text: 12 px at line height 1.5.
VlTextLabel* noteText(const QString& text, VlColorRole color, const QString& key) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    VlTextLabel* label = vlText(text, st.small, color, key);
    label->setLineHeight(st.lineHeightNote);
    return label;
}

}  // namespace

// The object name is set even on an empty card. Past the early return the suggestion is read
// without further checks, so shows() has to turn down an empty one.
SuggestionCard::SuggestionCard(const std::optional<TrainSuggestion>& suggestion, const QMargins& padding, bool hideResume,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("lobby-suggestion"));
    if (!TrainSuggestion::shows(suggestion, hideResume)) {
        // The widget stays in the lobby's layout and simply takes no height, padding included.
        setFixedHeight(0);
        return;
    }
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    std::function<void()> tap;
    // Without an action tap stays empty, which makes the card a plain box and leaves out the
    // chevron.
    if (suggestion->canAct()) {
        const QString location = locationOf(QStringLiteral("/training"), trainingQuery(suggestion->action));
        tap = [location] { vlRouter().push(location); };
    }
    // tap is copied, not moved, because the chevron below still tests it.
    auto* box = new LobbyBox(tap);
    box->setObjectName(QStringLiteral("suggestion-card"));
    box->setAccessibleName(QStringList{QStringLiteral("今天练什么"), suggestion->title, suggestion->reason}.join(QStringLiteral("，")));
    paddedBox(this, padding, box);
    auto* column = vlColumn(box);
    column->setContentsMargins(st.cardPadding, st.cardPadding, st.cardPadding, st.cardPadding);
    auto* header = new QWidget;
    auto* headerRow = vlRow(header);
    headerRow->addWidget(vlText(QStringLiteral("今天练什么"), st.small, &VlPalette::faint), 1);
    if (tap) {
        auto* chevron = new VlIconView(QStringLiteral("chevron_right"), st.iconMedium);
        chevron->setColorRole(&VlPalette::faint);
        chevron->setObjectName(QStringLiteral("suggestion-chevron"));
        headerRow->addWidget(chevron);
    }
    column->addWidget(header);
    column->addSpacing(st.s4);
    column->addWidget(vlText(suggestion->title, st.titleMedium, &VlPalette::text, QStringLiteral("suggestion-title")));
    column->addSpacing(st.s4);
    column->addWidget(noteText(suggestion->reason, &VlPalette::faint, QStringLiteral("suggestion-reason")));
    if (suggestion->todaySwapped > 0) {
        column->addSpacing(st.s4);
        column->addWidget(noteText(QStringLiteral("今天已经换掉 %1 局").arg(suggestion->todaySwapped), &VlPalette::muted,
                                   QStringLiteral("suggestion-swapped")));
    }
}

WeekCard::WeekCard(const std::optional<TrainWeek>& week, const QMargins& padding, QWidget* parent) : QWidget(parent) {
    if (!week || !week->theme) {
        setFixedHeight(0);
        return;
    }
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    // theme refers into the caller's week and is good only while the constructor runs, so the
    // button's handler captures the finished location instead.
    const WeekTheme& theme = *week->theme;
    auto* box = new LobbyBox(nullptr);
    box->setObjectName(QStringLiteral("week-card"));
    paddedBox(this, padding, box);
    auto* column = vlColumn(box);
    column->setContentsMargins(st.weekPadding, st.weekPadding, st.weekPadding, st.weekPadding);
    column->addWidget(vlText(QStringLiteral("本周练什么"), st.small, &VlPalette::faint));
    column->addSpacing(st.s4);
    column->addWidget(vlText(theme.name, st.titleMedium, &VlPalette::text));
    if (!theme.hint.isEmpty()) {
        column->addSpacing(st.s4);
        column->addWidget(noteText(theme.hint, &VlPalette::muted, QStringLiteral("week-hint")));
    }
    column->addSpacing(st.s8);
    // arg() binds to the second literal alone, so a percent sign in the pool label is left as it
    // is. With 3 games played the line ends in 本周你打了 3 局.
    column->addWidget(vlText(patternPoolLabel(theme.poolSize, theme.unit) + QStringLiteral(" · 本周你打了 %1 局").arg(week->mine.played),
                                st.small, &VlPalette::faint, QStringLiteral("week-mine")));
    column->addSpacing(st.s12);
    auto* cta = new VlButton(VlButtonVariant::focus, QStringLiteral("开一局这个形态 →"));
    cta->setObjectName(QStringLiteral("week-cta"));
    cta->setTapTarget(true);
    const QString location = locationOf(QStringLiteral("/training"), trainingQuery(Json{{"pattern", toStd(theme.id)}}));
    connect(cta, &QPushButton::clicked, cta, [location] { vlRouter().push(location); });
    column->addWidget(cta, 0, Qt::AlignLeft);
    if (week->last) {
        column->addSpacing(st.s12);
        column->addWidget(new LobbyRule);
        column->addSpacing(st.s12);
        column->addWidget(noteText(QStringLiteral("上周练的是「") + week->last->theme.name + QStringLiteral("」，你打了 %1 局").arg(week->last->mine.played),
                                   &VlPalette::faint, QStringLiteral("week-last")));
    }
}

// signedIn picks the labels and handlers once, so signing in takes effect with a newly built card.
// pickerHandled must not be null; it is used only inside the constructor, and as the caller owns
// it, its value outlasts the card.
StrategyEntryCard::StrategyEntryCard(bool signedIn, std::optional<int> builtinCount, bool* pickerHandled, QWidget* parent)
    : QWidget(parent) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* box = new LobbyBox(nullptr);
    box->setObjectName(QStringLiteral("strategy-card"));
    paddedBox(this, QMargins(st.s16, st.s8, st.s16, st.s16), box);
    auto* column = vlColumn(box);
    column->setContentsMargins(st.cardPadding, st.cardPadding, st.cardPadding, st.cardPadding);
    column->addWidget(vlText(QStringLiteral("按战法练"), st.small, &VlPalette::faint, QStringLiteral("lobby-strategy-card")));
    column->addSpacing(st.s4);
    column->addWidget(vlText(QStringLiteral("带一套规则进局，打完看你有没有照做"), st.titleMedium, &VlPalette::text));
    column->addSpacing(st.s4);
    column->addWidget(noteText(QStringLiteral("进场认什么、亏多少走、拿几根走，规则写得清清楚楚；图上画出这条战法在等的价，战绩一条一条分得清。"),
                               &VlPalette::faint, QStringLiteral("lobby-strategy-blurb")));
    // An unknown count and a count of 0 both leave the line out.
    if (builtinCount && *builtinCount > 0) {
        column->addSpacing(st.s4);
        column->addWidget(vlText(QStringLiteral("%1 套内置名家战法，也可以自己写一套").arg(*builtinCount), st.small, &VlPalette::faint,
                                    QStringLiteral("lobby-strategy-count")));
    }
    column->addSpacing(st.s12);
    auto* buttons = new QWidget;
    auto* row = vlRow(buttons, st.s8);
    auto* cta = new VlButton(VlButtonVariant::tonal, signedIn ? QStringLiteral("挑一个战法开一局 →") : QStringLiteral("登录后挑一个战法练 →"));
    cta->setObjectName(QStringLiteral("lobby-strategy-cta"));
    cta->setTapTarget(true);
    // Signed in, the click is tied to this card and ends with it; signed out, it needs nothing
    // from the card and goes to the login.
    if (signedIn)
        connect(cta, &QPushButton::clicked, this, &StrategyEntryCard::pickAndStart);
    else
        connect(cta, &QPushButton::clicked, cta, [] { vlRouter().replace(loginLocationFor(kPickerLocation)); });
    auto* library = new VlButton(VlButtonVariant::tertiary, signedIn ? QStringLiteral("看全部战法") : QStringLiteral("登录后看全部战法"));
    library->setObjectName(QStringLiteral("lobby-strategy-library"));
    library->setTapTarget(true);
    connect(library, &QPushButton::clicked, library, [] { vlRouter().replace(QStringLiteral("/strategy")); });
    row->addWidget(cta);
    row->addWidget(library);
    row->addStretch(1);
    column->addWidget(buttons);

    // The flag is tested first, so once a request has been taken, later cards open nothing even
    // while the location still carries it.
    if (*pickerHandled) return;
    if (vlRouter().current().queryParam(QStringLiteral("open")) != QStringLiteral("strategy-picker")) return;
    *pickerHandled = true;
    // The flag is already set here, so a signed-out build uses up the request too.
    if (!signedIn) return;
    const QPointer<StrategyEntryCard> self(this);
    // Delayed until the constructor has returned and the page can place the card; self is checked
    // because a rebuild may remove the card first.
    Scheduler::current().singleShot(0, [self] {
        if (self) self->pickAndStart();
    });
}

namespace {

// The pick goes to the router taken before the picker opened: the lobby rebuilds its cards while
// the picker is up (a sign-in does, a refresh does), and the pick must not go with the card.
QCoro::Task<void> pickStrategy(QPointer<QWidget> card) {
    if (!card) co_return;
    const std::shared_ptr<VlRouter> router = appContainer().read(routerProvider);
    const StrategyPickerOpen open = appContainer().read(strategyPickerProvider);
    QCoro::Task<std::optional<TrainStrategy>> picking = open(card);
    const std::optional<TrainStrategy> picked = co_await std::move(picking);
    if (!picked) co_return;
    // A strategy without a spec passes no mode.
    router->push(strategyTrainingLocation(picked->id, picked->spec ? picked->spec->mode : std::nullopt));
}

}  // namespace

// The coroutine takes this as a QPointer, so the card may be deleted while the picker is up.
void StrategyEntryCard::pickAndStart() { fireAndForget(pickStrategy(this), QStringLiteral("strategy picker")); }

}  // namespace vl
