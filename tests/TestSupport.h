#pragma once

#include "CoordinateFiles.h"
#include "PointTable.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

// Small helpers shared by the coordinate tests: tables from and to bytes, reference files from tests/data.
namespace testsupport {

inline PointRow row(const QString& number, const QString& name, const QString& easting,
                    const QString& northing, const QString& elevation) {
    PointRow r;
    r.number = number;
    r.name = name;
    r.easting = easting;
    r.northing = northing;
    r.elevation = elevation;
    return r;
}

inline PointTable table(std::initializer_list<PointRow> rows) {
    PointTable t;
    for (const PointRow& r : rows)
        t.append(r);
    return t;
}

// The table the P1 worked example of every format stands for.
inline PointTable p1Table() {
    return table({row("1", "P1", "1234.567", "2345.678", "12.345")});
}

inline QByteArray dataFile(const QString& name) {
    QFile file(QStringLiteral(VORLIX_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data file %s", qPrintable(name));
    return file.readAll();
}

// Reads bytes as the editor's Open does for the extension, starting from `start`.
inline PointTable readAs(const QString& extension, const QByteArray& bytes, PointTable start = PointTable()) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    readCoordinateFile(extension, buffer, start);
    return start;
}

inline QByteArray writeAs(CoordinateFormat format, const PointTable& table) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const IoStatus status = writeCoordinateFile(format, buffer, table);
    if (!status)
        qFatal("writing to a buffer failed");
    return buffer.data();
}

} // namespace testsupport
