#pragma once

#include <QIcon>

class QPainter;

// idiomat's own icon: a speech bubble with "A" and "文".
QIcon idiomatIcon();
// The icon on a canvas of 48 x 48 units at the painter's origin; the painter's transformation scales it to
// any size. The letters are drawn as strokes, so the icon looks the same on a machine without a Chinese font
// (the desktop's icon files are made on the build machine).
void paintIdiomatIcon(QPainter& painter);
