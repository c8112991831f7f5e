/*
 * Fills the main window's status bar: a stretching message on the left, then a progress bar and a
 * row of labels that hide while their text is empty. UpdatePanes reads the program options and the
 * application session and passes each result through SetPaneText, which also decides visibility.
 * The progress pane is driven separately by its own SetProgress and Reset.
 */
#include "app/gui/StatusPanes.h"

#include "appcore/AppSession.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "platform/os/Path.h"
#include "platform/uicore/PathFit.h"
#include "resources/CommandIds.h"
#include "util/ModelFolderFiles.h"

#include <QPainter>
#include <QStatusBar>
#include <QStorageInfo>

namespace
{
// The path as the file system writes it: '/' between the components.
CString SlashPath(const CString& path)
{
    CString out = path;
    out.Replace('\\', '/');
    return out;
}
} // namespace

CProgressPane::CProgressPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pane%1").arg(ID_INDICATOR_PROGRESS));
    setFixedWidth(100);
    hide();
}

// Scales position to the area, widened to 64 bits so that the product cannot overflow an int. With
// position 30, maximum 120 and the pane's 96 pixels, 2880 / 120 gives 24. A maximum of 0, as after
// Reset, gives 0 and avoids the division.
int CProgressPane::FilledWidth(int position, int maximum, int areaWidth)
{
    if (maximum <= 0)
        return 0;
    if (position < 0)
        position = maximum;
    return static_cast<int>(static_cast<long long>(position) * areaWidth / maximum);
}

void CProgressPane::SetProgress(int position, int maximum)
{
    if (maximum <= 0)
        return;
    m_position = position < 0 ? maximum : position;
    m_maximum = maximum;
    show();
    // Unlike update(), repaint() draws at once, so the bar moves even while a long calculation
    // keeps the event loop from running.
    repaint();
}

void CProgressPane::Reset()
{
    m_position = 0;
    m_maximum = 0;
    hide();
}

void CProgressPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Two pixels stay free on every side, which leaves 96 of the fixed 100 for the bar.
    const QRect area = rect().adjusted(2, 2, -2, -2);
    painter.fillRect(area, palette().button());
    const int filled = FilledWidth(m_position, m_maximum, area.width());
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), palette().highlight());
}

CStatusPanes::CStatusPanes(QStatusBar* bar, QObject* parent) : QObject(parent), m_bar(bar)
{
    m_message = new QLabel(bar);
    m_message->setObjectName(QStringLiteral("pane0"));
    bar->addWidget(m_message, 1);
    m_progress = new CProgressPane(bar);
    bar->addPermanentWidget(m_progress);
    for (UINT id : {ID_INDICATOR_LINE, ID_INDICATOR_FEASIBILITY, ID_INDICATOR_MODEL_TYPE, ID_INDICATOR_DISK_SPACE,
                    ID_INDICATOR_CTRL_I, ID_INDICATOR_ALT_I})
    {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("pane%1").arg(id));
        label->hide();
        bar->addPermanentWidget(label);
        m_labels[id] = label;
    }
}

void CStatusPanes::SetMessage(const CString& text)
{
    m_message->setText(ToQString(text));
}

CString CStatusPanes::Message() const
{
    return FromQString(m_message->text());
}

CString CStatusPanes::IdleText() const
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.Model.IsEmpty())
        return "(No Model)";
    const CQtTextMetrics metrics;
    FontSpec font;
    const QFont f = m_message->font();
    font.face = FromQString(f.family());
    // Qt reports a point size of -1 for a font set in pixels; 9 stands in for it.
    font.pointSize = f.pointSize() > 0 ? f.pointSize() : 9;
    const int width = m_message->width() > 0 ? m_message->width() : 400;
    CString home = SlashPath(options.HomeDirectory);
    // Trailing slashes go because one is added before the model name: "/data/work//" becomes
    // "/data/work". Stopping at length 1 keeps a bare "/".
    while (home.GetLength() > 1 && home.Right(1) == "/")
        home = home.Left(home.GetLength() - 1);
    // The model name always shows; the home folder loses leading components.
    const int homeWidth = width - metrics.TextWidth("/" + options.Model, font);
    return FitPathToWidth(home, homeWidth, metrics, font) + "/" + options.Model;
}

void CStatusPanes::ShowIdleText()
{
    SetMessage(IdleText());
}

QWidget* CStatusPanes::Pane(UINT indicator) const
{
    if (indicator == ID_INDICATOR_PROGRESS)
        return m_progress;
    // The progress pane is not in m_labels, so it needs the case above; an unknown id gives null.
    auto it = m_labels.find(indicator);
    return it == m_labels.end() ? nullptr : it->second;
}

CString CStatusPanes::PaneText(UINT indicator) const
{
    auto it = m_labels.find(indicator);
    return it == m_labels.end() ? CString() : FromQString(it->second->text());
}

void CStatusPanes::SetPaneText(UINT indicator, const CString& text)
{
    auto it = m_labels.find(indicator);
    if (it == m_labels.end())
        return;
    it->second->setText(ToQString(text));
    it->second->setVisible(!text.IsEmpty());
}

CString CStatusPanes::DiskSpaceText(const CString& folder)
{
    // An empty result, as for a folder whose file system cannot be found, hides the pane when it
    // reaches SetPaneText.
    const QStorageInfo storage(ToQPath(folder));
    if (!storage.isValid())
        return CString();
    const double mb = static_cast<double>(storage.bytesAvailable()) / (1024.0 * 1024.0);
    char number[64];
    std::snprintf(number, sizeof number, "%.0f", mb);
    const CString mount = FromQString(storage.rootPath());
    // The test uses the unrounded value while the text is rounded: 49.7 shows the warning with
    // "50MB", and exactly 50 shows the normal text.
    if (mb < 50)
        return CString("Low Disk Space: ") + number + "MB !";
    return mount + " " + number + "MB free";
}

void CStatusPanes::UpdatePanes()
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    IAppSession& session = AppSession();
    // Both are needed: session.Model() is dereferenced below, and the options' name is joined to
    // the home folder. Without a model, type stays empty and its pane hides.
    const bool modelOpen = !options.Model.IsEmpty() && session.Model() != nullptr;
    CString type;
    if (modelOpen)
    {
        const int modelType = session.Model()->GetModelType();
        type = modelType == MODELTYPE_PERIODIC && IsPeriodicScheduleModel() ? "QUOR-SX" : ModelTypeText(modelType);
    }
    SetPaneText(ID_INDICATOR_MODEL_TYPE, type);
    // Without a home folder the pane keeps its last text.
    if (!options.HomeDirectory.IsEmpty())
        SetPaneText(ID_INDICATOR_DISK_SPACE,
                    DiskSpaceText(modelOpen ? JoinPath(options.HomeDirectory, options.Model) : options.HomeDirectory));
    SetPaneText(ID_INDICATOR_CTRL_I, AppSession().InteractiveSchedule() ? "Ctrl+I" : "");
    SetPaneText(ID_INDICATOR_ALT_I, !session.Idle() && !session.RecursionAutomatic() ? "Alt+I" : "");
}
