// Placeholder: filled in by its own change.
#include "mixer/fade_curves.h"
FadeCurves BuildFadeTables(int) { return {}; }
double CurveAt(const FadeTable&, int, long, long) { return 1.0; }
int FadePictureIndex(bool, int) { return 0; }
int FadeVolume(double) { return 255; }
bool ParseFadeLength(const std::string&, int*) { return false; }
