// The program's own icons of the commands (resources/icons).
#pragma once

#include "platform/afx/Types.h"

#include <QIcon>

// The command's icon; a null icon when the command has none.
QIcon CommandIcon(UINT nID);
