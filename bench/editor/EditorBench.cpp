// The coordinate editor on a large GSI-16 file: editor-bench POINTS. Prints how long Open takes until the
// first page is painted, a jump to the last row with its painting, a page of scrolling, the append by the
// last row's code cell, and the peak memory of the process with the file open.

#include "ASListctrl.h"
#include "EditorFiles.h"
#include "PeakMemory.h"
#include "PointTableModel.h"
#include "VXDLGEDIT.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

PointTable generatedPoints(int count) {
    PointTable table = PointTable::withStartRow();
    for (int row = 1; row < count; ++row)
        table.appendNumbered();
    for (int row = 0; row < count; ++row) {
        table.setCell(row, PointRow::NameColumn, QStringLiteral("P%1").arg(row + 1));
        table.setCell(row, PointRow::EastingColumn, QString::number(500000.0 + row * 0.125, 'f', 3));
        table.setCell(row, PointRow::NorthingColumn, QString::number(3000000.0 + row * 0.25, 'f', 3));
        table.setCell(row, PointRow::ElevationColumn, QString::number(40.0 + (row % 1000) * 0.01, 'f', 3));
    }
    return table;
}

double millisecondsOf(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int points = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.gsi"));
    {
        const IoStatus written = saveCoordinateFile(path, CoordinateFormat::Gsi16, generatedPoints(points));
        if (!written) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(written.message));
            return 1;
        }
    }
    const long before = peakResidentKiB();

    VXDLGEDIT editor;
    editor.resize(900, 600);
    editor.show();
    app.processEvents();
    editor.setFileChooser([&](QWidget*, VXDLGEDIT::FileDialogKind) {
        return std::optional<VXDLGEDIT::FileChoice>(VXDLGEDIT::FileChoice{path, 1});
    });
    ASListctrl* grid = editor.grid();

    QElapsedTimer clock;
    clock.start();
    editor.command(VXDLGEDIT::Open)->trigger();
    grid->viewport()->repaint();
    const double openMs = millisecondsOf(clock);
    const int rows = grid->pointModel()->rowCount();

    clock.restart();
    grid->scrollToBottom();
    grid->viewport()->repaint();
    const double lastPageMs = millisecondsOf(clock);

    clock.restart();
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    grid->viewport()->repaint();
    const double pageMs = millisecondsOf(clock);

    // The last row's code cell, by F2, twice: the first append after Open is the one that makes the table
    // grow its storage.
    double appendMs[2] = {};
    for (double& ms : appendMs) {
        grid->scrollToBottom();
        app.processEvents();
        clock.restart();
        grid->selectionModel()->setCurrentIndex(
            grid->pointModel()->index(grid->pointModel()->rowCount() - 1, PointRow::CodeColumn),
            QItemSelectionModel::NoUpdate);
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(grid, &f2);
        grid->viewport()->repaint();
        ms = millisecondsOf(clock);
        grid->discardEdit();
    }

    std::printf("%d points (%.1f MB file): open and first page %.0f ms, jump to the last row %.1f ms, "
                "one page up %.1f ms, append by the code cell %.1f ms (the next one %.1f ms), rows after %d; "
                "peak memory %.0f MB (%.0f MB before the editor)\n",
                rows, double(QFileInfo(path).size()) / 1e6, openMs, lastPageMs, pageMs, appendMs[0],
                appendMs[1], grid->pointModel()->rowCount(), double(peakResidentKiB()) / 1024.0,
                double(before) / 1024.0);
    return rows == points && grid->pointModel()->rowCount() == points + 2 ? 0 : 1;
}
