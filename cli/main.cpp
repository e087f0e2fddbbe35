// vorlix-cli: the command-line companion of Vorlix. Reads, converts and draws coordinate files without a
// window.

#include "CliOutput.h"
#include "CodePage.h"
#include "CoordinateCommands.h"
#include "ExchangeSettings.h"
#include "InstrumentCommands.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cstdio>

namespace {

// The formats' words (%1, %2) come from the format table, the line speeds (%3, %4) from their list.
const char usageTemplate[] = R"(usage: vorlix-cli COMMAND [ARGUMENTS]

Coordinate files (format by extension, in any case: %1):
  show FILE
      Prints the points of FILE, one per line, tab-separated:
      number, name, easting, northing, elevation.
  show --columns P,E,N,H[,C] [--separator ,|;|tab|blanks] [--skip-lines N]
       FILE
      Reads FILE, whatever its extension, as a list of points, one a line,
      its columns named by letters: P name, E easting, N northing,
      H elevation, C code, - a skipped column (PNEZD works too); fields
      split by --separator (default ,; blanks: any run of spaces and tabs);
      at most 64 columns; the first N lines passed over. Numbers take a decimal point. Rows
      whose easting, northing or elevation is not a number are named on
      stderr with their line numbers and not printed; the exit status is
      then 1, after the good rows.
  convert [--gsi8] [--no-range-check] INPUT OUTPUT
  convert [--font-height H] [--layer-by-code] INPUT OUTPUT.dxf
      Reads INPUT and writes OUTPUT in the format of its extension:
%2
        dxf  a DXF drawing of the GSI file INPUT; --font-height H sets the
             height of its point labels (default 1); --layer-by-code puts
             each point on a layer named by its code (word 71 of a field
             GSI file; points without a code stay on layer POINT)
      OUTPUT is replaced only once its new content is completely written.
  export --format gpkg|shp|geojson|kml|csv|landxml [--crs EPSG:NNNN]
         [--raw-text] INPUT OUTPUT
      Writes the points of INPUT for GIS and CAD programs: GeoPackage,
      Shapefile (OUTPUT ends in .shp), GeoJSON, KML, CSV (name, code,
      easting, northing, elevation) or LandXML 1.2; 3D points with name,
      code and elevation. --crs names the points' coordinate system by its
      EPSG code (default: local, none); GeoPackage, Shapefile and LandXML
      carry it, GeoJSON and KML need it, as they are written in WGS 84
      longitude and latitude. Rows whose easting and northing are both
      empty are left out and counted; a coordinate that is not wholly a
      number refuses the export, naming its rows. In CSV a name or code that a spreadsheet
      would take for a formula (=, +, @, a tab, a CR or - not followed by a
      number first) gets an apostrophe before it; --raw-text writes them as
      they are. OUTPUT must not be INPUT, under any name.

The instrument (KPL-310 over a serial port):
  ports
      Lists the serial ports as COMn, device, name, and the adapter that
      detection picks.
  dir
      Prints the 17 job lists: number, name, fixed points, measurement points.
  download --job K --points fix|meas [--type gsi|idex|cass] [--name NAME]
           [--into FOLDER]
      Writes FOLDER/NAME plus the type's extension (default: type gsi, the
      job name, the current folder) and prints the path and record count.
  upload --job K [--name NEWNAME] [--partial] FILE
      Sends a GSI file into job list K; a list without a name needs --name
      (not empty, no "/", "," or control characters, at most 31 bytes in the
      OEM code page). The file is checked before the port is opened; when a
      line that is not a record would leave later lines unsent, the upload is
      refused unless --partial is given.
  erase --job K
      Erases the coordinates of job list K and prints the directory again.
  Options of these commands:
      --port COMn|PATH   the port (default: the adapter that detection finds)
      --baud %3          (default %4)
      --endmark crlf|cr                    (default crlf)
      --timeout SECONDS  wait for one reply, 0.001 to 3600 (default 10)

Lines that are not read, or that would not read back, are reported on stderr
as warnings; the command goes on. Every argument must be UTF-8.

Exit status: 0 on success, 1 when a file, the port or the instrument fails,
2 for a usage error.
Environment: VORLIX_ANSI_CODEPAGE sets the 8-bit code page of the files
(default GBK for a Chinese locale, windows-1252 otherwise), VORLIX_OEM_CODEPAGE
the one of job names sent to the instrument (GBK or IBM437), and
VORLIX_VIRTUAL_PORTS adds ports: "N=PATH=DESCRIPTION;...". A code page name
that this system does not know is refused (exit status 2).
)";

// Fills all four placeholders in one arg() call, so a "%" inside a substituted text is not taken
// for another placeholder. The default line speed shown is the first entry of baudRateTexts(),
// which must not be empty.
QByteArray usage() {
    const QStringList speeds = baudRateTexts();
    return QString::fromUtf8(usageTemplate)
        .arg(coordinateExtensionsHelp(), convertFormatsHelp(), speeds.join(u'|'), speeds.first())
        .toUtf8();
}

// Stateless means each argument is decoded alone, so a multi-byte sequence cut off at its end
// counts as an error instead of waiting for more bytes. An empty argument decodes without error
// and passes.
bool isUtf8(const char* bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoder runs when its result becomes a QString.
    [[maybe_unused]] const QString text = decoder.decode(QByteArrayView(bytes));
    return !decoder.hasError();
}

// The argument as printable ASCII: every byte outside it as \xHH, so the bad bytes can be seen.
QString escaped(const char* bytes) {
    QString text;
    for (const char* p = bytes; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7f)
            text += QLatin1Char(char(byte));
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

} // namespace

// Order matters: argument bytes are checked before QCoreApplication exists, because
// app.arguments() is where Qt decodes argv. Then help is handled, then the code-page environment
// is checked, and only then is a command dispatched. Each command returns its own exit status;
// main itself returns 2 for every usage problem it finds.
int main(int argc, char* argv[]) {
    // Qt would turn bytes that are not UTF-8 into U+FFFD: a file could then not be opened, or be written
    // under another name. Refuse before anything else.
    for (int i = 1; i < argc; ++i) {
        // i counts from 1, after the program name, so the message names the argument as the user
        // typed it.
        if (!isUtf8(argv[i])) {
            printError(
                QStringLiteral("argument %1 (\"%2\") is not valid UTF-8; file names and options must be "
                               "UTF-8, nothing was done")
                    .arg(i)
                    .arg(escaped(argv[i])));
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    // Drops the program name, so arguments[0] is the command.
    QStringList arguments = app.arguments().mid(1);
    // Only the first argument is tested for help, so "show --help" goes to runShow like any other
    // argument.
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h" ||
        arguments[0] == u"help") {
        // With no arguments at all, the usage is an error: it goes to stderr with status 2. An
        // explicit help request prints to stdout and succeeds with 0.
        std::fputs(usage().constData(), arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    // A misspelt code page would quietly become windows-1252 and garble every name read or written.
    if (const QString problem = CodePage::environmentProblem(); !problem.isEmpty()) {
        // The problem text may hold several lines; each one is printed separately, so each gets
        // printError's own form.
        for (const QString& line : problem.split(u'\n'))
            printError(line);
        return 2;
    }
    // takeFirst removes the command, so each run function receives only the arguments that follow
    // it.
    const QString command = arguments.takeFirst();
    if (command == u"show")
        return runShow(arguments);
    if (command == u"convert")
        return runConvert(arguments);
    if (command == u"export")
        return runExport(arguments);
    if (command == u"ports")
        return runPorts(arguments);
    // The four instrument commands share one entry that receives the command name; the other
    // commands each have their own function.
    if (command == u"dir" || command == u"download" || command == u"upload" || command == u"erase")
        return runInstrumentCommand(command, arguments);
    // Anything else, including an option placed before the command, is unknown and a usage error.
    printError(QStringLiteral("unknown command \"%1\"; see vorlix-cli --help").arg(command));
    return 2;
}
