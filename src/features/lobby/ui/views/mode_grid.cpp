/*
 * Builds every training mode's card twice, as a grid tile of fixed height and as a packed list
 * row, and shows one of the two sets depending on the width. The column count follows from the
 * width and from whether the blurbs still fit two lines. One routine does both the measuring and
 * the placing: the height query runs it dry, a resize runs it for real, so the height reported and
 * the layout applied come from the same arithmetic. Card texts are fixed at construction.
 */
#include "features/lobby/ui/views/mode_grid.h"

#include "design/controls/vl_figure.h"
#include "core/text/unbroken_text.h"
#include "design/layout/vl_text_measure.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_styles.h"
#include "features/lobby/model/mode_catalog.h"
#include "features/lobby/ui/views/lobby_widgets.h"

#include <QTextLayout>
#include <cmath>

namespace vl {
namespace {

// The card's blurb label is built from the same `small` style; changing one without the other
// would make the column choice rest on line breaks the card does not show.
QFont blurbFont() {
    QFont font = vlStyle<LobbyStyle>().small;
    return font;
}

// Breaks the text into lines of `width` and counts them, giving up at the third, so a long blurb
// costs no more than a short one that fails. An empty text fits any width.
bool fitsTwoLines(const QString& text, qreal width) {
    if (text.isEmpty()) return true;
    QTextLayout layout(text, blurbFont());
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (++lines > 2) break;
    }
    layout.endLayout();
    return lines <= 2;
}

}  // namespace

// A mode that is not ready says so even when a pool is known. Next comes the pool's own count,
// then the size in the mode itself, and with neither the line reads "— 可出题".
QString ModeCard::poolLine(const TrainMode& mode, const std::optional<ModePool>& pool) {
    if (!mode.ready) return QStringLiteral("暂未开放");
    if (pool) return pool->countLabel();
    return (mode.poolSize ? poolCountText(*mode.poolSize) : QStringLiteral("—")) + QStringLiteral(" 可出题");
}

ModeCard::Bands ModeCard::bands(const QWidget* context) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    // Heights are rounded up to whole pixels, since rounding down could cut the last line of a
    // part.
    const auto lines = [context](const QFont& font, int count) { return static_cast<int>(std::ceil(vlLinesHeight(context, font, count))); };
    // The blurb's band is two lines of its stated line height, not the font's own spacing stretched.
    const int blurb = static_cast<int>(std::ceil(2 * st.smallPx * vlTextScale(context) * st.lineHeightBlurb));
    // The values follow the field order of Bands: title, pool, coverage, blurb, tags. Coverage
    // gets room for three lines, the other measured parts for one.
    return {lines(st.labelBold, 1), lines(st.small, 1), lines(st.small, 3), blurb, lines(st.small, 1)};
}

int ModeCard::tileHeight(const QWidget* context) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const Bands b = bands(context);
    // The gaps repeat the spacings the constructor adds between the parts of a tile: s8, s2, s4,
    // s2. A spacing changed there has to change here too, or the parts no longer add up to the
    // tile's height.
    return 26 + b.title + st.s8 + b.pool + st.s2 + b.coverage + st.s4 + b.blurb + st.s2 + b.tags;
}

ModeCard::ModeCard(const TrainMode& mode, std::function<void()> onTap, const std::optional<ModePool>& pool, std::optional<int> games,
                   bool inList, QWidget* parent)
    : QWidget(parent) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    // Takes both a ready mode and a tap handler. This decides the dot's colour, the played count,
    // the opacity and the spoken name, while the box itself is enabled by readiness alone.
    const bool enabled = mode.ready && static_cast<bool>(onTap);
    setObjectName(QStringLiteral("mode-") + mode.mode);
    // A mode still being prepared is a card that cannot act yet: disabled, and read so.
    auto* box = new LobbyBox(onTap);
    box->setEnabled(mode.ready);
    box->setFill(st.surface2);
    box->setObjectName(QStringLiteral("mode-card-") + mode.mode);
    auto* outer = vlColumn(this);
    outer->addWidget(box);
    auto* content = new QWidget;
    auto* boxLayout = vlColumn(box);
    // The extra pixel on each side keeps the content off the box's 1 px border.
    boxLayout->setContentsMargins(st.cardPadding + 1, st.cardPadding + 1, st.cardPadding + 1, st.cardPadding + 1);
    boxLayout->addWidget(content);
    auto* column = vlColumn(content);

    // In the grid each part takes its own band of the tile, so the parts of tiles side by side line
    // up whichever parts a mode leaves out; in the list they are packed.
    const Bands band = bands(this);
    const auto place = [column, inList](QWidget* part, int height) {
        if (!inList) part->setFixedHeight(height);
        column->addWidget(part);
    };

    auto* title = new QWidget;
    auto* titleRow = vlRow(title, st.s8);
    const QColor accent = modeAccent(mode.mode).value_or(st.muted);
    auto* dot = new LobbyDot(enabled ? vlReadableColor(accent, st.surface2) : st.border, st.modeDot);
    dot->setObjectName(QStringLiteral("mode-dot-") + mode.mode);
    titleRow->addWidget(dot, 0, Qt::AlignVCenter);
    titleRow->addWidget(vlText(mode.label, st.labelBold, &VlPalette::text, {}, 1), 1);
    place(title, band.title);
    column->addSpacing(st.s8);

    auto* poolRow = new QWidget;
    auto* poolLayout = vlRow(poolRow, 0);
    // A count of zero is left out just like a missing one, so the line then starts with the pool.
    if (enabled && games && *games > 0) {
        poolLayout->addWidget(vlText(QStringLiteral("打过 %1 局").arg(*games), vlFigureFont({12, 600}), &VlPalette::accent,
                                        QStringLiteral("mode-played-") + mode.mode, 1));
        poolLayout->addWidget(vlText(QStringLiteral(" · "), st.small, &VlPalette::faint));
    }
    poolLayout->addWidget(vlText(poolLine(mode, pool), vlFigureFont({12}), &VlPalette::faint, QStringLiteral("mode-pool-") + mode.mode, 2), 1);
    place(poolRow, band.pool);

    const std::optional<QString> coverage = mode.ready && pool ? pool->coverage() : std::nullopt;
    if (coverage) {
        column->addSpacing(st.s2);
        // It wraps only between its items: "更新" no longer ends a line with its date on the next.
        place(vlText(unbrokenItems(*coverage), vlFigureFont({12}), &VlPalette::faint, QStringLiteral("mode-pool-cov-") + mode.mode, 3),
              band.coverage);
    } else if (!inList) {
        // A tile without coverage still spends the gap and the band: with a gap of 2 and a band of
        // 45 it skips 47 px, and its blurb starts level with its neighbours'.
        column->addSpacing(st.s2 + band.coverage);
    }
    column->addSpacing(st.s4);
    const QString blurb = modeCardBlurb(mode);
    VlTextLabel* blurbLabel = vlText(blurb, st.small, &VlPalette::muted, QStringLiteral("mode-blurb-") + mode.mode, inList ? 4 : 2);
    blurbLabel->setLineHeight(st.lineHeightBlurb);
    place(blurbLabel, band.blurb);

    const QStringList rules = modeRules(mode);
    if (!rules.isEmpty()) {
        // The tile's gap must stay s2, the one tileHeight() counts; a list row has no fixed height
        // and can afford the wider one.
        column->addSpacing(inList ? st.s4 : st.s2);
        auto* tags = new QWidget;
        auto* wrap = new VlWrap(st.s8, st.s2, tags);
        for (const QString& tag : rules)
            wrap->addWidget(vlText(tag, st.small, &VlPalette::faint, QStringLiteral("mode-rule-") + mode.mode + u'-' + tag, 1));
        place(tags, band.tags);
    }
    // Takes up what is left at the bottom, such as the tags band of a tile whose mode has no
    // rules.
    column->addStretch(1);
    lobbySetOpacity(content, enabled ? 1.0 : st.dimmed);

    QStringList spoken{mode.label};
    if (enabled) {
        if (!blurb.isEmpty()) spoken << blurb;
        spoken << rules;
        box->setAccessibleName(spoken.join(QStringLiteral("，")));
    } else {
        box->setAccessibleName(mode.label + QStringLiteral("，暂未开放：") + mode.reason);
    }
    if (!inList) setFixedHeight(tileHeight(this));
}

// `_grid` and `_list` are filled in step, so index i is the same mode in both; arrange() relies on
// that when it hides one card and shows the other. Both cards start hidden until the first resize
// picks a set.
ModeGrid::ModeGrid(const QList<TrainMode>& modes, const QHash<QString, int>& games, const ModePools& pools,
                   std::function<void(const TrainMode&)> onStart, QWidget* parent)
    : QWidget(parent), _modes(modesReadyFirst(modes)) {
    setObjectName(QStringLiteral("lobby-mode-grid"));
    for (const TrainMode& mode : _modes) {
        // Stays empty for a mode that is not ready, which makes its box untappable and its card
        // dimmed.
        std::function<void()> tap;
        if (mode.ready) tap = [onStart, mode] { onStart(mode); };
        const auto pool = pools.contains(mode.mode) ? std::optional<ModePool>(pools.value(mode.mode)) : std::nullopt;
        const auto played = games.contains(mode.mode) ? std::optional<int>(games.value(mode.mode)) : std::nullopt;
        auto* tile = new ModeCard(mode, tap, pool, played, false, this);
        auto* row = new ModeCard(mode, tap, pool, played, true, this);
        tile->hide();
        row->hide();
        _grid << tile;
        _list << row;
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a parent layout ask for the height that belongs to a given width, as it changes with
    // the number of columns.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ModeGrid::columnsFor(int width) const {
    QStringList blurbs;
    for (const TrainMode& mode : _modes) blurbs << modeCardBlurb(mode);
    return modeGridColumns(width, blurbs, fitsTwoLines);
}

// Works out the height needed at `width`; with `apply` it also stores the column count, places the
// cards of the chosen set and hides the others. Without it no member or card changes.
int ModeGrid::arrange(int width, bool apply) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    const int columns = columnsFor(width);
    if (apply) _columns = columns;
    int y = 0;
    if (columns <= 1) {
        for (int i = 0; i < _list.size(); ++i) {
            // A card that reports no height for a width gives zero or less, and its size hint
            // stands in.
            const int h = _list[i]->heightForWidth(width) > 0 ? _list[i]->heightForWidth(width) : _list[i]->sizeHint().height();
            if (apply) {
                _grid[i]->hide();
                _list[i]->setGeometry(0, y, width, h);
                _list[i]->show();
            }
            y += h + (i + 1 < _list.size() ? st.modeGap : 0);
        }
        return y;
    }
    // The width stays fractional so that rounding does not add up along a row. With 610 px, three
    // columns and a gap of 10, a card is 196.67 wide: the cards start at 0, 207 and 413, each cut
    // to 196, and the last ends at 609, inside the grid.
    const qreal cardWidth = (width - (columns - 1) * st.modeGap) / static_cast<qreal>(columns);
    const int tile = ModeCard::tileHeight(this);
    for (int i = 0; i < _grid.size(); ++i) {
        const int row = i / columns, col = i % columns;
        if (apply) {
            _list[i]->hide();
            const int x = static_cast<int>(std::round(col * (cardWidth + st.modeGap)));
            _grid[i]->setGeometry(x, row * (tile + st.modeGap), static_cast<int>(cardWidth), tile);
            _grid[i]->show();
        }
    }
    // Rounds up, so a part-filled last row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows.
    // No cards give 0 rows, and the height is 0 rather than a negative gap.
    const int rows = (static_cast<int>(_grid.size()) + columns - 1) / columns;
    return rows > 0 ? rows * tile + (rows - 1) * st.modeGap : 0;
}

// The cast is possible because arrange() writes nothing when `apply` is false.
int ModeGrid::heightForWidth(int width) const { return const_cast<ModeGrid*>(this)->arrange(width, false); }

QSize ModeGrid::sizeHint() const { return {600, heightForWidth(600)}; }

void ModeGrid::resizeEvent(QResizeEvent*) { arrange(width(), true); }

}  // namespace vl
