// Point sizes turned into Qt fonts of the same logical size.
#include "macos/DizadUzazar/windows/surface_fonts.h"

namespace orvane::ime {

QFont surfaceFont(double points, QFont::Weight weight) {
    QFont font;
    // Qt's points are 1/72 inch at 96 logical dots per inch; ours are logical pixels.
    font.setPointSizeF(points * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QFont candidateIndexFont() { return surfaceFont(11.5); }

QFont candidateTextFont() { return surfaceFont(14); }

}  // namespace orvane::ime
