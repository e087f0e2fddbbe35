#include "VXDLGEDIT.h"

#include "ASListctrl.h"
#include "ControlRules.h"
#include "DelimitedText.h"
#include "EditorFiles.h"
#include "InterfaceLanguage.h"
#include "NativeName.h"
#include "PlanView.h"
#include "PointExportCommand.h"
#include "PointSearch.h"
#include "PointTableModel.h"
#include "RowChecks.h"
#include "VXDLGIMPTXT.h"
#include "VXDLGUNIT.h"
#include "WindowTexts.h"
#include "ui_VXDLGEDIT.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>

namespace {

bool onlyWholeFileNotes(const QList<FileNote>& notes) {
    return std::all_of(notes.begin(), notes.end(), [](const FileNote& note) { return note.line == 0; });
}

// Notes of lines under a heading, one line per note; notes about the whole file (line 0) follow on their
// own. The heading speaks of lines: it is left out when only notes about the whole file are there, unless
// `alwaysHeading`.
QString withNotes(const QString& heading, const QString& fileName, const QList<FileNote>& notes,
                  bool alwaysHeading = true) {
    QStringList lines;
    QStringList wholeFile;
    for (const FileNote& note : notes)
        (note.line > 0 ? lines : wholeFile) << fileNoteText(fileName, note);
    if (alwaysHeading || !lines.isEmpty())
        lines.prepend(heading);
    return (lines + wholeFile).join(u'\n');
}

bool readAsFieldGsi(const QList<FileNote>& notes) {
    return std::any_of(notes.begin(), notes.end(),
                       [](const FileNote& note) { return note.kind == FileNote::FieldGsiRead; });
}

} // namespace

VXDLGEDIT::VXDLGEDIT(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::VXDLGEDIT>())
    , m_chooseFile(&VXDLGEDIT::askForFile) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    m_ui->windowLayout->setMenuBar(m_ui->menuBar);
    showTitle();

    connect(m_ui->openAction, &QAction::triggered, this, &VXDLGEDIT::open);
    connect(m_ui->saveAction, &QAction::triggered, this, &VXDLGEDIT::save);
    connect(m_ui->saveAsAction, &QAction::triggered, this, &VXDLGEDIT::saveAs);
    connect(m_ui->importTextAction, &QAction::triggered, this, &VXDLGEDIT::importText);
    connect(m_ui->exportAction, &QAction::triggered, this, &VXDLGEDIT::exportPoints);
    connect(m_ui->settingsAction, &QAction::triggered, this, &VXDLGEDIT::showSettings);
    connect(m_ui->planAction, &QAction::toggled, this, &VXDLGEDIT::showPlan);
    m_planExports = m_ui->viewMenu->addMenu(tr("E&xport plan"));
    m_planExports->setObjectName(QStringLiteral("planExportMenu"));
    m_planExports->setAccessibleName(tr("Export plan"));
    m_planExports->setEnabled(false);
    connect(m_ui->closeAction, &QAction::triggered, this, &VXDLGEDIT::reject);

    ASListctrl* grid = m_ui->grid;
    connect(m_ui->undoAction, &QAction::triggered, grid, &ASListctrl::undo);
    connect(m_ui->redoAction, &QAction::triggered, grid, &ASListctrl::redo);
    connect(m_ui->cutAction, &QAction::triggered, grid, &ASListctrl::cut);
    connect(m_ui->copyAction, &QAction::triggered, grid, &ASListctrl::copy);
    connect(m_ui->pasteAction, &QAction::triggered, grid, &ASListctrl::paste);
    connect(m_ui->insertRowAction, &QAction::triggered, grid, &ASListctrl::insertRowAbove);
    connect(m_ui->insertRowBelowAction, &QAction::triggered, grid, &ASListctrl::insertRowBelow);
    connect(m_ui->deleteRowsAction, &QAction::triggered, grid, &ASListctrl::deleteSelectedRows);
    connect(m_ui->findAction, &QAction::triggered, this, &VXDLGEDIT::showFind);
    connect(m_ui->findEdit, &QLineEdit::returnPressed, this, &VXDLGEDIT::findNext);
    connect(m_ui->findNextButton, &QPushButton::clicked, this, &VXDLGEDIT::findNext);
    connect(m_ui->findEdit, &QLineEdit::textEdited, m_ui->findStatus, &QLabel::clear);
    m_ui->findBar->hide();

    // The standard keys of the desktop, and both keys of Redo; Delete works in the grid only, so it never
    // takes rows out while the keyboard is in the plan or the find bar.
    m_ui->openAction->setShortcut(QKeySequence::Open);
    m_ui->saveAction->setShortcut(QKeySequence::Save);
    m_ui->saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_ui->redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_ui->closeAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    m_ui->deleteRowsAction->setShortcutContext(Qt::WidgetShortcut);
    for (QAction* action : {m_ui->cutAction, m_ui->copyAction, m_ui->pasteAction})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QAction* action : {m_ui->cutAction, m_ui->copyAction, m_ui->pasteAction})
        grid->addAction(action);
    QUndoStack* history = grid->undoStack();
    m_ui->undoAction->setEnabled(false);
    m_ui->redoAction->setEnabled(false);
    connect(history, &QUndoStack::canUndoChanged, m_ui->undoAction,
            [this](bool can) { m_ui->undoAction->setEnabled(can && !m_working); });
    connect(history, &QUndoStack::canRedoChanged, m_ui->redoAction,
            [this](bool can) { m_ui->redoAction->setEnabled(can && !m_working); });
    connect(history, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });

    // The grid sits in a splitter so the plan can open beside it.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    delete m_ui->windowLayout->replaceWidget(m_ui->grid, m_splitter);
    m_splitter->addWidget(m_ui->grid);
}

VXDLGEDIT::~VXDLGEDIT() = default;

QStringList VXDLGEDIT::openFilters() {
    return openFilterLabels();
}

QStringList VXDLGEDIT::saveAsFilters() {
    return saveAsFilterLabels();
}

QStringList VXDLGEDIT::importTextFilters() {
    return {QStringLiteral("Text list(*.txt *.csv *.tsv *.xyz)"), QStringLiteral("All files(*)")};
}

QString VXDLGEDIT::extensionsInWords() {
    // The extensions of the format table, listed as the window's language lists words.
    return listInWords(coordinateExtensions(), tr("%1, %2", "joins the extensions of a list"),
                       tr("%1 and %2", "joins the last extension of a list"));
}

std::optional<VXDLGEDIT::FileChoice> VXDLGEDIT::askForFile(QWidget* parent, FileDialogKind kind) {
    // Qt's dialog works with absolute paths and never changes the process's current folder.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = kind == FileDialogKind::Open     ? openFilters()
                                : kind == FileDialogKind::SaveAs ? saveAsFilters()
                                                                 : importTextFilters();
    dialog.setNameFilters(filters);
    if (kind == FileDialogKind::ImportText) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("gsi"));
    } else {
        // A name typed without extension gets the chosen file type's (saveAsTarget), and an existing
        // file is replaced without a question.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (auto* editor = qobject_cast<VXDLGEDIT*>(parent); editor && !editor->currentPath().isEmpty())
        dialog.setDirectory(QFileInfo(editor->currentPath()).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileChoice{dialog.selectedFiles().constFirst(),
                      int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

QAction* VXDLGEDIT::command(Command id) const {
    switch (id) {
    case Open:
        return m_ui->openAction;
    case Save:
        return m_ui->saveAction;
    case SaveAs:
        return m_ui->saveAsAction;
    case Settings:
        return m_ui->settingsAction;
    case Plan:
        return m_ui->planAction;
    case Undo:
        return m_ui->undoAction;
    case Redo:
        return m_ui->redoAction;
    case Cut:
        return m_ui->cutAction;
    case Copy:
        return m_ui->copyAction;
    case Paste:
        return m_ui->pasteAction;
    case InsertRow:
        return m_ui->insertRowAction;
    case InsertRowBelow:
        return m_ui->insertRowBelowAction;
    case DeleteRows:
        return m_ui->deleteRowsAction;
    case Find:
        return m_ui->findAction;
    case Close:
        return m_ui->closeAction;
    case ImportText:
        return m_ui->importTextAction;
    case Export:
        return m_ui->exportAction;
    }
    return nullptr;
}

ASListctrl* VXDLGEDIT::grid() const {
    return m_ui->grid;
}

void VXDLGEDIT::open() {
    if (m_working || !keepOrSaveChanges() || m_closeWhenDone)
        return;
    const std::optional<FileChoice> choice = m_chooseFile(this, FileDialogKind::Open);
    if (!choice)
        return;
    openFile(choice->path);
}

bool VXDLGEDIT::openFile(const QString& path) {
    if (m_working)
        return false;
    const QString shownPath = nativename::displayName(path);
    const QString fileName = QFileInfo(shownPath).fileName();
    // Read into a table of its own on the worker; the grid keeps showing the old one until it is swapped.
    WorkProgress progress;
    LoadedFile loaded;
    runWork(tr("Opening %1").arg(fileName), progress, [&] { loaded = loadCoordinateFile(path, &progress); });
    // A Cancel that came after the reading ended still keeps the table as it was.
    if (progress.isCancelled())
        return false;
    switch (loaded.outcome) {
    case LoadedFile::Cancelled:
        return false;
    case LoadedFile::NoFormat:
        windowkit::showMessage(this,
                               tr("%1 was not opened: only the extensions %2 name a coordinate format.")
                                   .arg(shownPath, extensionsInWords()),
                               QMessageBox::Warning);
        return false;
    case LoadedFile::CannotRead:
        windowkit::showMessage(this, tr("%1 cannot be read: %2").arg(shownPath, loaded.reason),
                               QMessageBox::Warning);
        return false;
    case LoadedFile::NoPoint:
        windowkit::showMessage(
            this,
            withNotes(tr("%1 holds no point that could be read; the table stays as it was.").arg(shownPath),
                      fileName, loaded.notes),
            QMessageBox::Warning);
        return false;
    case LoadedFile::Loaded:
        break;
    }
    grid()->setTable(std::move(loaded.table));
    m_currentPath = path;
    m_currentExt = extensionOf(path);
    m_saveFormat.reset();
    m_fieldGsi = readAsFieldGsi(loaded.notes);
    m_fileCodePage = loaded.codePage;
    markSaved();
    showTitle();
    if (!loaded.notes.isEmpty())
        windowkit::showMessage(
            this,
            withNotes(tr("Not every line of %1 was read:").arg(fileName), fileName, loaded.notes, false),
            onlyWholeFileNotes(loaded.notes) ? QMessageBox::Information : QMessageBox::Warning);
    return true;
}

bool VXDLGEDIT::save() {
    if (m_working)
        return false;
    grid()->commitEdit();
    const std::optional<CoordinateFormat> format = m_saveFormat ? m_saveFormat : saveFormatFor(m_currentExt);
    // Without an opened file (or one of no format, which Open does not take) Save asks for a name.
    // A name that is not UTF-8 cannot be written through Qt without naming another file: ask for a name.
    // A field GSI file holds the surveyor's measurements, which Save would replace by coordinate records: it
    // is kept, and the points go where Save as is told.
    if (m_currentPath.isEmpty() || !format || nativename::hasRawBytes(m_currentPath) || m_fieldGsi)
        return saveAs();
    return write(m_currentPath, *format);
}

bool VXDLGEDIT::saveAs() {
    if (m_working)
        return false;
    grid()->commitEdit();
    const std::optional<FileChoice> choice = m_chooseFile(this, FileDialogKind::SaveAs);
    if (!choice)
        return false;
    const SaveAsTarget target = saveAsTarget(choice->path, choice->fileType);
    if (!target.format) {
        windowkit::showMessage(this,
                               tr("%1 was not saved: only the extensions %2 name a coordinate format.")
                                   .arg(target.path, extensionsInWords()),
                               QMessageBox::Warning);
        return false;
    }
    if (!write(target.path, *target.format))
        return false;
    // The document is now that file; the one it came from is written again only when opened again.
    m_currentPath = target.path;
    m_currentExt = target.extension;
    m_saveFormat = target.format;
    m_fieldGsi = false;
    showTitle();
    return true;
}

void VXDLGEDIT::importText() {
    if (m_working || !keepOrSaveChanges() || m_closeWhenDone)
        return;
    const std::optional<FileChoice> choice = m_chooseFile(this, FileDialogKind::ImportText);
    if (choice)
        importTextFile(choice->path);
}

bool VXDLGEDIT::importTextFile(const QString& path) {
    if (m_working)
        return false;
    const QString shownPath = nativename::displayName(path);
    const QString fileName = QFileInfo(shownPath).fileName();
    QString reason;
    const std::optional<QByteArray> head = readFileHead(path, 64 * 1024, &reason);
    if (!head) {
        windowkit::showMessage(this, tr("%1 cannot be read: %2").arg(shownPath, reason),
                               QMessageBox::Warning);
        return false;
    }
    VXDLGIMPTXT settings(fileName, *head, this);
    if (settings.exec() != QDialog::Accepted)
        return false;
    const DelimitedLayout layout = settings.layout();
    WorkProgress progress;
    DelimitedImport read;
    runWork(tr("Importing %1").arg(fileName), progress,
            [&] { read = readDelimitedFile(path, layout, &progress); });
    if (progress.isCancelled() || read.status.cancelled)
        return false;
    if (!read.status) {
        windowkit::showMessage(this, tr("%1 cannot be read: %2").arg(shownPath, read.status.message),
                               QMessageBox::Warning);
        return false;
    }
    // The first bad rows by line, and how many there are in all.
    QStringList listed;
    for (const BadRow& bad : read.badRows.first(qMin<qsizetype>(read.badRows.size(), 10)))
        listed << VXDLGIMPTXT::badRowMessage(bad);
    const QString badRows = tr("Rows that cannot be taken: %1 of %2.")
                                .arg(read.badRowCount)
                                .arg(read.badRowCount + read.table.size()) +
                            u'\n' + listed.join(u'\n');
    if (read.table.isEmpty()) {
        QString text = tr("%1 holds no point that could be read; the table stays as it was.").arg(shownPath);
        if (read.badRowCount > 0)
            text += u'\n' + badRows;
        windowkit::showMessage(this, text, QMessageBox::Warning);
        return false;
    }
    if (read.badRowCount > 0) {
        QMessageBox question(QMessageBox::Question, windowkit::programName(),
                             badRows + u'\n' + tr("Take the %1 good rows?").arg(read.table.size()),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::Yes);
        if (question.exec() != QMessageBox::Yes)
            return false;
    }
    grid()->setTable(std::move(read.table));
    m_currentPath.clear();
    m_fileCodePage.clear();
    m_currentExt.clear();
    m_saveFormat.reset();
    m_fieldGsi = false;
    showTitle();
    // Points that no file holds yet: the history has no saved state to go back to.
    grid()->undoStack()->resetClean();
    setWindowModified(true);
    return true;
}

bool VXDLGEDIT::exportPoints() {
    if (m_working)
        return false;
    grid()->commitEdit();
    // Rows that cannot become points are named before a format is chosen.
    if (const RefusedRows refused = rowchecks::rowsWithoutNumbers(grid()->pointModel()->table());
        !refused.isEmpty()) {
        showRefusal(tr("Nothing was exported."), refused);
        return false;
    }
    return pointexportcommand::run(
        this, grid()->pointModel()->table(), m_currentPath,
        [this](const QString& label, WorkProgress& progress, const std::function<void()>& work) {
            runWork(label, progress, work);
        });
}

void VXDLGEDIT::showSettings() {
    VXDLGUNIT settings(this);
    settings.exec();
}

bool VXDLGEDIT::write(const QString& path, CoordinateFormat format) {
    QUndoStack* history = grid()->undoStack();
    const int writtenState = history->index();
    IoStatus status;
    {
        // A snapshot shares the table's store: nothing is copied, and the table is locked while it is read.
        const PointTable snapshot = grid()->pointModel()->table();
        WorkProgress progress;
        runWork(tr("Saving %1").arg(QFileInfo(nativename::displayName(path)).fileName()), progress,
                [&] { status = saveCoordinateFile(path, format, snapshot, &progress, m_fileCodePage); });
    }
    if (status.cancelled)
        return false; // the file is as it was; the user knows
    if (!status.refused.isEmpty()) {
        showRefusal(tr("%1 was not saved; the file is as it was.").arg(path), status.refused);
        return false;
    }
    if (!status) {
        windowkit::showMessage(this, tr("%1 was not saved: %2").arg(path, status.message),
                               QMessageBox::Warning);
        return false;
    }
    // What was written is the state the history had when saving began; nothing can change it meanwhile.
    if (history->index() == writtenState)
        markSaved();
    // What GSI made of rows without a position or an elevation is said in the window's language.
    QStringList counts;
    QList<FileNote> notes;
    for (const FileNote& note : status.notes) {
        if (note.kind == FileNote::RowsWithoutPosition)
            counts << (note.count == 1
                           ? tr("1 row without easting and northing is no point and was left out.")
                           : tr("%1 rows without easting and northing are no points and were left out.")
                                 .arg(note.count));
        else if (note.kind == FileNote::ElevationWrittenAsZero)
            counts << (note.count == 1
                           ? tr("1 point without elevation was written with elevation 0")
                           : tr("%1 points without elevation were written with elevation 0").arg(note.count));
        else
            notes << note;
    }
    const QString fileName = QFileInfo(path).fileName();
    if (!notes.isEmpty()) {
        // Also the values that GSI-8 (or the range check) wrote as 0.
        QString text = withNotes(
            tr("%1 was saved, but some lines will not read back as they were written:").arg(fileName),
            fileName, notes, false);
        if (!counts.isEmpty())
            text += u'\n' + counts.join(u'\n');
        windowkit::showMessage(this, text, QMessageBox::Warning);
    } else if (!counts.isEmpty()) {
        windowkit::showMessage(this, tr("%1 was saved.").arg(fileName) + u'\n' + counts.join(u'\n'),
                               QMessageBox::Information);
    }
    return true;
}

void VXDLGEDIT::showRefusal(const QString& heading, const RefusedRows& refused) {
    // The first refused cell is where the user starts mending.
    const RefusedCell& first = refused.listed().front();
    grid()->showCell(int(first.row), first.column);
    windowkit::showMessage(this, heading + u'\n' + refusedRowsText(refused), QMessageBox::Warning);
}

bool VXDLGEDIT::keepOrSaveChanges() {
    grid()->commitEdit();
    if (!hasUnsavedChanges())
        return true;
    QMessageBox question(QMessageBox::Question, windowkit::programName(),
                         tr("The points have changed. Do you want to save them?"),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Save);
    switch (question.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void VXDLGEDIT::reject() {
    if (m_working) {
        // The work ends first (a Save that is half written must not be left), then the window closes.
        m_closeWhenDone = true;
        if (m_work)
            m_work->showProgressNow();
        return;
    }
    m_closeWhenDone = false;
    if (keepOrSaveChanges())
        QDialog::reject();
}

void VXDLGEDIT::runWork(const QString& label, WorkProgress& progress, const std::function<void()>& work) {
    progress.setCheckpointHook(m_checkpointHook);
    windowkit::BackgroundWork background(this, label, progress);
    m_work = &background;
    setWorking(true);
    background.run(work);
    setWorking(false);
    m_work = nullptr;
    if (m_closeWhenDone)
        QTimer::singleShot(0, this, [this] {
            if (m_closeWhenDone && isVisible())
                reject();
        });
}

void VXDLGEDIT::setWorking(bool working) {
    m_working = working;
    grid()->setTableLocked(working);
    for (QAction* action : {m_ui->openAction, m_ui->saveAction, m_ui->saveAsAction, m_ui->importTextAction,
                            m_ui->exportAction, m_ui->cutAction, m_ui->pasteAction, m_ui->insertRowAction,
                            m_ui->insertRowBelowAction, m_ui->deleteRowsAction})
        action->setEnabled(!working);
    QUndoStack* history = grid()->undoStack();
    m_ui->undoAction->setEnabled(!working && history->canUndo());
    m_ui->redoAction->setEnabled(!working && history->canRedo());
}

void VXDLGEDIT::keyPressEvent(QKeyEvent* event) {
    // Enter never closes the window: in the grid it moves down, in the find bar it finds.
    if (windowkit::isEnterKey(event)) {
        event->accept();
        return;
    }
    // Escape in the find bar closes the bar, not the window.
    if (event->key() == Qt::Key_Escape && m_ui->findBar->isAncestorOf(QApplication::focusWidget())) {
        m_ui->findBar->hide();
        m_ui->grid->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool VXDLGEDIT::hasUnsavedChanges() const {
    return !m_ui->grid->undoStack()->isClean();
}

void VXDLGEDIT::markSaved() {
    m_ui->grid->undoStack()->setClean();
    setWindowModified(false);
}

void VXDLGEDIT::showFind() {
    grid()->commitEdit();
    m_ui->findBar->show();
    m_ui->findEdit->setFocus(Qt::ShortcutFocusReason);
    m_ui->findEdit->selectAll();
}

bool VXDLGEDIT::findNext() {
    ASListctrl* grid = m_ui->grid;
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    const qsizetype row = findPointByName(grid->pointModel()->table(), m_ui->findEdit->text(), current);
    if (row < 0) {
        m_ui->findStatus->setText(tr("No point is named %1.").arg(m_ui->findEdit->text().trimmed()));
        return false;
    }
    m_ui->findStatus->clear();
    // The plan follows the current row, so the point's mark is shown there too.
    grid->showCell(int(row), PointRow::NameColumn);
    return true;
}

void VXDLGEDIT::showTitle() {
    // "[*]" shows Qt's mark of unsaved changes.
    if (m_currentPath.isEmpty())
        setWindowTitle(tr("File Editor") + QStringLiteral("[*]"));
    else
        setWindowTitle(
            tr("File Editor - %1").arg(QFileInfo(nativename::displayName(m_currentPath)).fileName()) +
            QStringLiteral("[*]"));
}

void VXDLGEDIT::showPlan(bool shown) {
    m_ui->planAction->setChecked(shown);
    if (shown && !m_plan) {
        // Made on first use: a plan of a large file costs memory the grid alone does not need.
        m_plan = new PlanView(m_ui->grid->pointModel(), m_splitter);
        m_splitter->addWidget(m_plan);
        m_splitter->setStretchFactor(1, 1);
        ASListctrl* grid = m_ui->grid;
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, m_plan,
                [this](const QModelIndex& current) {
                    m_plan->setSelectedRow(current.isValid() ? current.row() : -1);
                });
        connect(m_plan, &PlanView::rowClicked, grid, [grid](int row) { grid->showRow(row); });
        m_plan->setSelectedRow(grid->currentIndex().isValid() ? grid->currentIndex().row() : -1);
        m_planExports->addActions({m_plan->savePngAction(1), m_plan->savePngAction(2),
                                   m_plan->savePngAction(4), m_plan->saveSvgAction()});
    }
    if (m_plan)
        m_plan->setVisible(shown);
    m_planExports->setEnabled(shown);
}
