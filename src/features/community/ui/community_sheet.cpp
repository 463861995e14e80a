#include "features/community/ui/community_sheet.h"

#include "core/async/fire_and_forget.h"
#include "core/network/api_providers.h"
#include "core/platform/links.h"
#include "design/layout/vl_fitted_font.h"
#include "design/controls/vl_copy_text.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_selectable_text.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_async_value_view.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_spinner.h"
#include "design/nav/vl_icon_button.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_fonts.h"
#include "features/community/state/community_provider.h"
#include "features/community/ui/community_style.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QtMath>

namespace vl {

namespace {

void clearLayoutOf(QBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();  // gone from sight now, deleted when the event loop comes round
            widget->deleteLater();
        }
        delete item;
    }
}

// The result of opening the site is not needed.
QCoro::Task<void> openSite(QString site) { co_await openExternal(site); }

// The way to the site in place of a QR picture: two centred lines that wrap inside the square
// rather than one line cut at both ends. The address is never broken: short of room the side
// padding gives way first, then the line's text shrinks, worked out again whenever the box's width
// or the text scale changes.
class SiteFallback : public VlTapBox {
public:
    explicit SiteFallback(const QString& site)
        : VlTapBox([site] { fireAndForget(openSite(site), QStringLiteral("open the community site")); }),
          _address(QStringLiteral("去 ") + site + QStringLiteral(" 看")) {
        _lines = new QVBoxLayout(this);
        _lines->setSpacing(0);
        _notice = new VlTextLabel(QStringLiteral("二维码暂时打不开"), _st->fallback, _st->muted);
        _site = new VlTextLabel(_address, _st->fallback, _st->text);
        for (VlTextLabel* line : {_notice, _site}) {
            line->setAlignment(Qt::AlignHCenter);
            _lines->addWidget(line);
        }
        setFixedWidth(_st->qrSide);
        refit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        VlTapBox::resizeEvent(event);
        refit();
    }

private:
    void refit() {
        const CommunitySheetStyle& st = *_st;
        const qreal addressWidth = QFontMetricsF(st.fallback).horizontalAdvance(_address);
        const int side = qBound(0, qFloor((width() - addressWidth) / 2), st.fallbackPadding);
        _lines->setContentsMargins(side, st.fallbackPadding, side, st.fallbackPadding);
        _notice->setTextFont(st.fallback);
        _site->setTextFont(vlFittedFont(st.fallback, _address, width() - 2 * side));
    }

    QString _address;
    QVBoxLayout* _lines = nullptr;
    VlTextLabel* _notice = nullptr;
    VlTextLabel* _site = nullptr;
    VlStyleRef<CommunitySheetStyle> _st{this, [this] {
        if (!_lines) return;
        setFixedWidth(_st->qrSide);
        refit();
    }};
};

}  // namespace

CommunityGroupCard::CommunityGroupCard(const CommunityGroup& group, const QString& site, bool stacked, QWidget* parent)
    : QWidget(parent), _group(group), _site(site), _name(group.group ? QStringLiteral("qq") : QStringLiteral("wechat")) {
    const CommunitySheetStyle& st = vlStyle<CommunitySheetStyle>();
    setObjectName(QStringLiteral("community-") + _name);
    if (!stacked) setFixedWidth(st.cardWidth);
    const Qt::Alignment align = stacked ? Qt::AlignHCenter : Qt::AlignLeft;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st.cardPadding, st.cardPadding, st.cardPadding, st.cardPadding);
    column->setSpacing(0);

    _qrBox = new QWidget;
    _qrBox->setObjectName(QStringLiteral("community-qr-") + _name);
    _qrBox->setFixedSize(st.qrSide, st.qrSide);
    _qrBox->setAutoFillBackground(true);
    QPalette palette = _qrBox->palette();
    palette.setColor(QPalette::Window, st.qrBg);
    _qrBox->setPalette(palette);
    _qrLayout = new QVBoxLayout(_qrBox);
    _qrLayout->setContentsMargins(0, 0, 0, 0);
    _qrLayout->setAlignment(Qt::AlignCenter);
    column->addWidget(_qrBox, 0, stacked ? Qt::AlignHCenter : Qt::AlignLeft);

    column->addSpacing(st.titleGap);
    auto* title = new VlTextLabel(group.title, st.groupTitle, st.text);
    title->setAlignment(align);
    column->addWidget(title);
    if (group.group) {
        column->addSpacing(st.lineGap);
        column->addWidget(numberRow());
    }
    column->addSpacing(st.lineGap);
    auto* note = new VlTextLabel(group.note, st.note, st.faint);
    note->setObjectName(QStringLiteral("community-note-") + _name);
    note->setAlignment(align);
    column->addWidget(note);
    column->addStretch(1);

    if (group.qr.isEmpty()) {
        showFallback();
    } else {
        _qrLayout->addWidget(new VlSpinner(st.qrSpinner));
        fireAndForget(loadQr(group.qr), QStringLiteral("load a group QR code"));
    }
}

CommunityGroupCard::~CommunityGroupCard() { _cancel->cancel(); }

QWidget* CommunityGroupCard::numberRow() {
    const CommunitySheetStyle& st = vlStyle<CommunitySheetStyle>();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new VlTextLabel(QStringLiteral("群号 "), st.numberLabel, st.muted);
    label->setObjectName(QStringLiteral("community-qq-label"));
    // Both texts at their own height, centred on the row, so that they share one baseline.
    layout->addWidget(label, 0, Qt::AlignVCenter);
    auto* number = new VlSelectableText(*_group.group, st.number, st.text);
    number->setObjectName(QStringLiteral("community-qq-number"));
    number->setWordWrap(false);
    number->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(number, 1, Qt::AlignVCenter);
    auto* copy = new VlIconButton(QStringLiteral("content_copy"), st.copyIcon, QStringLiteral("复制群号"));
    copy->setObjectName(QStringLiteral("community-qq-copy"));
    connect(copy, &QAbstractButton::clicked, this, [this] {
        vlCopyText(this, *_group.group, [this] {
            VlSnackbarHost* host = VlSnackbarHost::of(this);
            host->hideCurrent();
            VlSnackBar bar;
            bar.message = QStringLiteral("群号已复制");
            host->show(bar);
        });
    });
    layout->addWidget(copy);
    return row;
}

// The image comes over http(s) only, capped in size, on the plain fetcher: no token, no guest id.
QCoro::Task<void> CommunityGroupCard::loadQr(QString url) {
    const QPointer<CommunityGroupCard> self(this);
    std::shared_ptr<PlainFetcher> fetcher = appContainer().read(plainFetcherProvider);
    FetchOptions options;
    options.maxBytes = vlStyle<CommunitySheetStyle>().maxQrBytes;
    options.cancel = _cancel;
    QImage image;
    try {
        image = QImage::fromData(co_await fetcher->fetch(QUrl(url), options));
    } catch (...) {
    }
    if (!self) co_return;
    clearLayoutOf(_qrLayout);
    if (image.isNull()) {
        showFallback();
        co_return;
    }
    const int side = vlStyle<CommunitySheetStyle>().qrSide;
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("community-qr-image-") + _name);
    picture->setPixmap(QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    _qrLayout->addWidget(picture, 0, Qt::AlignCenter);
}

void CommunityGroupCard::showFallback() {
    auto* button = new SiteFallback(_site);
    button->setObjectName(QStringLiteral("community-fallback-") + _name);
    // The square keeps its 200 px but not its white: white is the ground a QR code needs, and in
    // the dark theme a white square holding two lines of text reads as a picture that failed to
    // draw. On the card's own ground the theme's text colours read as a message and a way on.
    _qrBox->setAutoFillBackground(false);
    // Centred by stretches: an aligned layout would size the box by its one-line hint.
    _qrLayout->setAlignment(Qt::Alignment());
    _qrLayout->addStretch(1);
    _qrLayout->addWidget(button, 0, Qt::AlignHCenter);
    _qrLayout->addStretch(1);
}

void CommunityGroupCard::paintEvent(QPaintEvent*) {
    const VlCardStyle& st = vlStyle<VlCardStyle>();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = vlBorderPath(QRectF(rect()), VlTheme::of(this).brSm(), st.borderWidth);
    painter.fillPath(path, st.bg);
    painter.setPen(QPen(st.border, st.borderWidth));
    painter.drawPath(path);
}

CommunityGroups::CommunityGroups(const AppCommunity& community, QWidget* parent) : QWidget(parent), _community(community) {
    // Takes the width it is given, so that a narrow sheet stacks the cards instead of overflowing.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(vlStyle<CommunitySheetStyle>().cardGap);
    arrange(false);
}

void CommunityGroups::arrange(bool stacked) {
    _stacked = stacked;
    _arranged = true;
    clearLayoutOf(_layout);
    _layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _layout->addWidget(new CommunityGroupCard(_community.wechat, _community.site, stacked));
    _layout->addWidget(new CommunityGroupCard(_community.qq, _community.site, stacked));
    // Side by side the cards keep to the left; a stretch after them would take its own gap and
    // squeeze the one between them.
    _layout->setAlignment(stacked ? Qt::Alignment() : Qt::AlignLeft);
}

void CommunityGroups::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool stacked = width() < vlStyle<CommunitySheetStyle>().stackBelow;
    if (stacked != _stacked) arrange(stacked);
}

CommunityBody::CommunityBody(QWidget* parent) : QWidget(parent) {
    const CommunitySheetStyle& st = vlStyle<CommunitySheetStyle>();
    setObjectName(QStringLiteral("community-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VlTextLabel(QStringLiteral("练习中遇到的问题、想要的品类与形态、数据口径上的疑问，都可以在群里直接说。"),
                                      st.intro, st.faint));
    column->addSpacing(st.bodyGap);
    _view = new VlAsyncView;
    _view->setLabel(QStringLiteral("群二维码"));
    _view->setOnRetry([] { appContainer().invalidate(communityProvider); });
    column->addWidget(_view);
    _community = appContainer().listen(
        communityProvider,
        [this](const AsyncValue<AppCommunity>& value) {
            vlShowAsync<AppCommunity>(_view, value, [](const AppCommunity& community, QWidget*) {
                return new CommunityGroups(community);
            });
        },
        true);
}

// As wide as the cards side by side from the first frame: a dialog fitted to the loading state
// would stack the cards once they come, and stay stacked behind its scroll bar.
QSize CommunityBody::sizeHint() const {
    const CommunitySheetStyle& st = vlStyle<CommunitySheetStyle>();
    const QSize own = QWidget::sizeHint();
    return QSize(qMax(own.width(), 2 * st.cardWidth + st.cardGap), own.height());
}

QCoro::Task<void> showCommunitySheet(QWidget* context) {
    if (!context) co_return;
    const CommunitySheetStyle& st = vlStyle<CommunitySheetStyle>();
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    const std::function<QWidget*(VlSheetRoute*)> builder = [&st](VlSheetRoute* route) -> QWidget* {
        auto* close = new VlButton(VlButtonVariant::tertiary, QStringLiteral("知道了"));
        close->setObjectName(QStringLiteral("community-close"));
        QObject::connect(close, &QPushButton::clicked, route, [route] { route->close(true); });
        auto* footer = new QWidget;
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(close);
        auto* sheet = new VlSheet(new CommunityBody, footer, st.heightFactor, st.maxWidth, st.padding);
        // The title stands in the sheet's title place, above the scrolling body rather than at the top
        // of it, as every sheet's does: at the same spot, and still in sight while the groups scroll.
        sheet->setTitle(new VlTextLabel(QStringLiteral("交流群"), st.title, st.text), st.introGap);
        // A dialog as wide as its two cards; a bottom sheet keeps the window's width.
        sheet->setFitsContentWidth(route->kind() == VlSheetRoute::Kind::dialog);
        return sheet;
    };
    auto sheet = showVlSheet<bool>(VlSheetId::community, context, builder);
    co_await std::move(sheet);
}

}  // namespace vl
