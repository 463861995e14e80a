// A row of the download page's "其它端" card, laid out wide: the platform's name, its notes and its
// button stand centred on one line, whichever of them is the tallest.

#include "design/controls/vl_text_label.h"
#include "core/json/json_reader.h"
#include "design/theme/vl_icons.h"
#include "features/download/ui/download_page.h"
#include "features/download/ui/download_rows.h"

#include <QPushButton>
#include <QtTest>

using namespace vl;

namespace {

// The widget's vertical middle in the row's coordinates; `widget` must be a descendant of `row`
// for mapTo to work. Dividing by 2.0 keeps half pixels: a part at y 10 that is 25 high has its
// middle at 22.5.
qreal middleIn(const QWidget* widget, const QWidget* row) { return widget->mapTo(row, QPoint(0, 0)).y() + widget->height() / 2.0; }

}  // namespace

class DownloadRowsTest : public QObject {
    Q_OBJECT

private slots:
    void wideRowCentresItsParts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("note");
        QTest::newRow("two lines of notes") << "web" << "0.3.24" << "浏览器里直接练";
        QTest::newRow("one line beside a button") << "download" << "" << "64 位";
    }
    void wideRowCentresItsParts() {
        QFETCH(QString, kind);
        QFETCH(QString, version);
        QFETCH(QString, note);
        Json release{{"kind", kind.toStdString()}, {"url", "https://dl.test/app"}, {"note", note.toStdString()}};
        // An empty version leaves the key out altogether, so the second case reads a release
        // without a version instead of one with an empty text.
        if (!version.isEmpty()) release["version"] = version.toStdString();
        const DownloadEntry entry{{QStringLiteral("web"), QStringLiteral("网页版"), QStringLiteral("public")}, PlatformRelease::fromJson(release)};
        DownloadRow row(entry, QStringLiteral("0.3.25"));
        // QWidget::heightForWidth gives -1 when the layout's height does not depend on its width,
        // and then the size hint supplies the height.
        row.resize(900, row.heightForWidth(900) > 0 ? row.heightForWidth(900) : row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Layout requests are posted events and handling one can post another, so a few rounds run
        // before any geometry is measured.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QVERIFY(row.isWide());
        auto* button = row.findChild<QPushButton*>();
        auto* icon = row.findChild<VlIconView*>();
        QVERIFY(button && icon);
        const qreal line = middleIn(button, &row);
        QVERIFY2(qAbs(middleIn(icon, &row) - line) <= 1, "the icon");
        // Each text block (the name, the notes) as tall as its lines, centred on the button's line.
        QList<const QWidget*> blocks;
        // Labels are grouped by their parent widget: two filled labels under one parent make a
        // single block, and empty labels make none.
        for (const VlTextLabel* label : row.findChildren<VlTextLabel*>())
            if (!label->text().isEmpty() && !blocks.contains(label->parentWidget())) blocks << label->parentWidget();
        QCOMPARE(blocks.size(), 2);
        for (const QWidget* block : blocks) {
            // The extremes are replaced by the first filled label. Each block was collected
            // because it has such a label as a direct child, so both are set by the time the
            // middle is worked out.
            int top = INT_MAX, bottom = INT_MIN;
            for (const VlTextLabel* label : block->findChildren<VlTextLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->text().isEmpty()) continue;
                // The height is what the text needs at this width, not the label's own, which a
                // layout may have stretched. QRect::bottom() is the last row inside, hence the + 1
                // below: labels covering 10 to 26 and 26 to 42 give a middle of 26.
                const QRect box(label->mapTo(&row, QPoint(0, 0)), QSize(label->width(), label->heightForWidth(label->width())));
                top = std::min(top, box.top());
                bottom = std::max(bottom, box.bottom() + 1);
            }
            const qreal middle = (top + bottom) / 2.0;
            QVERIFY2(qAbs(middle - line) <= 1, qPrintable(QStringLiteral("text from %1 to %2, button's middle %3").arg(top).arg(bottom).arg(line)));
        }
    }

    // The device card's head: "这台设备" and the platform go on to a new line when the card is
    // narrow, instead of being squeezed on one line; the badge "已识别" stands at the row's end.
    void deviceHeadWraps_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("wide") << 900 << true;
        QTest::newRow("narrow") << 200 << false;
    }
    void deviceHeadWraps() {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        const Json release{{"kind", "download"}, {"url", "https://dl.test/app"}, {"note", "64 位"}};
        const DownloadEntry entry{{QStringLiteral("linux"), QStringLiteral("Linux 桌面版（x86_64 架构）"), QStringLiteral("public")},
                                  PlatformRelease::fromJson(release)};
        DeviceCard card(entry);
        card.resize(width, card.heightForWidth(width) > 0 ? card.heightForWidth(width) : card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QWidget* head = card.findChild<QWidget*>(QStringLiteral("download-device-head"));
        QVERIFY(head);
        // Parts share a line when the lowest top lies above the highest bottom. Parts spanning 0
        // to 19 and 4 to 15 give 4 < 15, one line; if the second moves down to start at 24, 24 <
        // 19 fails and the head counts as wrapped.
        int lowestTop = INT_MIN, highestBottom = INT_MAX;
        for (QWidget* part : head->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(part->geometry().right() < head->width() + 1, "every part inside the head");
            lowestTop = std::max(lowestTop, part->y());
            highestBottom = std::min(highestBottom, part->geometry().bottom());
        }
        QCOMPARE(lowestTop < highestBottom, oneLine);  // all on one line: their heights overlap
        QWidget* badge = card.findChild<QWidget*>(QStringLiteral("download-badge"));
        QVERIFY(badge && badge->isVisible());
        const QWidget* row = head->parentWidget();
        // Gives the x just past the widget's last pixel, in card coordinates, so widgets with
        // different parents compare directly and a neighbour that starts exactly there does not
        // overlap.
        const auto rightEnd = [&card](const QWidget* w) { return w->mapTo(&card, QPoint(w->width(), 0)).x(); };
        // The head's parent is the row that also has to hold the badge: the badge ends flush with
        // that row and starts no earlier than the head ends, in the wrapped case too.
        QCOMPARE(rightEnd(badge), rightEnd(row));
        QVERIFY(badge->mapTo(&card, QPoint()).x() >= rightEnd(head));
    }
};

QTEST_MAIN(DownloadRowsTest)
#include "test_download_rows.moc"
