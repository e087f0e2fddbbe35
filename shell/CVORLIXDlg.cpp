/*
 * Builds the launcher from its Designer form, sets the language once and routes each picture
 * button's click through press to the opener registered with setWindowOpener. readLanguage must
 * run before dress, because dress paints the pictures and captions in interfaceLanguage(). The
 * session lives in the dialog and is refreshed only by the exchange-manager button before that
 * button's opener runs. EXIT rejects the dialog, which ends its exec().
 */
#include "CVORLIXDlg.h"

#include "ControlId.h"
#include "ControlRules.h"
#include "DetectAdapterPort.h"
#include "ExchangeSettings.h"
#include "InterfaceLanguage.h"
#include "LanguageFile.h"
#include "LauncherArt.h"
#include "WindowTexts.h"
#include "ui_CVORLIXDlg.h"

CVORLIXDlg::CVORLIXDlg(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CVORLIXDlg>()) {
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    // A title bar, but no system menu and no close, minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(launcherart::programIcon());

    // Order matters: the language must be set before dress() paints the pictures in it.
    readLanguage();
    dress();

    // Each lambda captures `this` with the dialog as context object, so the connections end with
    // the dialog.
    connect(m_ui->exchangeManagerButton, &QPushButton::clicked, this, [this] { press(ExchangeManager); });
    connect(m_ui->coordinateEditorButton, &QPushButton::clicked, this, [this] { press(CoordinateEditor); });
    connect(m_ui->gsiToDxfButton, &QPushButton::clicked, this, [this] { press(GsiToDxf); });
    connect(m_ui->exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

CVORLIXDlg::~CVORLIXDlg() = default;

// A second opener for the same button replaces the first.
void CVORLIXDlg::setWindowOpener(Control button, WindowOpener opener) {
    m_openers[button] = std::move(opener);
}

void CVORLIXDlg::readLanguage() {
    // Any value other than languagefile::Chinese gives English.
    setInterfaceLanguage(languagefile::read(languagefile::path()) == languagefile::Chinese
                             ? UiLanguage::Chinese
                             : UiLanguage::English);
    windowkit::useLanguage(interfaceLanguage());
}

void CVORLIXDlg::dress() {
    using launcherart::Picture;
    const UiLanguage language = interfaceLanguage();
    const std::pair<QPushButton*, Picture> pictures[] = {
        {m_ui->exchangeManagerButton, Picture::ExchangeManager},
        {m_ui->coordinateEditorButton, Picture::CoordinateEditor},
        {m_ui->gsiToDxfButton, Picture::GsiToDxf}};
    for (const auto& [button, picture] : pictures) {
        button->setIcon(launcherart::pictureIcon(picture, language));
        // The text is cleared so only the picture shows.
        button->setText(QString());
        // The picture replaces the text; the caption stays readable for screen readers and tests.
        button->setAccessibleName(launcherart::caption(picture, language));
    }
    m_ui->exitButton->setText(tr("EXIT"));
}

void CVORLIXDlg::press(Control button) {
    if (button == ExchangeManager) {
        // Every press finds the adapter again and goes back to 19200 bit/s.
        detectAdapterPort(m_session.settings);
        m_session.settings.baudIndex = 0;
    }
    // A button with no opener, or with an empty function, does nothing more.
    if (const auto opener = m_openers.find(button); opener != m_openers.end() && opener->second)
        opener->second(this);
}
