// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size: following the panel when groups are shown or hidden, following
// the user's resizing, and its size, place and maximised state kept in the session.
#include <wx/config.h>
#include <wx/display.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "gui/frame/frame.h"
#include "gui/session_store.h"
#include "rules/controls/window_placement.h"

namespace {
Extent ToExtent(const wxSize& size) { return {size.x, size.y}; }

// The work area of the screen the window is on, or of the first screen.
Box WorkArea(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  const wxRect area =
      wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  return {area.x, area.y, area.width, area.height};
}

// Gives the frame a client area of `client` (no smaller than `min`) fitted with its
// decorations onto the screen, and returns where the frame belongs and its client size.
struct Fitted {
  Box frame;
  wxSize client;
};
Fitted FitOnScreen(wxFrame* frame, const Extent& client, const wxSize& min) {
  // The menu bar, tool bar and (once known) the decorations around the client area.
  const wxSize around = frame->GetSize() - frame->GetClientSize();
  const wxPoint position = frame->GetPosition();
  const Box placed =
      PlaceOnScreen({position.x, position.y, client.width + around.x, client.height + around.y},
                    WorkArea(frame), ToExtent(min + around));
  const wxSize fittedClient = wxSize(placed.width, placed.height) - around;
  frame->SetClientSize(fittedClient);
  return {placed, fittedClient};
}
}  // namespace

// The frame's size handler leaves the panel to the toolkit, which stretches it over the
// client area; the panel's sizer gives the extra room to the playlists.
void MyFrame::RefitFrame() {
  wxSizer* main = m_groups.main;
  if (!m_panel || !main || m_building) return;
  const wxSize oldMin = m_panel->GetMinSize();
  wxSize newMin = main->GetMinSize();
  // Never narrower than the toolbar: the find field at its end stays in sight in player
  // mode too.
  if (const wxToolBar* tools = GetToolBar()) newMin.x = std::max(newMin.x, tools->GetBestSize().x);
  m_panel->SetMinSize(newMin);
  SetMinClientSize(newMin);
  if (!IsMaximized()) {
    // Until the first fit the frame has the size it was created with, not one the user chose.
    const Extent client =
        oldMin.IsFullySpecified()
            ? RefittedClient(ToExtent(GetClientSize()), ToExtent(oldMin), ToExtent(newMin))
            : ToExtent(newMin);
    // A window made wide in player mode must not leave the screen on the way back to
    // mixer mode.
    const wxPoint position = GetPosition();
    const Fitted fitted = FitOnScreen(this, client, newMin);
    m_restoredClient = fitted.client;
    const Box& placed = fitted.frame;
    if (placed.x != position.x || placed.y != position.y) Move(placed.x, placed.y);
  }
  m_panel->SetSize(GetClientSize());
  m_panel->Layout();
  Refresh();
}

void MyFrame::RestoreWindowPlacement() {
  wxConfigBase* config = TheSessionStore();
  if (!config) return;
  const Extent stored = {static_cast<int>(config->Read("/MainFrame/width", 0L)),
                         static_cast<int>(config->Read("/MainFrame/height", 0L))};
  const wxSize min = m_panel->GetMinSize();
  const Extent client = RestoredClient(stored, ToExtent(min));
  const Fitted fitted = FitOnScreen(this, client, min);
  m_restoredClient = fitted.client;
  Move(fitted.frame.x, fitted.frame.y);
  if (config->Read("/MainFrame/maximized", 0L) == 1) Maximize(true);
}

void MyFrame::StoreWindowPlacement(wxConfigBase* config) const {
  const wxSize client = m_restoredClient.IsFullySpecified() ? m_restoredClient : GetClientSize();
  config->Write("/MainFrame/width", static_cast<long>(client.x));
  config->Write("/MainFrame/height", static_cast<long>(client.y));
  config->Write("/MainFrame/maximized", IsMaximized() ? 1L : 0L);
}

void MyFrame::OnFrameSize(wxSizeEvent& event) {
  // The size to come back to after a maximised window is restored.
  if (!IsMaximized() && IsShown()) m_restoredClient = GetClientSize();
  event.Skip();
}
