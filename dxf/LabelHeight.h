#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

// The height of the point labels of a drawing, in drawing units (metres). The converter window offers it as
// the font height, "1" by default, which gives the drawing as it always was: every label 1.000000 high.
inline constexpr double defaultLabelHeight = 1.0;

// A height typed by the user: a number greater than 0 with a point as decimal separator, whatever the
// desktop's language ("2.5", " 0.75 ", "1e-3"). Empty, text, 0, negative, infinite and NaN give nothing; so
// does "2,5", which a comma locale would read as 2.5 and the C locale as 25.
std::optional<double> parseLabelHeight(QStringView text);

// The value of a label's height group: at least six decimals, as "1.000000", and more where the height
// needs them to stay exact (a height of 0.0000001 must not be written as 0.000000).
QByteArray labelHeightText(double height);
