// Menus, accelerator table and toolbar of the main window, as data.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <utility>
#include <vector>

// One item of a menu: a command, a separator or a submenu.
struct MenuItemResource
{
    UINT id = 0;  // 0 for separators and submenus
    CString text; // with '&' mnemonics and "\t" before the key shown
    bool separator = false;
    bool popup = false;
    std::vector<MenuItemResource> items; // a submenu's items

    // The text before the tab; the key text after it (empty when none).
    CString Label() const;
    CString KeyText() const;
};

// A menu resource: its top-level popups.
struct MenuResource
{
    UINT id = 0;
    std::vector<MenuItemResource> popups;
};

// Menus 128 (main menu), 171 (data assistants), 1804 (table grid assistant),
// 201 (text view context menu), 258 (schedule window), 262 (batch bar
// context menu), 15197 and 15176 (flowsheet windows) and the model trees'
// context menus (182 to
// 15203); null for any other id.
const MenuResource* FindMenuResource(UINT nID);
// The model trees' context menus as text, by menu id.
const std::vector<std::pair<UINT, const char*>>& TreeMenuTexts();
// Reads a menu in the notation of MenuData.cpp; throws std::runtime_error
// naming the position of a malformed text.
MenuResource ParseMenuResource(UINT nID, const char* text);
// Every command id of the menu, submenus included, in menu order.
std::vector<UINT> MenuCommandIds(const MenuResource& menu);

// One key of an accelerator table: the key in the portable text form
// ("Ctrl+Shift+F3", "Alt+Backspace") and its command.
struct AcceleratorResource
{
    const char* key;
    UINT command;
};

// Accelerator table 128.
const std::vector<AcceleratorResource>& AcceleratorTable128();

// Toolbar 128, left to right; 0 is a separator.
const std::vector<UINT>& ToolbarResource128();
// The eight scheduling buttons, shown only for periodic scheduling models.
const std::vector<UINT>& SchedulingToolbarCommands();

// The command's string: the status-bar prompt, a line feed and the tooltip;
// null when the command has none.
const char* FindCommandString(UINT nID);
// The prompt (before the line feed) and the tooltip (after it; the prompt
// when there is no line feed).
CString CommandPrompt(UINT nID);
CString CommandTooltip(UINT nID);
