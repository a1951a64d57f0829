// The product's logo for the status bar: a speech bubble holding three bars.
#pragma once

#include <QImage>

namespace orvane::host {

inline constexpr int kStatusLogoPoints = 18;

// The 18 x 18 point logo in black on transparent, `scale` pixels per point,
// meant as a template image the bar tints.
QImage statusLogoImage(qreal scale = 2);

}  // namespace orvane::host
