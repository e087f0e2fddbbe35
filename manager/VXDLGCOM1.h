#pragma once

#include "ProtocolEngine.h"
#include "SerialComponent.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

struct FolderEntry;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TreeDragGesture;
class TreeNavigation;

namespace Ui {
class VXDLGCOM1;
}

// The data exchange manager: the instrument's job lists on the left, the PC's folders on the right. It hosts
// the protocol engine on a serial component (the real port unless a test gives another). Everything the
// transfers need goes through the TransferSession it is given (its ExchangeSettings, TransferSelection and
// TransferControl, and its signals); the window itself only shows and chooses.
class VXDLGCOM1 : public QDialog {
    Q_OBJECT
public:
    enum Control {
        PortSettingsButton = 1001,
        PcTree = 1003,
        InstrumentTree = 1004,
        InstrumentText = 1005,
        PcPathText = 1006,
        Filter = 1007,
        DeleteButton = 1009,
        MoveButton = 1010,
        NumStatus = 1015,
        RightStatus = 1016,
        LeftStatus = 1017,
    };
    enum Command {
        FileMove = 32773,
        FileDelete = 32774,
        FileRename = 32776,
        FileExit = 32777,
        ViewStatusbar = 32780,
        OptionsFileInfo = 32782,
        OptionsPortSettings = 32783,
        HelpAbout = 32785,
        PcMove = 32797,
        PcCopy = 32798,
        PcDelete = 32799,
        PcFileInfo = 32804,
        PcOpenInEditor = 32805,
        InstrumentMove = 32807,
        InstrumentDelete = 32808,
        InstrumentCopy = 32809,
        PcRefresh = 32810,
    };

    // `session`: the settings and choices of the run, which outlive this window; its engine is this
    // window's. `comm`: the serial component to use instead of the machine's port (tests); the window does
    // not own it.
    explicit VXDLGCOM1(TransferSession& session, QWidget* parent = nullptr, SerialComponent* comm = nullptr);
    ~VXDLGCOM1() override;

    ProtocolEngine& engine() { return *m_engine; }
    TransferSession& session() { return m_session; }
    QTreeWidget* instrumentTree() const;
    QTreeWidget* pcTree() const;
    // The menu-bar entry of a command, or nullptr.
    QAction* commandAction(int command) const;
    // The context menus as a right click builds them; the caller owns the menu.
    QMenu* makePcContextMenu();
    QMenu* makeInstrumentContextMenu();
    void runCommand(int command);

    QTreeWidgetItem* portItem() const { return m_portItem; }
    QTreeWidgetItem* com1Item() const { return m_com1Item; }
    QTreeWidgetItem* jobListItem(int k) const { return m_jobListItems[size_t(k - 1)]; }
    QTreeWidgetItem* fixPointItem(int k) const { return m_fixPointItems[size_t(k - 1)]; }
    QTreeWidgetItem* measPointItem(int k) const { return m_measPointItems[size_t(k - 1)]; }
    PointKind selectedPointKind() const { return m_engine->selectedPointKind(); }

    // Double-click on a port node: opens the port, sends "a" and waits in the wait window.
    void connectInstrument();
    // The transfer starts of the commands: wake the instrument and open the window that confirms the
    // transfer. The download needs a point-kind node and a folder of the PC; the upload a ".gsi" file that
    // passes the first-line test; the erase a job list and the user's yes.
    void beginDownload();
    void beginUpload(FirstLineTest test);
    void beginErase();
    // The end of a drag between the trees: a download into the PC node, or an upload of the PC file.
    void drop(bool fromInstrument, QTreeWidgetItem* source, QTreeWidgetItem* target);
    // A ".gsi" file from the desktop dropped on a node of the instrument tree: the upload of a drop.
    void dropFile(const QString& path, QTreeWidgetItem* target);
    TreeDragGesture& dragGesture() { return *m_drag; }
    // The instrument node's job list, name, point kind and count into TransferSelection.
    void resolveInstrumentItem(QTreeWidgetItem* node);
    // The full path of a PC node by the chain of its ancestors, and TransferSelection.pcPath with it.
    void computePcPath(QTreeWidgetItem* node);

    // Opens a coordinate file in the editor, by its path as the disk has it (nativename). With an opener the
    // PC tree's context menu offers "Open in Editor"; the program's shell sets it, so the manager links no
    // editor window.
    using FileEditorOpener = std::function<void(QWidget* parent, const QString& path)>;
    void setFileEditorOpener(FileEditorOpener opener) { m_fileEditorOpener = std::move(opener); }

    // Tests shorten the wait window's one-second ticks.
    void setWaitTickInterval(int ms) { m_waitTickInterval = ms; }

    // Closing asks first while a transfer runs (RunningTransferQuestion).
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The transfer commands; the transfer windows take them from here.
    void downloadRequested();
    void uploadRequested();
    void eraseRequested();

private:
    void buildMenus();
    void relabelMenus();
    void startDownload();
    void dropOnInstrument(QTreeWidgetItem* target);
    void addPortNodes();
    void addDrives();
    void buildJobTree();
    void addDownloadedFile(const QString& path, const QString& label);
    void refreshJobTree();
    void listPcFolder(QTreeWidgetItem* node);
    // Enter on a node: what a double-click does, and nothing that closes the window.
    void enterNode(QTreeWidget* tree, QTreeWidgetItem* node);
    // Reads the folder of the current PC node again (the drives for "My Computer").
    void refreshPcFolder();
    // Brings a listed node's children in line with its folder on disk (PcTreeRefresh).
    void relistPcFolder(QTreeWidgetItem* node);
    QTreeWidgetItem* newListedNode(const QString& folder, const FolderEntry& entry);
    // The folder a download writes into, into TransferSelection.pcPath: the current PC node, or the folder
    // of the file it is, which then becomes the current node. False, after saying why, when there is none.
    bool choosePcFolder();
    void pcSelectionChanged();
    void instrumentSelectionChanged();
    void deletePcNode();
    void openFileInfo();
    void showLinkError(LinkErrorKind kind, const QString& message);
    QStringList chainOf(QTreeWidgetItem* node) const;
    QIcon iconFor(const QString& path, bool folder);

    TransferSession& m_session;
    std::unique_ptr<Ui::VXDLGCOM1> m_ui;
    std::unique_ptr<SerialComponent> m_ownPort;
    SerialComponent* m_comm = nullptr;
    std::unique_ptr<ProtocolEngine> m_engine;
    QList<QMenu*> m_menus;
    TreeDragGesture* m_drag = nullptr;
    TreeNavigation* m_navigation = nullptr;

    QTreeWidgetItem* m_portItem = nullptr;
    QTreeWidgetItem* m_com1Item = nullptr;
    QTreeWidgetItem* m_jobItem = nullptr;
    std::array<QTreeWidgetItem*, jobListCount> m_jobListItems{};
    std::array<QTreeWidgetItem*, jobListCount> m_fixPointItems{};
    std::array<QTreeWidgetItem*, jobListCount> m_measPointItems{};
    QTreeWidgetItem* m_myComputerItem = nullptr;
    QTreeWidgetItem* m_selectedPcItem = nullptr;
    QHash<QString, QIcon> m_iconCache;
    QPointer<QDialog> m_confirmWindow; // the open download or upload window
    FileEditorOpener m_fileEditorOpener;
    int m_waitTickInterval = 1000;
};
