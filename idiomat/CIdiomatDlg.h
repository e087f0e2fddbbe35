#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CIdiomatDlg;
}

// The language selector: shows the language Language.txt holds and, on OK, writes the chosen one — only when
// it differs from what was read, so an unchanged choice leaves the file and its date alone. Its own texts are
// always English (with the one Chinese entry "中文").
class CIdiomatDlg : public QDialog {
    Q_OBJECT
public:
    enum Control { Ok = 1, Cancel = 2, LanguageBox = 1000 };

    explicit CIdiomatDlg(QWidget* parent = nullptr);
    ~CIdiomatDlg() override;

    int loadedIndex() const { return m_loadedIndex; }

private:
    void store();

    std::unique_ptr<Ui::CIdiomatDlg> m_ui;
    int m_loadedIndex = 0;
};
