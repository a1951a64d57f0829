// The fonts of the input method's windows, in points as the layout counts them.
#pragma once

#include <QFont>

namespace orvane::ime {

// The system font at `points` logical pixels (one point of the layout is one
// logical pixel, whatever the screen's dots per inch).
QFont surfaceFont(double points, QFont::Weight weight = QFont::Normal);

// The labels 1 to 9: 11.5, regular.
QFont candidateIndexFont();
// Candidate texts, and the renderability test: 14, regular.
QFont candidateTextFont();

}  // namespace orvane::ime
