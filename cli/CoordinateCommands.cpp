/*
 * Runs the show, convert and export commands of the command-line tool. Each command parses its
 * arguments and returns 2 at the first bad option or combination. It then reads the input, prints,
 * saves or exports the points, and returns 1 on any read or write failure. Reading goes through
 * readTable, except that a --columns list uses the delimited reader and a DXF drawing is streamed
 * straight from the GSI file. Notes about lines that were skipped or will not read back are
 * printed as warnings and the command goes on. printPoints streams a table to stdout through
 * appendUtf8 in megabyte pieces.
 */
#include "CoordinateCommands.h"

#include "CliOutput.h"
#include "CoordinateFiles.h"
#include "DelimitedText.h"
#include "DrawingTarget.h"
#include "EditorFiles.h"
#include "FileExtension.h"
#include "GsiToDxf.h"
#include "Interrupt.h"
#include "LabelHeight.h"
#include "OutputFile.h"
#include "PointExport.h"
#include "RegularFile.h"

#include <QFile>

#include <optional>
#include <type_traits>

namespace {

// The options that choose another format of an extension than its first (GSI-16 with range check).
QString optionFor(CoordinateFormat format) {
    // Only these two formats have an option of their own; every other format maps to an empty
    // string.
    switch (format) {
    case CoordinateFormat::Gsi8:
        return QStringLiteral("--gsi8");
    case CoordinateFormat::Gsi16Unchecked:
        return QStringLiteral("--no-range-check");
    default:
        return {};
    }
}

// Lines that were not read, or will not read back, are worth a warning; the command goes on.
void printNotes(const QString& path, const QList<FileNote>& notes) {
    for (const FileNote& note : notes)
        printError(QStringLiteral("warning: ") + fileNoteText(path, note));
}

// A writer that refused rows wrote nothing: each listed row a line, then how many more there are.
void printRefused(const QString& path, const RefusedRows& refused) {
    // listed() may hold fewer rows than count(). For example, 120 refused rows with 20 listed
    // print 20 lines, then "and 100 more rows".
    for (const RefusedCell& cell : refused.listed())
        printError(QStringLiteral("%1: %2").arg(path, refusedCellText(cell)));
    if (const qint64 more = refused.count() - refused.listed().size(); more > 0)
        printError(QStringLiteral("%1: and %2 more rows").arg(path).arg(more));
}

// Loads a file whose format is chosen by its extension. On failure it prints exactly one error and
// returns false, leaving table and codePage unchanged. On success the notes become warnings, the
// table is moved in, and the code page is handed out only if the caller asked for it.
bool readTable(const QString& path, PointTable& table, QByteArray* codePage = nullptr) {
    LoadedFile loaded = loadCoordinateFile(path);
    switch (loaded.outcome) {
    case LoadedFile::NoFormat:
        // The known extensions are joined by listInWords as "a, b or c".
        printError(QStringLiteral("%1: no coordinate format has the extension \"%2\" (use %3)")
                       .arg(path, extensionOf(path),
                            listInWords(coordinateExtensions(), QStringLiteral("%1, %2"),
                                        QStringLiteral("%1 or %2"))));
        return false;
    case LoadedFile::CannotRead:
    case LoadedFile::Cancelled: // never here: the command reads without a progress to cancel
        printError(QStringLiteral("%1: cannot read: %2").arg(path, loaded.reason));
        return false;
    case LoadedFile::NoPoint:
        // The notes go out before the final error, so the user sees why each line was dropped.
        printNotes(path, loaded.notes);
        printError(QStringLiteral("%1: no point could be read").arg(path));
        return false;
    case LoadedFile::Loaded:
        break;
    }
    printNotes(path, loaded.notes);
    table = std::move(loaded.table);
    if (codePage)
        *codePage = loaded.codePage;
    return true;
}

// Only a .gsi input is accepted. The GSI file is converted straight into the DXF stream without
// building a PointTable. Checks happen in a fixed order: the input is opened before replaceFile,
// so an unreadable input never touches the output.
int convertToDxf(const QString& input, const QString& output, double labelHeight, PointLayers layers) {
    if (!fileextension::is(extensionOf(input), QLatin1StringView("gsi"))) {
        printError(QStringLiteral("%1: a drawing is made from a GSI file (extension gsi)").arg(input));
        return 1;
    }
    QFile gsiFile(input);
    if (QString why; !regularfile::openForReading(gsiFile, input, &why)) {
        printError(QStringLiteral("%1: cannot read: %2").arg(input, why));
        return 1;
    }
    // A drawing without points, or of a file that could not be read to its end, is not kept.
    std::optional<DxfConversion> result;
    // result stays empty if replaceFile fails before it calls the callback, so each check below
    // tests result first. In that case only the write error is reported.
    const IoStatus written = replaceFile(output, [&](QIODevice& dxfFile) {
        result = convertGsiToDxf(gsiFile, dxfFile, labelHeight, layers);
        if (!result->ok)
            return IoStatus::failure(result->error);
        return result->points == 0 ? IoStatus::failure(QStringLiteral("no point")) : IoStatus::success();
    });
    // The input's own read error wins over the write status, so a GSI file that could not be read
    // to its end is reported against the input path, not the output.
    if (result && !result->input) {
        printError(QStringLiteral("%1: cannot read: %2").arg(input, result->input.message));
        return 1;
    }
    if (result)
        printNotes(input, result->input.notes);
    // A conversion that succeeded with zero points made the callback return "no point", so written
    // has failed too. This message replaces that write error.
    if (result && result->ok && result->points == 0) {
        printError(QStringLiteral("%1: no point could be read").arg(input));
        return 1;
    }
    if (!written) {
        printError(QStringLiteral("%1: cannot write: %2").arg(output, written.message));
        return 1;
    }
    // Reached only when written succeeded.
    printOut(result->doneMessage());
    return 0;
}

// Returns true for an empty range.
bool isAscii(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

// QAnyStringView may hold UTF-16 or byte text; visit calls the lambda with the concrete view.
// Every view that is not a QStringView takes the byte branch and is encoded as Latin-1.
void appendUtf8(QByteArray& out, QAnyStringView text) {
    text.visit([&out](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            out.append(view.toUtf8());
        } else {
            // Latin-1: ASCII (nearly every cell) as it is, the upper half as two bytes each.
            if (isAscii(view.data(), view.size())) {
                out.append(view.data(), view.size());
                return;
            }
            for (const char c : view) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x80) {
                    out.append(c);
                } else {
                    // A Latin-1 byte above 0x7F becomes two UTF-8 bytes. For example, 0xE9 gives
                    // 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
                    out.append(char(0xC0 | (byte >> 6)));
                    out.append(char(0x80 | (byte & 0x3F)));
                }
            }
        }
    });
}

// One line per point: number, name, easting, northing, elevation, tab-separated. A file of a million points
// makes 40 MB of lines, so they are built from the table's own store in one buffer and written in large
// pieces, never as a string per cell or per line.
void printPoints(const PointTable& table) {
    // Pieces are 1 MiB. The extra 4096 bytes of reserve leave room for the line that carries the
    // buffer past the threshold, before it is flushed.
    constexpr qsizetype piece = 1 << 20;
    QByteArray out;
    out.reserve(piece + 4096);
    // One NumberDigits object lives across the whole loop and is passed to every cellView call.
    // Each returned view is copied into out before the next call.
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        // The loop relies on the column constants from NumberColumn to ElevationColumn being
        // consecutive. A tab goes before every column except the first.
        for (int column = PointRow::NumberColumn; column <= PointRow::ElevationColumn; ++column) {
            if (column != PointRow::NumberColumn)
                out.append('\t');
            appendUtf8(out, table.cellView(row, column, digits));
        }
        out.append('\n');
        // The buffer is flushed once it reaches a piece, so stdout gets a few large writes. For a
        // million points that is roughly 40 writes.
        if (out.size() >= piece) {
            printBytes(out);
            out.resize(0); // keeps the capacity, unlike clear()
        }
    }
    // Writes the last partial piece, which may be empty.
    printBytes(out);
}

// A list read with --columns: the good rows are printed, each bad row is said on stderr, and any bad row
// makes the exit status 1, so a script never takes a partly read list for a whole one.
int showDelimitedList(const QString& path, const DelimitedLayout& layout) {
    // A file that cannot be opened or read at all stops here, before any row is reported.
    const DelimitedImport read = readDelimitedFile(path, layout);
    if (!read.status) {
        printError(QStringLiteral("%1: cannot read: %2").arg(path, read.status.message));
        return 1;
    }
    for (const BadRow& bad : read.badRows)
        printError(QStringLiteral("%1, %2").arg(path, badRowText(bad)));
    // badRows lists only some of badRowCount. For example, 500 bad rows with 100 listed print 100
    // lines, then "400 more rows were not read".
    if (read.badRowCount > read.badRows.size())
        printError(QStringLiteral("%1: %2 more rows were not read")
                       .arg(path)
                       .arg(read.badRowCount - read.badRows.size()));
    // With no good row nothing is printed to stdout.
    if (read.table.isEmpty()) {
        printError(QStringLiteral("%1: no point could be read").arg(path));
        return 1;
    }
    printPoints(read.table);
    if (read.badRowCount > 0) {
        // The total is the bad rows plus the rows read. For example, 3 bad rows and 1000 read
        // points print "3 of 1003 rows were not read".
        printError(QStringLiteral("%1: %2 of %3 rows were not read")
                       .arg(path)
                       .arg(read.badRowCount)
                       .arg(read.badRowCount + read.table.size()));
        return 1;
    }
    return 0;
}

} // namespace

QString coordinateExtensionsHelp() {
    return coordinateExtensions().join(u", ");
}

// For each extension, its formats are collected in coordinateFormats order, and the first one is
// the default named in the entry. Extensions with a single format are packed side by side, five
// spaces apart, on lines of at most 78 columns indented 8. An extension with several formats gets
// its own line, with each alternative's option in parentheses.
QString convertFormatsHelp() {
    const QString indent(8, u' ');
    const QString optionIndent(13, u' ');
    constexpr qsizetype width = 78;
    QStringList lines;
    QString shared; // extensions of one format each share lines: "orv  ORV     dat  SOUTH (CASS)"
    for (const QString& extension : coordinateExtensions()) {
        QList<CoordinateFormatInfo> formats;
        for (const CoordinateFormatInfo& info : coordinateFormats()) {
            if (fileextension::is(extension, QLatin1String(info.extension)))
                formats << info;
        }
        // Every listed extension must match at least one format, since front() is taken on the
        // collected list.
        const QString entry = extension + QStringLiteral("  ") + QLatin1String(formats.front().description);
        if (formats.size() == 1) {
            // The shared line is flushed when one more entry would pass the width. For example,
            // with shared at 40 characters and an entry of 30, 8+40+5+30 = 83 > 78, so the line is
            // closed and the entry starts a new one.
            if (!shared.isEmpty() && indent.size() + shared.size() + 5 + entry.size() > width) {
                lines << indent + shared;
                shared.clear();
            }
            shared += (shared.isEmpty() ? QString() : QStringLiteral("     ")) + entry;
            continue;
        }
        // "gsi  GSI-16 with range check (--gsi8: GSI-8 with range check,", one option a line.
        QString text = indent + entry + QStringLiteral(" (");
        // Index 0 is already in entry. Each later format adds "option: description", and the
        // second and later ones go on a new line indented 13 columns.
        for (qsizetype i = 1; i < formats.size(); ++i) {
            if (i > 1)
                text += QStringLiteral(",\n") + optionIndent;
            text +=
                optionFor(formats[i].format) + QStringLiteral(": ") + QLatin1String(formats[i].description);
        }
        lines << text + u')';
    }
    // Single-format entries still waiting when the loop ends go out as the last line.
    if (!shared.isEmpty())
        lines << indent + shared;
    return lines.join(u'\n');
}

// Options may come in any order around the single path. Without --columns the file is read by its
// extension; with it, as a delimited list whose separator and header lines default to comma and 0.
int runShow(const QStringList& arguments) {
    const auto usageError = [] {
        printError(QStringLiteral("usage: vorlix-cli show FILE"));
        printError(QStringLiteral("usage: vorlix-cli show --columns P,E,N,H[,C] [--separator ,|;|tab|blanks] "
                                  "[--skip-lines N] FILE"));
        return 2;
    };
    std::optional<DelimitedLayout> list;
    std::optional<FieldSeparator> separator;
    std::optional<int> skipLines;
    QStringList paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An option given as the last argument takes an empty value, which then fails its own
        // check and is quoted as "" in the message.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--columns") {
            const QString value = hasValue ? arguments[++i] : QString();
            const auto columns = delimited::columnsFromLetters(value);
            // Fields past the limit are never looked at: a role there could not be read.
            if (columns && columns->size() > delimited::maxColumns) {
                printError(QStringLiteral("show: --columns names %1 columns; a list is read up to its "
                                          "first %2")
                               .arg(columns->size())
                               .arg(delimited::maxColumns));
                return 2;
            }
            list = DelimitedLayout{};
            if (columns)
                list->columns = *columns;
            // columns is empty when the letters could not be parsed; isComplete then checks the
            // roles of the parsed layout.
            if (!columns || !list->isComplete()) {
                printError(
                    QStringLiteral("show: --columns needs letters P (name), E (easting), N (northing), "
                                   "H (elevation), C (code), - (skipped), with E and N and no letter but "
                                   "- twice, such as P,E,N,H; not \"%1\"")
                        .arg(value));
                return 2;
            }
        } else if (argument == u"--separator") {
            const QString value = hasValue ? arguments[++i] : QString();
            separator = delimited::separatorFromName(value);
            if (!separator) {
                printError(
                    QStringLiteral("show: --separator is one of , ; tab blanks, not \"%1\"").arg(value));
                return 2;
            }
        } else if (argument == u"--skip-lines") {
            const QString value = hasValue ? arguments[++i] : QString();
            bool ok = false;
            skipLines = value.toInt(&ok);
            // Zero header lines is accepted; only a negative or non-numeric value is refused.
            if (!ok || *skipLines < 0) {
                printError(
                    QStringLiteral("show: --skip-lines needs a count of lines, not \"%1\"").arg(value));
                return 2;
            }
        } else if (argument.startsWith(u"--")) {
            printError(QStringLiteral("show: unknown option %1").arg(argument));
            return 2;
        } else {
            paths.append(argument);
        }
    }
    if (paths.size() != 1)
        return usageError();
    if (!list) {
        // These options only shape a delimited list, so without --columns they are refused rather
        // than silently ignored.
        if (separator || skipLines) {
            printError(
                QStringLiteral("show: --separator and --skip-lines describe a list read with --columns"));
            return 2;
        }
        PointTable table;
        if (!readTable(paths[0], table))
            return 1;
        printPoints(table);
        return 0;
    }
    list->separator = separator.value_or(FieldSeparator::Comma);
    list->headerLines = skipLines.value_or(0);
    return showDelimitedList(paths[0], *list);
}

int runConvert(const QStringList& arguments) {
    bool gsi8 = false;
    bool noRangeCheck = false;
    bool layerByCode = false;
    std::optional<double> labelHeight;
    QStringList paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--gsi8")
            gsi8 = true;
        else if (argument == u"--no-range-check")
            noRangeCheck = true;
        else if (argument == u"--layer-by-code")
            layerByCode = true;
        else if (argument == u"--font-height") {
            const QString value = i + 1 < arguments.size() ? arguments[++i] : QString();
            labelHeight = parseLabelHeight(value);
            if (!labelHeight) {
                printError(
                    QStringLiteral("convert: --font-height needs a number greater than 0, such as 2.5, "
                                   "not \"%1\"")
                        .arg(value));
                return 2;
            }
        } else if (argument.startsWith(u"--")) {
            printError(QStringLiteral("convert: unknown option %1").arg(argument));
            return 2;
        } else
            paths.append(argument);
    }
    // Exactly two paths are needed; options can sit anywhere among them.
    if (paths.size() != 2) {
        printError(QStringLiteral("usage: vorlix-cli convert [--gsi8] [--no-range-check] INPUT OUTPUT"));
        printError(
            QStringLiteral("usage: vorlix-cli convert [--font-height H] [--layer-by-code] INPUT OUTPUT.dxf"));
        return 2;
    }
    const QString& input = paths[0];
    const QString& output = paths[1];
    const QString outputExtension = extensionOf(output);
    const bool isDxf = fileextension::is(outputExtension, QLatin1StringView("dxf"));

    // Every option is checked against the output extension before any file is read, so a wrong
    // combination exits with 2 and writes nothing.
    if ((gsi8 || noRangeCheck) && !fileextension::is(outputExtension, QLatin1StringView("gsi"))) {
        printError(QStringLiteral("convert: --gsi8 and --no-range-check apply to a gsi OUTPUT only"));
        return 2;
    }
    if (gsi8 && noRangeCheck) {
        printError(
            QStringLiteral("convert: GSI-8 is always written with the range check; choose one option"));
        return 2;
    }
    if (labelHeight && !isDxf) {
        printError(QStringLiteral("convert: --font-height applies to a dxf OUTPUT only"));
        return 2;
    }
    if (layerByCode && !isDxf) {
        printError(QStringLiteral("convert: --layer-by-code applies to a dxf OUTPUT only"));
        return 2;
    }
    // A dxf output leaves here, so readTable and the format lookup below never run for it.
    if (isDxf)
        return convertToDxf(input, output, labelHeight.value_or(defaultLabelHeight),
                            layerByCode ? PointLayers::ByCode : PointLayers::Fixed);

    // --gsi8 asks saveAsFormatFor for the extension's choice 2 instead of choice 1.
    // --no-range-check then replaces that with saveFormatFor's format; both options together were
    // refused above.
    std::optional<CoordinateFormat> format = saveAsFormatFor(outputExtension, gsi8 ? 2 : 1);
    if (noRangeCheck)
        format = saveFormatFor(outputExtension);
    // An unknown output extension gives status 1, not 2. The listed choices add dxf to the
    // coordinate extensions.
    if (!format) {
        printError(QStringLiteral("%1: no format has the extension \"%2\" (use %3)")
                       .arg(output, outputExtension,
                            listInWords(coordinateExtensions() << QStringLiteral("dxf"),
                                        QStringLiteral("%1, %2"), QStringLiteral("%1 or %2"))));
        return 1;
    }

    PointTable table;
    // The input's code page is passed on to saveCoordinateFile.
    QByteArray codePage; // a UTF-8 file is converted into a UTF-8 file
    if (!readTable(input, table, &codePage))
        return 1;

    const IoStatus status = saveCoordinateFile(output, *format, table, nullptr, codePage);
    if (!status) {
        // Refused rows are printed before the general error, so the message ends the output.
        printRefused(output, status.refused);
        printError(QStringLiteral("%1: cannot write: %2").arg(output, status.message));
        return 1;
    }
    printNotes(output, status.notes);
    return 0;
}

int runExport(const QStringList& arguments) {
    std::optional<ExportFormat> format;
    QString system;
    bool rawText = false;
    QStringList paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--format") {
            const QString value = i + 1 < arguments.size() ? arguments[++i] : QString();
            format = exportFormatFromName(value);
            if (!format) {
                printError(QStringLiteral("export: --format takes gpkg, shp, geojson, kml, csv or landxml, "
                                          "not \"%1\"")
                               .arg(value));
                return 2;
            }
        } else if (argument == u"--crs") {
            const QString value = i + 1 < arguments.size() ? arguments[++i] : QString();
            QString why;
            const std::optional<QString> checked = checkCoordinateSystem(value, &why);
            if (!checked) {
                printError(QStringLiteral("export: --crs: %1").arg(why));
                return 2;
            }
            system = *checked;
        } else if (argument == u"--raw-text") {
            rawText = true;
        } else if (argument.startsWith(u"--")) {
            printError(QStringLiteral("export: unknown option %1").arg(argument));
            return 2;
        } else
            paths.append(argument);
    }
    if (!format || paths.size() != 2) {
        printError(QStringLiteral("usage: vorlix-cli export --format gpkg|shp|geojson|kml|csv|landxml "
                                  "[--crs EPSG:NNNN] [--raw-text] INPUT OUTPUT"));
        return 2;
    }
    if (rawText && *format != ExportFormat::Csv) {
        printError(QStringLiteral("export: --raw-text applies to --format csv only"));
        return 2;
    }
    const QString& input = paths[0];
    const QString& output = paths[1];
    // Formats written in WGS 84 need --crs. This is checked before the input is read, so a missing
    // system fails fast.
    if (exportNeedsCoordinateSystem(*format) && system.isEmpty()) {
        printError(QStringLiteral("export: %1 is written in WGS 84 longitude and latitude; give the "
                                  "coordinate system of the points with --crs EPSG:NNNN")
                       .arg(exportFormatName(*format)));
        return 1;
    }
    // The editor's export window refuses the same: the points would be lost with the file they come from.
    if (drawingtarget::isSameFile(input, output)) {
        printError(QStringLiteral("%1: cannot export: it is the file the points are read from (%2); the "
                                  "export would replace it")
                       .arg(output, input));
        return 1;
    }
    PointTable table;
    if (!readTable(input, table))
        return 1;
    // Ctrl-C or SIGTERM cancels the export at its next chunk, so that its temporary files go with it.
    catchInterrupts();
    WorkProgress progress;
    // Cancellation is polled: the hook runs at each checkpoint of the export and cancels the
    // progress only if an interrupt has arrived since.
    progress.setCheckpointHook([&progress] {
        if (interruptRequested())
            progress.cancel();
    });
    const IoStatus status = exportPoints(table, output, ExportRequest{*format, system, rawText}, &progress);
    // Only a cancel caused by an interrupt takes the interrupt exit status; any other failed
    // status goes on to the error below.
    if (status.cancelled && interruptRequested())
        return interruptExitStatus();
    if (!status) {
        printRefused(output, status.refused);
        printError(QStringLiteral("%1: cannot export: %2").arg(output, status.message));
        return 1;
    }
    printNotes(output, status.notes);
    return 0;
}
