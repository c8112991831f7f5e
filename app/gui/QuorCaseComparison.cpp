// The case comparison wizard the window starts (Run > Case Comparison Wizard):
//   QuorCaseComparison QUOR MODELFOLDER MODELNAME CONNECTION
// shows the case comparison dialog over the model's results and opens the
// reports it writes with the desktop's programs.
#include "app/gui/CompanionPrograms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorCaseComparison"));
    return RunCaseComparisonProgram(QApplication::arguments().mid(1));
}
