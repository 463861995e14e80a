#pragma once
// Every size, font and colour of the learning pages, built once per theme and text scale and
// cached with the design layer's typed styles. Widgets read fields; they hold no literals.

#include "design/theme/vl_paragraph_style.h"
#include "design/theme/vl_style.h"
#include "design/theme/vl_styles.h"

#include <QFont>
#include <QColor>

class QWidget;

namespace vl {

struct LearnChartStyle {
    QColor text, muted, faint, border, grid, surface, up, down, accent, ma5, violet;
    qreal radius = 0;
    qreal zoneAlphaEven = 0, zoneAlphaOdd = 0;  // zone bands, in the text colour
    qreal labelBackgroundAlpha = 0;             // tag and level label fills
    qreal volumeAlpha = 0;
    qreal lineWidth = 0;                        // indicator lines
    qreal dashLength = 0, dashPeriod = 0;       // dashed price and pane levels
    qreal histogramShare = 0;                   // histogram bar width against the candle body
    qreal legendSwatchWidth = 0, legendSwatchHeight = 0;
    int legendGap = 0, legendSwatchGap = 0, legendRowGap = 0, legendBelow = 0;
    QFont legendFont;
    qreal unboundedWidth = 0;  // canvas width when nothing bounds it
};

struct LearnStyle {
    // Colours, by the palette role they show.
    QColor text, muted, faint, border, accent, surface, surface2, bg, focus, ma5, violet;
    qreal radius = 0;    // the small radius
    qreal pillRadius = 0;

    // Type.
    VlParagraphStyle body;  // lesson text, also of the quiz: 14, lines 1.6 apart
    QFont small;         // notes, captions, counts
    VlParagraphStyle rowGist;    // a lesson's gist in a list row: 12, lines 1.45 apart
    VlParagraphStyle smallProse; // a stage's intro: 12, lines 1.5 apart
    VlParagraphStyle cardProse;  // the gist and the all-read text of the course's cards: 14, lines 1.5 apart
    VlParagraphStyle railText;   // a rail row's title, a stage's name in the rail: 12, lines 1.45 apart
    VlParagraphStyle railTextBold;
    VlParagraphStyle lessonHeading;  // a lesson's title over its page: 21, weight 600, lines 1.3 apart
    VlParagraphStyle lessonGist;     // a lesson's gist under its title: 15, lines 1.5 apart
    VlParagraphStyle videoHead;      // a video card's title: 14, weight 600, lines 1.4 apart
    VlParagraphStyle questionText;   // a quiz question, a practice's label: 14, weight 600, lines 1.5 apart
    VlParagraphStyle optionText;     // a quiz option: 14, lines 1.4 apart
    VlParagraphStyle tableCell;      // a table's body cells: 12, lines 1.45 apart
    VlParagraphStyle tableHeadCell;  // its header cells: 12, weight 600, lines 1.45 apart
    QFont smallBold;
    QFont label;         // list titles, options
    QFont labelBold;
    QFont intro;         // the course header line
    QFont gist;          // a lesson's gist under its title
    QFont lessonTitle;
    QFont notFoundTitle;
    QFont heading;       // the medium title of quiz, review and practice
    QFont stageHeading;
    QFont appBarTitle;

    // Spacing steps.
    int s1 = 0, s2 = 0, s4 = 0, s8 = 0, s12 = 0, s16 = 0, s24 = 0, s32 = 0;
    // Icons.
    int iconSmall = 0, iconMedium = 0, iconSearch = 0, iconClear = 0, iconLarge = 0, playIcon = 0;

    // Measures.
    int barHeight = 0;          // progress and reading bars
    int barAnimationMs = 0;
    int tapMinHeight = 0;       // options, links
    int railWidth = 0;          // the stage rail beside a wide lesson
    int proseMaxWidth = 0;      // a lesson column, the review page
    int wideLessonMin = 0;      // window width from which a lesson shows its rail
    int nearEnd = 0;            // a lesson counts as read within this distance of its end
    int twoOptionsMin = 0;      // content width from which options stand two a row
    int dotSize = 0;            // bullet of a points block
    int stripeWidth = 0;        // the coloured edge of a note
    int playSize = 0;           // the round play button of a video
    int refIconColumn = 0, refIconNarrowHeight = 0, refIconWideHeight = 0, refIconBottom = 0;
    qreal searchFocusBorder = 0;
    int tableUnit = 0, tableCellExtra = 0, tableFirstColumnChars = 0, tableColumnChars = 0;
    int tableMinFlex = 0, tableMaxFlex = 0;
    int pillPadX = 0, pillPadY = 0;
    VlButtonLook headingLink;  // school icon 17, text 12
    VlButtonLook lessonLink;   // a link to a lesson: school icon 17
    int sideTagPadX = 0, sideTagPadY = 0;

    LearnChartStyle chart;

    static LearnStyle build(const VlStyleContext& c);
    // The style of the current theme (the widget is not needed: every widget shares one theme).
    static const LearnStyle& of(const QWidget* widget = nullptr);
};

}  // namespace vl
