// Placeholder: filled in by its own change.
#include "ui/menus.h"
#include <wx/menu.h>
#include <wx/toolbar.h>
wxMenuBar* BuildMenuBar() { return new wxMenuBar; }
void BuildToolBar(wxToolBar* toolbar) { toolbar->Realize(); }
