// How long the manager window is busy when a folder of many entries is double-clicked in its PC tree:
// listing-bench ENTRIES. Prints the time from the double-click until the listed folder has been painted.

#include "TransferSession.h"
#include "VXDLGCOM1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir home;
    QDir folder(home.path());
    folder.mkdir(QStringLiteral("big"));
    const char* suffixes[] = {".gsi", ".dat", ".idx", ".txt", ".pdf", ""};
    for (int i = 0; i < entries; ++i) {
        const QString name =
            QStringLiteral("big/P%1%2").arg(i, 6, 10, QChar(u'0')).arg(QLatin1String(suffixes[i % 6]));
        if (i % 10 == 0) {
            folder.mkdir(name + QStringLiteral("_dir"));
        } else {
            QFile file(folder.filePath(name));
            file.open(QIODevice::WriteOnly);
        }
    }
    qputenv("HOME", QFile::encodeName(home.path()));

    TransferSession session;
    VXDLGCOM1 window(session);
    window.show();
    QTreeWidget* tree = window.pcTree();
    QTreeWidgetItem* homeNode = tree->topLevelItem(0)->child(0);
    tree->expandItem(tree->topLevelItem(0));
    emit tree->itemDoubleClicked(homeNode, 0); // lists "big"
    QTreeWidgetItem* big = homeNode->child(0);
    app.processEvents();

    QElapsedTimer clock;
    clock.start();
    emit tree->itemDoubleClicked(big, 0);
    tree->expandItem(big);
    tree->repaint();
    app.processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("listing %d entries: %.1f ms (%d nodes)\n", entries, ms, big->childCount());
    return big->childCount() == entries ? 0 : 1;
}
