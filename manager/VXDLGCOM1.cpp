#include "VXDLGCOM1.h"

#include "ControlRules.h"
#include "CoordinateFiles.h"
#include "DownloadFolder.h"
#include "ExchangeSettings.h"
#include "FolderListing.h"
#include "InterfaceLanguage.h"
#include "ManagerArt.h"
#include "NativeName.h"
#include "PcDelete.h"
#include "PcDrives.h"
#include "PcPath.h"
#include "PcTreeRefresh.h"
#include "QtSerialComponent.h"
#include "RunningTransferQuestion.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "TreeDragGesture.h"
#include "TreeNavigation.h"
#include "VXCOMCHK.h"
#include "VXDLGCOMWAIT.h"
#include "VXDLGFILDWN.h"
#include "VXDLGPCTFD.h"
#include "WindowTexts.h"
#include "ui_VXDLGCOM1.h"

#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

#include <sys/stat.h>

namespace {

constexpr char commandProperty[] = "commandId";
const QString myComputer = QStringLiteral("My Computer");
// A PC node's own name as the disk has it (nativename); its text shows undecodable bytes as "\xE9".
constexpr int nativeNameRole = Qt::UserRole + 1;

QTreeWidgetItem* newPcNode(const QString& name) {
    auto* node = new QTreeWidgetItem({nativename::displayName(name)});
    node->setData(0, nativeNameRole, name);
    return node;
}

QString nativeNameOf(const QTreeWidgetItem* node) {
    const QVariant name = node->data(0, nativeNameRole);
    return name.isValid() ? name.toString() : node->text(0);
}

QAction* addCommand(QMenu* menu, int command) {
    QAction* action = menu->addAction(QString());
    action->setProperty(commandProperty, command);
    return action;
}

} // namespace

VXDLGCOM1::VXDLGCOM1(TransferSession& session, QWidget* parent, SerialComponent* comm)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::VXDLGCOM1>()) {
    ExchangeSettings& settings = m_session.settings;
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    // A fixed frame with a system menu and a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    if (!comm) {
        m_ownPort = std::make_unique<QtSerialComponent>();
        comm = m_ownPort.get();
    }
    m_comm = comm;
    m_engine = std::make_unique<ProtocolEngine>(*m_comm, m_session);

    // Opening, in order: a port outside 1..16 becomes COM1; texts; pictures; the status field; the trees.
    if (settings.portNumber <= 0 || settings.portNumber > 16)
        settings.portNumber = 1;
    buildMenus();
    relabelMenus();
    m_ui->moveButton->setIcon(managerart::moveIcon());
    m_ui->deleteButton->setIcon(managerart::deleteIcon());
    m_ui->portSettingsButton->setIcon(managerart::portSettingsIcon());
    m_ui->numStatus->setText(QStringLiteral("NUM"));

    QTreeWidget* instruments = m_ui->instrumentTree;
    instruments->setIconSize(managerart::treeImageSize);
    instruments->setRootIsDecorated(false);
    addPortNodes();

    m_ui->filterBox->clear();
    m_ui->filterBox->addItems({QStringLiteral("GSI(*.gsi)"), QStringLiteral("CASS(*.dat)")});
    m_ui->filterBox->setCurrentIndex(0);

    QTreeWidget* pc = m_ui->pcTree;
    pc->setIconSize({16, 16});
    pc->setRootIsDecorated(true);
    m_myComputerItem = new QTreeWidgetItem(pc, {myComputer});
    m_myComputerItem->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Computer));
    addDrives();

    // The transfer state of a fresh window; TransferSelection keeps what an earlier opening chose.
    m_selectedPcItem = nullptr;
    m_engine->reset();
    settings.setEndMark(settings.endMarkIndex == 1 ? 1 : 0);

    connect(m_engine.get(), &ProtocolEngine::directoryReady, this, &VXDLGCOM1::buildJobTree);
    connect(m_engine.get(), &ProtocolEngine::directoryRefreshed, this, &VXDLGCOM1::refreshJobTree);
    connect(m_engine.get(), &ProtocolEngine::jobListRenamed, this, [this](int k) {
        if (QTreeWidgetItem* item = m_jobListItems[size_t(k - 1)]) {
            const JobLabel& label = m_session.control.jobLabels[size_t(k - 1)];
            item->setText(0, label.prefix + label.name);
        }
    });
    connect(m_engine.get(), &ProtocolEngine::downloadFileCreated, this, &VXDLGCOM1::addDownloadedFile);
    // Message boxes wait until the engine has finished the line it is handling.
    connect(m_engine.get(), &ProtocolEngine::linkError, this, &VXDLGCOM1::showLinkError,
            Qt::QueuedConnection);
    connect(
        m_engine.get(), &ProtocolEngine::transferNotice, this,
        [this](const QString& message) { windowkit::showMessage(this, message, QMessageBox::Information); },
        Qt::QueuedConnection);
    // A lost link ends the window that waits for the user's confirmation: its OK could start nothing.
    connect(m_engine.get(), &ProtocolEngine::linkError, this, [this] {
        if (m_engine->mode() != EngineMode::ReadDirectory || !m_confirmWindow)
            return;
        for (QDialog* over : m_confirmWindow->findChildren<QDialog*>())
            over->reject();
        m_confirmWindow->reject();
    });

    connect(instruments, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item == m_portItem || item == m_com1Item)
            connectInstrument();
    });
    connect(instruments, &QTreeWidget::currentItemChanged, this, &VXDLGCOM1::instrumentSelectionChanged);
    connect(pc, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { listPcFolder(item); });
    connect(pc, &QTreeWidget::currentItemChanged, this, &VXDLGCOM1::pcSelectionChanged);

    // A right click selects the node under the pointer (TreeNavigation), then opens the tree's menu for it.
    m_navigation = new TreeNavigation(this, instruments, pc, qobject_cast<QMenuBar*>(layout()->menuBar()));
    connect(m_navigation, &TreeNavigation::nodeEntered, this, &VXDLGCOM1::enterNode);
    connect(m_navigation, &TreeNavigation::childrenWanted, this,
            [this](QTreeWidget* tree, QTreeWidgetItem* node) {
                if (tree == m_ui->pcTree)
                    listPcFolder(node);
            });
    connect(m_navigation, &TreeNavigation::refreshRequested, this, &VXDLGCOM1::refreshPcFolder);
    for (QTreeWidget* tree : {instruments, pc}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            if (!tree->itemAt(at))
                return;
            std::unique_ptr<QMenu> menu(tree == m_ui->pcTree ? makePcContextMenu()
                                                             : makeInstrumentContextMenu());
            if (QAction* chosen = menu->exec(tree->viewport()->mapToGlobal(at)))
                runCommand(chosen->property(commandProperty).toInt());
        });
    }
    m_drag = new TreeDragGesture(instruments, pc, this);
    m_drag->setUndraggable(
        [this](const QTreeWidgetItem* item) { return item == m_portItem || item == m_com1Item; });
    connect(m_drag, &TreeDragGesture::dropped, this, &VXDLGCOM1::drop);
    connect(m_drag, &TreeDragGesture::fileDropped, this, &VXDLGCOM1::dropFile);

    connect(m_ui->moveButton, &QPushButton::clicked, this, [this] { runCommand(MoveButton); });
    connect(m_ui->deleteButton, &QPushButton::clicked, this, [this] { runCommand(DeleteButton); });
    connect(m_ui->portSettingsButton, &QPushButton::clicked, this,
            [this] { runCommand(PortSettingsButton); });
}

void VXDLGCOM1::done(int result) {
    // Closing never cuts a transfer silently.
    if (!RunningTransferQuestion::mayProceed(this, *m_engine))
        return;
    // How a stopped transfer ended (the kept partial file) is said before the window goes.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QDialog::done(result);
}

VXDLGCOM1::~VXDLGCOM1() {
    // The port goes with the window.
    if (m_comm->portOpen())
        m_comm->setPortOpen(false);
}

void VXDLGCOM1::keyPressEvent(QKeyEvent* event) {
    // A drag has no cancel key; it ends with the release of the button only.
    if (m_drag->underWay())
        return;
    // Enter that no button took closes nothing: the manager is no question to confirm, and closing it drops
    // the connection. Escape closes it as Cancel does; File > Exit as OK does.
    if (windowkit::isEnterKey(event))
        return;
    QDialog::keyPressEvent(event);
}

QTreeWidget* VXDLGCOM1::instrumentTree() const {
    return m_ui->instrumentTree;
}

QTreeWidget* VXDLGCOM1::pcTree() const {
    return m_ui->pcTree;
}

// ---- menus

void VXDLGCOM1::buildMenus() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu(QString());
    addCommand(file, FileMove);
    addCommand(file, FileDelete);
    file->addSeparator();
    addCommand(file, FileRename);
    file->addSeparator();
    addCommand(file, FileExit);
    QMenu* view = bar->addMenu(QString());
    addCommand(view, ViewStatusbar);
    QMenu* options = bar->addMenu(QString());
    addCommand(options, OptionsFileInfo);
    options->addSeparator();
    addCommand(options, OptionsPortSettings);
    QMenu* help = bar->addMenu(QString());
    addCommand(help, HelpAbout);
    m_menus = {file, view, options, help};
    for (QMenu* menu : m_menus) {
        connect(menu, &QMenu::triggered, this,
                [this](QAction* action) { runCommand(action->property(commandProperty).toInt()); });
    }
}

void VXDLGCOM1::relabelMenus() {
    setWindowTitle(tr("ORV Data Exchange Manager"));
    const QString titles[] = {tr("&File"), tr("&View"), tr("&Options"), tr("&Help")};
    for (int i = 0; i < 4; ++i)
        m_menus[i]->setTitle(titles[i]);
    const QHash<int, QString> texts{
        {FileMove, tr("&Move")},
        {FileDelete, tr("&Delete")},
        {FileRename, tr("&Rename")},
        {FileExit, tr("E&xit")},
        {ViewStatusbar, tr("&Statusbar")},
        {OptionsFileInfo, tr("File &Info")},
        {OptionsPortSettings, tr("&Port Settings")},
        {HelpAbout, tr("&About...")},
    };
    for (QMenu* menu : m_menus) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            action->setText(texts.value(action->property(commandProperty).toInt()));
            action->setEnabled(true);
            action->setCheckable(false);
        }
    }
    commandAction(OptionsFileInfo)->setEnabled(false);

    // The picture buttons, named for screen readers and explained under the pointer.
    const struct {
        QPushButton* button;
        QString name;
        QString tip;
    } buttons[] = {
        {m_ui->moveButton, tr("Move"), tr("Move: download the chosen points into the chosen PC folder")},
        {m_ui->deleteButton, tr("Delete"),
         tr("Delete: erase the coordinates of the chosen job list on the instrument")},
        {m_ui->portSettingsButton, tr("Port Settings"),
         tr("Port Settings: the serial port and its line settings")},
    };
    for (const auto& [button, name, tip] : buttons) {
        button->setAccessibleName(name);
        button->setToolTip(tip);
    }
}

QAction* VXDLGCOM1::commandAction(int command) const {
    for (QMenu* menu : m_menus) {
        for (QAction* action : menu->actions()) {
            if (action->property(commandProperty).toInt() == command)
                return action;
        }
    }
    return nullptr;
}

QMenu* VXDLGCOM1::makePcContextMenu() {
    auto* menu = new QMenu(this);
    addCommand(menu, PcMove)->setText(tr("&Move"));
    addCommand(menu, PcCopy)->setText(tr("&Copy"));
    addCommand(menu, PcDelete)->setText(tr("&Delete"));
    menu->addSeparator();
    addCommand(menu, PcFileInfo)->setText(tr("File &Info"));
    QAction* refresh = addCommand(menu, PcRefresh);
    refresh->setText(tr("&Refresh"));
    // Shown beside the entry; the window's own F5 does the work.
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WidgetShortcut);
    if (m_fileEditorOpener) {
        // Qt's file dialog cannot show a name that is not UTF-8: the editor opens the node's file as it is.
        QAction* edit = addCommand(menu, PcOpenInEditor);
        edit->setText(tr("Open in &Editor"));
        const QString path = m_session.selection.pcPath;
        edit->setEnabled(m_selectedPcItem && m_selectedPcItem->childCount() == 0 && !path.endsWith(u'/') &&
                         hasReaderFor(QFileInfo(path).suffix()));
    }
    return menu;
}

QMenu* VXDLGCOM1::makeInstrumentContextMenu() {
    auto* menu = new QMenu(this);
    addCommand(menu, InstrumentMove)->setText(tr("&Move"));
    addCommand(menu, InstrumentDelete)->setText(tr("&Delete"));
    addCommand(menu, InstrumentCopy)->setText(tr("&Copy"));
    menu->addSeparator();
    return menu;
}

void VXDLGCOM1::runCommand(int command) {
    switch (command) {
    case FileMove:
    case FileRename:
    case InstrumentMove:
    case MoveButton:
        emit downloadRequested();
        beginDownload();
        break;
    case FileDelete:
    case InstrumentDelete:
    case DeleteButton:
        emit eraseRequested();
        beginErase();
        break;
    case PcMove:
        emit uploadRequested();
        beginUpload(FirstLineTest::Gsi8StartsWith11);
        break;
    case PcDelete:
        deletePcNode();
        break;
    case PcFileInfo:
        openFileInfo();
        break;
    case PcRefresh:
        refreshPcFolder();
        break;
    case PcOpenInEditor:
        if (m_fileEditorOpener && m_selectedPcItem)
            m_fileEditorOpener(this, m_session.selection.pcPath);
        break;
    case OptionsPortSettings:
    case PortSettingsButton: {
        VXCOMCHK settings(m_session.settings, this);
        settings.exec();
        break;
    }
    case FileExit:
        accept();
        break;
    case HelpAbout:
        QMessageBox::about(this, windowkit::programName(),
                           tr("%1 %2\nData exchange with the KPL-310 total station.\nQt %3")
                               .arg(windowkit::programName(), QCoreApplication::applicationVersion(),
                                    QString::fromLatin1(qVersion())));
        break;
    default:
        break; // Statusbar, the grayed File Info and the Copy entries do nothing
    }
}

// ---- the instrument tree

void VXDLGCOM1::addPortNodes() {
    const int n = m_session.settings.portNumber;
    const QIcon plug = managerart::treeIcon(managerart::TreeImage::SerialPlug);
    QTreeWidget* tree = m_ui->instrumentTree;
    m_com1Item = nullptr;
    if (n != 1 && n != 12 && n != 14) {
        m_com1Item = new QTreeWidgetItem(tree, {QStringLiteral("COM1")});
        m_com1Item->setIcon(0, plug);
    }
    m_portItem = new QTreeWidgetItem(tree, {QStringLiteral("COM%1").arg(n)});
    m_portItem->setIcon(0, plug);
}

void VXDLGCOM1::connectInstrument() {
    if (m_engine->mode() != EngineMode::ReadDirectory)
        return;
    QTreeWidgetItem* selected = m_ui->instrumentTree->currentItem();
    if (selected != m_portItem && selected != m_com1Item)
        return;
    if (!m_engine->connectInstrument())
        return;
    VXDLGCOMWAIT wait(m_session, this, m_waitTickInterval);
    wait.exec();
}

namespace {

// The point-kind nodes of the instrument tree are the nodes with three ancestors.
bool hasThreeAncestors(const QTreeWidgetItem* node) {
    return node && node->parent() && node->parent()->parent() && node->parent()->parent()->parent();
}

} // namespace

void VXDLGCOM1::beginDownload() {
    if (hasThreeAncestors(m_ui->instrumentTree->currentItem()))
        startDownload();
}

void VXDLGCOM1::startDownload() {
    if (!RunningTransferQuestion::mayProceed(this, *m_engine))
        return;
    if (!choosePcFolder())
        return;
    m_engine->beginDownload();
    VXDLGFILDWN window(m_session, this);
    m_confirmWindow = &window;
    window.exec();
    m_engine->endConfirmation();
}

void VXDLGCOM1::drop(bool fromInstrument, QTreeWidgetItem* source, QTreeWidgetItem* target) {
    // Released where no node of the other tree was ever hit: no drop. "My Computer" is no folder either.
    if (!target)
        return;
    if (!fromInstrument) {
        if (source != target)
            dropOnInstrument(target);
        return;
    }
    if (!hasThreeAncestors(source) || target == m_myComputerItem)
        return;
    // The node dropped on becomes the selection, so what is highlighted is where the file goes.
    m_ui->pcTree->setCurrentItem(target);
    startDownload();
}

bool VXDLGCOM1::choosePcFolder() {
    QTreeWidget* tree = m_ui->pcTree;
    QTreeWidgetItem* node = tree->currentItem();
    // A file stands for its folder; a name is never glued onto a file's path.
    if (node && node != m_myComputerItem && node->parent() != m_myComputerItem &&
        downloadfolder::standsForItsFolder(pcpath::pathOf(chainOf(node)))) {
        node = node->parent();
        tree->setCurrentItem(node);
    }
    // The node's own path: a file dropped from the desktop may have taken the selection's place meanwhile.
    if (node)
        pcSelectionChanged();
    QString path = m_session.selection.pcPath; // with no node: what an earlier opening chose
    if (!node && downloadfolder::standsForItsFolder(path))
        path.truncate(path.lastIndexOf(u'/') + 1);
    const downloadfolder::Refusal refusal = downloadfolder::refusalOf(path);
    if (refusal == downloadfolder::Refusal::NoFolder && !path.startsWith(u'/')) {
        windowkit::showMessage(this, tr("Choose a folder in the PC tree first."), QMessageBox::Warning);
        return false;
    }
    if (refusal != downloadfolder::Refusal::None) {
        windowkit::showMessage(this,
                               tr("%1 cannot take the download: %2.")
                                   .arg(nativename::displayName(path), downloadfolder::reasonText(refusal)),
                               QMessageBox::Warning);
        return false;
    }
    if (!path.endsWith(u'/'))
        path += u'/';
    m_session.selection.pcPath = path;
    return true;
}

void VXDLGCOM1::dropFile(const QString& path, QTreeWidgetItem* target) {
    m_session.selection.pcPath = path;
    m_ui->pcPathText->setText(nativename::displayName(path));
    dropOnInstrument(target);
}

void VXDLGCOM1::dropOnInstrument(QTreeWidgetItem* target) {
    resolveInstrumentItem(target);
    if (!RunningTransferQuestion::mayProceed(this, *m_engine) || m_engine->mode() != EngineMode::Idle)
        return;
    beginUpload(FirstLineTest::Gsi8StartsWith1);
}

void VXDLGCOM1::beginUpload(FirstLineTest test) {
    if (!RunningTransferQuestion::mayProceed(this, *m_engine))
        return;
    switch (m_engine->beginUpload(test)) {
    case UploadFileCheck::Ignored:
        return;
    case UploadFileCheck::Refused:
        windowkit::showMessage(this, QStringLiteral("Please Sellect Right File!"), QMessageBox::NoIcon);
        return;
    case UploadFileCheck::Accepted:
        break;
    }
    VXDLGPCTFD window(m_session, this);
    m_confirmWindow = &window;
    window.exec();
    m_engine->endConfirmation();
}

void VXDLGCOM1::beginErase() {
    const int k = m_session.selection.jobNumber;
    if (m_engine->mode() == EngineMode::ReadDirectory || k < 1 || k > jobListCount)
        return;
    if (!RunningTransferQuestion::mayProceed(this, *m_engine))
        return;
    // Erasing cannot be undone on the instrument: ask first, No being the answer Enter gives.
    const JobDirectory& directory = m_engine->directory();
    QMessageBox ask(QMessageBox::Question, windowkit::programName(),
                    tr("Erase the coordinates of job list %1 (%2, %3 fixed points) on the instrument?\n"
                       "This cannot be undone, and once sent the erase cannot be stopped.")
                        .arg(k)
                        .arg(directory.jobNames[size_t(k - 1)], directory.fixPointCounts[size_t(k - 1)]),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() == QMessageBox::Yes)
        m_engine->confirmErase(k);
}

void VXDLGCOM1::addDownloadedFile(const QString& path, const QString& label) {
    // Only under a folder that has been listed; a file of that exact name is there already.
    QTreeWidgetItem* folder = m_selectedPcItem;
    if (!folder || folder->childCount() == 0 || label.isEmpty())
        return;
    for (int i = 0; i < folder->childCount(); ++i) {
        if (nativeNameOf(folder->child(i)) == label)
            return;
    }
    QTreeWidgetItem* node = newPcNode(label);
    folder->addChild(node);
    node->setIcon(0, iconFor(path, false));
}

void VXDLGCOM1::buildJobTree() {
    const JobDirectory& directory = m_engine->directory();
    const TransferControl& control = m_session.control;
    const QIcon folder = managerart::treeIcon(managerart::TreeImage::Folder);
    const QIcon page = managerart::treeIcon(managerart::TreeImage::Page);
    m_jobItem = new QTreeWidgetItem(m_portItem, {QStringLiteral("JOB")});
    m_jobItem->setIcon(0, folder);
    for (size_t i = 0; i < size_t(jobListCount); ++i) {
        const JobLabel& label = control.jobLabels[i];
        m_jobListItems[i] = new QTreeWidgetItem(m_jobItem, {label.prefix + label.name});
        m_jobListItems[i]->setIcon(0, folder);
        m_fixPointItems[i] = new QTreeWidgetItem(
            m_jobListItems[i], {QStringLiteral("FixPoints: ") + directory.fixPointCounts[i]});
        m_fixPointItems[i]->setIcon(0, page);
        m_measPointItems[i] = new QTreeWidgetItem(
            m_jobListItems[i], {QStringLiteral("MeasurementPoints: ") + directory.measPointCounts[i]});
        m_measPointItems[i]->setIcon(0, page);
    }
}

void VXDLGCOM1::refreshJobTree() {
    if (!m_jobItem)
        return;
    const JobDirectory& directory = m_engine->directory();
    const TransferControl& control = m_session.control;
    for (size_t i = 0; i < size_t(jobListCount); ++i) {
        m_jobListItems[i]->setText(0, control.jobLabels[i].prefix + directory.jobNames[i]);
        m_fixPointItems[i]->setText(0, QStringLiteral("FixPoints: ") + directory.fixPointCounts[i]);
        m_measPointItems[i]->setText(0, QStringLiteral("MeasurementPoints: ") + directory.measPointCounts[i]);
    }
    // The next transfer takes the counts just read, not those of the reading before.
    resolveInstrumentItem(m_ui->instrumentTree->currentItem());
}

void VXDLGCOM1::resolveInstrumentItem(QTreeWidgetItem* node) {
    if (!node || !node->parent() || !node->parent()->parent())
        return;
    QTreeWidgetItem* p1 = node->parent();
    const bool pointKindDepth = p1->parent()->parent() != nullptr;
    const JobDirectory& directory = m_engine->directory();
    TransferSelection& selection = m_session.selection;
    if (pointKindDepth) {
        for (size_t i = 0; i < size_t(jobListCount); ++i) {
            if (m_jobListItems[i] != p1)
                continue;
            selection.jobName = directory.jobNames[i];
            selection.jobNumber = int(i) + 1;
            if (node == m_fixPointItems[i]) {
                selection.pointCount = directory.fixPointCounts[i];
                m_engine->setSelectedPointKind(PointKind::Fixed);
            } else if (node == m_measPointItems[i]) {
                selection.pointCount = directory.measPointCounts[i];
                m_engine->setSelectedPointKind(PointKind::Measurement);
            }
            break;
        }
        selection.portName = m_portItem->text(0);
        return;
    }
    for (size_t i = 0; i < size_t(jobListCount); ++i) {
        if (m_jobListItems[i] == node) {
            selection.jobName = directory.jobNames[i];
            selection.jobNumber = int(i) + 1;
            selection.pointCount = directory.fixPointCounts[i];
            m_engine->setSelectedPointKind(PointKind::Fixed);
            return;
        }
    }
}

void VXDLGCOM1::instrumentSelectionChanged() {
    QTreeWidgetItem* node = m_ui->instrumentTree->currentItem();
    const QString text = node ? node->text(0) : QString();
    resolveInstrumentItem(node);
    m_ui->instrumentText->setText(text);
}

void VXDLGCOM1::showLinkError(LinkErrorKind kind, const QString& message) {
    if (kind != LinkErrorKind::Port) {
        windowkit::showMessage(this, message, QMessageBox::Warning);
        return;
    }
    // The port would not open or failed: the fixed text, with the reason and what helps on this system.
    QMessageBox box(QMessageBox::Critical, windowkit::programName(), QStringLiteral("Open Port Fail!"),
                    QMessageBox::Ok, this);
    QString detail = message;
    // The hint follows a program name elsewhere ("vorlix-cli: the device ..."); here it starts a paragraph.
    if (QString hint = m_comm->accessHint(); !hint.isEmpty()) {
        hint[0] = hint[0].toUpper();
        detail += QStringLiteral("\n\n") + hint;
    }
    box.setDetailedText(detail);
    box.exec();
}

// ---- the PC tree

void VXDLGCOM1::addDrives() {
    for (const QString& root : pcdrives::driveRoots()) {
        QTreeWidgetItem* drive = newPcNode(root);
        m_myComputerItem->addChild(drive);
        drive->setIcon(0, iconFor(root, true));
    }
}

QStringList VXDLGCOM1::chainOf(QTreeWidgetItem* node) const {
    QStringList chain;
    for (QTreeWidgetItem* item = node; item && item != m_myComputerItem; item = item->parent())
        chain.prepend(nativeNameOf(item));
    return chain;
}

QIcon VXDLGCOM1::iconFor(const QString& path, bool folder) {
    // One icon per kind of entry: asking the desktop for every file of a large folder would stall the window.
    const QString key = folder ? QStringLiteral("/") : QFileInfo(path).suffix().toLower();
    auto cached = m_iconCache.constFind(key);
    if (cached != m_iconCache.constEnd())
        return *cached;
    static const QFileIconProvider provider;
    // QFileInfo cannot reach a name that is not UTF-8: such a file gets the plain file icon.
    QIcon icon = folder                          ? provider.icon(QFileIconProvider::Folder)
                 : nativename::hasRawBytes(path) ? provider.icon(QFileIconProvider::File)
                                                 : provider.icon(QFileInfo(path));
    // A file the desktop has no icon for yet (a download's name before its file exists) gets the plain file
    // icon, and that answer is not kept for the next file of its kind.
    if (icon.isNull())
        return provider.icon(QFileIconProvider::File);
    m_iconCache.insert(key, icon);
    return icon;
}

void VXDLGCOM1::listPcFolder(QTreeWidgetItem* node) {
    if (!node || node == m_myComputerItem || node->childCount() > 0)
        return;
    const QString folder = pcpath::listingFolder(chainOf(node));
    QList<QTreeWidgetItem*> children;
    for (const FolderEntry& entry : listFolder(folder))
        children.append(newListedNode(folder, entry));
    node->addChildren(children);
}

QTreeWidgetItem* VXDLGCOM1::newListedNode(const QString& folder, const FolderEntry& entry) {
    QTreeWidgetItem* node = newPcNode(entry.name);
    node->setIcon(0, iconFor(folder + entry.name, entry.isFolder));
    return node;
}

void VXDLGCOM1::enterNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    if (tree == m_ui->instrumentTree && (node == m_portItem || node == m_com1Item)) {
        connectInstrument();
        return;
    }
    // A file or a point node starts nothing; a folder is listed once, then opens and closes.
    if (tree == m_ui->pcTree)
        listPcFolder(node);
    if (node->childCount() > 0)
        node->setExpanded(!node->isExpanded());
}

void VXDLGCOM1::refreshPcFolder() {
    QTreeWidgetItem* node = m_ui->pcTree->currentItem();
    if (!node)
        return;
    if (node == m_myComputerItem) {
        QList<FolderEntry> drives;
        for (const QString& root : pcdrives::driveRoots())
            drives.append({root, true, false});
        mergeListing(node, drives, nativeNameOf, [this](const FolderEntry& drive) {
            QTreeWidgetItem* added = newPcNode(drive.name);
            added->setIcon(0, iconFor(drive.name, true));
            return added;
        });
        return;
    }
    // A file is read again with its folder; a folder not listed yet is listed.
    if (node->parent() != m_myComputerItem && node->childCount() == 0 &&
        downloadfolder::standsForItsFolder(pcpath::pathOf(chainOf(node))))
        node = node->parent();
    if (node->childCount() == 0) {
        listPcFolder(node);
        node->setExpanded(true);
        return;
    }
    relistPcFolder(node);
}

void VXDLGCOM1::relistPcFolder(QTreeWidgetItem* node) {
    const QString folder = pcpath::listingFolder(chainOf(node));
    mergeListing(node, listFolder(folder), nativeNameOf,
                 [this, &folder](const FolderEntry& entry) { return newListedNode(folder, entry); });
}

void VXDLGCOM1::computePcPath(QTreeWidgetItem* node) {
    QString path;
    if (node == m_myComputerItem)
        path = myComputer;
    else if (node)
        path = pcpath::selectionPath(chainOf(node));
    m_session.selection.pcPath = path;
}

void VXDLGCOM1::pcSelectionChanged() {
    m_selectedPcItem = m_ui->pcTree->currentItem();
    computePcPath(m_selectedPcItem);
    m_ui->pcPathText->setText(nativename::displayName(m_session.selection.pcPath));
}

void VXDLGCOM1::deletePcNode() {
    // The current node is the one right-clicked (TreeNavigation). The root and the drives are no files.
    QTreeWidgetItem* node = m_ui->pcTree->currentItem();
    if (!node || node == m_myComputerItem || node->parent() == m_myComputerItem)
        return;
    const QString path = pcpath::pathOf(chainOf(node));
    const QString shownPath = nativename::displayName(path);

    QStringList left;
    const pcdelete::Result trashed = pcdelete::moveToTrash(path);
    switch (trashed.outcome) {
    case pcdelete::Outcome::Trashed:
    case pcdelete::Outcome::Missing:
        break;
    case pcdelete::Outcome::NotDeleted:
        left << QStringLiteral("%1: %2").arg(shownPath, trashed.reason);
        break;
    case pcdelete::Outcome::TrashFailed: {
        QMessageBox ask(
            QMessageBox::Question, windowkit::programName(),
            tr("%1 cannot be moved to the trash (%2).\nDelete it for good?").arg(shownPath, trashed.reason),
            QMessageBox::Yes | QMessageBox::No, this);
        ask.setDefaultButton(QMessageBox::No);
        if (ask.exec() == QMessageBox::Yes)
            left = pcdelete::deletePermanently(path);
        else
            left << QStringLiteral("%1: %2").arg(shownPath, tr("kept"));
        break;
    }
    }
    // The node goes when its path is gone; what stays on disk stays in the tree, its listing read again.
    struct stat info {};
    if (::lstat(nativename::encodeName(path).constData(), &info) != 0) {
        if (node == m_selectedPcItem)
            m_selectedPcItem = nullptr;
        delete node; // with everything below it
    } else if (node->childCount() > 0) {
        relistPcFolder(node);
    }
    if (!left.isEmpty())
        windowkit::showMessage(this, tr("Not everything was deleted:\n%1").arg(left.join(u'\n')),
                               QMessageBox::Warning);
}

void VXDLGCOM1::openFileInfo() {
    const QString path = m_session.selection.pcPath;
    if (path.isEmpty() || path == myComputer)
        return;
    // The URL carries the path's bytes percent-encoded, so a name that is not UTF-8 reaches the desktop
    // intact.
    QDesktopServices::openUrl(
        QUrl::fromEncoded("file://" + nativename::encodeName(path).toPercentEncoding("/"), QUrl::StrictMode));
}
