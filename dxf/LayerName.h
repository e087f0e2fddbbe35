#pragma once

#include <QString>
#include <QStringView>

// The layer a point code names in a drawing. CAD programs refuse layer names that hold any of
// < > / \ " : ; ? * | = ` or a control character, and drop blanks at either end; so each such character
// becomes "_", the blanks at the ends go, and the name is cut to the 255 characters that CAD programs allow.
// "TREE/OAK" becomes "TREE_OAK", " K1 " becomes "K1". An empty result (an empty code, or blanks only) names
// no layer: such a point stays on the layer POINT.
//
// Layer names are one name whatever their case ("tree" is "TREE"), so codes that differ only in case share
// one layer (CodeLayers.h).
QString layerNameForCode(QStringView code);
