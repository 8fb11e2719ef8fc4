// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandTable.h"

#include <Qt>
#include <algorithm>

#include "app/CommandIds.h"

namespace {
// Builds the menus, toolbar and keyboard shortcuts as constant tables of command ids. Each table
// is a local static, filled when its accessor is first called and handed out by const reference
// after that. The small builders put together pop-ups that both menu bars share, so that Help and
// the bar toggles are written once. HM_AllCommandIds walks the finished tables, adds the
// context-menu commands and reduces the result to a sorted list without duplicates.
const MenuDef kSep{0, nullptr, {}};

// Takes the entries by value and moves them on. `text` is kept as a bare pointer, so it must
// outlive the table; a string literal does.
MenuDef Pop(const char* text, std::vector<MenuDef> items) { return {-1, text, std::move(items)}; }

// Called once for each menu bar, so a change here shows in both. kSep is copied in like any other
// entry.
MenuDef HelpMenu()
{
    return Pop("&Help", {{ID_HELP_INDEX, "&Index", {}},
                         {ID_HELP_USING, "&Using Help", {}},
                         {ID_HELP_FINDER, "&Help Topics", {}},
                         kSep,
                         {ID_APP_ABOUT, "&About ...", {}}});
}

// The two bar toggles go behind whatever the caller passes. An empty list gives a View menu of
// just these two; the diagram menu passes 14 entries and gets 16.
MenuDef BarToggles(std::vector<MenuDef> before)
{
    // Nothing is put between the caller's entries and the toggles: a caller that wants a line
    // there ends its list with kSep.
    before.push_back({ID_VIEW_TOOLBAR, "&Toolbar", {}});
    before.push_back({ID_VIEW_STATUS_BAR, "&Status Bar", {}});
    return Pop("&View", std::move(before));
}

// Depth first: the id of an entry is taken before those of its children. Ids are appended as they
// come, repeats included; HM_AllCommandIds removes them.
void Collect(const std::vector<MenuDef>& items, std::vector<int>& ids)
{
    for (const MenuDef& m : items) {
        // Leaves out separators (0) and pop-ups (-1), which are not commands. The recent-file slot
        // has a positive id and is collected.
        if (m.id > 0)
            ids.push_back(m.id);
        // Done for each entry, not just for pop-ups: a plain command has an empty list, which ends
        // the recursion.
        Collect(m.items, ids);
    }
}
}  // namespace

// Callers share one table, so the reference stays valid until the program ends.
const std::vector<MenuDef>& HM_MainMenu()
{
    // The key after a tab is only part of the label. The key combination itself is a row in
    // HM_Accelerators, so a changed shortcut needs both edited.
    static const std::vector<MenuDef> menu = {
        Pop("&File", {{ID_FILE_NEW, "&New\tCtrl+N", {}},
                      {ID_FILE_OPEN, "&Open...\tCtrl+O", {}},
                      {ID_FILE_IMPORT, "&Import...\tCtrl+I", {}},
                      kSep,
                      {ID_FILE_PRINT_SETUP, "P&rint Setup...", {}},
                      kSep,
                      {kRecentFilesSlot, "Recent File", {}},
                      kSep,
                      {ID_APP_EXIT, "E&xit", {}}}),
        BarToggles({}),
        HelpMenu(),
    };
    return menu;
}

// A command offered both here and in HM_MainMenu has its entry in each table; only the View
// toggles and Help come from shared builders.
const std::vector<MenuDef>& HM_DiagramMenu()
{
    // Stratum and Relation both show Del beside Delete, yet neither id is bound to that key:
    // HM_Accelerators gives it to ID_DELETE_KEY, a command of its own.
    static const std::vector<MenuDef> menu = {
        Pop("&File", {{ID_FILE_NEW, "&New\tCtrl+N", {}},
                      {ID_FILE_OPEN, "&Open...\tCtrl+O", {}},
                      {ID_FILE_CLOSE, "&Close", {}},
                      {ID_FILE_SAVE, "&Save\tCtrl+S", {}},
                      {ID_FILE_SAVE_AS, "Save &As...", {}},
                      kSep,
                      {ID_FILE_IMPORT, "&Import...\tCtrl+I", {}},
                      {ID_FILE_EXPORT, "&Export...\tCtrl+E", {}},
                      kSep,
                      {ID_FILE_PAGE_SETUP, "Page Set&up...", {}},
                      {ID_FILE_PRINT, "&Print...\tCtrl+P", {}},
                      {ID_FILE_PRINT_PREVIEW, "Print Pre&view", {}},
                      {ID_FILE_PRINT_SETUP, "P&rint Setup...", {}},
                      kSep,
                      {kRecentFilesSlot, "Recent File", {}},
                      kSep,
                      {ID_APP_EXIT, "E&xit", {}}}),
        Pop("&Layout", {{ID_LAYOUT_UNDO, "&Undo\tCtrl+Z", {}},
                        {ID_LAYOUT_REDO, "&Redo\tCtrl+Y", {}},
                        kSep,
                        {ID_LAYOUT_SELECT, "S&elect\tEsc", {}},
                        {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A", {}},
                        Pop("&Stratum", {{ID_STRATUM_ADD, "&Add", {}},
                                         {ID_STRATUM_DELETE, "&Delete\tDel", {}},
                                         {ID_STRATUM_PROPERTIES, "&Properties", {}}}),
                        Pop("S&urface", {{ID_SURFACE_ADD, "&Add", {}},
                                         {ID_SURFACE_DELETE, "&Delete", {}},
                                         {ID_SURFACE_PROPERTIES, "&Properties", {}}}),
                        Pop("&Relation", {{ID_RELATION_ADD, "&Add ...", {}},
                                          {ID_RELATION_DELETE, "&Delete\tDel", {}},
                                          kSep,
                                          {ID_RELATION_EARLIER, "&Earlier than", {}},
                                          {ID_RELATION_LATER, "&Later than", {}},
                                          {ID_RELATION_CONTEMPORARY, "&Contemporary", {}},
                                          {ID_RELATION_EQUAL, "E&qual", {}}}),
                        kSep,
                        {ID_LAYOUT_SETTINGS, "Se&ttings ...", {}},
                        {ID_LAYOUT_GENERATE, "&Generate", {}},
                        {ID_LAYOUT_GENERATE_COMPACT, "Generate &Compact", {}},
                        {ID_LAYOUT_MERGE, "&Merge relations", {}},
                        {ID_LAYOUT_PHASES, "P&hases ...", {}},
                        {ID_LAYOUT_CHECK, "Chec&k Record ...", {}},
                        kSep,
                        {ID_LAYOUT_FIND, "&Find ...", {}}}),
        BarToggles({{ID_VIEW_GRID, "&Grid", {}},
                    {ID_VIEW_DIRECTION, "&Relation direction", {}},
                    {ID_VIEW_RELATION_NUMBER, "R&elation number", {}},
                    {ID_VIEW_ORTHOGONAL, "&Orthogonal", {}},
                    {ID_VIEW_PHASES, "&Phases", {}},
                    kSep,
                    {ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++", {}},
                    {ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+-", {}},
                    {ID_VIEW_ZOOM_DEFAULT, "&Default Zoom\tCtrl+0", {}},
                    {ID_VIEW_NAVIGATE, "&Navigate ...", {}},
                    kSep,
                    {ID_VIEW_SET_FONT, "Set &Font...", {}},
                    {ID_VIEW_SET_COLORS, "Set &Colors...", {}},
                    kSep}),
        Pop("&Window", {{ID_WINDOW_NEW, "&New Window", {}},
                        {ID_WINDOW_CASCADE, "&Cascade", {}},
                        {ID_WINDOW_TILE_HORZ, "&Tile", {}},
                        {ID_WINDOW_ARRANGE, "&Arrange Icons", {}}}),
        HelpMenu(),
    };
    return menu;
}

// Holds ids only, without texts, in display order.
const std::vector<int>& HM_ToolbarButtons()
{
    // Each 0 closes a group: 17 buttons in seven groups need six of them, and none stands at
    // either end.
    static const std::vector<int> buttons = {
        ID_FILE_NEW,      ID_FILE_OPEN,   ID_FILE_SAVE,    0,
        ID_FILE_PRINT,    ID_FILE_PRINT_PREVIEW,           0,
        ID_LAYOUT_UNDO,   ID_LAYOUT_REDO, 0,
        ID_LAYOUT_GENERATE, ID_LAYOUT_GENERATE_COMPACT, 0,
        ID_LAYOUT_SELECT, ID_STRATUM_ADD, ID_SURFACE_ADD, ID_RELATION_ADD, 0,
        ID_VIEW_ZOOM_IN,  ID_VIEW_ZOOM_OUT, 0,
        ID_CONTEXT_HELP,  ID_HELP_FINDER,
    };
    return buttons;
}

// An id may have several keys, as redo has Ctrl+Y and Ctrl+Shift+Z, but each key combination
// stands here once and so leads to one command.
const std::vector<AccelDef>& HM_Accelerators()
{
    // Keys without a modifier are wrapped in QKeyCombination, the type of the field; those with
    // one get it from the `|` of modifier and key.
    static const std::vector<AccelDef> accels = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_I, ID_FILE_IMPORT},
        {Qt::CTRL | Qt::Key_E, ID_FILE_EXPORT},
        {Qt::CTRL | Qt::Key_Z, ID_LAYOUT_UNDO},
        {Qt::CTRL | Qt::Key_Y, ID_LAYOUT_REDO},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ID_LAYOUT_REDO},
        // Plus is a shifted key on many keyboards: Ctrl with the key itself zooms in as well.
        {Qt::CTRL | Qt::Key_Plus, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Equal, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Minus, ID_VIEW_ZOOM_OUT},
        {Qt::CTRL | Qt::Key_0, ID_VIEW_ZOOM_DEFAULT},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_A, ID_EDIT_SELECT_ALL},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {QKeyCombination(Qt::Key_Delete), ID_DELETE_KEY},
        {QKeyCombination(Qt::Key_Escape), ID_LAYOUT_SELECT},
        {QKeyCombination(Qt::Key_F1), ID_HELP},
        {Qt::SHIFT | Qt::Key_F1, ID_CONTEXT_HELP},
        {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
    };
    return accels;
}

// Returned by value, because the list is put together anew on each call.
std::vector<int> HM_AllCommandIds()
{
    std::vector<int> ids;
    Collect(HM_MainMenu(), ids);
    Collect(HM_DiagramMenu(), ids);
    // A 0 here is a separator and must not get into the list as an id.
    for (int id : HM_ToolbarButtons())
        if (id)
            ids.push_back(id);
    // Brings in commands that neither menu bar has, such as copy, cut, paste and the pane
    // switches.
    for (const AccelDef& a : HM_Accelerators())
        ids.push_back(a.id);
    // The context menus of the view.
    for (int id : {ID_CONTEXT_DELETE, ID_MERGE_LATER, ID_MERGE_EARLIER, ID_SPLIT_LATER, ID_SPLIT_EARLIER,
                   ID_CONTEXT_PROPERTIES, ID_FILE_PRINT_DIRECT})
        ids.push_back(id);
    // std::unique drops only neighbouring repeats, so the sort must come first. ID_FILE_NEW, for
    // one, arrives four times (two menus, toolbar, accelerator) and leaves once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
