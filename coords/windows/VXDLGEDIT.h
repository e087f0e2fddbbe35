#pragma once

#include "BackgroundWork.h"
#include "CoordinateFiles.h"
#include "WorkProgress.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ASListctrl;
class PlanView;
class QSplitter;
class QAction;
class QMenu;

namespace Ui {
class VXDLGEDIT;
}

// The coordinate file editor: the grid of the point table and the menus File (Open, Save, Save as, Export,
// Close), Edit (Undo, Redo, Cut, Copy, Paste, Insert row, Delete rows, Find), Options (Settings) and View
// (Plan). Export writes the points into a GIS or CAD format (PointExportCommand) and leaves the document be.
// Open chooses the reader by the exact extension of the name; Save writes the document's file again in its
// format (an opened GSI file as GSI-16 without the range check), except a GSI file of field measurements,
// which it keeps and sends to Save as instead; Save as writes the format of the chosen name's extension,
// GSI-8 for a ".gsi" name with the second file type, and the document moves to that file: the title, the
// modified mark and later Saves follow it, and the file it came from is not written again.
//
// Nothing is lost quietly: files are replaced only when completely written, what cannot be read or written
// is reported with the path and the reason, lines the reading rules cut short are named after Open, and
// closing with unsaved changes asks first. The modified mark is the grid's undo history: undoing back to the
// saved state clears it. Every command takes an open cell editor's text into the table first. Escape without
// a cell editor closes the window; Enter never does.
//
// Open and Save never freeze the window: the file is read into a table of its own, or written from a
// snapshot of the table (shared, not copied), on a worker thread, while the grid and the plan stay
// scrollable. Commands that would change the table (edits, paste, delete, insert, undo, redo, Open, Save,
// Save as) wait: they are disabled until the work ends. After half a second a progress dialog offers
// Cancel: a cancelled Open keeps the table, a cancelled Save leaves the file as it was. Closing the window
// meanwhile waits for the work (the progress shows at once) and then closes as usual, asking about unsaved
// changes when the Save did not happen.
class VXDLGEDIT : public QDialog {
    Q_OBJECT
public:
    enum Control { Grid = 1008, FindEdit = 1010, FindNext = 1011, FindStatus = 1012 };
    enum Command {
        Open = 32786,
        Save = 32787,
        SaveAs = 32788,
        Settings = 32789,
        Plan = 32790,
        Undo = 32791,
        Redo = 32792,
        Cut = 32793,
        Copy = 32794,
        Paste = 32795,
        InsertRow = 32796,
        InsertRowBelow = 32797,
        DeleteRows = 32798,
        Find = 32799,
        Close = 32800,
        ImportText = 32811,
        Export = 32802,
    };

    // The file dialogs' answer: the chosen path and the file type, 1 for the first entry of the filter.
    struct FileChoice {
        QString path;
        int fileType = 1;
    };
    enum class FileDialogKind { Open, SaveAs, ImportText };
    // Asks for a file; no answer when the dialog is cancelled. Tests put their own answers here.
    using FileChooser = std::function<std::optional<FileChoice>(QWidget* parent, FileDialogKind kind)>;

    explicit VXDLGEDIT(QWidget* parent = nullptr);
    ~VXDLGEDIT() override;

    // The filter entries of the Open and the Save as dialogs, in their order; the same in both languages.
    static QStringList openFilters();
    static QStringList saveAsFilters();
    // Import text takes a list of any extension; the first entry offers the usual ones.
    static QStringList importTextFilters();
    // "gsi, orv, dat, pts and idx" in the interface language.
    static QString extensionsInWords();
    // Qt's own file dialog (not the desktop's), with those filters.
    static std::optional<FileChoice> askForFile(QWidget* parent, FileDialogKind kind);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    QAction* command(Command id) const;
    ASListctrl* grid() const;
    // The plan beside the grid, made when View > Plan is first checked; null until then.
    PlanView* plan() const { return m_plan; }
    QString currentPath() const { return m_currentPath; }
    QString currentExt() const { return m_currentExt; }
    bool hasUnsavedChanges() const;
    // True while a file is read or written on the worker thread.
    bool isWorking() const { return m_working; }
    // Runs on the worker thread at each chunk of an Open or a Save; tests hold or slow the work with it.
    void setCheckpointHook(WorkProgress::CheckpointHook hook) { m_checkpointHook = std::move(hook); }

    void open();
    // Opens `path` without a dialog. The path is a nativename text, so a file whose name is not UTF-8 (which
    // Qt's file dialog cannot show) opens as the very file the disk has; Save then asks for a new name, since
    // the files are written through Qt. False when the file was not opened (the reason was shown).
    bool openFile(const QString& path);
    bool save();
    bool saveAs();
    // Import text: a list of points in any column order, read as the import window (VXDLGIMPTXT) is set,
    // replaces the table as Open does (after the same question about unsaved changes). The points are a new
    // document: no file name, modified, so Save asks for a name and closing asks first. Rows that are not
    // taken are listed, and the good rows are taken only when the user says so.
    void importText();
    // The same for `path`, without the file dialog; false when nothing was imported.
    bool importTextFile(const QString& path);
    // File > Export...: the points into a GIS or CAD format; the document stays as it is.
    bool exportPoints();
    void showSettings();
    // Shows or hides the plan of the points beside the grid.
    void showPlan(bool shown);
    // Shows the find bar with the keyboard in it.
    void showFind();
    // The next row whose point has the name typed in the find bar (or holds it) becomes current; false,
    // with "not found" beside the bar, when none does.
    bool findNext();

    // Escape, Enter without a cell editor, and the close box come here: unsaved changes are asked about.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs `work` on the worker thread with the table locked, the progress shown after the delay.
    void runWork(const QString& label, WorkProgress& progress, const std::function<void()>& work);
    void setWorking(bool working);
    bool write(const QString& path, CoordinateFormat format);
    // Names the rows that stopped a save or an export under `heading`, and makes the first refused cell
    // current.
    void showRefusal(const QString& heading, const RefusedRows& refused);
    bool keepOrSaveChanges();
    void markSaved();
    void showTitle();

    std::unique_ptr<Ui::VXDLGEDIT> m_ui;
    QSplitter* m_splitter = nullptr;
    PlanView* m_plan = nullptr;
    QMenu* m_planExports = nullptr; // View > Export plan: the plan's exports, usable while it is shown
    FileChooser m_chooseFile;
    QString m_currentPath;
    QString m_currentExt;
    bool m_fieldGsi = false;   // the opened file was read as field GSI: Save goes to Save as
    QByteArray m_fileCodePage; // the opened file's code page when not the chosen one ("UTF-8"); kept by Save
    // The format Save as chose for the document's file; none: the one its extension gives.
    std::optional<CoordinateFormat> m_saveFormat;
    bool m_working = false;
    bool m_closeWhenDone = false; // the window was asked to close while the work ran
    windowkit::BackgroundWork* m_work = nullptr;
    WorkProgress::CheckpointHook m_checkpointHook;
};
