/*
 * Registers one opener per launcher window kind. Each opener builds its dialog on the stack over
 * the given parent and runs it modally, so the window exists only while exec() runs.
 */
#include "WindowOpeners.h"

#include "CVORLIXDlg.h"
#include "VXDLGCOM1.h"
#include "VXDLGEDIT.h"
#include "VXDLGGSIDXF.h"

void connectWindowOpeners(CVORLIXDlg& launcher) {
    launcher.setWindowOpener(CVORLIXDlg::ExchangeManager, [&launcher](QWidget* parent) {
        VXDLGCOM1 manager(launcher.session(), parent);
        // The PC tree's "Open in Editor": the editor over the manager, with the node's file.
        manager.setFileEditorOpener([](QWidget* over, const QString& path) {
            VXDLGEDIT editor(over);
            // The editor is shown only when openFile succeeds; otherwise the opener returns
            // without opening a window.
            if (editor.openFile(path))
                editor.exec();
        });
        manager.exec();
    });
    launcher.setWindowOpener(CVORLIXDlg::CoordinateEditor, [](QWidget* parent) {
        VXDLGEDIT editor(parent);
        editor.exec();
    });
    launcher.setWindowOpener(CVORLIXDlg::GsiToDxf, [](QWidget* parent) {
        VXDLGGSIDXF converter(parent);
        converter.exec();
    });
}
