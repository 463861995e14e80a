// A group card of the community sheet as drawn: the fallback that stands in for a QR picture that
// cannot load reads on two whole, centred lines, and the "群号" label stands on the number's
// baseline; the fallback reads in the theme's text colours on the card in either theme; the sheet is
// as wide as its two cards.

#include <QtTest>

#include "core/async/promise.h"
#include "core/state/providers.h"
#include "design/controls/vl_text_label.h"
#include "design/sheets/vl_sheet.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_theme.h"
#include "features/community/state/community_provider.h"
#include "features/community/ui/community_sheet.h"

#include <QImage>

using namespace vl;

namespace {

// The lowest row of `area` in `picture` that holds a pixel far from the card's ground.
int lowestInk(const QImage& picture, const QRect& area, QRgb ground) {
    for (int y = area.bottom(); y >= area.top(); --y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qGray(pixel) - qGray(ground)) > 60) return y;
        }
    return -1;
}

// A QQ group with a number and a WeChat group, neither with a QR address, once `arrival` is fulfilled.
QCoro::Task<AppCommunity> twoGroupsOn(const Promise<>* arrival) {
    co_await arrival->wait();
    co_return AppCommunity::fromJson(Json::parse(R"({"wechat": {"title": "练盘交流群", "note": "扫码加小助手"},
        "qq": {"title": "QQ 群", "group": 736528190, "note": "进群请先看群公告"}, "site": "https://a.test"})"));
}

}  // namespace

class CommunitySheetTest : public QObject {
    Q_OBJECT

private slots:
    void fallbackReadsOnTwoWholeCentredLines_data() {
        QTest::addColumn<QString>("site");
        QTest::newRow("short address") << QStringLiteral("https://a.test");
        QTest::newRow("address a little too long for the padded square") << QStringLiteral("https://vorlane.cn/community");
        QTest::newRow("address far too long") << QStringLiteral("https://community.example-site.test/groups");
    }
    // An empty address never loads: the fallback shows at once. Neither line breaks, the address
    // least of all.
    void fallbackReadsOnTwoWholeCentredLines() {
        QFETCH(QString, site);
        CommunityGroup group;
        group.title = QStringLiteral("练盘交流群");
        CommunityGroupCard card(group, site, false);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QWidget* fallback = card.findChild<QWidget*>(QStringLiteral("community-fallback-wechat"));
        QVERIFY(fallback && fallback->isVisible());
        const QList<VlTextLabel*> lines = fallback->findChildren<VlTextLabel*>();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]->text(), QStringLiteral("二维码暂时打不开"));
        QCOMPARE(lines[1]->text(), QStringLiteral("去 ") + site + QStringLiteral(" 看"));
        for (VlTextLabel* line : lines) {
            QCOMPARE(line->layoutLines(line->width()), QStringList{line->text()});
            QVERIFY2(line->height() >= line->heightForWidth(line->width()),
                     qPrintable(QStringLiteral("%1: %2 px high, needs %3 at %4 px").arg(line->text()).arg(line->height()).arg(line->heightForWidth(line->width())).arg(line->width())));
            const QRect inBox(line->mapTo(fallback, QPoint(0, 0)), line->size());
            QVERIFY(fallback->rect().contains(inBox));
        }
        QVERIFY(lines[0]->geometry().bottom() <= lines[1]->geometry().top());
    }

    void fallbackRefitsWhileShown_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<qreal>("fromScale");
        QTest::addColumn<qreal>("toScale");
        QTest::addColumn<int>("narrowerBy");
        const QString far = QStringLiteral("https://community.example-site.test/groups");
        const QString little = QStringLiteral("https://vorlane.cn/community");
        QTest::newRow("far too long, text made larger") << far << 1.0 << 1.3 << 0;
        QTest::newRow("a little too long, text made larger") << little << 1.0 << 1.3 << 0;
        QTest::newRow("far too long, text made smaller again") << far << 1.3 << 1.0 << 0;
        QTest::newRow("a little too long, box made narrower") << little << 1.0 << 1.0 << 40;
    }
    // The address was fitted once, when the card was built: larger text then broke it onto a
    // second line, and smaller text left it smaller than it needs to be.
    void fallbackRefitsWhileShown() {
        QFETCH(QString, site);
        QFETCH(qreal, fromScale);
        QFETCH(qreal, toScale);
        QFETCH(int, narrowerBy);
        const auto restore = qScopeGuard([] { VlThemeController::instance().setTextScale(1); });
        const auto address = [](CommunityGroupCard& card) {
            QWidget* fallback = card.findChild<QWidget*>(QStringLiteral("community-fallback-wechat"));
            const QList<VlTextLabel*> lines = fallback ? fallback->findChildren<VlTextLabel*>() : QList<VlTextLabel*>{};
            return lines.size() == 2 ? lines[1] : nullptr;
        };
        VlThemeController::instance().setTextScale(fromScale);
        CommunityGroupCard card(CommunityGroup{}, site, false);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        VlThemeController::instance().setTextScale(toScale);
        QWidget* fallback = card.findChild<QWidget*>(QStringLiteral("community-fallback-wechat"));
        QVERIFY(fallback);
        if (narrowerBy) fallback->setFixedWidth(fallback->width() - narrowerBy);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();

        VlTextLabel* line = address(card);
        QVERIFY(line);
        QCOMPARE(line->layoutLines(line->width()), QStringList{line->text()});
        QVERIFY(line->height() >= line->heightForWidth(line->width()));
        QVERIFY(fallback->rect().contains(QRect(line->mapTo(fallback, QPoint(0, 0)), line->size())));
        if (!narrowerBy) {
            CommunityGroupCard fresh(CommunityGroup{}, site, false);
            fresh.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fresh));
            QCOMPARE(line->textFont().pixelSize(), address(fresh)->textFont().pixelSize());
        }
    }

    void sheetIsAsWideAsItsCards_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("dialog: side by side") << 1360 << false;
        QTest::newRow("small dialog: side by side") << 700 << false;
        QTest::newRow("bottom sheet: stacked") << 500 << true;
    }
    // The cards fill the sheet's body: no empty band beside them, nothing outside it.
    void sheetIsAsWideAsItsCards() {
        QFETCH(int, windowWidth);
        QFETCH(bool, stacked);
        ProviderContainer container;
        AppContainerScope scope(container);
        Promise<> arrival;
        container.overrideWithValue(communityFetchProvider, CommunityFetch([&arrival] { return twoGroupsOn(&arrival); }));
        QWidget window;
        window.resize(windowWidth, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoro::Task<void> shown = showCommunitySheet(&window);
        const auto close = qScopeGuard([&] {
            if (auto* route = window.findChild<VlSheetRoute*>()) route->dismiss();
            QCoreApplication::processEvents();
        });
        // The sheet opens while the record is on its way, as it does over the network.
        QVERIFY(QTest::qWaitFor([&] { return window.findChild<VlSheetRoute*>() != nullptr; }));
        QCoreApplication::processEvents();
        arrival.fulfil({});
        // Cards of an earlier arrangement linger, hidden, until the event loop deletes them.
        const auto shownCard = [&window](const QString& key) -> QWidget* {
            for (QWidget* card : window.findChildren<QWidget*>(key))
                if (card->isVisible()) return card;
            return nullptr;
        };
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();  // the dialog placed anew for its content
        QVERIFY(QTest::qWaitFor([&] { return shownCard(QStringLiteral("community-wechat")) && shownCard(QStringLiteral("community-qq")); }));
        QWidget* wechat = shownCard(QStringLiteral("community-wechat"));
        QWidget* qq = shownCard(QStringLiteral("community-qq"));
        QVERIFY(wechat && qq);
        QWidget* body = window.findChild<QWidget*>(QStringLiteral("community-sheet"));
        QVERIFY(body);
        const auto inBody = [body](const QWidget* w) { return QRect(w->mapTo(body, QPoint()), w->size()); };
        const QRect first = inBody(wechat), second = inBody(qq);
        QVERIFY2(body->rect().contains(first.united(second)), qPrintable(QStringLiteral("cards end at %1 in a body %2 wide").arg(second.right()).arg(body->width())));
        QCOMPARE(first.left(), 0);
        QVERIFY2(body->width() - 1 - second.right() <= 1,
                 qPrintable(QStringLiteral("%1 px empty right of the cards").arg(body->width() - 1 - second.right())));
        QCOMPARE(second.top() > first.bottom(), stacked);
    }

    // The fallback stands on the card's own ground, not the QR codes' white, in the theme's text
    // colours, so that it reads in the dark theme as in the light one.
    void fallbackReadsInTheThemesTextColours_data() {
        QTest::addColumn<VlBrightness>("brightness");
        QTest::newRow("light") << VlBrightness::light;
        QTest::newRow("dark") << VlBrightness::dark;
    }
    void fallbackReadsInTheThemesTextColours() {
        QFETCH(VlBrightness, brightness);
        const VlBrightness before = VlThemeController::instance().brightness();
        VlThemeController::instance().setBrightness(brightness);
        const auto restore = qScopeGuard([before] { VlThemeController::instance().setBrightness(before); });
        CommunityGroup group;
        CommunityGroupCard card(group, QStringLiteral("https://community.example-site.test"), false);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QWidget* fallback = card.findChild<QWidget*>(QStringLiteral("community-fallback-wechat"));
        QVERIFY(fallback);
        const VlPalette& palette = VlTheme::of(&card).palette();
        const QList<VlTextLabel*> lines = fallback->findChildren<VlTextLabel*>();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(palette.*lines[0]->colorRole(), palette.muted);
        QCOMPARE(palette.*lines[1]->colorRole(), palette.text);
        const QImage picture = card.grab().toImage();
        const QPoint ground = fallback->mapTo(&card, QPoint(1, 1));
        QCOMPARE(picture.pixelColor(ground).rgb(), palette.surface.rgb());
    }

    // The group number is a figure: 14 px semi-bold in the number face, beside "群号 " in the text face.
    void groupNumberInTheNumberFace() {
        CommunityGroup group;
        group.title = QStringLiteral("QQ 群");
        group.group = QStringLiteral("736528190");
        CommunityGroupCard card(group, QStringLiteral("https://a.test"), false);
        auto* number = card.findChild<QLabel*>(QStringLiteral("community-qq-number"));
        auto* label = card.findChild<VlTextLabel*>(QStringLiteral("community-qq-label"));
        QVERIFY(number && label);
        QCOMPARE(number->font().families().value(0), vlLoadNumberFont());
        QCOMPARE(number->font().pixelSize(), 14);
        QCOMPARE(number->font().weight(), QFont::DemiBold);
        QVERIFY(label->textFont().families().value(0) != vlLoadNumberFont());
    }

    // The number is drawn with the label's own characters, so equal baselines give equal ink.
    void groupLabelOnTheNumbersBaseline() {
        CommunityGroup group;
        group.title = QStringLiteral("QQ 群");
        group.group = QStringLiteral("群号");
        CommunityGroupCard card(group, QStringLiteral("https://community.example-site.test"), false);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QWidget* label = card.findChild<QWidget*>(QStringLiteral("community-qq-label"));
        QWidget* number = card.findChild<QWidget*>(QStringLiteral("community-qq-number"));
        QVERIFY(label && number);
        const QImage picture = card.grab().toImage();
        const QRgb ground = VlTheme::of(&card).palette().surface.rgb();
        const int labelInk = lowestInk(picture, QRect(label->mapTo(&card, QPoint(0, 0)), label->size()), ground);
        const int numberInk = lowestInk(picture, QRect(number->mapTo(&card, QPoint(0, 0)), number->size()), ground);
        QVERIFY(labelInk > 0 && numberInk > 0);
        QVERIFY2(qAbs(labelInk - numberInk) <= 1, qPrintable(QStringLiteral("label ink to y %1, number ink to y %2").arg(labelInk).arg(numberInk)));
    }
};

QTEST_MAIN(CommunitySheetTest)
#include "test_community_sheet.moc"
