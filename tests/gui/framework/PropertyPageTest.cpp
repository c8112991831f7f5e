// The generic property page and sheet acting as a user: controls made from a
// field table, enable rules following the user's changes, OK refused on the
// first invalid field, and write-back that keeps untouched values as stored.
#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtFonts.h"
#include "gui/framework/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Sets only the id, the name and the kind. Every other member keeps the default PropertyField
// gives it, so a table adds its limits, captions and rules through fields.back() straight after
// the push_back.
PropertyField Field(UINT id, const char* name, FieldKind kind)
{
    PropertyField f;
    f.controlId = id;
    f.name = name;
    f.kind = kind;
    return f;
}

// Returns a new table by value on each call, so a test can hand the same definition to CopyIn, to
// a page and to two pages of one sheet. The control ids matter beyond the table: the tests find
// the widgets by the object name "id" plus this number, such as "id1003".
FieldTable RunPage()
{
    FieldTable fields;
    fields.push_back(Field(1001, "Restart", FieldKind::Check));
    fields.back().caption = "&Restart between cases";
    fields.push_back(Field(1002, "LeaveOpen", FieldKind::Check));
    // The rule reads control texts by id, where "1" means checked. It uses at(), which throws for
    // an id that is not in the map, so 1001 must be among the page's controls whenever the rule
    // runs.
    fields.back().enabled = [](const ControlValues& c) { return c.at(1001) != "1"; };
    fields.push_back(Field(1003, "Tolerance", FieldKind::Double));
    fields.back().minimum = 0;
    fields.back().maximum = 1;
    // "%g" prints six significant digits. The stored 0.1234567890123 is therefore shown as
    // 0.123457, and the write-back checks below depend on that difference.
    fields.back().format = "%g";
    fields.push_back(Field(1004, "Mode", FieldKind::ListIndex));
    fields.back().listCount = 3;
    // The stored number is the list index plus this offset: stored 2 shows index 1, "Normal", and
    // choosing index 2 stores 3.
    fields.back().listOffset = 1;
    fields.back().choices = {"Fast", "Normal", "Careful"};
    fields.push_back(Field(1005, "Side", FieldKind::Radio));
    fields.back().listCount = 2;
    fields.back().choices = {"Left", "Right"};
    fields.push_back(Field(1006, "Colour", FieldKind::Colour));
    return fields;
}

// Values are keyed by field name, while controls are keyed by id; CopyIn makes the second from the
// first. Tolerance has more digits than its format shows, so writing the shown text back would be
// noticed.
PropertyValues Stored()
{
    return {{"Restart", "0"}, {"LeaveOpen", "1"}, {"Tolerance", "0.1234567890123"},
            {"Mode", "2"},    {"Side", "1"},      {"Colour", "255,128,0"}};
}

// Presses OK in the sheet once it shows, then answers a message box if one comes.
void PressOkLater(CPropertySheet& sheet, QStringList* messages)
{
    // Call this before exec(), which blocks. The zero-time timer waits in the queue until the
    // sheet's own event loop runs, and by then the sheet is showing.
    QTimer::singleShot(0, &sheet,
                       [&sheet, messages]()
                       {
                           // A refused OK opens a message box with a loop of its own inside the
                           // mouse click below, and the click does not return until that box
                           // closes. The repeating timer still fires in that inner loop and can
                           // answer the box. As a child of the sheet it ends with the sheet.
                           QTimer* poll = new QTimer(&sheet);
                           QObject::connect(poll, &QTimer::timeout,
                                            [messages]()
                                            {
                                                // With no box open the active modal widget is the
                                                // sheet itself, the cast gives null and the tick
                                                // does nothing.
                                                if (auto* box =
                                                        qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                                                {
                                                    *messages << box->text();
                                                    box->accept();
                                                }
                                            });
                           poll->start(10);
                           QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
                           // Still visible after the click means that OK was refused, so the sheet
                           // is rejected to let exec() return. An accepted sheet is already hidden
                           // and keeps its Accepted result.
                           if (sheet.isVisible())
                               sheet.reject();
                       });
}
} // namespace

TEST(PropertyPage, ControlsFromTheTableFollowTheEnableRules)
{
    CPropertyPage page(RunPage());
    page.SetControls(CopyIn(RunPage(), Stored()));
    auto* restart = page.findChild<QCheckBox*>(QStringLiteral("id1001"));
    auto* leaveOpen = page.findChild<QCheckBox*>(QStringLiteral("id1002"));
    // Stops the test here if either box is missing, before the pointers are used.
    ASSERT_TRUE(restart && leaveOpen);
    EXPECT_EQ(restart->text(), QStringLiteral("&Restart between cases"));
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("id1003"))->text(), QStringLiteral("0.123457"));
    auto* mode = page.findChild<QComboBox*>(QStringLiteral("id1004"));
    EXPECT_EQ(mode->currentText(), QStringLiteral("Normal")) << "stored 2 with offset 1 is the second choice";
    EXPECT_TRUE(page.findChild<QRadioButton*>(QStringLiteral("id1005_1"))->isChecked());
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("id1006"))->text(), QStringLiteral("255,128,0"));
    EXPECT_TRUE(leaveOpen->isEnabled());

    // click() toggles the box as a user would, from the stored "0" to "1", so the enable rule runs
    // again. The second click shows that the rule works in both directions.
    restart->click();
    EXPECT_FALSE(leaveOpen->isEnabled());
    restart->click();
    EXPECT_TRUE(leaveOpen->isEnabled());
}

TEST(PropertyPage, SheetRefusesAnInvalidFieldAndWritesBackOnlyWhatChanged)
{
    // Both pages use the same table, so their controls share object names. That is why the lookups
    // go through sheet.Page(0) and not through the sheet.
    CPropertySheet sheet(QStringLiteral("Options"), {{"Run", RunPage(), {}, {}}, {"Other", RunPage(), {}, {}}},
                         Stored(), 1);
    EXPECT_EQ(sheet.CurrentPage(), 1) << "starts on the chosen page";

    // An out-of-range tolerance on the first page, typed while it was shown:
    // OK shows it and stays. (Pages never shown are not checked.)
    auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("tabs"));
    // The sheet starts on page 1, so page 0 has to be shown once or OK would not check it. Going
    // back to page 1 after typing makes the later jump to page 0 visible.
    tabs->setCurrentIndex(0);
    auto* tolerance = sheet.Page(0)->findChild<QLineEdit*>(QStringLiteral("id1003"));
    // 7 lies above the field's maximum of 1.
    tolerance->setText(QStringLiteral("7"));
    tabs->setCurrentIndex(1);
    QStringList messages;
    PressOkLater(sheet, &messages);
    EXPECT_EQ(sheet.exec(), QDialog::Rejected);
    // Exactly one message: checking ends at the first invalid field, although the poll timer would
    // have collected more.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(sheet.LastError().controlId, 1003u);
    EXPECT_EQ(sheet.CurrentPage(), 0) << "the page with the error is shown";
    // A refused OK writes nothing back, so the typed 7 has not reached the values.
    EXPECT_EQ(sheet.Values().at("Tolerance").str(), "0.1234567890123");

    // Valid again: the untouched "%g" value keeps its digits; the list writes index + offset.
    CPropertySheet second(QStringLiteral("Options"), {{"Run", RunPage(), {}, {}}}, Stored(), 0);
    second.Page(0)->findChild<QComboBox*>(QStringLiteral("id1004"))->setCurrentIndex(2);
    // Drops the first sheet's message, so that the emptiness check below speaks only for the
    // second sheet.
    messages.clear();
    PressOkLater(second, &messages);
    EXPECT_EQ(second.exec(), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(second.Values().at("Tolerance").str(), "0.1234567890123");
    EXPECT_EQ(second.Values().at("Mode").str(), "3");
    EXPECT_EQ(second.Values().at("Side").str(), "1");
}

TEST(PropertyPage, PageRuleRunsAfterEachChange)
{
    PropertySheetPage definition{"Run", RunPage(), {}, {}};
    // Checking Restart clears Leave Open.
    definition.onChange = [](UINT id, ControlValues& controls)
    {
        // The rule gets the control values by reference, and what it writes goes back to the
        // widgets. The test on id limits it to changes of Restart, so a later click on Leave Open
        // is not undone by it.
        if (id == 1001 && controls[1001] == "1")
            controls[1002] = "0";
    };
    CPropertySheet sheet(QStringLiteral("Options"), {definition}, Stored(), 0);
    auto* leaveOpen = sheet.Page(0)->findChild<QCheckBox*>(QStringLiteral("id1002"));
    EXPECT_TRUE(leaveOpen->isChecked());
    // One click has two effects: the page rule unchecks Leave Open, and the table's enable rule
    // then disables it because 1001 is now "1".
    sheet.Page(0)->findChild<QCheckBox*>(QStringLiteral("id1001"))->click();
    EXPECT_FALSE(leaveOpen->isChecked());
    EXPECT_FALSE(leaveOpen->isEnabled());
}

TEST(PropertyPage, FontButtonKeepsTheTextFormOfTheFontDescription)
{
    PropertyField font = Field(1154, "ReportFont", FieldKind::Font);
    font.dialogTitle = "Report Font";
    CPropertyPage page({font});
    // Thirteen numbers in the order of the LOGFONT members, then the face name, which may hold
    // blanks. Here 400 is the weight, 1 and 2 are the output and clip precision, and 49 is the
    // pitch and family.
    page.SetControls({{1154, "0 0 0 0 400 0 0 0 0 1 2 1 49 DejaVu Sans Mono"}});
    auto* choose = page.findChild<QPushButton*>(QStringLiteral("id1154_choose"));
    ASSERT_NE(choose, nullptr);

    // Cancel leaves the description as it was.
    QTimer::singleShot(0,
                       []()
                       {
                           if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
                               dialog->reject();
                       });
    // The click blocks until the font dialog closes, so the timer that closes it has to be queued
    // first.
    choose->click();
    EXPECT_EQ(page.Controls().at(1154).str(), "0 0 0 0 400 0 0 0 0 1 2 1 49 DejaVu Sans Mono");

    // A bold font chosen: the description keeps the fields Qt has no word for.
    QString title;
    QTimer::singleShot(0,
                       [&title]()
                       {
                           auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
                           // ASSERT_NE in a lambda returns from the lambda only; the test itself
                           // goes on after the click.
                           ASSERT_NE(dialog, nullptr);
                           title = dialog->windowTitle();
                           QFont chosen(QStringLiteral("DejaVu Sans Mono"));
                           chosen.setPixelSize(16);
                           chosen.setBold(true);
                           dialog->setCurrentFont(chosen);
                           dialog->accept();
                       });
    choose->click();
    EXPECT_EQ(title, QStringLiteral("Report Font"));
    LOGFONT lf{};
    ASSERT_TRUE(ParseLogFont(lf, page.Controls().at(1154)));
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans Mono");
    // 700 is the LOGFONT weight for bold, up from the 400 stored before.
    EXPECT_EQ(lf.lfWeight, 700);
    // A negative height gives the character height, which is what a pixel size sets; a positive
    // one would mean the cell height.
    EXPECT_LT(lf.lfHeight, 0);
    // QFont has no counterpart for these values, so they can only have come from the earlier
    // description: 1, 2 and the low bit of 49.
    EXPECT_EQ(lf.lfOutPrecision, 1);
    EXPECT_EQ(lf.lfClipPrecision, 2);
    EXPECT_EQ(lf.lfPitchAndFamily & 1, 1) << "fixed pitch";

    // The font of a description and back.
    const LOGFONT italic = ParseLogFont("-20 0 0 0 400 1 0 0 0 1 2 1 49 DejaVu Sans Mono");
    // The second argument supplies the members that are lost on the way through QFont.
    const LOGFONT back = LogFontFromFont(FontFromLogFont(italic), italic);
    EXPECT_EQ(back.lfHeight, -20);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_STREQ(back.lfFaceName, "DejaVu Sans Mono");
}
