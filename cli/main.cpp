// vorlix-cli: the command-line companion of Vorlix. Reads, converts and draws coordinate files without a
// window.

#include "CliOutput.h"
#include "CoordinateCommands.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const char usage[] = R"(usage: vorlix-cli COMMAND [ARGUMENTS]

Coordinate files (format by extension, exactly: gsi, orv, dat, pts, idx):
  show FILE
      Prints the points of FILE, one per line, tab-separated:
      number, name, easting, northing, elevation.
  convert [--gsi8] [--no-range-check] INPUT OUTPUT
      Reads INPUT and writes OUTPUT in the format of its extension:
        gsi  GSI-16 with range check (--gsi8: GSI-8 with range check,
             --no-range-check: GSI-16 without range check)
        orv  ORV     dat  SOUTH (CASS)     pts  TOPCON     idx  IDX
        dxf  a DXF drawing of the GSI file INPUT
      OUTPUT is replaced only once its new content is completely written.

Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a usage error.
Environment: VORLIX_ANSI_CODEPAGE sets the 8-bit code page of the files
(default GBK for a Chinese locale, windows-1252 otherwise).
)";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h" ||
        arguments[0] == u"help") {
        std::fputs(usage, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString command = arguments.takeFirst();
    if (command == u"show")
        return runShow(arguments);
    if (command == u"convert")
        return runConvert(arguments);
    printError(QStringLiteral("unknown command \"%1\"; see vorlix-cli --help").arg(command));
    return 2;
}
