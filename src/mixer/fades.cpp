// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::BuildFadeCurves() {}
double MyFrame::CurveValue(const FadeTable& table, int type, long e, long d) const { return CurveAt(table, type, e, d); }
void MyFrame::FadeStep(int, MySoundSource*, long, long) {}
void MyFrame::UpdateFadeImage(int, int, bool*, bool) {}
void MyFrame::ResetFadeTypes() {}
void MyFrame::RefillEmptyFadeFields(int) {}
void MyFrame::OnFadeLengthText(wxCommandEvent&) {}
void MyFrame::OnFadeLengthSelect(wxCommandEvent&) {}
