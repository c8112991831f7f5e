// The database tool the window starts (Tools > SQL Server Management Tool):
//   DbMain QUOR MODELFOLDER
// opens the model's results database in the database browser of the
// sqlitebrowser package; what stops it is shown in a message box and
// written to the standard error.
#include "app/gui/CompanionPrograms.h"
#include "app/gui/CompanionHelp.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv)
{
    // Help and version need no display: answered before the application starts.
    switch (AnswerCompanionHelp(argc, argv, "DbMain",
                                "Usage: DbMain QUOR MODELFOLDER\n"
                                "The database tool of quorwin (Tools > SQL Server Management Tool): opens the\n"
                                "model's results database in the database browser of the sqlitebrowser\n"
                                "package. The window starts it; QUOR is the word \"QUOR\", MODELFOLDER the\n"
                                "model folder.\n"))
    {
    case CompanionHelp::Answered: return 0;
    case CompanionHelp::Start: break;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DbMain"));
    QString message;
    const int status = RunDatabaseToolProgram(QApplication::arguments().mid(1), message);
    if (!message.isEmpty())
    {
        std::fprintf(stderr, "DbMain: %s\n", message.toLocal8Bit().constData());
        QMessageBox::warning(nullptr, QStringLiteral("Database Tool"), message);
    }
    return status;
}
