// Registering the program with the desktop: the .desktop file, the MIME
// types of the model, flowsheet and schedule files, and the icon under the
// XDG data folder.
#pragma once

#include <QString>

// Registers the compiled-in desktop files and icon (":/desktop/...").
void InitDesktopResources();

// The XDG data folder: $XDG_DATA_HOME, else ~/.local/share.
QString XdgDataHome();
// Writes applications/quorwin.desktop, mime/packages/quor.xml and
// icons/hicolor/scalable/apps/quorwin.svg under the data folder, then runs
// update-mime-database and update-desktop-database when they are installed.
// False, with a message naming the folder or file, when writing fails.
bool RegisterDesktopFiles(const QString& dataHome, QString& error);
// Removes those three files (missing ones are fine), then runs the two
// updaters when present. False, with a message naming the file, when one
// cannot be removed.
bool UnregisterDesktopFiles(const QString& dataHome, QString& error);
