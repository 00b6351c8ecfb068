/*
 * Works out window positions as plain rectangle arithmetic, with no window opened: a main window
 * of fixed size and a 430 by 300 preview are put into various screen areas. Qt Test fills a test's
 * table from the slot of the same name ending in `_data`, then runs the test once per row, and
 * QFETCH reads the cells by column name. The first two tests compare the returned point and then
 * check the geometry itself. The last one passes a stack of windows and asks whether window 7 is
 * covered.
 */
#include "placement/placement.h"

#include <QTest>

namespace {

// Covers x 192 to 887 and y 107 to 586. The expected points below are worked out from these
// numbers, so changing them means working out the rows again.
const QRect kMainAtStart(192, 107, 696, 480);
const QSize kPreview(430, 300);

} // namespace

// Lets a whole stack travel through QVariant as one table cell. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<placement::StackedWindow>)

class TestPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainWindowKeepsItsPlaceWhereItFits_data();
    void mainWindowKeepsItsPlaceWhereItFits();
    void previewGoesBesideTheMainWindowOrOverIt_data();
    void previewGoesBesideTheMainWindowOrOverIt();
    void previewOpensWhereTheUserMovedItOnlyWhileThatPlaceIsClear_data();
    void previewOpensWhereTheUserMovedItOnlyWhileThatPlaceIsClear();
    void coveredByAShownWindowAboveThatOverlaps_data();
    void coveredByAShownWindowAboveThatOverlaps();
};

void TestPlacement::mainWindowKeepsItsPlaceWhereItFits_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << QPoint(192, 107);
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QPoint(192, 107);
    QTest::newRow("1024x768 less a panel of 40 at the bottom") << QRect(0, 0, 1024, 728) << QPoint(192, 107);
    // The right edge would be at 192 + 696 = 888, so x drops to 800 - 696 = 104; y fits and stays.
    QTest::newRow("800x600: moved left just enough") << QRect(0, 0, 800, 600) << QPoint(104, 107);
    QTest::newRow("800x600 less a panel of 60 at the bottom: up too") << QRect(0, 0, 800, 540) << QPoint(104, 60);
    QTest::newRow("640x480: narrower, as high: top-left corner") << QRect(0, 0, 640, 480) << QPoint(0, 0);
    QTest::newRow("600x400: smaller both ways") << QRect(0, 0, 600, 400) << QPoint(0, 0);
    QTest::newRow("a second screen to the right, panel at its top") << QRect(1280, 24, 1024, 744) << QPoint(1280, 107);
    // Positions count in desktop coordinates, not from the area's corner: this area ends at x = 0,
    // so x becomes 0 - 696 = -696, not -1024 + 192 = -832.
    QTest::newRow("a second screen to the left") << QRect(-1024, 0, 1024, 768) << QPoint(-696, 107);
}

void TestPlacement::mainWindowKeepsItsPlaceWhereItFits()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    const QPoint at = placement::mainWindowPosition(area, kMainAtStart);
    QCOMPARE(at, expected);
    // A window larger than the area cannot be contained in it, so the 640x480 and 600x400 rows
    // skip this check.
    if (area.width() >= kMainAtStart.width() && area.height() >= kMainAtStart.height())
        QVERIFY(area.contains(QRect(at, kMainAtStart.size())));
}

void TestPlacement::previewGoesBesideTheMainWindowOrOverIt_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("beside");
    // The gap is 8. The right side would end at 896 + 430 = 1326 and the left would start at 192 -
    // 438 = -246, so below is taken: y = 587 + 8 = 595.
    QTest::newRow("1280x1024: below, as it always was")
        << QRect(0, 0, 1280, 1024) << kMainAtStart << QPoint(192, 595) << true;
    QTest::newRow("1920x1080: right, aligned with the top")
        << QRect(0, 0, 1920, 1080) << kMainAtStart << QPoint(896, 107) << true;
    QTest::newRow("right before left") << QRect(0, 0, 1920, 1080) << QRect(700, 107, 696, 480) << QPoint(1404, 107)
                                       << true;
    // Below has room too (680 + 8 + 300 = 988), so this row fixes that left comes before below: x
    // = 1100 - 8 - 430 = 662.
    QTest::newRow("left where the right has no room")
        << QRect(0, 0, 1920, 1080) << QRect(1100, 200, 696, 480) << QPoint(662, 200) << true;
    QTest::newRow("above where nothing else has room")
        << QRect(0, 0, 1280, 1080) << QRect(192, 580, 696, 480) << QPoint(192, 272) << true;
    QTest::newRow("beside, kept from running off the top")
        << QRect(0, 0, 1920, 1080) << QRect(192, -50, 696, 480) << QPoint(896, 0) << true;
    // In line with the main window the preview would end at 435 + 430 = 865, so x is pulled back
    // to 860 - 430 = 430.
    QTest::newRow("below, kept from running off the right")
        << QRect(0, 0, 860, 1024) << QRect(435, 107, 420, 480) << QPoint(430, 595) << true;
    // Without room on a side the preview goes to the area's lower right corner: 1024 - 430 = 594
    // and 768 - 300 = 468.
    QTest::newRow("1024x768: no room, over the main window's lower right")
        << QRect(0, 0, 1024, 768) << kMainAtStart << QPoint(594, 468) << false;
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QRect(104, 107, 696, 480) << QPoint(370, 300) << false;
    QTest::newRow("800x600, main window maximised")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QPoint(370, 300) << false;
    QTest::newRow("640x480") << QRect(0, 0, 640, 480) << QRect(0, 0, 696, 480) << QPoint(210, 180) << false;
    QTest::newRow("a second screen to the right, panel at its top")
        << QRect(1280, 24, 1024, 744) << QRect(1410, 131, 696, 480) << QPoint(1874, 468) << false;
    QTest::newRow("a second screen to the right, room on its right")
        << QRect(1280, 0, 1920, 1080) << QRect(1472, 107, 696, 480) << QPoint(2176, 107) << true;
}

void TestPlacement::previewGoesBesideTheMainWindowOrOverIt()
{
    QFETCH(QRect, area);
    QFETCH(QRect, main);
    QFETCH(QPoint, expected);
    QFETCH(bool, beside);
    const QPoint at = placement::previewPosition(area, main, kPreview);
    QCOMPARE(at, expected);
    const QRect preview(at, kPreview);
    QVERIFY(area.contains(preview));
    QCOMPARE(!preview.intersects(main), beside);
}

void TestPlacement::previewOpensWhereTheUserMovedItOnlyWhileThatPlaceIsClear_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("main");
    // A flag beside the point, because QPoint() is (0, 0), itself a possible place, and so cannot
    // mean "not moved".
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("movedTo");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1280, 1024);
    const QRect mainMoved(300, 500, 696, 480);
    // The preview would end at (1270, 920): on the screen and below the main window at its start,
    // but over the one moved to (300, 500).
    const QPoint clearOfMain(840, 620);
    // Placed anew each time, so it follows the main window.
    QTest::newRow("not moved, main window at its start: below it")
        << screen << kMainAtStart << false << QPoint() << QPoint(192, 595);
    QTest::newRow("not moved, main window moved to (300, 500): above it")
        << screen << mainMoved << false << QPoint() << QPoint(300, 192);
    QTest::newRow("not moved, 2560x1024, main window at (900, 20): right of it")
        << QRect(0, 0, 2560, 1024) << QRect(900, 20, 696, 480) << false << QPoint() << QPoint(1604, 20);
    // Where the user put it, while that place is clear.
    QTest::newRow("moved, clear of the main window: kept")
        << screen << kMainAtStart << true << clearOfMain << clearOfMain;
    // The main window's last column is 887, so a preview starting at 888 shares no pixel with it.
    // The gap of 8 is not asked of a place the user chose.
    QTest::newRow("moved to touch the main window's right edge: kept")
        << QRect(0, 0, 1920, 1080) << kMainAtStart << true << QPoint(888, 107) << QPoint(888, 107);
    QTest::newRow("moved, then the main window moved under it: anew")
        << screen << mainMoved << true << clearOfMain << QPoint(300, 192);
    QTest::newRow("moved, one pixel over the main window: anew")
        << QRect(0, 0, 1920, 1080) << kMainAtStart << true << QPoint(887, 107) << QPoint(896, 107);
    // 851 + 430 = 1281, one more than the screen's 1280.
    QTest::newRow("moved, one pixel off the screen: anew")
        << screen << kMainAtStart << true << QPoint(851, 620) << QPoint(192, 595);
    QTest::newRow("moved, on a smaller screen now: anew")
        << QRect(0, 0, 1024, 768) << kMainAtStart << true << clearOfMain << QPoint(594, 468);
}

void TestPlacement::previewOpensWhereTheUserMovedItOnlyWhileThatPlaceIsClear()
{
    QFETCH(QRect, area);
    QFETCH(QRect, main);
    QFETCH(bool, moved);
    QFETCH(QPoint, movedTo);
    QFETCH(QPoint, expected);
    const std::optional<QPoint> place = moved ? std::optional<QPoint>(movedTo) : std::nullopt;
    QCOMPARE(placement::previewOpeningPosition(area, main, kPreview, place), expected);
}

void TestPlacement::coveredByAShownWindowAboveThatOverlaps_data()
{
    using placement::StackedWindow;
    using Stack = std::vector<StackedWindow>;
    QTest::addColumn<Stack>("stack");
    QTest::addColumn<bool>("covered");
    // The fields are the id, the frame and whether the window is shown. Stacks run from bottom to
    // top, so a later entry lies above an earlier one.
    const StackedWindow preview{7, QRect(370, 300, 430, 300), true};
    const StackedWindow main{5, QRect(104, 107, 696, 480), true};
    const StackedWindow minimisedMain{5, main.frame, false};
    const StackedWindow aside{9, QRect(0, 0, 300, 200), true};
    QTest::newRow("on top") << Stack{main, preview} << false;
    QTest::newRow("the main window over it") << Stack{preview, main} << true;
    QTest::newRow("a minimised window over it") << Stack{preview, minimisedMain} << false;
    QTest::newRow("a window above, beside it") << Stack{main, preview, aside} << false;
    // The other frame's last pixel is (369, 299) and the preview's first is (370, 300).
    QTest::newRow("frames that only touch") << Stack{preview, StackedWindow{9, QRect(0, 0, 370, 300), true}} << false;
    QTest::newRow("not in the stack") << Stack{main, aside} << false;
    QTest::newRow("no stack") << Stack{} << false;
}

void TestPlacement::coveredByAShownWindowAboveThatOverlaps()
{
    QFETCH(std::vector<placement::StackedWindow>, stack);
    QFETCH(bool, covered);
    QCOMPARE(placement::coveredInStack(stack, 7), covered);
}

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
