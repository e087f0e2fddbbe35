#pragma once

#include "../FakeSerialComponent.h"
#include "ExchangeSettings.h"
#include "InterfaceLanguage.h"
#include "SerialPortList.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "TransferSession.h"
#include "VXDLGCOM1.h"
#include "WindowTexts.h"

#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// What the manager's tests share: finding and clicking nodes, a scripted directory reading, and kpl-sim
// standing in for the instrument on COM5.
namespace managerfixture {

// The transfer session of a program just started, in English, with `home` as the home folder.
inline std::unique_ptr<TransferSession> startFresh(const QString& home) {
    auto session = std::make_unique<TransferSession>();
    setInterfaceLanguage(UiLanguage::English);
    session->settings.setEndMark(0);
    windowkit::useLanguage(UiLanguage::English);
    qputenv("HOME", QFile::encodeName(home));
    return session;
}

inline QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

inline void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// A directory reading as the instrument answers it: job list k named Jk (list 2 unnamed) with k fixed and
// 2k measured points.
inline void answerReading(FakeSerialComponent& port) {
    for (int i = 0; i < 8; ++i)
        port.deliver("OK\r\n");
    for (int k = 1; k <= 17; ++k) {
        const QByteArray name = k == 2 ? QByteArray() : "J" + QByteArray::number(k);
        port.deliver(name + ",1," + QByteArray::number(k) + "," + QByteArray::number(2 * k) + "\r\n");
    }
    for (int i = 0; i < 8; ++i)
        port.deliver("OK\r\n");
}

// Connects on the port node, by a double-click or directly, while the scripted instrument answers the
// reading; returns once the wait window has closed.
inline void readDirectory(VXDLGCOM1& window, FakeSerialComponent& port, bool byDoubleClick) {
    window.setWaitTickInterval(5);
    window.show();
    window.instrumentTree()->setCurrentItem(window.portItem());
    QTimer::singleShot(20, [&] { answerReading(port); });
    if (byDoubleClick)
        doubleClick(window.instrumentTree(), window.portItem());
    else
        window.connectInstrument();
}

// kpl-sim on a pseudo-terminal, named through VORLIX_VIRTUAL_PORTS as the USB adapter on COM5, which the
// settings then select; the manager reaches it through the real serial port.
class SimulatorOnCom5 {
public:
    bool start(TransferSession& session, const QStringList& options = {}) {
        m_process.start(QStringLiteral(KPL_SIM), options);
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return false;
        const QString device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        qputenv("VORLIX_VIRTUAL_PORTS",
                QStringLiteral("5=%1=Prolific USB-to-Serial Comm Port").arg(device).toLocal8Bit());
        session.settings.portNumber = 5;
        // Port numbers come from the last enumeration, as the launcher's detection leaves it.
        enumerateSerialPorts();
        return true;
    }
    ~SimulatorOnCom5() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace managerfixture
