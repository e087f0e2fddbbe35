// The coordinate editor on a large GSI-16 file: editor-bench POINTS. Prints how long Open takes until the
// first page is painted, a jump to the last row with its painting, a page of scrolling, the append by the
// last row's code cell, and the peak memory of the process with the file open. Then the editing of that
// table: Save of the whole table (its time, the longest pause of the window's event loop while it runs,
// measured by a 10 ms timer, and the memory meanwhile), deleting 10,000 selected rows (one block, and
// scattered over the table) and undoing it, pasting 100,000 spreadsheet rows and undoing that, and the memory
// the undo history holds after 1,000 cell edits.

#include "ASListctrl.h"
#include "EditorFiles.h"
#include "PeakMemory.h"
#include "PointTableModel.h"
#include "RowSpans.h"
#include "VXDLGEDIT.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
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

// A step the user waits for, run while a 10 ms timer of the window's thread ticks: how long it took, the
// longest pause between ticks (the longest time the window did not answer) and the most resident memory seen.
struct LiveStep {
    double ms = 0;
    double longestPauseMs = 0;
    long residentKiB = 0;
};

template <typename Step> LiveStep whileTicking(Step step) {
    LiveStep live;
    live.residentKiB = residentKiB();
    QElapsedTimer clock;
    double lastTickMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = millisecondsOf(clock);
        live.longestPauseMs = std::max(live.longestPauseMs, now - lastTickMs);
        lastTickMs = now;
        live.residentKiB = std::max(live.residentKiB, residentKiB());
    });
    clock.start();
    ticker.start();
    step();
    live.ms = millisecondsOf(clock);
    live.longestPauseMs = std::max(live.longestPauseMs, live.ms - lastTickMs);
    return live;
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

    const LiveStep open = whileTicking([&] {
        editor.command(VXDLGEDIT::Open)->trigger();
        grid->viewport()->repaint();
    });
    const double openMs = open.ms;
    const int rows = grid->pointModel()->rowCount();

    QElapsedTimer clock;
    clock.start();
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
    const bool loaded = rows == points && grid->pointModel()->rowCount() == points + 2;

    // Save, as the user waits for it: the file is written on the worker while the window's timer ticks.
    app.processEvents();
    bool saved = false;
    const LiveStep save = whileTicking([&] { saved = editor.save(); });
    std::printf(
        "longest pause of the event loop during Open %.0f ms; save of %d points %s in %.0f ms, longest "
        "pause of the event loop %.0f ms, resident memory while saving at most %.0f MB\n",
        open.longestPauseMs, grid->pointModel()->rowCount(), saved ? "done" : "FAILED", save.ms,
        save.longestPauseMs, double(save.residentKiB) / 1024.0);
    if (!saved)
        return 1;

    // Each step with its painting, as the user waits for it.
    auto timed = [&](auto step) {
        app.processEvents();
        QElapsedTimer stepClock;
        stepClock.start();
        step();
        grid->viewport()->repaint();
        return millisecondsOf(stepClock);
    };
    const int size = grid->pointModel()->rowCount();
    // A copy of its own: a plain copy would share the store, and the first step timed below would then
    // pay for copying it.
    PointTable opened;
    opened.reserve(size);
    for (qsizetype row = 0; row < size; ++row)
        opened.appendRowOf(grid->pointModel()->table(), row);
    auto selectSpans = [&](const RowSpans& spans) {
        QItemSelection selection;
        for (const RowSpan& span : spans)
            selection.select(grid->pointModel()->index(int(span.first), 0),
                             grid->pointModel()->index(int(span.end() - 1), PointRow::CodeColumn));
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    };
    const RowSpans block = spanOf(size / 2, 10000);
    std::vector<qsizetype> everyHundredth;
    for (qsizetype row = 50; row < size && everyHundredth.size() < 10000; row += size / 10000)
        everyHundredth.push_back(row);
    const RowSpans scattered = spansOfRows(everyHundredth);
    double blockMs[2] = {};
    double scatteredMs[2] = {};
    for (auto [spans, ms] : {std::pair{&scattered, scatteredMs}, std::pair{&block, blockMs}}) {
        selectSpans(*spans);
        ms[0] = timed([&] { grid->deleteRows(grid->selectedSpans()); });
        ms[1] = timed([&] { grid->undo(); });
    }
    const bool restored = grid->pointModel()->table() == opened;

    QString pasted;
    for (int row = 0; row < 100000; ++row)
        pasted += QStringLiteral("Q%1\t%2\t%3\t%4\tK\n")
                      .arg(row)
                      .arg(600000.0 + row * 0.5, 0, 'f', 3)
                      .arg(3100000.0 + row * 0.25, 0, 'f', 3)
                      .arg(12.0 + row % 100, 0, 'f', 3);
    grid->showCell(size / 3, PointRow::NameColumn);
    const double pasteMs = timed([&] { grid->pasteText(pasted); });
    const int rowsPasted = grid->pointModel()->rowCount() - size;
    const double pasteUndoMs = timed([&] { grid->undo(); });

    grid->undoStack()->clear();
    const long residentBefore = residentKiB();
    for (int edit = 0; edit < 1000; ++edit)
        grid->setCellText((edit * 997) % size, PointRow::NameColumn + edit % 5,
                          QStringLiteral("EDIT%1").arg(edit));
    const long residentAfter = residentKiB();
    const qsizetype tableGrowth = grid->pointModel()->table().usedBytes() - opened.usedBytes();

    std::printf("editing %d rows: delete 10,000 selected rows in one block %.1f ms, undo %.1f ms; scattered "
                "(every %dth row) %.1f ms, undo %.1f ms; table restored %s; paste of %d rows %.0f ms, undo "
                "%.0f ms; 1,000 cell edits: undo history %d steps, resident memory +%.2f MB (the table's own "
                "store +%.2f MB of it)\n",
                size, blockMs[0], blockMs[1], size / 10000, scatteredMs[0], scatteredMs[1],
                restored ? "yes" : "NO", rowsPasted, pasteMs, pasteUndoMs, grid->undoStack()->count(),
                double(residentAfter - residentBefore) / 1024.0, double(tableGrowth) / 1e6);
    return loaded && restored && rowsPasted == 100000 ? 0 : 1;
}
