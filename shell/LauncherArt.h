#pragma once

#include "UiLanguage.h"

#include <QIcon>
#include <QPixmap>

class QPainter;

// Our own artwork for the launcher, painted in code so it stays crisp at every scale: three pictures of
// 175 x 60 (an illustration over a one-line caption) and the program icon.
namespace launcherart {

enum class Picture { ExchangeManager, CoordinateEditor, GsiToDxf };

inline constexpr QSize pictureSize{175, 60};

// The caption of a picture in the language; "Gsi To Dxf" is the same in both.
QString caption(Picture picture, UiLanguage language);
QPixmap picture(Picture picture, UiLanguage language, qreal devicePixelRatio);
// The picture at 1x and 2x, ready for a button.
QIcon pictureIcon(Picture picture, UiLanguage language);
// A surveying instrument on its tripod, 16 to 256 pixels.
QIcon programIcon();
// The program icon on a canvas of 48 x 48 units at the painter's origin; the painter's transformation scales
// it to any size (the desktop's icon files are made from it too).
void paintProgramIcon(QPainter& painter);

} // namespace launcherart
