#pragma once

#include "BackgroundWork.h"
#include "ConverterFileDialogs.h"
#include "WorkProgress.h"

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGGSIDXF;
}

// The converter window: a GSI file, typed into the path field or chosen with "...", the height of the
// point labels, and whether each point goes on the layer of its code (off as the window opens: every point on
// the layer POINT). OK first makes sure the file gives points and the height is a number greater than 0 (and
// otherwise says so and stays open), then asks where to save the drawing, offering the GSI file's name with
// ".dxf", and writes it. The window closes once the drawing is written. A cancelled save dialog, a drawing
// named as the GSI file itself (by any spelling or link; refused, nothing written) and a drawing that
// cannot be written (reported with its path and the reason) leave the window open for another choice.
//
// The drawing is written on a worker thread, so the window never freezes; after half a second a progress
// dialog offers Cancel, which leaves an existing drawing as it was and the window open. OK and "..." wait
// for the work; closing the window meanwhile waits for it too, then closes.
class VXDLGGSIDXF : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Ok = 1,
        Cancel = 2,
        OpenGsiLabel = -1,
        Browse = 1000,
        GsiPath = 1005,
        FontHeight = 1006,
        FontHeightLabel = 1018,
        LayerByCode = 1019,
    };

    explicit VXDLGGSIDXF(QWidget* parent = nullptr);
    ~VXDLGGSIDXF() override;

    // The dialogs that choose the GSI file and the drawing; Qt's file dialogs unless replaced.
    void setFileChoosers(converterdialogs::FileChooser gsiChooser, converterdialogs::FileChooser dxfChooser);

    // The drawing chosen in the save dialog at the last OK; empty before.
    QString dxfPath() const { return m_dxfPath; }
    // The name the save dialog offers: the GSI file in the path field with ".dxf".
    QString proposedDxfPath() const;
    // True while the drawing is written.
    bool isWorking() const { return m_working; }
    // Runs on the worker thread at each chunk read; tests hold or slow the work with it.
    void setCheckpointHook(WorkProgress::CheckpointHook hook) { m_checkpointHook = std::move(hook); }

    // The close box, Escape and CANCEL: while the drawing is written, the window closes once it is done.
    void reject() override;

private:
    void browse();
    void convert();

    std::unique_ptr<Ui::VXDLGGSIDXF> m_ui;
    converterdialogs::FileChooser m_gsiChooser = converterdialogs::chooseGsiFile;
    converterdialogs::FileChooser m_dxfChooser = [this](QWidget* parent) {
        return converterdialogs::chooseDxfFile(parent, proposedDxfPath());
    };
    QString m_dxfPath;
    bool m_working = false;
    bool m_closeWhenDone = false;
    windowkit::BackgroundWork* m_work = nullptr;
    WorkProgress::CheckpointHook m_checkpointHook;
};
