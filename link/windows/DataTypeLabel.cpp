/*
 * Labels follow DataType order; an out-of-range type gets an empty string from value().
 */
#include "DataTypeLabel.h"

QStringList dataTypeLabels() {
    return {QStringLiteral("GSI(*.gsi)"), QStringLiteral("IDEX(*.gsi)"), QStringLiteral("CASS(*.dat)")};
}

QString dataTypeLabel(DataType type) {
    return dataTypeLabels().value(int(type));
}
