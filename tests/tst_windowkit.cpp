/*
 * Checks the window kit's control rules on a sample dialog. After applyControlRules, Return or
 * keypad Enter must press the focused button, or OK where no button has focus. An editable
 * drop-down must become a fixed list that ignores typed text. A PictureButton's focus frame must
 * be drawn in whole highlight pixels on all four sides at 1x and 2x, and Qt's own texts must
 * follow useLanguage. KitWindow tags its controls with ids that the driver helpers use to reach
 * them, and render lets two states of a widget be compared pixel by pixel.
 */
#include "ControlId.h"
#include "ControlRules.h"
#include "PictureButton.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace windowdriver;

namespace {

// A window as Designer files of any age may make it: a default OK, buttons that are not "auto default", an
// editable drop-down box and a one-line edit.
struct KitWindow : QDialog {
    // Ids handed to setControlId; the data rows store them as int and the driver helpers look
    // controls up by them.
    enum Control { Ok = 1, Cancel = 2, Apply = 3, Box = 10, Edit = 11 };
    // Labels of the clicked buttons in click order; each Enter test expects exactly one entry.
    QStringList pressed;

    KitWindow() {
        auto* layout = new QVBoxLayout(this);
        auto* box = new QComboBox;
        box->setEditable(true);
        box->addItems({"19200", "9600"});
        windowkit::setControlId(box, Box);
        layout->addWidget(box);
        auto* edit = new QLineEdit;
        windowkit::setControlId(edit, Edit);
        layout->addWidget(edit);
        for (auto [id, name] : {std::pair{Ok, "OK"}, {Cancel, "Cancel"}, {Apply, "Apply"}}) {
            auto* button = new QPushButton(name);
            // With auto default off and only OK marked default, any button other than OK that
            // Enter presses comes from the control rules.
            button->setAutoDefault(false);
            button->setDefault(id == Ok);
            windowkit::setControlId(button, id);
            // Each lambda keeps its own QString copy of the label, so every button appends its own
            // name.
            connect(button, &QPushButton::clicked, this, [this, name = QString(name)] { pressed << name; });
            layout->addWidget(button);
        }
        // Runs once every control and its id is in place; boxesOfferOnlyTheirEntries expects the
        // box to be non-editable afterwards.
        windowkit::applyControlRules(this);
    }
};

QImage render(QWidget* widget, qreal devicePixelRatio) {
    // The image is sized in device pixels and drawn in logical ones: a 40x20 widget at ratio 2.0
    // gives an 80x40 image.
    QImage image(widget->size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A white fill gives both renders the same background, so only pixels the widget draws
    // differently count as changed.
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

QIcon blackPicture() {
    // 40x20 matches the icon size the test sets, so the picture fills the icon area.
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
}

} // namespace

class TestWindowKit : public QObject {
    Q_OBJECT
private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void boxesOfferOnlyTheirEntries();
    void pictureButtonFocusFrameIsSharp_data();
    void pictureButtonFocusFrameIsSharp();
    void qtTextsFollowTheLanguage();
};

void TestWindowKit::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("Cancel, Return") << int(KitWindow::Cancel) << int(Qt::Key_Return) << "Cancel";
    QTest::newRow("Cancel, keypad Enter") << int(KitWindow::Cancel) << int(Qt::Key_Enter) << "Cancel";
    QTest::newRow("Apply") << int(KitWindow::Apply) << int(Qt::Key_Return) << "Apply";
    QTest::newRow("OK") << int(KitWindow::Ok) << int(Qt::Key_Return) << "OK";
    // With focus on the box or the edit, no button has focus, so Enter must reach the default OK.
    QTest::newRow("box: the default button") << int(KitWindow::Box) << int(Qt::Key_Return) << "OK";
    QTest::newRow("edit: the default button") << int(KitWindow::Edit) << int(Qt::Key_Enter) << "OK";
}

void TestWindowKit::enterPressesTheFocusedButton() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    KitWindow window;
    QVERIFY(showActive(&window));
    // Focus on Cancel first: Qt lends the default to a focused button, and it must come back to OK.
    windowdriver::focus(&window, KitWindow::Cancel);
    // Sends the row's key to the row's control; only that one button may record a press.
    pressKey(&window, focus, Qt::Key(key));
    QCOMPARE(window.pressed, QStringList{pressed});
}

void TestWindowKit::boxesOfferOnlyTheirEntries() {
    KitWindow window;
    QComboBox* speeds = box(&window, KitWindow::Box);
    QVERIFY(!speeds->isEditable());
    QVERIFY(!speeds->lineEdit());
    // 38400 is not one of the entries, so the box must stay on 19200 at index 0.
    type(&window, KitWindow::Box, "38400");
    QCOMPARE(speeds->currentText(), QString("19200"));
    QCOMPARE(speeds->currentIndex(), 0);
}

void TestWindowKit::pictureButtonFocusFrameIsSharp_data() {
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void TestWindowKit::pictureButtonFocusFrameIsSharp() {
    // The frame is visible and, along its straight edges, made of whole pixels of the highlight colour: no
    // blurred half-covered pixel at 1x or 2x.
    QFETCH(qreal, devicePixelRatio);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QPushButton("other");
    auto* button = new PictureButton;
    button->setIconSize(QSize(40, 20));
    button->setIcon(blackPicture());
    layout->addWidget(other);
    layout->addWidget(button);
    QVERIFY(showActive(&window));
    // The unfocused render is the baseline: any pixel that differs from it after focus belongs to
    // the frame.
    other->setFocus();
    const QImage plain = render(button, devicePixelRatio);
    button->setFocus();
    QVERIFY(button->hasFocus());
    const QImage focused = render(button, devicePixelRatio);
    const QRgb highlight = button->palette().color(QPalette::Highlight).rgba();

    // Only the middle row and column are scanned; they cross the frame's straight edges away from
    // the corners. For an 81-pixel-wide image the middle column is 40.
    const int middleRow = focused.height() / 2, middleColumn = focused.width() / 2;
    QList<QPoint> changed;
    for (int x = 0; x < focused.width(); ++x)
        if (focused.pixel(x, middleRow) != plain.pixel(x, middleRow))
            changed << QPoint(x, middleRow);
    for (int y = 0; y < focused.height(); ++y)
        if (focused.pixel(middleColumn, y) != plain.pixel(middleColumn, y))
            changed << QPoint(middleColumn, y);
    QVERIFY2(!changed.isEmpty(), "no focus frame");
    // Every changed pixel must equal the highlight exactly, so a blended edge pixel fails; the
    // message prints both colours as 8 hex digits.
    for (const QPoint& p : changed)
        QVERIFY2(focused.pixel(p) == highlight, qPrintable(QString("pixel %1,%2 is %3, not the highlight %4")
                                                               .arg(p.x())
                                                               .arg(p.y())
                                                               .arg(focused.pixel(p), 8, 16)
                                                               .arg(highlight, 8, 16)));
    // All four sides.
    const auto on = [&](auto test) { return std::any_of(changed.begin(), changed.end(), test); };
    QVERIFY(on([](QPoint p) { return p.x() == 0; }));
    QVERIFY(on([&](QPoint p) { return p.x() == focused.width() - 1; }));
    QVERIFY(on([](QPoint p) { return p.y() == 0; }));
    QVERIFY(on([&](QPoint p) { return p.y() == focused.height() - 1; }));
}

void TestWindowKit::qtTextsFollowTheLanguage() {
    // The Chinese case needs Qt's translation file, so the test is skipped where it is not
    // installed.
    if (!QFile::exists(windowkit::qtChineseTranslationsPath()))
        QSKIP(qPrintable(windowkit::qtChineseTranslationsPath() +
                         " is missing (Debian: qt6-translations-l10n)"));
    struct Case {
        UiLanguage language;
        const char* ok;
        const char* selectAll;
    };
    // Chinese, then back to English: the Chinese set must go again.
    const Case cases[] = {{UiLanguage::Chinese, "确定", "全选"}, {UiLanguage::English, "OK", "Select All"}};
    for (const Case& c : cases) {
        windowkit::useLanguage(c.language);
        // A new box is built in every round, so its button text is taken under the language just
        // chosen.
        QMessageBox box(QMessageBox::NoIcon, windowkit::programName(), "Open Port Fail!", QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString::fromUtf8(c.ok));
        QLineEdit edit;
        // createStandardContextMenu hands the menu to the caller; the unique_ptr deletes it at the
        // end of the round.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList actions;
        for (const QAction* action : menu->actions())
            actions << action->text().section('\t', 0, 0);
        QVERIFY2(actions.contains(QString::fromUtf8(c.selectAll)), qPrintable(actions.join(", ")));
    }
}

// QTEST_MAIN creates the application object that the dialogs and widgets need.
QTEST_MAIN(TestWindowKit)
#include "tst_windowkit.moc"
