// The integration server dialog and the Publish Plan dialog as a user sees
// them, on Qt's offscreen platform.
#include "integration/PublishPlan.h"
#include "integration/ServerListModel.h"
#include "integration/gui/IntegrationDialogs.h"

#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Runs `act` on the dialog once it is shown.
struct DialogDriver
{
    // Starts a repeating timer and returns before `act` has run. The timer fires only inside an
    // event loop, so Run comes before the call that opens the dialog, and `act` then runs within
    // that call.
    void Run(std::function<void(QDialog&)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(20);
        bool done = false;
        QObject::connect(timer, &QTimer::timeout,
                         [this, act, &done, timer]()
                         {
                             if (done)
                                 return;
                             auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             // A message box is a QDialog too. It is passed over, so that `act`
                             // gets the dialog whose controls it looks up by id.
                             if (!dialog || qobject_cast<QMessageBox*>(dialog))
                                 return;
                             done = true;
                             act(*dialog);
                             timer->stop();
                             // The callback runs inside this timer's own signal, so the timer is
                             // deleted later, from the event loop.
                             timer->deleteLater();
                         });
        timer->start();
    }
};

// Sends key presses instead of calling setText, so the field's input filter sees every character.
// The field is cleared first because typing adds to what is there. A failed assertion leaves only
// this function; the caller goes on.
void Type(QDialog& dialog, int id, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Controls are found by object name: id 1422 is looked up as "id1422". The result is null when no
// child has that name and type.
template <class T>
T* Control(QDialog& dialog, int id)
{
    return dialog.findChild<T*>(QStringLiteral("id%1").arg(id));
}

// Clicks a button and answers the message boxes that come of it.
void Click(QDialog& dialog, int id, QStringList& messages)
{
    // The timer is local to the call, so it stops on return and its callback cannot outlive
    // `messages`.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout,
                     [&messages]()
                     {
                         if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                         {
                             messages << box->text();
                             // Each tick closes the box on top, so a second box that follows the
                             // first is answered by a later tick.
                             box->accept();
                         }
                     });
    answer.start(20);
    // The timer must already run here: click() does not return while a modal box opened by its
    // handler is still up.
    Control<QPushButton>(dialog, id)->click();
}

class IntegrationDialogsGui : public ::testing::Test
{
protected:
    // The options are one object shared by the whole process. Services left by an earlier test
    // would upset the list contents and the count of one that are expected below.
    void SetUp() override
    {
        CQuorWinGlobalOptions& o = GetProgramOptions();
        o.SvcServers.RemoveAll();
        o.SvcServerAndPorts.RemoveAll();
        o.SvcServerNickNameDefault.Empty();
        o.SvcServerAndPortDefault.Empty();
    }
    testsupport::AppStateGuard guard;
};

TEST_F(IntegrationDialogsGui, ServersAreAddedCheckedAndTheDefaultIsRequired)
{
    CServerListModel model(GetProgramOptions());
    model.m_strCaption = "Configure TPS Servers";
    DialogDriver driver;
    QStringList messages;
    // Starts as false, so the test also fails when the driven steps never ran.
    bool checkedAtOpen = false;
    QString nameShown, serverShown, portShown;
    QStringList lines;
    driver.Run(
        [&](QDialog& d)
        {
            checkedAtOpen = Control<QCheckBox>(d, 1422)->isChecked();
            // The three texts each hold a character the field must drop: "Ma*in" is to read
            // "Main", "host:a" "hosta" and "95:00" "9500".
            Type(d, 1316, "Ma*in");
            Type(d, 1384, "host:a");
            Type(d, 1385, "95:00");
            nameShown = Control<QLineEdit>(d, 1316)->text();
            serverShown = Control<QLineEdit>(d, 1384)->text();
            portShown = Control<QLineEdit>(d, 1385)->text();
            Click(d, 1851, messages);
            Type(d, 1316, "Main");
            Type(d, 1384, "other");
            Type(d, 1385, "1");
            Click(d, 1851, messages); // the same name again: refused
            auto* list = Control<QListWidget>(d, 1849);
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            // Updating the default with its box unchecked clears it; OK then refuses.
            list->setCurrentRow(-1);
            // Going through row -1 makes this a change of row even if row 0 was current; Qt
            // signals only a change.
            list->setCurrentRow(0);
            EXPECT_TRUE(Control<QCheckBox>(d, 1422)->isChecked());
            Control<QCheckBox>(d, 1422)->setChecked(false);
            Click(d, 1851, messages);
            Click(d, 1, messages);
            EXPECT_TRUE(d.isVisible());
            // The refused OK left the dialog open, so it must be closed here or RunServerDialog
            // would not return.
            d.reject();
        });
    EXPECT_FALSE(RunServerDialog(nullptr, model));
    EXPECT_TRUE(checkedAtOpen);
    EXPECT_EQ(nameShown, "Main");
    EXPECT_EQ(serverShown, "hosta");
    EXPECT_EQ(portShown, "9500");
    EXPECT_EQ(lines, QStringList{"*Main"});
    // An assertion, not an expectation, because the next lines index into the list.
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages[0], "Service Name \"Main\" already exists! Cannot Add");
    EXPECT_EQ(messages.back(), "No Default Service Set.\nYou will not be able to send data until that is completed.");
    EXPECT_TRUE(GetProgramOptions().SvcServerNickNameDefault.IsEmpty());
    EXPECT_EQ(GetProgramOptions().SvcServers.GetCount(), 1); // kept after Cancel
}

TEST_F(IntegrationDialogsGui, PublishPlanNeedsASolutionAndAPeriod)
{
    CPublishPlanModel model;
    model.planTypes = {"Weekly", "Monthly"};
    model.locations = {"North"};
    model.resultsDatabase = "/nonexistent/Results.db";
    model.Open({});
    DialogDriver driver;
    // Starts as true, the opposite of what is expected, so a run without the driven steps fails.
    bool okAtOpen = true;
    QString planType;
    driver.Run(
        [&](QDialog& d)
        {
            okAtOpen = Control<QPushButton>(d, 1)->isEnabled();
            planType = Control<QComboBox>(d, 1373)->currentText();
            Control<QComboBox>(d, 1372)->setEditText("Typed place");
            d.reject();
        });
    EXPECT_FALSE(RunPublishPlanDialog(nullptr, model));
    EXPECT_FALSE(okAtOpen); // no solution in the list
    EXPECT_EQ(planType, "Weekly");
}

} // namespace
