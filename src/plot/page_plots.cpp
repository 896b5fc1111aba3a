// SPDX-License-Identifier: GPL-3.0-or-later
// The plots of the three pages.
#include "app/tform1.h"

// Drawing arrives with the plot geometry; until then the buttons run their
// checks and the pictures stay as they are.
void TForm1::PlotDic() {}
void TForm1::Plot() {}
void TForm1::PlotMulti() {}
