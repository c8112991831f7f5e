// The windows of Launch RVQ Viewer and AO Sensitivity Analysis: the file's
// summary lines above one read-only table per tab. Cells are made when the
// view asks for them, so a large sensitivity matrix opens at once.
#pragma once

#include "ui/commands/AoViewers.h"

class QWidget;

// The window over the content (deleted when closed), shown.
QWidget* ShowAoViewer(const CViewerContent& content, QWidget* parent = nullptr);
// Installs it for both commands; null removes it.
void InstallAoViewerWindows(QWidget* frame);
