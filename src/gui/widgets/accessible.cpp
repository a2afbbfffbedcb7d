// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/accessible.h"

#include <cstring>

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>
#include <wx/window.h>

namespace accessible {

namespace {

AtkObject* AccessibleOf(GtkWidget* widget) {
  return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

// A name made only of spaces counts as none, so NameChildren may replace it.
bool HasName(GtkWidget* widget) {
  AtkObject* object = AccessibleOf(widget);
  const char* name = object ? atk_object_get_name(object) : nullptr;
  if (!name) return false;
  for (const char* c = name; *c; ++c)
    if (*c != ' ') return true;
  return false;
}

void SetName(GtkWidget* widget, const wxString& name) {
  AtkObject* object = AccessibleOf(widget);
  if (!object) return;
  const wxScopedCharBuffer text = name.utf8_str();
  const char* old = atk_object_get_name(object);
  // An unchanged name is not set again, which spares assistive programs a needless change notice.
  if (!old || std::strcmp(old, text.data()) != 0) atk_object_set_name(object, text.data());
}

// A label's text without the colon that ends it.
wxString LabelText(const wxString& label) {
  // Trimmed at the end twice: "Output : " becomes "Output :", then "Output ", then "Output".
  wxString text = label;
  text.Trim();
  if (text.EndsWith(":")) text.RemoveLast();
  return text.Trim();
}

// Walks the siblings in creation order, carrying the latest static text along as a candidate name.
// Each recursion starts with an empty label, so a text outside a panel does not name a control
// inside it.
void NameChildren(wxWindow* parent) {
  wxString label;
  for (wxWindow* child : parent->GetChildren()) {
    // Dialogs and frames owned by this window are left out; they need a NameFromTips call of their
    // own.
    if (child->IsTopLevel()) continue;
    if (auto* text = dynamic_cast<wxStaticText*>(child)) {
      label = LabelText(text->GetLabel());
      continue;
    }
    auto* widget = static_cast<GtkWidget*>(child->GetHandle());
    // A name already there wins over the tooltip, and the tooltip over the label. Only the label
    // asks for a control that takes the focus.
    if (!HasName(widget)) {
      const wxString tip = child->GetToolTipText();
      if (!tip.empty()) {
        Name(child, tip);
      } else if (!label.empty() && child->AcceptsFocus()) {
        Name(child, label);
      }
    }
    // A label serves just the next control, even when that one did not use it. After "Fade:", a
    // choice and a slider, the slider does not become "Fade".
    label.clear();
    NameChildren(child);
  }
}

}  // namespace

void Name(wxWindow* control, const wxString& name) {
  if (!control) return;
  auto* widget = static_cast<GtkWidget*>(control->GetHandle());
  SetName(widget, name);
  // What the user reaches may be inside: a combo box's entry, a list box's list.
  if (widget && GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget)))
    SetName(gtk_bin_get_child(GTK_BIN(widget)), name);
  if (widget && GTK_IS_SCROLLED_WINDOW(widget)) SetName(gtk_bin_get_child(GTK_BIN(widget)), name);
}

void NameFromTips(wxWindow* top) {
  if (top) NameChildren(top);
}

void ShowAsLabel(wxWindow* control, const wxString& text) {
  if (!control) return;
  AtkObject* object = AccessibleOf(static_cast<GtkWidget*>(control->GetHandle()));
  if (!object) return;
  // The role is set only when it differs, so repeated calls with new text change the name alone.
  if (atk_object_get_role(object) != ATK_ROLE_LABEL) atk_object_set_role(object, ATK_ROLE_LABEL);
  SetName(static_cast<GtkWidget*>(control->GetHandle()), text);
}

void ShowAsButton(wxWindow* control, const wxString& name) {
  if (!control) return;
  AtkObject* object = AccessibleOf(static_cast<GtkWidget*>(control->GetHandle()));
  if (!object) return;
  atk_object_set_role(object, ATK_ROLE_PUSH_BUTTON);
  SetName(static_cast<GtkWidget*>(control->GetHandle()), name);
}

void NameTool(wxToolBar* toolbar, int id, const wxString& name) {
  if (!toolbar) return;
  // The toolkit keeps its GTK toolbar inside a box of its own.
  auto* widget = static_cast<GtkWidget*>(toolbar->GetHandle());
  // Goes down through single-child containers until the toolbar turns up; an empty container makes
  // `widget` null, which the check below catches.
  while (widget && !GTK_IS_TOOLBAR(widget) && GTK_IS_BIN(widget))
    widget = gtk_bin_get_child(GTK_BIN(widget));
  // The tool's position serves as the index into the GTK toolbar, so both must count the same
  // items, separators included.
  const int pos = toolbar->GetToolPos(id);
  if (!widget || !GTK_IS_TOOLBAR(widget) || pos == wxNOT_FOUND) return;
  GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(widget), pos);
  if (!item) return;
  GtkWidget* button = gtk_bin_get_child(GTK_BIN(item));
  // The button inside the item is what gets named, as it is what the user operates. An item
  // without a child takes the name itself.
  SetName(button ? button : GTK_WIDGET(item), name);
}

void NameMenuItem(wxMenuItem* item, const wxString& name) {
  if (item) SetName(item->GetMenuItem(), name);
}

void NameMenu(wxMenu* menu, const wxString& name) {
  // In wxGTK, m_owner is the item that opens the menu, so the name goes to the entry in the menu
  // bar and not to the popup.
  if (menu) SetName(menu->m_owner, name);
}

}  // namespace accessible
