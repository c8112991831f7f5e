// Actions from the resource tables, the update cycle of menus and toolbars,
// dynamic menu items, text at the widget edge and the display-list painter.
#include "gui/framework/CommandActions.h"
#include "gui/framework/DisplayListPainter.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace
{
// A window, a router and one target whose rules read the flags below, so a test changes a flag and
// then checks when the actions follow. The handlers capture this, so a fixture must not be copied
// or moved.
struct Fixture
{
    Fixture() : actions(router, &window)
    {
        router.SetChainProvider([this]() { return std::vector<ICommandTarget*>{&target}; });
        target.AddCommand(
            ID_RUN_START, [this](UINT) { ++runs; }, [this](CCmdUI& ui) { ui.Enable(enabled); });
        target.AddCommand(
            ID_RUN_RECURSION_AUTOMATIC, [](UINT) {},
            [this](CCmdUI& ui)
            {
                ui.Enable(TRUE);
                ui.SetCheck(checked ? 1 : 0);
            });
        // One handler serves the whole id range and records which id arrived.
        target.AddCommandRange(
            ID_USER_TOOL_FIRST, ID_USER_TOOL_LAST, [this](UINT id) { tools.push_back(id); },
            [](CCmdUI& ui) { ui.Enable(TRUE); });
    }
    // Declaration order matters: actions is built from router and window, so it comes after them
    // and is destroyed before them.
    QMainWindow window;
    CCommandRouter router;
    CCommandTarget target;
    CCommandActions actions;
    bool enabled = false;
    bool checked = true;
    int runs = 0;
    std::vector<UINT> tools;
};
// The list painted on a white image of its size.
QImage Painted(const CDisplayList& list)
{
    // A new QImage has undefined pixels, hence the fill. The format has no transparency, so pixels
    // can be compared with plain colours.
    QImage canvas(list.Width(), list.Height(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is returned.
        QPainter painter(&canvas);
        PaintDisplayList(painter, list);
    }
    return canvas;
}
} // namespace

TEST(CommandActions, ActionsComeFromTheTablesAndFollowTheirRules)
{
    Fixture f;
    QAction* start = f.actions.Action(ID_RUN_START);
    EXPECT_EQ(start->objectName(), QStringLiteral("cmd3"));
    EXPECT_EQ(start->shortcut(), QKeySequence(QStringLiteral("F5")));
    EXPECT_EQ(start->toolTip(), QStringLiteral("Start Execution"));
    EXPECT_FALSE(start->icon().isNull());
    EXPECT_EQ(f.actions.Action(ID_EDIT_COPY)->shortcuts().size(), 2); // Ctrl+C and Ctrl+Insert

    // Toolbars follow the rules on a single-shot timer after a command.
    QToolBar* bar = f.window.addToolBar(QStringLiteral("t"));
    f.actions.BuildToolBar(bar, {ID_RUN_START, 0, ID_RUN_RECURSION_AUTOMATIC});
    // The wait runs the event loop so the single-shot timer can fire. Building the toolbar is
    // enough to schedule this first update, which greys Start because enabled is still false.
    QTest::qWait(5);
    EXPECT_FALSE(start->isEnabled());
    f.enabled = true;
    EXPECT_FALSE(start->isEnabled()); // nothing polls
    f.actions.ScheduleToolbarUpdate();
    QTest::qWait(5);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(f.actions.FindAction(ID_RUN_RECURSION_AUTOMATIC)->isChecked());

    // During a run they also follow every 250 ms.
    f.actions.SetRunActive(true);
    // Changed without a command or a call to ScheduleToolbarUpdate(), so only the repeating timer
    // can bring it to the action.
    f.checked = false;
    // Long enough for one 250 ms tick with 150 ms to spare.
    QTest::qWait(400);
    EXPECT_FALSE(f.actions.FindAction(ID_RUN_RECURSION_AUTOMATIC)->isChecked());
    f.actions.SetRunActive(false);

    start->trigger();
    EXPECT_EQ(f.runs, 1);
    // No event loop runs from here to the trigger, so the action keeps its old enabled state. That
    // matters because QAction::trigger() does nothing on a disabled action: here the trigger does
    // go through, and the rule, asked again at that moment, keeps runs at 1.
    f.enabled = false;
    start->trigger(); // the action is still enabled, the rule is not: nothing runs
    EXPECT_EQ(f.runs, 1);
}

TEST(CommandActions, DynamicItemsAreMadeWhenTheMenuOpens)
{
    Fixture f;
    std::vector<std::pair<UINT, CString>> entries;
    // The callback reads entries by reference each time it is called, so the test changes the menu
    // by changing the vector and opening the menu again.
    f.actions.SetDynamicList(ID_USER_TOOL_FIRST, [&]() { return entries; });
    // Each item is an id and its text, with a bar for a separator. Item 33446 is the placeholder
    // at which the dynamic list goes in.
    MenuResource menu =
        ParseMenuResource(1, R"("&Tools": 32771 "Edit User &Tools Menu..." | 33446 "User Tools" | 6 "Explore")");
    QMenuBar* bar = f.window.menuBar();
    f.actions.BuildMenuBar(bar, menu);
    QMenu* tools = bar->actions()[0]->menu();
    // Leaves out separators but would list hidden actions, so the comparisons below require old
    // items to leave the menu, not just be hidden.
    auto visibleTexts = [&]()
    {
        QStringList texts;
        for (QAction* a : tools->actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    };
    // Emitting the signal by hand runs the fill code without putting a menu on the screen.
    Q_EMIT tools->aboutToShow();
    // With an empty list the placeholder keeps its place and its text.
    EXPECT_EQ(visibleTexts(), (QStringList{"Edit User &Tools Menu...", "User Tools", "Explore"}));
    entries = {{33446, "Editor"}, {33447, "Calculator"}};
    Q_EMIT tools->aboutToShow();
    // The entries take the placeholder's position, so Explore stays last.
    EXPECT_EQ(visibleTexts(), (QStringList{"Edit User &Tools Menu...", "Editor", "Calculator", "Explore"}));
    entries = {{33446, "Editor"}};
    Q_EMIT tools->aboutToShow();
    // A shorter list must also drop the item made for 33447 at the last opening.
    EXPECT_EQ(visibleTexts(), (QStringList{"Edit User &Tools Menu...", "Editor", "Explore"}));
    f.actions.FindAction(33446)->trigger();
    // The dynamic item reaches the range handler with its own id.
    EXPECT_EQ(f.tools, std::vector<UINT>{33446});
}

// A submenu whose items are all greyed for one reason says it as its first,
// greyed entry, above nested submenus too; once an item can run, or the
// reasons differ, the entry goes.
TEST(CommandActions, GreyedSubmenuSaysWhatItNeeds)
{
    Fixture f;
    // The reason each command is greyed, in the order of ids; null means it can run. The rules
    // read the array anew on every update, so the test changes an element between openings.
    const char* needs[] = {"a nonlinear model", "a nonlinear model", "a nonlinear model"};
    const UINT ids[] = {ID_PARAMETRIC_PERFORM, ID_PARAMETRIC_VIEW, ID_RANGING_PERFORM};
    for (int i = 0; i < 3; ++i)
        f.target.AddCommand(
            ids[i], [](UINT) {},
            [&needs, i](CCmdUI& ui)
            {
                ui.Enable(needs[i] == nullptr);
                if (needs[i])
                    ui.SetNeeds(needs[i]);
            });
    QMenuBar* bar = f.window.menuBar();
    f.actions.BuildMenuBar(bar,
                           ParseMenuResource(1, R"("&Run": 3 "&Start" | submenu "&Advanced Optimization" )"
                                                R"((submenu "Parametric Analysis" (33230 "Perform"; 33231 "View"); )"
                                                R"(submenu "Ranging Analysis" (33236 "Perform")))"));
    QMenu* run = bar->actions()[0]->menu();
    // Advanced Optimization is the last item of Run, so back() finds it.
    QMenu* advanced = run->actions().back()->menu();
    ASSERT_NE(advanced, nullptr);
    // Fetched before any menu is opened: once the "Needs" entry stands in front, index 0 would no
    // longer be Parametric Analysis.
    QMenu* parametric = advanced->actions()[0]->menu();
    const auto first = [](QMenu* menu) { return menu->actions().front(); };
    Q_EMIT run->aboutToShow();
    EXPECT_EQ(first(run)->text(), QStringLiteral("&Start")) << "a top-level menu gets no entry";
    // Each menu works out its entry when it is itself about to show, so both signals are needed.
    Q_EMIT advanced->aboutToShow();
    Q_EMIT parametric->aboutToShow();
    for (QMenu* menu : {advanced, parametric})
    {
        EXPECT_EQ(first(menu)->text(), QStringLiteral("Needs a nonlinear model"));
        EXPECT_FALSE(first(menu)->isEnabled());
    }
    // The entry and the two submenus.
    EXPECT_EQ(advanced->actions().size(), 3);

    // Parametric Analysis > View can run: the submenu above has mixed items.
    needs[1] = nullptr;
    Q_EMIT advanced->aboutToShow();
    Q_EMIT parametric->aboutToShow();
    // Of the three commands below this menu one can now run, so its entry goes and the two
    // submenus remain.
    EXPECT_EQ(advanced->actions().size(), 2);
    EXPECT_EQ(first(parametric)->text(), QStringLiteral("Perform"));
    // Two reasons: neither is the menu's.
    needs[1] = "an open model";
    Q_EMIT advanced->aboutToShow();
    // View now needs an open model while the other two need a nonlinear one. All are greyed again,
    // but with no common reason there is no entry.
    EXPECT_EQ(first(advanced)->text(), QStringLiteral("Parametric Analysis"));
    needs[1] = needs[0];
    Q_EMIT advanced->aboutToShow();
    EXPECT_EQ(first(advanced)->text(), QStringLiteral("Needs a nonlinear model"));
    EXPECT_EQ(advanced->actions().size(), 3) << "one entry, not one per opening";
}

TEST(QtText, SingleByteTextAtTheWidgetEdge)
{
    // Byte 0x80 is the euro sign in Windows code page 1252 but a control character in Latin-1, so
    // this text tells the two conversions apart.
    EXPECT_EQ(ToQString(CString("caf\xe9 \x80")), QString::fromUtf8("café €"));
    bool ok = false;
    EXPECT_EQ(FromQString(QString::fromUtf8("café €"), &ok), CString("caf\xe9 \x80"));
    EXPECT_TRUE(ok);
    // These characters have no place in the single-byte code page. The flag reports the loss; the
    // converted text is not looked at.
    FromQString(QString::fromUtf8("日本"), &ok);
    EXPECT_FALSE(ok);
}

TEST(DisplayListPainter, WritesPdfAndSvgThatTheirToolsAccept)
{
    // Uses several kinds of drawing item, so that both writers have to handle each of them.
    CDisplayList list(300, 200);
    list.Gradient({0, 0, 300, 200}, {255, 255, 255}, {200, 200, 255}, true);
    list.Rectangle({20, 20, 120, 180}, {0, 0, 0}, {40, 120, 40});
    list.Polygon({{150, 180}, {200, 40}, {250, 180}}, {0, 0, 0}, {200, 60, 60});
    list.Line({10, 190}, {290, 190}, {0, 0, 0}, 2);
    list.Text({20, 0, 280, 18}, "Case 1  123.45", FontSpec{}, {0, 0, 0}, DL_HCENTER | DL_VCENTER);
    list.Image({270, 4, 286, 20}, "cmd3");
    testsupport::TempFolder folder("display-list");
    const QString pdf = QString::fromStdString(folder.File("chart.pdf"));
    const QString svg = QString::fromStdString(folder.File("chart.svg"));
    ASSERT_TRUE(WriteDisplayListPdf(list, pdf));
    ASSERT_TRUE(WriteDisplayListSvg(list, svg));

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // A missing tool fails the test instead of skipping it, so pdfinfo and xmllint must be
    // installed where the tests run.
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is missing (package poppler-utils)";
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_EQ(info.exitCode(), 0);
    // The whole drawing must fit on a single page.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1")))) << out.toStdString();

    QProcess lint;
    // With --noout xmllint parses the file and prints only errors, so exit code 0 means
    // well-formed XML.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The caption must stay searchable text in the SVG and not be turned into outlines.
    EXPECT_TRUE(text.contains("Case 1"));
    // Either element is accepted, as a polygon may also be written as a path.
    EXPECT_TRUE(text.contains("<polygon") || text.contains("<path"));
}

TEST(DisplayListPainter, DrawsPenStylesHatchingAndBitmaps)
{
    // 2 x 1 pixels, 24 bits: blue then red.
    auto dib = std::make_shared<DibBlock>(48, 0);
    (*dib)[0] = 40;
    (*dib)[4] = 2;
    (*dib)[8] = 1;
    (*dib)[12] = 1;
    (*dib)[14] = 24;
    (*dib)[40] = 255;
    (*dib)[45] = 255;

    CDisplayList list(64, 64);
    list.Line({0, 2}, {63, 2}, {0, 0, 0}, 1, DlPenStyle::Dash);
    // The same line with the default pen, as a control: gaps found only in the other one come from
    // its pen style.
    list.Line({0, 6}, {63, 6}, {0, 0, 0}, 1);
    DlRectangle hatched{{0, 16, 64, 48}, {0, 0, 0}, {0, 128, 0}};
    hatched.hatch = DlHatch::Cross;
    // Without an outline only hatch lines colour the area.
    hatched.outlined = false;
    list.Add(hatched);
    // Two pixels are stretched over 4 x 2, so columns 0 and 1 should be blue, 2 and 3 red. The
    // checks below take two opposite corners.
    list.Bitmap({0, 56, 4, 58}, dib);

    const QImage canvas = Painted(list);
    // Counts exact matches of a colour over the full width, in rows y0 up to but not including y1.
    auto count = [&](int y0, int y1, QColor colour)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 64; ++x)
                n += canvas.pixelColor(x, y) == colour;
        return n;
    };
    // From x = 0 to x = 63 with both ends drawn gives 64 pixels.
    EXPECT_EQ(count(6, 7, Qt::black), 64) << "the solid line is unbroken";
    EXPECT_GT(count(2, 3, Qt::white), 8) << "the dashed line has gaps";
    EXPECT_GT(count(2, 3, Qt::black), 8);
    // Rows 17 to 46 lie inside the rectangle, clear of its edges. They hold 30 x 64 = 1920 pixels,
    // so more than 1000 white ones means over half the ground shows through.
    const int green = count(17, 47, QColor(0, 128, 0)), white = count(17, 47, Qt::white);
    EXPECT_GT(green, 200) << "cross hatch lines";
    EXPECT_GT(white, 1000) << "the ground between them stays";
    EXPECT_EQ(canvas.pixelColor(0, 56), QColor(Qt::blue)) << "bitmap stretched into its rectangle";
    EXPECT_EQ(canvas.pixelColor(3, 57), QColor(Qt::red));

    testsupport::TempFolder folder("display-list-styles");
    const QString svg = QString::fromStdString(folder.File("styles.svg"));
    ASSERT_TRUE(WriteDisplayListSvg(list, svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("stroke-dasharray"));
}

TEST(DisplayListPainter, TurnedTextReadsUpwardsInsideItsArea)
{
    CDisplayList list(80, 240);
    FontSpec font;
    font.pointSize = 12;
    list.Text({20, 20, 44, 220}, "UPWARD UNIT NAME", font, {0, 0, 0}, DL_HCENTER | DL_BOTTOM, false, 900);
    const QImage canvas = Painted(list);
    // An empty box turned inside out: the first dark pixel sets all four sides, and right stays -1
    // if nothing was drawn.
    int left = 80, right = -1, top = 240, bottom = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 80; ++x)
            if (qGray(canvas.pixel(x, y)) < 128)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "nothing drawn";
    // Level text would be wider than it is high and fail this.
    EXPECT_GT(bottom - top, 3 * (right - left)) << "the text runs up the page";
    EXPECT_GE(left, 20);
    // The right and bottom edges of the area are exclusive, the left and top ones inclusive.
    EXPECT_LT(right, 44);
    EXPECT_GE(top, 20);
    EXPECT_LT(bottom, 220);

    testsupport::TempFolder folder("display-list-turned");
    const QString svg = QString::fromStdString(folder.File("turned.svg"));
    ASSERT_TRUE(WriteDisplayListSvg(list, svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("UPWARD UNIT NAME"));
}
