/*
 * Builds the bar above a training game, with the title, chips and progress, and the goal or
 * last-result line beside or below them. setGame is the way in: if nothing drawn except the
 * progress has changed, it rewrites that one pill, otherwise rebuild makes the whole content anew
 * and swaps it for the old. News of the daily question and a change of width class also lead to
 * rebuild. The widgets are thrown away each time, so what must last is kept in the header's
 * fields, and whatever is drawn from the view must also be in shownKey or it would go stale.
 */
#include "features/training/ui/game/training_header.h"

#include "core/async/fire_and_forget.h"
#include "core/router/router_provider.h"
#include "core/text/number_format.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_tap_box.h"
#include "design/layout/vl_layout.h"
#include "design/nav/vl_back_button.h"
#include "design/nav/vl_icon_button.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/home/model/daily_card.h"
#include "features/training/state/train_providers.h"
#include "features/training/ui/game/help_sheets.h"
#include "features/training/ui/game/training_keys.h"
#include "features/training/ui/game/training_widgets.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace vl {

// Splits the last attempt into a coloured result and one plain detail. The detail is the first
// available of note, number of openings and drawdown: with a blank note, 2 openings and a
// drawdown, it reads "开仓 2 次" and the drawdown is left out. A count of 0 is still a count and wins
// over the drawdown.
std::optional<PrevText> prevText(const TrainPrev& prev) {
    if (!prev.hasAnything()) return std::nullopt;
    PrevText t;
    if (prev.returnPct) {
        t.result = VlFigure(*prev.returnPct, VlFigureFormat::signedPercent().withPrefix(QStringLiteral("上次 ")));
    }
    // Trimmed before the test, so a note of blanks gives way to the figures.
    const QString note = prev.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) t.detail = note;
    else if (prev.openCount) t.detail = QStringLiteral("开仓 %1 次").arg(*prev.openCount);
    else if (prev.maxDrawdownPct) t.detail = QStringLiteral("最大回撤 ") + formatFixed(*prev.maxDrawdownPct, 2) + QLatin1Char('%');
    // Tests the texts that were built, not the fields: a blank note by itself leaves nothing to
    // show, and callers rely on a returned value having at least one part.
    if (!t.result && t.detail.isEmpty()) return std::nullopt;
    return t;
}

namespace {

// Today's question, not played yet: a pill that opens it, in a tap box that takes the keyboard
// focus (Enter or Space opens it) and, in a narrow window, a finger's 44 px high area around the
// pill. An off pill is drawn faint and takes neither taps nor the focus.
QWidget* dailyTodo(const std::function<void()>& open, bool live, bool narrow) {
    const QString words = QStringLiteral("今天的一题 →");
    auto* pill = new TrPill(words, live ? &VlPalette::muted : &VlPalette::faint, live ? &VlPalette::muted : &VlPalette::faint, false);
    pill->setObjectName(QStringLiteral("training-daily-todo"));
    // Both are switched off: the pill for its look, the area because it is what takes taps and
    // focus.
    pill->setEnabled(live);
    auto* area = new TrTapBox(open, false);
    area->setObjectName(QStringLiteral("training-daily-todo-area"));
    area->setAccessibleName(words);
    area->setEnabled(live);
    if (narrow) area->setMinimumHeight(trStyle().tapTarget);
    auto* box = new QHBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    // Centred without stretch, so the pill keeps its own height when the area around it is taller.
    box->addWidget(pill, 0, Qt::AlignCenter);
    return area;
}

// The pattern or signal of the game: its name in at most two lines of at most `maxWidth`, the
// chip's padding and info icon around it; with facts to show, the icon says that a tap opens them.
class PatternChip : public VlTapBox {
public:
    PatternChip(const QString& name, std::optional<PatternFacts> facts, std::optional<QString> pattern,
                int maxWidth)
        : _name(name), _facts(std::move(facts)), _pattern(std::move(pattern)), _maxWidth(maxWidth) {
        const TrainingStyle& st = trStyle();
        _label = trText(name, st.f12, &VlPalette::accent, QStringLiteral("pattern-chip-name"),
                        st.patternChipLines);
        _label->setParent(this);
        _label->setLineHeight(st.patternChipLineHeight);
        // Looks at the member, since the parameter was moved from in the initialiser list.
        if (hasFacts()) {
            _info = new VlIconView(QStringLiteral("info"), st.patternInfoIcon, this);
            _info->setObjectName(QStringLiteral("pattern-chip-info"));
            _info->setColorRole(&VlPalette::accent);
            setToolTip(QStringLiteral("凭什么算这个形态"));
            // The window is asked for at the tap, because the chip is not yet in one while it is
            // being built.
            setOnTap([this] { fireAndForget(showPatternFactsSheet(window(), *_facts, _name, _pattern), QStringLiteral("形态依据")); });
        }
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // There is no layout inside, so the size is added up here and resizeEvent must place the parts
    // by the same sums. For a name 100 px wide with a limit of 80, the text gets 80 and the height
    // comes from the label wrapped at 80.
    QSize sizeHint() const override {
        const QMargins pad = trStyle().pillPadding;
        const int text = textWidth();
        return {pad.left() + text + infoRoom() + pad.right(),
                pad.top() + _label->heightForWidth(text) + pad.bottom()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        const TrainingStyle& st = trStyle();
        const int text = textWidth();
        const int lines = _label->heightForWidth(text);
        _label->setGeometry(st.pillPadding.left(), (height() - lines) / 2, text, lines);
        // QRect's right() is the last pixel inside, hence the + 1: a label at 10 that is 50 wide
        // has right() 59, and the gap starts at 60.
        if (_info)
            _info->setGeometry(_label->geometry().right() + 1 + st.patternInfoGap,
                               (height() - st.patternInfoIcon) / 2, st.patternInfoIcon, st.patternInfoIcon);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so without the half-pixel inset a 1 px outline would be
        // cut at the widget's edge. A radius of half the height makes the ends round.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal r = box.height() / 2;
        p.setPen(QPen(VlTheme::of(this).palette().accent, trStyle().border));
        p.drawRoundedRect(box, r, r);
    }

private:
    // Facts that are present but empty count as none: no icon, no tooltip and no tap.
    bool hasFacts() const { return _facts && !_facts->facts.isEmpty(); }
    int infoRoom() const { return _info ? trStyle().patternInfoGap + trStyle().patternInfoIcon : 0; }
    // The name's own width, bounded by `maxWidth`.
    int textWidth() const {
        // Rounded up, so that a name measuring 61.3 px gets 62 and does not wrap for want of a
        // fraction. The floor of 1 keeps the width positive for an empty name.
        return std::max(1, std::min(qCeil(QFontMetricsF(_label->textFont()).horizontalAdvance(_name)), _maxWidth));
    }

    QString _name;
    std::optional<PatternFacts> _facts;
    std::optional<QString> _pattern;
    int _maxWidth;
    VlTextLabel* _label;
    VlIconView* _info = nullptr;
};

// `view.goalTitle` must be set: it is read unchecked, and rebuild tests it before each call.
QWidget* goalLine(const SessionView& view, int maxLines) {
    const TrainingStyle& st = trStyle();
    return trRow([&](QHBoxLayout* row) {
        auto* flag = new VlIconView(QStringLiteral("flag"), st.iconSmall);
        flag->setObjectName(QStringLiteral("goal-flag"));
        flag->setColorRole(&VlPalette::accent);
        // Centred on the title's first line, which may wrap to a second below it.
        auto* flagColumn = new QVBoxLayout;
        // With a line spacing of 18 and an icon of 14 the icon starts 2 px down. An icon taller
        // than the line would give a negative margin, so that is held at 0.
        flagColumn->setContentsMargins(0, qMax(0, qRound((QFontMetricsF(st.f12).lineSpacing() - st.iconSmall) / 2)), 0, 0);
        flagColumn->addWidget(flag);
        flagColumn->addStretch(1);
        row->addLayout(flagColumn);
        row->addSpacing(st.gapHair);
        row->addWidget(trText(QStringLiteral("这一局：") + *view.goalTitle, st.f12, &VlPalette::accent, QStringLiteral("goal-line"), maxLines), 1);
        if (view.goalProgress) {
            // Three cases: not known is muted, on track is accent, off track is the `down` colour.
            const VlColorRole role = !view.goalOnTrack ? &VlPalette::muted : *view.goalOnTrack ? &VlPalette::accent : &VlPalette::down;
            row->addSpacing(st.gapSmall);
            row->addWidget(trText(*view.goalProgress, vlFigureFont({12, 600}), role, QStringLiteral("goal-progress")));
        }
    }, 0);
}

QWidget* prevLine(const PrevText& prev) {
    const TrainingStyle& st = trStyle();
    QWidget* line = trRow([&](QHBoxLayout* row) {
        auto* replay = new VlIconView(QStringLiteral("replay"), st.iconSmall);
        replay->setColorRole(&VlPalette::muted);
        row->addWidget(replay);
        row->addSpacing(st.gapHair);
        if (prev.result) {
            row->addWidget(trText(prev.result->text(), vlFigureFont({12, 600}), prev.result->colour(VlSignColours::riseFallMutedZero()), QStringLiteral("prev-result")));
            // The dot stands only between two parts, so a result without a detail does not end in
            // a separator.
            if (!prev.detail.isEmpty()) row->addWidget(trText(QStringLiteral(" · "), st.f12, &VlPalette::faint));
        }
        // Added even when the detail is empty: its stretch takes the spare width and keeps the
        // result at the left.
        row->addWidget(trText(prev.detail, st.f12, &VlPalette::muted, QStringLiteral("prev-detail"), 1), 1);
    }, 0);
    line->setObjectName(QStringLiteral("prev-line"));
    return line;
}

// The app bar's title: a tap anywhere on it explains the words, "双盲" first.
QWidget* titleArea(QWidget* title) {
    // The layout below makes the title a child of this area, so the captured pointer is good for
    // as long as the area can be tapped.
    auto* area = new TrTapBox([title] {
        fireAndForget(showGlossarySheet(title->window(), QStringLiteral("blind")), QStringLiteral("名词解释"));
    }, false);
    area->setObjectName(QStringLiteral("training-title-area"));
    area->setToolTip(QStringLiteral("名词解释"));
    area->setFixedHeight(trStyle().tapTarget);
    auto* box = new QHBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(title, 1, Qt::AlignVCenter);
    return area;
}

QString progressText(const SessionView& view) { return QStringLiteral("%1 / %2").arg(view.cursor).arg(view.totalBars); }

// The pill paints its words; assistive technology reads them as its name.
void showProgress(TrPill& pill, const SessionView& view) {
    // Used both for a fresh pill and for one already on screen, so the painted words and the
    // spoken name change together.
    pill.setText(progressText(view));
    pill.setAccessibleName(pill.text());
}

// The sign keeps absent apart from present: no text gives "-", an empty text "+", and a text that
// is itself a dash "+-".
QString optionalText(const std::optional<QString>& text) { return text ? QStringLiteral("+") + *text : QStringLiteral("-"); }

// Lists what the view contributes to the header, as text that can be compared. The cursor is left
// out on purpose: it moves with each bar, and setGame then needs to change only the progress pill.
// A field newly drawn by rebuild has to be added here. `replayOf` counts only as present or
// absent, since its value is not drawn.
QStringList shownKey(const SessionView& v, bool noHint) {
    QStringList key{v.sessionId,
                    v.modeLabel,
                    QString::number(v.custom),
                    QString::number(v.replayOf.has_value()),
                    QString::number(v.daily),
                    optionalText(v.patternName),
                    optionalText(v.pattern),
                    noHint ? QString() : optionalText(v.signalName),
                    optionalText(v.goalTitle),
                    optionalText(v.goalProgress),
                    v.goalOnTrack ? QString::number(*v.goalOnTrack) : QStringLiteral("-"),
                    QString::number(v.totalBars)};
    // Labels and values go in along with the condition, because the chip keeps its own copy of the
    // facts for the sheet it opens.
    if (v.patternFacts) {
        key << v.patternFacts->cond;
        for (const auto& [label, value] : v.patternFacts->facts) key << label << QString::number(value);
    }
    // Compares the texts as prevText makes them, so a change in a field that does not show causes
    // no rebuild.
    if (v.prev)
        if (const std::optional<PrevText> prev = prevText(*v.prev)) key << optionalText(prev->result ? std::optional<QString>(prev->result->text()) : std::nullopt) << prev->detail;
    return key;
}

}  // namespace

TrainingHeader::TrainingHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("training-header"));
    // Must exist before the subscription and the first rebuild, as rebuild puts its content into
    // this column.
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _daily = appContainer().listen(dailyQuestionProvider, [this](const auto&) { rebuild(); });
    rebuild();
}

// The fields are stored before either path is taken, since rebuild reads nothing else of the game.
// `held` is compared by hand because it is not part of the key, yet it decides whether the daily
// pill can be tapped. Without a view the header is rebuilt each time.
void TrainingHeader::setGame(const std::optional<SessionView>& view, bool noHint, bool held) {
    const bool heldChanged = held != _held;
    _view = view;
    _noHint = noHint;
    _held = held;
    if (view && _progress && !heldChanged && _shownKey == shownKey(*view, noHint)) {
        showProgress(*_progress, *view);
        return;
    }
    rebuild();
}

void TrainingHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const VlLayout layout = VlLayout::of(this);
    const bool expanded = layout.sizeClass == VlSizeClass::expanded;
    // Resizing sends a stream of events; only crossing one of these two limits alters what is
    // built, so the others leave the widgets alone.
    if (expanded != _expanded || layout.narrow != _narrow) {
        _expanded = expanded;
        _narrow = layout.narrow;
        rebuild();
    }
}

void TrainingHeader::rebuild() {
    const TrainingStyle& st = trStyle();
    // Points into `_view`, which must not be changed while the build runs.
    const SessionView* v = _view ? &*_view : nullptr;
    // Dropped first, so that it cannot go on pointing at a pill of the content being replaced; it
    // is set again only if there is a game.
    _progress.clear();
    _shownKey = v ? std::optional(shownKey(*v, _noHint)) : std::nullopt;
    // A goal takes the place of the last result. Worked out once here for both layouts, the wide
    // one in the row and the other in the strip below.
    const std::optional<PrevText> prev = v && !v->goalTitle && v->prev ? prevText(*v->prev) : std::nullopt;
    QWidget* next = trColumn([&](QVBoxLayout* column) {
        QWidget* row = trRow([&](QHBoxLayout* r) {
            auto* back = new VlBackButton(QStringLiteral("/"), _expanded ? std::optional<int>(20) : std::nullopt);
            // A long name is drawn smaller rather than cut: the whole of it names the game.
            auto* title = new TrFitLabel(v ? v->modeLabel : QStringLiteral("训练"), st.title, &VlPalette::text);
            title->setObjectName(QStringLiteral("training-title"));
            if (_expanded) {
                r->addWidget(back);
                r->addWidget(title, 0, Qt::AlignVCenter);
            } else {
                // Here the title itself opens the glossary, because the help button is added only
                // in the expanded layout.
                r->addWidget(trRow([&](QHBoxLayout* lead) {
                    lead->addWidget(back);
                    lead->addWidget(titleArea(title), 1, Qt::AlignVCenter);
                }, st.appBarTitleGap), 1, Qt::AlignVCenter);
            }
            if (_expanded) {
                r->addSpacing(st.gapLarge);
                // One of the three always takes the stretch, which pushes the chips to the right
                // end.
                if (v && v->goalTitle) r->addWidget(goalLine(*v, 1), 1, Qt::AlignVCenter);
                else if (prev) r->addWidget(prevLine(*prev), 1, Qt::AlignVCenter);
                else r->addStretch(1);
                r->addSpacing(st.gapLarge);
            }
            // Each chip before the progress keeps 8 px to its right; nothing else stands between them.
            const auto chip = [r, &st](QWidget* widget, Qt::Alignment align = {}) {
                r->addWidget(widget, 0, align);
                r->addSpacing(st.gapSmall);
            };
            if (v && v->custom) {
                auto* custom = new TrPill(v->replayOf ? QStringLiteral("重打 · 不计分") : QStringLiteral("指定 · 不计分"), &VlPalette::muted,
                                          &VlPalette::muted, false);
                custom->setObjectName(QStringLiteral("custom-chip"));
                custom->setAccessibleName(custom->text());
                chip(custom);
            }
            const AsyncValue<std::optional<DailyQuestion>> daily = appContainer().read(dailyQuestionProvider);
            // Points into `daily`, so that copy has to live as long as this is used. The pointer
            // is null when there is no value at hand, and the optional behind it can be empty as
            // well, hence the double test below.
            const std::optional<DailyQuestion>* question = daily.currentOrNull();
            // A game that is itself today's question gets the plain mark, so the header does not
            // offer a way into the question being played.
            if (v && v->daily) {
                auto* today = new TrPill(QStringLiteral("今日"), &VlPalette::muted, &VlPalette::muted, false);
                today->setObjectName(QStringLiteral("training-daily-chip"));
                today->setAccessibleName(today->text());
                chip(today);
            } else if (question && *question && !(*question)->played) {
                // Only a shortcut: when today's question failed to load, the chip is left out and
                // the home page's daily card is where that failure is said, with its retry.
                const auto open = [location = dailyCtaRoute(**question)] { vlRouter().push(location); };
                chip(dailyTodo(open, !_held, _narrow), Qt::AlignVCenter);
            }
            const int chipWidth = _expanded ? st.patternChipWide : st.patternChipNarrow;
            // The pattern wins when both are there, and it is shown even with hints off; only the
            // signal gives way to `_noHint`. The signal chip gets no facts, so it has neither icon
            // nor tap.
            if (v && v->patternName) {
                auto* pattern = new PatternChip(*v->patternName, v->patternFacts, v->pattern, chipWidth);
                pattern->setObjectName(QStringLiteral("pattern-chip"));
                chip(pattern);
            } else if (v && v->signalName && !_noHint) {
                auto* signal = new PatternChip(*v->signalName, std::nullopt, std::nullopt, chipWidth);
                signal->setObjectName(QStringLiteral("hint-signal-chip"));
                chip(signal);
            }
            if (v) {
                auto* progress = new TrPill(QString(), &VlPalette::muted, &VlPalette::border, true, TrPill::Face::figure);
                progress->setObjectName(QStringLiteral("progress-chip"));
                showProgress(*progress, *v);
                // Kept so that setGame can renew the count without a rebuild.
                _progress = progress;
                r->addWidget(progress);
            }
            if (_expanded) {
                auto* help = new VlIconButton(QStringLiteral("help_outline"), 20, QStringLiteral("名词解释"));
                help->setObjectName(QStringLiteral("training-help"));
                // The button is also the connection's context, so the connection ends with it when
                // the content is replaced.
                connect(help, &QAbstractButton::clicked, help,
                        [help] { fireAndForget(showGlossarySheet(help->window()), QStringLiteral("名词解释")); });
                r->addWidget(help);
            } else {
                r->addSpacing(st.gapSmall);
            }
            if (kHasHardwareKeyboard && _expanded) {
                auto* keys = new VlIconButton(QStringLiteral("keyboard"), 20, QStringLiteral("快捷键"));
                keys->setObjectName(QStringLiteral("training-hotkeys"));
                connect(keys, &QAbstractButton::clicked, keys, [keys] { fireAndForget(showHotkeySheet(keys->window()), QStringLiteral("快捷键")); });
                r->addWidget(keys);
            }
        }, 0);
        row->setObjectName(QStringLiteral("training-header-row"));
        // The app bar's actions end with their own 8 px: no margin follows them.
        row->setContentsMargins(st.gapMedium, st.gapSmall, _expanded ? st.gapMedium : 0, st.gapSmall);
        column->addWidget(row);
        // Outside the expanded layout the row has no space for this line, so it goes below. A goal
        // may take two lines and keeps a free height; the last result is one line at a fixed
        // height.
        if (!_expanded && v) {
            QWidget* strip = nullptr;
            if (v->goalTitle) {
                strip = goalLine(*v, 2);
            } else if (prev) {
                strip = prevLine(*prev);
                strip->setFixedHeight(st.prevStripHeight);
            }
            if (strip) {
                strip->setContentsMargins(st.gapLarge, 0, st.gapLarge, st.gapSmall);
                column->addWidget(strip);
            }
        }
    });
    if (_content) {
        // The new content takes the old one's place in the column before the old one is let go.
        delete _column->replaceWidget(_content, next);  // the old content's layout item is ours to free
        // Hidden at once because deleteLater acts only when control is back in the event loop, and
        // until then both would be visible. It is not deleted directly, as a rebuild may be set
        // off from a handler of one of its own children.
        _content->hide();
        _content->deleteLater();
    } else {
        _column->addWidget(next);
    }
    _content = next;
}

}  // namespace vl
