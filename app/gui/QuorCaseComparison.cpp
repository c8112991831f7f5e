// The case comparison wizard the window starts (Run > Case Comparison Wizard):
//   QuorCaseComparison QUOR MODELFOLDER MODELNAME CONNECTION
// shows the case comparison dialog over the model's results and opens the
// reports it writes with the desktop's programs.
#include "app/gui/CompanionHelp.h"
#include "app/gui/CompanionPrograms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Help and version need no display: answered before the application starts.
    switch (AnswerCompanionHelp(argc, argv, "QuorCaseComparison",
                                "Usage: QuorCaseComparison QUOR MODELFOLDER MODELNAME CONNECTION\n"
                                "The case comparison wizard of quorwin (Run > Case Comparison Wizard): the\n"
                                "case comparison dialog over the model's results, its reports opened with\n"
                                "the desktop's programs. The window starts it; CONNECTION is the results\n"
                                "connection without its password.\n"))
    {
    case CompanionHelp::Answered: return 0;
    case CompanionHelp::Start: break;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorCaseComparison"));
    return RunCaseComparisonProgram(QApplication::arguments().mid(1));
}
