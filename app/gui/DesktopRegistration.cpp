/*
 * Installs and removes the program's desktop files. Both directions walk the one table kFiles, so
 * a file added there is written and removed alike. Each stops at the first file that fails and
 * leaves the earlier ones as they then are. The updaters run only after the whole table is done,
 * so that they read the finished folders.
 */
#include "app/gui/DesktopRegistration.h"

#include "platform/os/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <string>
#include <string_view>

// The desktop files live in this static library; the resource must be registered.
void InitDesktopResources()
{
    // The static runs the registration once, however often this is called. Q_INIT_RESOURCE cannot
    // be used inside a namespace, which is why this function stands outside the unnamed one.
    static const bool done = []()
    {
        Q_INIT_RESOURCE(desktop);
        return true;
    }();
    (void)done;
}

namespace
{
struct DesktopFile
{
    const char* resource;
    const char* folder;
    const char* name;
};

// The folder is relative to the data folder, and the installed name may differ from the
// resource's: quor-mime.xml is written as mime/packages/quor.xml.
const DesktopFile kFiles[] = {
    {":/desktop/quorwin.desktop", "applications", "quorwin.desktop"},
    {":/desktop/quor-mime.xml", "mime/packages", "quor.xml"},
    {":/desktop/quorwin.svg", "icons/hicolor/scalable/apps", "quorwin.svg"},
};

// Runs an updater when it is installed; its failure is not the registration's.
void RunUpdater(const QString& program, const QStringList& args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return;
    QProcess process;
    process.start(path, args);
    // Waits at most 30 seconds; an updater still running then is killed when the QProcess is
    // destroyed.
    process.waitForFinished(30000);
}

void RunUpdaters(const QString& dataHome)
{
    // This updater takes the mime folder itself, not the packages folder below it that holds the
    // XML file.
    RunUpdater(QStringLiteral("update-mime-database"), {QDir(dataHome).filePath(QStringLiteral("mime"))});
    RunUpdater(QStringLiteral("update-desktop-database"), {QDir(dataHome).filePath(QStringLiteral("applications"))});
}
} // namespace

QString XdgDataHome()
{
    // A variable that is set but empty counts as not set.
    const QByteArray env = qgetenv("XDG_DATA_HOME");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::home().filePath(QStringLiteral(".local/share"));
}

bool RegisterDesktopFiles(const QString& dataHome, QString& error)
{
    InitDesktopResources();
    for (const DesktopFile& file : kFiles)
    {
        const QString folder = QDir(dataHome).filePath(QString::fromLatin1(file.folder));
        // mkpath also succeeds for a folder that already exists, so whether it can be written is
        // asked separately.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        {
            error = QStringLiteral("The folder %1 cannot be written: the program was not registered.").arg(folder);
            return false;
        }
        QFile source(QString::fromLatin1(file.resource));
        const QString target = QDir(folder).filePath(QString::fromLatin1(file.name));
        // Replaced whole, never written through a link found at its name.
        std::string why;
        bool written = false;
        if (!source.open(QIODevice::ReadOnly))
            why = source.errorString().toStdString();
        else
        {
            // In the .desktop file, a line "Exec=quorwin %f" would become "Exec=/opt/quor/quorwin
            // %f" for a program in /opt/quor. The newline in the pattern keeps it from matching
            // inside a key such as TryExec.
            QByteArray bytes = source.readAll();
            // The desktop starts the program that registered, wherever it is
            // installed, not whichever quorwin the search path finds first.
            if (QString::fromLatin1(file.name).endsWith(QLatin1String(".desktop")) &&
                !QCoreApplication::applicationFilePath().isEmpty())
                bytes.replace("\nExec=quorwin ", "\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + ' ');
            // The view carries the size, so the content needs no terminator; it points into bytes,
            // which must live until the call returns.
            written =
                WriteFileAtomically(QFile::encodeName(target).toStdString(),
                                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), why);
        }
        if (!written)
        {
            error = QStringLiteral("The file %1 cannot be written: %2").arg(target, QString::fromStdString(why));
            return false;
        }
    }
    RunUpdaters(dataHome);
    return true;
}

bool UnregisterDesktopFiles(const QString& dataHome, QString& error)
{
    for (const DesktopFile& file : kFiles)
    {
        const QString target =
            QDir(QDir(dataHome).filePath(QString::fromLatin1(file.folder))).filePath(QString::fromLatin1(file.name));
        // A missing file is passed over, so removing twice succeeds.
        if (QFileInfo::exists(target) && !QFile::remove(target))
        {
            error = QStringLiteral("The file %1 cannot be removed: the program is still registered.").arg(target);
            return false;
        }
    }
    RunUpdaters(dataHome);
    return true;
}
