#include "gui/framework/CommandIcons.h"

#include <QFile>

static void InitIconResources()
{
    // The icons live in this static library; the resource must be registered.
    static const bool done = []()
    {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

QIcon CommandIcon(UINT nID)
{
    InitIconResources();
    const QString path = QStringLiteral(":/icons/cmd%1.svg").arg(nID);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
