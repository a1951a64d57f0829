// Font substitutions for the families the views name.
#include "app/ui/theme/font_setup.h"

#include <QFont>

namespace orvane::app::ui {

void installFontFallbacks() {
    QFont::insertSubstitution(QString::fromLatin1(kTextFontFamily), QString::fromLatin1(kTextFallbackFamily));
}

}  // namespace orvane::app::ui
