#include "WindowOpeners.h"

#include "CVORLIXDlg.h"
#include "VXDLGCOM1.h"

void connectWindowOpeners(CVORLIXDlg& launcher) {
    launcher.setWindowOpener(CVORLIXDlg::ExchangeManager, [](QWidget* parent) {
        VXDLGCOM1 manager(parent);
        manager.exec();
    });
}
