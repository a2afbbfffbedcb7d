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

// The frame's size handler consumes size events, so nothing stretches the panel over the
// client area: the panel takes the main sizer's minimum itself and the frame fits around it.
void MyFrame::RefitFrame() {
  wxSizer* main = m_groups.main;
  if (!m_panel || !main) return;
  const wxSize min = main->GetMinSize();
  m_panel->SetMinSize(min);
  m_panel->SetSize(min);
  main->Layout();
  SetClientSize(min);
  Layout();
  Refresh();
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
