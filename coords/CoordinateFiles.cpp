/*
 * Holds the single table of coordinate formats and the lookups built on it. Each entry binds a
 * format to its extension, its dialog labels, a reader and a writer. The templates in the
 * anonymous namespace adapt the shared GSI and text readers and writers to that one function shape
 * by fixing the format, GSI kind and range check as template arguments. Opening uses the first
 * entry whose extension matches. Save as chooses among entries with a Save as label, and Save
 * among those marked writtenBySave, so the table's order decides between formats that share an
 * extension.
 */
#include "CoordinateFiles.h"

#include "FileExtension.h"
#include "GsiRecords.h"
#include "IdxFile.h"
#include "TextLines.h"

namespace {

IoStatus readGsi(QIODevice& in, PointTable& table) {
    // Only the status of the GSI reader's result is kept.
    return readGsiRecords(in, table).status;
}

template <TextFormat format> IoStatus readText(QIODevice& in, PointTable& table) {
    return readTextLines(in, format, table);
}

template <TextFormat format> IoStatus writeText(QIODevice& out, const PointTable& table) {
    return writeTextLines(out, format, table);
}

template <GsiKind kind, bool rangeCheck> IoStatus writeGsi(QIODevice& out, const PointTable& table) {
    return writeGsiRecords(out, table, kind, rangeCheck);
}

QList<CoordinateFormatInfo> formatsWhere(bool (*wanted)(const CoordinateFormatInfo&)) {
    QList<CoordinateFormatInfo> formats;
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        if (wanted(info))
            formats.append(info);
    }
    return formats;
}

} // namespace

const QList<CoordinateFormatInfo>& coordinateFormats() {
    using F = CoordinateFormat;
    // Built once on first use; its order sets the Open filter order and, through saveAsFormats(),
    // the Save as file type numbers.
    static const QList<CoordinateFormatInfo> formats{
        {F::Gsi16, "gsi", "GSI-16 with range check", "GSI file(*.gsi)", "GSI-16 file(*.gsi)", false, false,
         readGsi, writeGsi<GsiKind::Gsi16, true>},
        {F::Gsi8, "gsi", "GSI-8 with range check", nullptr, "GSI-8 file(*.gsi)", false, false, readGsi,
         writeGsi<GsiKind::Gsi8, true>},
        {F::Orv, "orv", "ORV", "ORV(*.orv)", "ORV(*.orv)", true, false, readText<TextFormat::Orv>,
         writeText<TextFormat::Orv>},
        {F::South, "dat", "SOUTH (CASS)", "SOUTH(*.dat)", "SOUTH(*.dat)", true, true,
         readText<TextFormat::South>, writeText<TextFormat::South>},
        {F::Topcon, "pts", "TOPCON", "TOPCON(*.pts)", "TOPCON(*.pts)", true, false,
         readText<TextFormat::Topcon>, writeText<TextFormat::Topcon>},
        {F::Idx, "idx", "IDX", "IDX(*.idx)", "IDX(*.idx)", true, true, readIdxFile, writeIdxFile},
        {F::Gsi16Unchecked, "gsi", "GSI-16 without range check", nullptr, nullptr, true, false, readGsi,
         writeGsi<GsiKind::Gsi16, false>},
    };
    return formats;
}

const CoordinateFormatInfo& formatInfo(CoordinateFormat format) {
    const QList<CoordinateFormatInfo>& formats = coordinateFormats();
    for (const CoordinateFormatInfo& info : formats) {
        if (info.format == format)
            return info;
    }
    // Each enum value has an entry, so the loop always returns; the line after this only satisfies
    // the return type.
    Q_UNREACHABLE();
    return formats.front();
}

const QList<CoordinateFormatInfo>& saveAsFormats() {
    static const QList<CoordinateFormatInfo> formats =
        formatsWhere([](const CoordinateFormatInfo& info) { return info.saveAsLabel != nullptr; });
    return formats;
}

QStringList openFilterLabels() {
    QStringList labels;
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        if (info.openLabel)
            labels << QLatin1String(info.openLabel);
    }
    return labels;
}

QStringList saveAsFilterLabels() {
    QStringList labels;
    for (const CoordinateFormatInfo& info : saveAsFormats())
        labels << QLatin1String(info.saveAsLabel);
    return labels;
}

QStringList coordinateExtensions() {
    QStringList extensions;
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        const QString extension = QLatin1String(info.extension);
        // gsi is named by three entries but listed once.
        if (!extensions.contains(extension))
            extensions << extension;
    }
    return extensions;
}

QString listInWords(const QStringList& words, const QString& pattern, const QString& lastPattern) {
    QString text = words.value(0);
    // Each step wraps the text so far: gsi, orv, dat with "%1, %2" and "%1 and %2" gives "gsi,
    // orv", then "gsi, orv and dat"; one word comes back as it is, none gives an empty string.
    for (qsizetype i = 1; i < words.size(); ++i)
        text = (i + 1 == words.size() ? lastPattern : pattern).arg(text, words[i]);
    return text;
}

bool hasReaderFor(const QString& extension) {
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        if (fileextension::is(extension, QLatin1String(info.extension)))
            return true;
    }
    return false;
}

IoStatus readCoordinateFile(const QString& extension, QIODevice& in, PointTable& table) {
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        // For gsi the first match is GSI-16, whose reader is shared with GSI-8 and tells the two
        // apart itself.
        if (fileextension::is(extension, QLatin1String(info.extension)))
            return info.read(in, table);
    }
    // An unknown extension is no error: the table is emptied and the read succeeds.
    table.clear();
    return IoStatus::success();
}

std::optional<CoordinateFormat> saveAsFormatFor(const QString& extension, int fileType) {
    const QList<CoordinateFormatInfo>& types = saveAsFormats();
    QList<CoordinateFormat> candidates;
    for (const CoordinateFormatInfo& info : types) {
        if (fileextension::is(extension, QLatin1String(info.extension)))
            candidates << info.format;
    }
    // An extension of one format needs no file type.
    if (candidates.size() == 1)
        return candidates.front();
    // An extension of several formats ("gsi") needs a file type of one of them.
    if (fileType >= 1 && fileType <= types.size() && candidates.contains(types[fileType - 1].format))
        return types[fileType - 1].format;
    return std::nullopt;
}

std::optional<CoordinateFormat> saveFormatFor(const QString& extension) {
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        // For gsi, neither the GSI-16 nor the GSI-8 entry is writtenBySave, so Save writes GSI-16
        // without range check.
        if (info.writtenBySave && fileextension::is(extension, QLatin1String(info.extension)))
            return info.format;
    }
    return std::nullopt;
}

IoStatus writeCoordinateFile(CoordinateFormat format, QIODevice& out, const PointTable& table) {
    return formatInfo(format).write(out, table);
}
