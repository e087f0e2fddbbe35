#include "CoordinateFiles.h"

#include "GsiRecords.h"
#include "IdxFile.h"
#include "TextLines.h"

const QList<CoordinateFormatInfo>& saveAsFormats() {
    static const QList<CoordinateFormatInfo> formats{
        {CoordinateFormat::Gsi16, "gsi", "GSI-16 file(*.gsi)"},
        {CoordinateFormat::Gsi8, "gsi", "GSI-8 file(*.gsi)"},
        {CoordinateFormat::Orv, "orv", "ORV(*.orv)"},
        {CoordinateFormat::South, "dat", "SOUTH(*.dat)"},
        {CoordinateFormat::Topcon, "pts", "TOPCON(*.pts)"},
        {CoordinateFormat::Idx, "idx", "IDX(*.idx)"},
    };
    return formats;
}

bool hasReaderFor(const QString& extension) {
    for (const CoordinateFormatInfo& info : saveAsFormats()) {
        if (extension == QLatin1String(info.extension))
            return true;
    }
    return false;
}

IoStatus readCoordinateFile(const QString& extension, QIODevice& in, PointTable& table) {
    if (extension == u"gsi")
        return readGsiRecords(in, table).status;
    if (extension == u"orv")
        return readTextLines(in, TextFormat::Orv, table);
    if (extension == u"dat")
        return readTextLines(in, TextFormat::South, table);
    if (extension == u"pts")
        return readTextLines(in, TextFormat::Topcon, table);
    if (extension == u"idx")
        return readIdxFile(in, table);
    table.clear();
    return IoStatus::success();
}

std::optional<CoordinateFormat> saveAsFormatFor(const QString& extension, int fileType) {
    if (extension == u"gsi") {
        if (fileType == 1)
            return CoordinateFormat::Gsi16;
        if (fileType == 2)
            return CoordinateFormat::Gsi8;
        return std::nullopt;
    }
    for (const CoordinateFormatInfo& info : saveAsFormats()) {
        if (extension == QLatin1String(info.extension))
            return info.format;
    }
    return std::nullopt;
}

std::optional<CoordinateFormat> saveFormatFor(const QString& extension) {
    if (extension == u"gsi")
        return CoordinateFormat::Gsi16Unchecked;
    return saveAsFormatFor(extension, 0);
}

IoStatus writeCoordinateFile(CoordinateFormat format, QIODevice& out, const PointTable& table) {
    switch (format) {
    case CoordinateFormat::Gsi16:
        return writeGsiRecords(out, table, GsiKind::Gsi16, true);
    case CoordinateFormat::Gsi8:
        return writeGsiRecords(out, table, GsiKind::Gsi8, true);
    case CoordinateFormat::Gsi16Unchecked:
        return writeGsiRecords(out, table, GsiKind::Gsi16, false);
    case CoordinateFormat::Orv:
        return writeTextLines(out, TextFormat::Orv, table);
    case CoordinateFormat::South:
        return writeTextLines(out, TextFormat::South, table);
    case CoordinateFormat::Topcon:
        return writeTextLines(out, TextFormat::Topcon, table);
    case CoordinateFormat::Idx:
        return writeIdxFile(out, table);
    }
    return IoStatus::failure(QStringLiteral("unknown format"));
}
