#pragma once

#include "DelimitedText.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;

namespace Ui {
class VXDLGIMPTXT;
}

// How the lines of a text list become points, chosen over a preview: the separator, the role of each
// column (a drop-down box above each column of the preview) and the lines to skip at the start. The preview
// shows the first rows of the file split as the reader splits them, redrawn at every change; rows that would
// not be taken are marked, and so are the heading lines that are skipped. A first line whose words name the
// columns ("Point;Northing;Easting;Height;Code") gives the roles and the heading line to skip, and the
// window says so above the preview. OK is offered only while the columns name an easting and a northing;
// giving a role to a column takes it from the column that had it.
//
// The window reads nothing itself: it is handed the first bytes of the file (readFileHead).
class VXDLGIMPTXT : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Ok = 1,
        Cancel = 2,
        SeparatorBox = 1030,
        HeaderLinesBox = 1031,
        PreviewTable = 1032,
        ProblemLabel = 1033,
        FileLabel = 1034,
        HeadingLabel = 1035, // the roles that the file's heading names, when it names them
        FirstRoleBox = 1040, // the box of column k (0-based) is FirstRoleBox + k
    };
    static constexpr int previewRows = 20;
    static constexpr int maxShownColumns = 20;

    VXDLGIMPTXT(const QString& fileName, QByteArray head, QWidget* parent = nullptr);
    ~VXDLGIMPTXT() override;

    // The layout as chosen: the roles of the columns the preview shows.
    DelimitedLayout layout() const;

    // The translated names of the roles and separators, in the order of their enumerations.
    static QStringList roleNames();
    static QStringList separatorNames();
    // A bad row in the window's language: "line 7: the easting is not a number: P7;1,5;2".
    static QString badRowMessage(const BadRow& row);

private:
    void updatePreview();
    void chooseRole(int column, int roleIndex);
    QComboBox* roleBox(int column) const;

    std::unique_ptr<Ui::VXDLGIMPTXT> m_ui;
    QByteArray m_head;
    QList<ColumnRole> m_roles; // of every column ever shown; the layout takes those shown now
    int m_shownColumns = 0;
};
