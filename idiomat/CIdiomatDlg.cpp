/*
 * Builds the language window, preselects the language read from the language file's first line,
 * and on OK writes the chosen language only when it differs from the one loaded; Cancel rejects
 * without writing. m_loadedIndex, set in the constructor, is what store() compares against.
 */
#include "CIdiomatDlg.h"

#include "ControlRules.h"
#include "IdiomatIcon.h"
#include "LanguageFile.h"
#include "ui_CIdiomatDlg.h"

#include <QMessageBox>

CIdiomatDlg::CIdiomatDlg(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CIdiomatDlg>()) {
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(idiomatIcon());

    m_loadedIndex = 0;
    m_ui->languageBox->clear();
    m_ui->languageBox->addItem(QStringLiteral("English"));
    m_ui->languageBox->addItem(QString::fromUtf8("中文"));
    // Index 0 (English) stays unless the first line reads as Chinese, so any other content shows
    // English.
    if (languagefile::choiceOf(languagefile::firstLine(languagefile::path())) == languagefile::Chinese)
        m_loadedIndex = 1;
    m_ui->languageBox->setCurrentIndex(m_loadedIndex);

    connect(m_ui->okButton, &QPushButton::clicked, this, &CIdiomatDlg::store);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CIdiomatDlg::~CIdiomatDlg() = default;

void CIdiomatDlg::store() {
    const int chosen = m_ui->languageBox->currentIndex();
    // The range check keeps any other index, such as -1 for an empty box, from being written; when
    // the write fails the window stays open after the warning.
    if (chosen != m_loadedIndex && (chosen == 0 || chosen == 1)) {
        QString error;
        const QString path = languagefile::path();
        if (!languagefile::write(path, chosen == 1 ? languagefile::Chinese : languagefile::English, &error)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The language could not be saved.\n\n%1\n%2")
                                     .arg(path.isEmpty() ? QStringLiteral("Language.txt") : path, error));
            return;
        }
    }
    accept();
}
