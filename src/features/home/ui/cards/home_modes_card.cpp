/*
 * Builds the home page's list of practice modes, one tappable row for each mode that is ready.
 * homeModesCard picks the form from the async value: the list, a skeleton, or a failure view with
 * a retry. A row combines a coloured dot, a title that wraps as one text and the size of the
 * mode's pool, and a tap pushes the route that starts a new game in that mode.
 */
#include "features/home/ui/cards/home_modes_card.h"

#include "design/controls/vl_figure.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "design/feedback/vl_async_view.h"
#include "design/feedback/vl_skeleton.h"
#include "design/nav/vl_heading.h"
#include "design/theme/vl_icons.h"
#include "design/theme/vl_theme.h"
#include "features/home/ui/home_style.h"
#include "features/home/ui/home_views.h"
#include "features/lobby/model/mode_catalog.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>
#include <memory>

namespace vl {
namespace {

// One skeleton line per entry, as a share of the full width.
constexpr qreal kSkeletonWidths[] = {0.86, 0.86, 0.62, 0.86, 0.86};

// The mode's own colour, or the muted colour for a mode without one.
class Dot : public QWidget {
public:
    explicit Dot(std::optional<QColor> colour) : _colour(std::move(colour)) { setFixedSize(HomeStyle::of().dotSize, HomeStyle::of().dotSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The fallback colour is read at paint time, so a dot without its own colour uses the
        // style current at that moment.
        painter.setBrush(_colour.value_or(HomeStyle::of().muted));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::optional<QColor> _colour;
};

// The action is a JSON object with the mode and a `new` flag, and trainingQuery turns it into the
// query of the training route.
QString newGameLocation(const QString& mode) {
    Json action = Json::object();
    action["mode"] = mode.toStdString();
    action["new"] = true;
    return locationOf(QStringLiteral("/training"), trainingQuery(action));
}

// One run of text that wraps as a whole: the mode's label, two spaces and its blurb, each in its
// own face and colour.
class ModeTitle : public QWidget {
public:
    // An empty blurb adds no spaces, so the text ends with the label. _labelLength marks where the
    // label's format stops and the blurb's begins.
    ModeTitle(const QString& label, const QString& blurb)
        : _text(blurb.isEmpty() ? label : label + QStringLiteral("  ") + blurb), _labelLength(int(label.size())) {
        setObjectName(QStringLiteral("home-mode-title"));
        setAccessibleName(_text);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The height depends on how the text wraps, so the policy flag tells a parent layout to
        // ask heightForWidth.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QString text() const { return _text; }
    bool hasHeightForWidth() const override { return true; }
    // Rounded up, because cutting off a fraction of a pixel could clip the last line.
    int heightForWidth(int width) const override { return qCeil(laidOut(width)->boundingRect().height()); }
    QSize sizeHint() const override {
        // Laid out with practically no width limit to find the natural width of the unwrapped
        // text.
        const int width = qCeil(laidOut(QWIDGETSIZE_MAX)->maximumWidth());
        return QSize(width, heightForWidth(width));
    }
    // A minimum width of 0 lets a row shrink the title freely; the minimum height is the one it
    // needs at the narrow label width.
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(HomeStyle::of().labelNarrow)); }
    // The lines the run takes at `width`.
    int lineCount(int width) const { return laidOut(width)->lineCount(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        laidOut(width())->draw(&painter, QPointF());
    }

private:
    // Measuring and painting both come through here, so the height asked for matches the lines
    // drawn. The layout is built anew on each call and takes the palette of the moment.
    std::unique_ptr<QTextLayout> laidOut(int width) const {
        const HomeStyle& s = HomeStyle::of();
        const VlPalette& palette = VlTheme::of(this).palette();
        auto layout = std::make_unique<QTextLayout>(_text, s.labelSemi);
        QTextCharFormat label;
        label.setFont(s.labelSemi);
        label.setForeground(palette.text);
        QTextCharFormat blurb;
        blurb.setFont(s.small);
        blurb.setForeground(palette.muted);
        // The ranges meet without a gap. A 4-character label and a 6-character blurb make 12
        // characters with the two spaces: the label format covers 0 to 3, the blurb format the 8
        // from position 4.
        layout->setFormats({{0, _labelLength, label}, {_labelLength, int(_text.size()) - _labelLength, blurb}});
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        // createLine returns an invalid line once the text is used up, which ends the loop. The
        // width must be set before height() is read, since setting it is what fills the line; y
        // then carries the sum to the next line.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        return layout;
    }

    QString _text;
    int _labelLength;
};

QWidget* modeTitle(const TrainMode& mode) { return new ModeTitle(mode.label, modeBlurb(mode.mode).value_or(QString())); }

QWidget* modeRow(const TrainMode& mode, const ModePools& pools, bool narrow) {
    const HomeStyle& s = HomeStyle::of();
    const QString location = newGameLocation(mode.mode);
    auto* row = new HomeTapCard(QStringLiteral("home-mode-") + mode.mode, [location] { vlRouter().push(location); }, false);
    row->setAccessibleName(mode.label);
    if (narrow) row->setMinimumHeight(s.narrowTapMin);
    auto* line = vlRow(row);
    line->setContentsMargins(0, s.s4, 0, s.s4);
    line->addWidget(new Dot(modeAccent(mode.mode)), 0, Qt::AlignVCenter);
    line->addSpacing(s.s8);
    line->addWidget(modeTitle(mode), 1, Qt::AlignVCenter);
    line->addSpacing(s.s8);
    const auto pool = pools.constFind(mode.mode);
    // A matching entry in `pools` wins over the size stored with the mode. constFind looks the
    // mode up without inserting a missing key.
    const QString poolText = pool != pools.cend() ? pool->countLabel() : homePoolText(mode.poolSize) + QStringLiteral(" 可出题");
    line->addWidget(vlText(poolText, vlFigureFont({12}), &VlPalette::faint,
                             QStringLiteral("home-mode-pool-") + mode.mode),
                    0, Qt::AlignVCenter);
    line->addSpacing(s.s4);
    auto* chevron = new VlIconView(QStringLiteral("chevron_right"), s.iconChevronSmall);
    chevron->setColorRole(&VlPalette::faint);
    line->addWidget(chevron, 0, Qt::AlignVCenter);
    return row;
}

// Shared by the loaded list and the skeleton, so the frame and heading stay the same when loading
// ends.
HomeCard* shell() {
    auto* card = new HomeCard(QStringLiteral("home-modes"), HomeStyle::of().s16);
    card->column()->addWidget(new VlHeading(QStringLiteral("能练什么"), HomeStyle::of().heading));
    return card;
}

QWidget* skeleton() {
    const HomeStyle& s = HomeStyle::of();
    HomeCard* card = shell();
    card->column()->addSpacing(s.s12);
    QList<QWidget*> lines;
    for (qreal width : kSkeletonWidths) lines << new VlSkeletonLine(width);
    auto* scope = new VlSkeletonScope;
    auto* box = new QWidget;
    auto* column = vlColumn(box, s.s8 + s.s2);
    for (QWidget* line : lines) column->addWidget(line);
    scope->setChild(box);
    card->column()->addWidget(scope);
    return card;
}

}  // namespace

// An unknown size shows a dash, which keeps it apart from a known size of 0.
QString homePoolText(const std::optional<int>& size) { return size ? poolCountText(*size) : QStringLiteral("—"); }

QWidget* homeModesCard(const AsyncValue<QList<TrainMode>>& modes, const ModePools& pools, bool narrow, std::function<void()> retry) {
    const HomeStyle& s = HomeStyle::of();
    // A value is used before any error is looked at, so a failed reload leaves the earlier list on
    // screen.
    if (const QList<TrainMode>* loaded = modes.valueOrNull()) {
        QList<TrainMode> ready;
        for (const TrainMode& mode : *loaded)
            if (mode.ready) ready << mode;
        // Without a ready mode there is no card at all, and the caller must cope with nullptr.
        if (ready.isEmpty()) return nullptr;
        HomeCard* card = shell();
        QVBoxLayout* column = card->column();
        column->addSpacing(s.s2);
        column->addWidget(vlText(QString::number(ready.size()) + QStringLiteral(" 个品类，都是真实历史行情；点一个就开一局。"), s.small,
                                   &VlPalette::muted));
        column->addSpacing(s.s8);
        for (const TrainMode& mode : ready) column->addWidget(modeRow(mode, pools, narrow));
        return card;
    }
    // Neither a value nor an error means the first load is still under way.
    if (!modes.error()) return skeleton();
    auto* view = new VlAsyncView;
    view->setObjectName(QStringLiteral("home-modes"));
    view->setLabel(QStringLiteral("品类清单"));
    view->setOnRetry(std::move(retry));
    // isLoading() is passed along with the error, so the view can tell a retry under way from a
    // failure at rest.
    view->setState(VlAsyncState::failed(modes.error(), modes.isLoading()));
    return view;
}

}  // namespace vl
