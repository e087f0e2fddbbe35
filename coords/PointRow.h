#pragma once

#include <QString>

// One point of the editor: six text cells, kept exactly as read or typed.
// Y is the easting and X the northing throughout.
struct PointRow {
    enum Column { NumberColumn = 0, NameColumn, EastingColumn, NorthingColumn, ElevationColumn, CodeColumn };
    static constexpr int columnCount = 6;

    QString number;
    QString name;
    QString easting;
    QString northing;
    QString elevation;
    QString code; // kept by SOUTH and IDX files, read from field GSI files (word 71); other formats lose it

    QString& cell(int column);
    const QString& cell(int column) const;

    friend bool operator==(const PointRow&, const PointRow&) = default;
};
