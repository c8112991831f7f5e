// The desktop files: the .desktop file validates, registering installs the
// MIME types (update-mime-database lists *.qorx), and an unwritable folder is
// named in the message.
#include "app/gui/DesktopRegistration.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

TEST(DesktopFiles, DesktopFileValidates)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (package desktop-file-utils)";
    QProcess process;
    process.start(validator, {QStringLiteral(QUOR_SOURCE_DIR "/resources/desktop/quorwin.desktop")});
    // False when the validator didn't start as well as when it ran past 30 seconds.
    ASSERT_TRUE(process.waitForFinished(30000));
    // The message is built only when the check fails, so a pass leaves the output unread for the
    // next check, which wants no warnings either.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

TEST(DesktopFiles, RegisterAndUnregisterUnderTheDataFolder)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        << "update-mime-database is missing (package shared-mime-info)";
    testsupport::TempFolder data("xdg-data");
    // The data folder is handed over as an argument, so the test looks for the installed files
    // under its temp folder and not in the user's own.
    const QString home = QString::fromStdString(data.str());
    QString error;
    ASSERT_TRUE(RegisterDesktopFiles(home, error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/applications/quorwin.desktop"));
    EXPECT_TRUE(QFile::exists(home + "/icons/hicolor/scalable/apps/quorwin.svg"));
    // update-mime-database generates globs2 from the installed packages, so finding the types
    // there proves that the tool ran and accepted them. Its lines start with a weight, as in
    // "50:type:glob", which the searched texts leave out.
    QFile globs(home + "/mime/globs2");
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QByteArray text = globs.readAll();
    EXPECT_TRUE(text.contains("application/x-quor-model:*.qorx")) << text.toStdString();
    EXPECT_TRUE(text.contains("application/x-quorflow:*.flo"));

    ASSERT_TRUE(UnregisterDesktopFiles(home, error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(home + "/applications/quorwin.desktop"));
    // This XML is the source the MIME database is built from.
    EXPECT_FALSE(QFile::exists(home + "/mime/packages/quor.xml"));
}

TEST(DesktopFiles, AnUnwritableDataFolderIsNamed)
{
    testsupport::TempFolder data("xdg-data");
    // A file where the data folder should be: no folder can be made below it
    // (whoever runs the test, root included).
    std::ofstream(data.File("blocked")) << "not a folder";
    const QString home = QString::fromStdString(data.File("blocked"));
    QString error;
    EXPECT_FALSE(RegisterDesktopFiles(home, error));
    EXPECT_TRUE(error.contains(home)) << error.toStdString();
}

// A link planted at the desktop file's name is replaced, never written through.
TEST(DesktopFiles, RegisteringDoesNotWriteThroughALinkAtTheDesktopFile)
{
    testsupport::TempFolder data("xdg-data");
    const std::string victim = data.File("victim.txt");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // registering begins.
    std::ofstream(victim) << "keep me";
    // The link needs an existing parent folder, so it is made here before registration would need
    // it.
    QDir().mkpath(QString::fromStdString(data.File("applications")));
    ASSERT_EQ(::symlink(victim.c_str(), data.File("applications/quorwin.desktop").c_str()), 0);
    QString error;
    ASSERT_TRUE(RegisterDesktopFiles(QString::fromStdString(data.str()), error)) << error.toStdString();
    std::ifstream in(victim);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Opening the linked name for writing would have followed the link and truncated this file.
    EXPECT_EQ(kept, "keep me");
    const QFileInfo desktop(QString::fromStdString(data.File("applications/quorwin.desktop")));
    EXPECT_FALSE(desktop.isSymLink());
    // QFileInfo follows links when giving a size, so the size proves a real desktop file only
    // together with the link check above.
    EXPECT_GT(desktop.size(), 0);
}
