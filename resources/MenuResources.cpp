/*
 * Turns the menu texts into trees of items and hands them out by id, next to the fixed key and
 * toolbar tables and the split command strings. The first FindMenuResource call parses all the
 * menus, and later calls only look them up. The parsed menus and the tables are function-local
 * statics, so what callers receive stays valid until the program's statics are destroyed.
 */
#include "resources/MenuResources.h"

#include "resources/CommandIds.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>

// Namespace-scope constants are local to their source file by default, so the definitions need
// extern as well for these names to link.
extern const char* const kMenu128Text;
extern const char* const kMenu171Text;
extern const char* const kMenu1804Text;
extern const char* const kMenu201Text;
extern const char* const kMenu258Text;
extern const char* const kMenu262Text;
extern const char* const kMenu15197Text;
extern const char* const kMenu15176Text;

// For "&Copy\tCtrl+C" this gives "&Copy", with the mnemonic's ampersand kept.
CString MenuItemResource::Label() const
{
    const int tab = text.Find('\t');
    return tab < 0 ? text : text.Left(tab);
}

// The part after the first tab, "Ctrl+C" in "&Copy\tCtrl+C", or empty when the item shows no key.
CString MenuItemResource::KeyText() const
{
    const int tab = text.Find('\t');
    return tab < 0 ? CString() : text.Mid(tab + 1);
}

namespace
{
// Recursive descent over one menu text. All methods move the same cursor, m_at, and leave it just
// past what they read; text that doesn't fit the notation ends in an exception from Fail.
class MenuParser
{
public:
    explicit MenuParser(const char* text) : m_text(text) {}

    MenuResource Parse(UINT nID)
    {
        MenuResource menu;
        menu.id = nID;
        // The raw literals begin with a line feed, which has to go before the first title.
        SkipSpace();
        while (!AtEnd())
        {
            MenuItemResource popup;
            popup.popup = true;
            popup.text = QuotedText();
            Expect(':');
            popup.items = Items('\n');
            menu.popups.push_back(std::move(popup));
            SkipSpace();
        }
        return menu;
    }

private:
    // Reads up to `end` and consumes it: a line feed closes a top-level popup, a bracket a
    // submenu. The end of the text closes a list too. For example, 57602 "&Close" | 57603 "&Save"
    // becomes an item, a separator and an item.
    std::vector<MenuItemResource> Items(char end)
    {
        std::vector<MenuItemResource> items;
        for (;;)
        {
            SkipBlanks();
            if (AtEnd() || Peek() == end)
            {
                if (!AtEnd())
                    ++m_at;
                return items;
            }
            const char c = Peek();
            if (c == ';')
            {
                // A semicolon adds nothing to the list, so none is needed beside a '|'.
                ++m_at;
                continue;
            }
            if (c == '|')
            {
                ++m_at;
                MenuItemResource separator;
                separator.separator = true;
                items.push_back(separator);
                continue;
            }
            MenuItemResource item;
            if (std::isdigit(static_cast<unsigned char>(c)))
            {
                item.id = Number();
                SkipBlanks();
                item.text = QuotedText();
            }
            else if (m_text.compare(m_at, 7, "submenu") == 0)
            {
                m_at += 7;
                SkipBlanks();
                item.popup = true;
                item.text = QuotedText();
                SkipBlanks();
                Expect('(');
                // The nested call consumes its own closing bracket, so submenus can nest to
                // further levels. A submenu must stay on one line, because a line feed inside it
                // is not an item and fails.
                item.items = Items(')');
            }
            else
                Fail("an item");
            items.push_back(std::move(item));
        }
    }

    // In the raw literals \t is a backslash and a letter; it becomes a real tab here, the one
    // Label and KeyText split at. Any other escaped character stands for itself, so \" puts a
    // quote into the text.
    CString QuotedText()
    {
        Expect('"');
        std::string out;
        while (!AtEnd() && Peek() != '"')
        {
            char c = m_text[m_at++];
            if (c == '\\' && !AtEnd())
            {
                const char e = m_text[m_at++];
                c = e == 't' ? '\t' : e;
            }
            out += c;
        }
        Expect('"');
        return CString(out);
    }

    UINT Number()
    {
        UINT n = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek())))
            n = n * 10 + static_cast<UINT>(m_text[m_at++] - '0');
        return n;
    }

    void Expect(char c)
    {
        SkipBlanks();
        if (AtEnd() || Peek() != c)
            Fail(std::string("'") + c + "'");
        ++m_at;
    }
    // Offsets count characters from the start of the menu text, including its leading line feed.
    [[noreturn]] void Fail(const std::string& what)
    {
        throw std::runtime_error("menu text: expected " + what + " at offset " + std::to_string(m_at));
    }
    // Must not skip the line feed, which is what ends a popup's items.
    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r'))
            ++m_at;
    }
    void SkipSpace()
    {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek())))
            ++m_at;
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    // Callers test AtEnd first.
    char Peek() const { return m_text[m_at]; }

    std::string m_text;
    size_t m_at = 0;
};

// Walks depth first, so ids come in menu order. A popup adds its children's ids but none of its
// own, and repeated ids are kept.
void CollectIds(const std::vector<MenuItemResource>& items, std::vector<UINT>& ids)
{
    for (const MenuItemResource& item : items)
    {
        if (item.popup)
            CollectIds(item.items, ids);
        else if (!item.separator)
            ids.push_back(item.id);
    }
}
} // namespace

// A null text is read as an empty one and gives a menu with the id and no popups.
MenuResource ParseMenuResource(UINT nID, const char* text)
{
    return MenuParser(text ? text : "").Parse(nID);
}

// Returns null for an unknown id; otherwise the pointer refers to the static map, and the caller
// must not delete it.
const MenuResource* FindMenuResource(UINT nID)
{
    // One malformed text makes the lookup of every id throw. A static whose initialiser throws
    // stays uninitialised, so the next call parses again.
    static const std::map<UINT, MenuResource> menus = {
        {128, ParseMenuResource(128, kMenu128Text)},       {171, ParseMenuResource(171, kMenu171Text)},
        {1804, ParseMenuResource(1804, kMenu1804Text)},    {201, ParseMenuResource(201, kMenu201Text)},
        {258, ParseMenuResource(258, kMenu258Text)},       {262, ParseMenuResource(262, kMenu262Text)},
        {15197, ParseMenuResource(15197, kMenu15197Text)}, {15176, ParseMenuResource(15176, kMenu15176Text)},
    };
    static const std::map<UINT, MenuResource> treeMenus = []()
    {
        std::map<UINT, MenuResource> parsed;
        // If an id occurs twice, emplace keeps the first text.
        for (const auto& [id, text] : TreeMenuTexts())
            parsed.emplace(id, ParseMenuResource(id, text));
        return parsed;
    }();
    // The tree menus are searched first, so they win over a menu of the same id above.
    if (auto tree = treeMenus.find(nID); tree != treeMenus.end())
        return &tree->second;
    auto it = menus.find(nID);
    return it == menus.end() ? nullptr : &it->second;
}

std::vector<UINT> MenuCommandIds(const MenuResource& menu)
{
    std::vector<UINT> ids;
    CollectIds(menu.popups, ids);
    return ids;
}

// Several keys may run one command, as Ctrl+B and Ctrl+Pause do. The key shown in a menu is
// separate text in the menu data, so a changed key needs the edit in both places.
const std::vector<AcceleratorResource>& AcceleratorTable128()
{
    // Ctrl+Break is the key Qt names Ctrl+Pause.
    static const std::vector<AcceleratorResource> table = {
        {"Ctrl+B", ID_RUN_STOP},
        {"Ctrl+Pause", ID_RUN_STOP},
        {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+F", ID_EDIT_FIND},
        {"Ctrl+G", ID_EDIT_GOTO},
        {"Ctrl+I", ID_RUN_CTRL_I_OPTION},
        {"Alt+I", ID_RUN_RECURSION_AUTOMATIC},
        {"Ctrl+Shift+K", ID_SCHEDULE_KEY_CTRL_SHIFT_K},
        {"Ctrl+M", ID_KEY_CTRL_M},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+R", ID_OPEN_REPORT},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Alt+S", ID_TREE_ALT_S},
        {"Ctrl+V", ID_EDIT_PASTE},
        {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+F1", ID_CONTEXT_HELP},
        {"Ctrl+X", ID_EDIT_CUT},
        {"F2", ID_TREE_EDIT_LABEL},
        {"F3", ID_EDIT_FIND_NEXT},
        {"Alt+F3", ID_EDIT_FIND},
        {"Shift+F3", ID_EDIT_FIND_PREVIOUS},
        {"Ctrl+Shift+F3", ID_EDIT_FIND_PREVIOUS},
        {"F5", ID_RUN_START},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        {"F7", ID_SCHEDULE_KEY_F7},
        {"F8", ID_SCHEDULE_KEY_F8},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"Ctrl+Left", ID_COLLAPSE_TREE},
        {"Alt+Left", ID_SCHEDULE_PREVIOUS_SCREEN},
        {"Shift+Left", ID_VIEW_PREVIOUS_PAGE},
        {"Ctrl+Right", ID_EXPAND_TREE},
        {"Alt+Right", ID_SCHEDULE_NEXT_SCREEN},
        {"Shift+Right", ID_VIEW_NEXT_PAGE},
        {"Ctrl+Z", ID_EDIT_UNDO},
    };
    return table;
}

// Buttons in display order. A 0 divides groups and is no command, so code that walks the list has
// to test for it.
const std::vector<UINT>& ToolbarResource128()
{
    static const std::vector<UINT> buttons = {
        ID_MODEL_COMBO,
        0,
        ID_FILE_OPEN,
        ID_OPEN_REPORT,
        ID_SAVE_MODEL_FILE,
        0,
        ID_FILE_PRINT,
        ID_FILE_PRINT_PREVIEW,
        0,
        ID_EDIT_CUT,
        ID_EDIT_COPY,
        ID_EDIT_PASTE,
        0,
        ID_EDIT_FIND,
        ID_EDIT_FIND_NEXT,
        ID_EDIT_FIND_PREVIOUS,
        ID_EDIT_GOTO,
        0,
        ID_REFRESH_MODEL_TREE,
        0,
        ID_SUBMODEL_CALCULATOR,
        ID_DATA_ASSISTANT_MENU,
        ID_TABLE_GRID_ASSISTANT_MENU,
        ID_ERROR_ASSISTANT,
        0,
        ID_MODEL_CLEANUP,
        0,
        ID_RUN_START,
        ID_RUN_STOP,
        0,
        ID_EXPLORE_MODEL_FOLDER,
        ID_COMMAND_PROMPT,
        0,
        ID_WINDOW_SYNC_SCROLL,
        ID_CLOSE_ALL,
        0,
        ID_QUOR_SX_GRAPHICS,
        ID_QUOR_SX_CONFIGURATION,
        ID_SCHEDULE_FLOWSHEET,
        ID_SCHEDULE_INFO_FILE,
        ID_SCHEDULE_VIEW_QUALITIES,
        ID_SCHEDULE_SAVE_TO_DATABASE,
        ID_SCHEDULE_PREVIOUS_SCREEN,
        ID_SCHEDULE_NEXT_SCREEN,
        0,
        ID_TOGGLE_AO,
        ID_RUN_ASSAY_MANAGEMENT,
    };
    return buttons;
}

// The same commands, in the same order, form one group in ToolbarResource128; the two lists are
// kept by hand.
const std::vector<UINT>& SchedulingToolbarCommands()
{
    static const std::vector<UINT> commands = {
        ID_QUOR_SX_GRAPHICS,        ID_QUOR_SX_CONFIGURATION,     ID_SCHEDULE_FLOWSHEET,       ID_SCHEDULE_INFO_FILE,
        ID_SCHEDULE_VIEW_QUALITIES, ID_SCHEDULE_SAVE_TO_DATABASE, ID_SCHEDULE_PREVIOUS_SCREEN, ID_SCHEDULE_NEXT_SCREEN,
    };
    return commands;
}

// A command string holds the prompt, a line feed and the tooltip. Without a line feed the whole
// text serves as both.
CString CommandPrompt(UINT nID)
{
    const CString text = FindCommandString(nID);
    const int lf = text.Find('\n');
    return lf < 0 ? text : text.Left(lf);
}

// Only the first line feed divides, so a later one stays in the tooltip.
CString CommandTooltip(UINT nID)
{
    const CString text = FindCommandString(nID);
    const int lf = text.Find('\n');
    return lf < 0 ? text : text.Mid(lf + 1);
}
