#include "ControlId.h"
#include "ControlRules.h"
#include "gui/WindowDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace windowdriver;

namespace {

// A window as Designer files of any age may make it: a default OK, buttons that are not "auto default", an
// editable drop-down box and a one-line edit.
struct KitWindow : QDialog {
    enum Control { Ok = 1, Cancel = 2, Apply = 3, Box = 10, Edit = 11 };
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
            button->setAutoDefault(false);
            button->setDefault(id == Ok);
            windowkit::setControlId(button, id);
            connect(button, &QPushButton::clicked, this, [this, name = QString(name)] { pressed << name; });
            layout->addWidget(button);
        }
        windowkit::applyControlRules(this);
    }
};

} // namespace

class TestWindowKit : public QObject {
    Q_OBJECT
private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void boxesOfferOnlyTheirEntries();
};

void TestWindowKit::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("Cancel, Return") << int(KitWindow::Cancel) << int(Qt::Key_Return) << "Cancel";
    QTest::newRow("Cancel, keypad Enter") << int(KitWindow::Cancel) << int(Qt::Key_Enter) << "Cancel";
    QTest::newRow("Apply") << int(KitWindow::Apply) << int(Qt::Key_Return) << "Apply";
    QTest::newRow("OK") << int(KitWindow::Ok) << int(Qt::Key_Return) << "OK";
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
    pressKey(&window, focus, Qt::Key(key));
    QCOMPARE(window.pressed, QStringList{pressed});
}

void TestWindowKit::boxesOfferOnlyTheirEntries() {
    KitWindow window;
    QComboBox* speeds = box(&window, KitWindow::Box);
    QVERIFY(!speeds->isEditable());
    QVERIFY(!speeds->lineEdit());
    type(&window, KitWindow::Box, "38400");
    QCOMPARE(speeds->currentText(), QString("19200"));
    QCOMPARE(speeds->currentIndex(), 0);
}

QTEST_MAIN(TestWindowKit)
#include "tst_windowkit.moc"
