// SPDX-License-Identifier: GPL-3.0-or-later
// Showing and hiding groups of the main panel, and keeping a view toggle's menu item and
// tool in step.
#include <wx/toolbar.h>

#include "gui/frame/frame.h"
#include "gui/widgets/main_panel.h"

void MyFrame::ShowGroup(wxSizer* group, bool show) {
  if (!group) return;
  group->ShowItems(show);
  RefitFrame();
}

void MyFrame::SetToggle(int menuId, int toolId, bool on, const wxString& toolTip) {
  if (wxMenuBar* bar = GetMenuBar()) {
    if (bar->FindItem(menuId)) bar->Check(menuId, on);
  }
  if (wxToolBar* tools = GetToolBar()) {
    tools->ToggleTool(toolId, on);
    tools->SetToolShortHelp(toolId, toolTip);
  }
}
