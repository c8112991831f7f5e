// The two programs the window starts beside itself, each given the word QUOR
// first: the database tool (DbMain, then the model folder) opens the model's
// results file in the database browser of the sqlitebrowser package; the
// case comparison wizard (QuorCaseComparison, then the model folder, the
// model name and the results connection) shows the case comparison dialog
// over the model's results and opens the reports it writes with the
// desktop's programs. Neither saves the program options or the model file:
// the window that started them owns those.
#pragma once

#include <QString>
#include <QStringList>

// The database tool: 0 when the browser was started; otherwise 1 (2 for
// arguments it does not take) with the reason in `message`.
int RunDatabaseToolProgram(const QStringList& arguments, QString& message);

// The case comparison wizard: 0 after the dialog closed; 1 when the model
// cannot be opened, 2 for arguments it does not take (the reason shown).
int RunCaseComparisonProgram(const QStringList& arguments);
