// The window from the keyboard and the mouse: the buttons answer keys as they answer clicks,
// a held key presses once, and a key still pending when the window goes runs nothing; tabbing
// through the controls leaves the chart's labels as they were; a drag of the slider restarts
// the demonstration where the thumb settles, and the slider looks the same whenever neither
// the focus nor the pointer is on it.

#include "support.h"

#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QtTest>

namespace {

// Longer than a release of Space waits for the press of a repeat, in milliseconds: whatever
// a key's events could still set off has happened by then.
constexpr int pastTheReleaseWait = 200;

// The window shown and active, as the user meets it.
struct ShownFixture : Fixture {
    QWidget *window = host::widgetOf(form->window());

    ShownFixture()
    {
        window->resize(800, 605);
        window->show();
        window->activateWindow();
    }

    QImage shot() const { return window->grab().toImage(); }
    QImage label(const QImage &shot, const char *name) const
    {
        QWidget *w = host::widgetOf(form->control<host::Control>(name));
        return shot.copy(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    }
};

} // namespace

class Input : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpTestApplication();
        // A steady cursor, so that two pictures of a focused box can be compared.
        QApplication::setCursorFlashTime(0);
    }

    void buttonsAnswerKeysAndClicks_data();
    void buttonsAnswerKeysAndClicks();
    void heldKeyPressesOnce_data();
    void heldKeyPressesOnce();
    void exitWithAKeyPendingRunsNoHandler_data();
    void exitWithAKeyPendingRunsNoHandler();
    void tabCycleLeavesEveryLabelWhole();
    void focusedLabelDoesNotScroll_data();
    void focusedLabelDoesNotScroll();
    void sliderDragRestartsWhereTheThumbSettles_data();
    void sliderDragRestartsWhereTheThumbSettles();
    void idleSliderLooksTheSame_data();
    void idleSliderLooksTheSame();
};

void Input::buttonsAnswerKeysAndClicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pressed");

    for (const char *button : {"開始", "Command2", "終了"}) {
        const QByteArray b(button);
        QTest::newRow(b + ", click") << button << "click" << true;
        QTest::newRow(b + ", Space") << button << "Space" << true;
        QTest::newRow(b + ", Enter") << button << "Return" << true;
        QTest::newRow(b + ", keypad Enter") << button << "Enter" << true;
    }
    QTest::newRow("開始, Ctrl+Enter") << "開始" << "Ctrl+Return" << false;
    QTest::newRow("開始, Shift+Enter") << "開始" << "Shift+Return" << false;
    QTest::newRow("開始, Tab") << "開始" << "Tab" << false;
}

void Input::buttonsAnswerKeysAndClicks()
{
    QFETCH(QString, button);
    QFETCH(QString, input);
    QFETCH(bool, pressed);

    ShownFixture f;
    QPushButton *widget = host::buttonOf(f.control<host::CommandButton>(button.toStdString()));
    QVERIFY(widget);
    widget->setFocus();
    int clicks = 0;
    f.control<host::CommandButton>(button.toStdString()).onClick = [&] { ++clicks; };

    if (input == "click") {
        QTest::mouseClick(widget, Qt::LeftButton);
    } else {
        const QKeySequence keys(input);
        QCOMPARE(keys.count(), 1);
        const Qt::Key key = keys[0].key();
        Qt::KeyboardModifiers modifiers = keys[0].keyboardModifiers();
        if (key == Qt::Key_Enter)
            modifiers |= Qt::KeypadModifier;
        QTest::keyClick(widget, key, modifiers);
    }
    // Space clicks a moment after it comes up, and no key clicks again later.
    QTest::qWait(pastTheReleaseWait);
    QCOMPARE(clicks, pressed ? 1 : 0);
}

void Input::heldKeyPressesOnce_data()
{
    // Key events as X sends them, by the server's time in milliseconds (0 for none): p and r a
    // press and a release, P and R the same flagged as auto-repeated; | a turn of the event
    // loop, ~ a pause longer than a release of Space waits, f the focus put on another button,
    // as a click there would.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("clicksBeforeTheLast");
    QTest::addColumn<int>("clicks");

    const char *const flagged = "p1000 | R1500 P1500 | R1540 P1540 | r1800";
    // Each repeat's release and press seen apart, as Qt reports them when the press comes late.
    const char *const split = "p1000 | r1500 p1500 | r1540 p1540 | r1800";
    // The repeat's press later still, after the event loop has run.
    const char *const late = "p1000 | r1500 ~ p1500 | r1540 ~ p1540 | r1800";
    const char *const twice = "p1000 | r1100 | p1150 | r1250";

    // Space clicks as it comes up; should a repeat's press come late, it has clicked already.
    QTest::newRow("Space held, repeats flagged") << "Space" << flagged << 0 << 1;
    QTest::newRow("Space held, repeats split") << "Space" << split << 0 << 1;
    QTest::newRow("Space held, repeats late") << "Space" << late << 1 << 1;
    QTest::newRow("Space pressed twice") << "Space" << twice << 1 << 2;
    // A press with the time of the last release is a repeat only where events carry a time.
    QTest::newRow("Space pressed twice, no times") << "Space" << "p0 | r0 | p0 | r0" << 1 << 2;
    // Whatever takes the focus came after the release: it clicks then, and only once.
    QTest::newRow("Space up, then the focus leaves") << "Space" << "p1000 | r1100 f" << 0 << 1;
    // Enter clicks as it goes down.
    QTest::newRow("Enter held, repeats flagged") << "Return" << flagged << 1 << 1;
    QTest::newRow("Enter held, repeats split") << "Return" << split << 1 << 1;
    QTest::newRow("Enter held, repeats late") << "Return" << late << 1 << 1;
    QTest::newRow("Enter pressed twice") << "Return" << twice << 2 << 2;
    QTest::newRow("keypad Enter held, repeats split") << "Enter" << split << 1 << 1;
}

void Input::heldKeyPressesOnce()
{
    QFETCH(QString, key);
    QFETCH(QString, events);
    QFETCH(int, clicksBeforeTheLast);
    QFETCH(int, clicks);

    ShownFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    auto &button = f.control<host::CommandButton>("開始");
    QPushButton *widget = host::buttonOf(button);
    widget->setFocus();
    int seen = 0;
    button.onClick = [&] { ++seen; };

    const Qt::Key code = QKeySequence(key)[0].key();
    const QStringList steps = events.split(' ');
    for (const QString &step : steps) {
        if (&step == &steps.last())
            QCOMPARE(seen, clicksBeforeTheLast);
        if (step == "|") {
            QCoreApplication::processEvents();
            continue;
        }
        if (step == "~") {
            QTest::qWait(pastTheReleaseWait);
            continue;
        }
        if (step == "f") {
            QPushButton *other = host::buttonOf(f.control<host::CommandButton>("Command2"));
            other->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), other);
            continue;
        }
        const QChar kind = step[0];
        QKeyEvent event(kind.toLower() == 'p' ? QEvent::KeyPress : QEvent::KeyRelease, code,
                        code == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
                        code == Qt::Key_Space ? " " : "\r", kind.isUpper());
        event.setTimestamp(step.mid(1).toULongLong());
        QApplication::sendEvent(widget, &event);
    }
    QTest::qWait(pastTheReleaseWait);
    QCOMPARE(seen, clicks);
}

void Input::exitWithAKeyPendingRunsNoHandler_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("clicks");

    // The last Space's release still waits to learn whether a repeat follows.
    QTest::newRow("Space") << QStringList{"Space"} << 0;
    QTest::newRow("Space three times") << QStringList{"Space", "Space", "Space"} << 2;
    QTest::newRow("Enter, then Space") << QStringList{"Return", "Space"} << 1;
}

// The window goes while the exit button has the focus and a release of Space is held back:
// taking the window down takes the focus away, which hands the release on, and its click
// must reach no handler, whose window and controls are going.
void Input::exitWithAKeyPendingRunsNoHandler()
{
    QFETCH(QStringList, keys);
    QFETCH(int, clicks);

    auto f = std::make_unique<ShownFixture>();
    QVERIFY(QTest::qWaitForWindowActive(f->window));
    QPushButton *exit = host::buttonOf(f->control<host::CommandButton>("終了"));
    exit->setFocus();
    QCOMPARE(QApplication::focusWidget(), exit);
    int seen = 0;
    f->control<host::CommandButton>("終了").onClick = [&] { ++seen; };

    for (const QString &key : keys)
        QTest::keyClick(exit, QKeySequence(key)[0].key());
    QCOMPARE(seen, clicks);
    f.reset();
    QTest::qWait(pastTheReleaseWait);
    QCOMPARE(seen, clicks);
}

void Input::tabCycleLeavesEveryLabelWhole()
{
    ShownFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    const QImage before = f.shot();

    // Once round the tab order and back to the first control.
    QWidget *first = QApplication::focusWidget();
    QCOMPARE(first, host::widgetOf(f.control<host::PictureBox>("Picture1")));
    QStringList visited;
    do {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        visited << (focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    } while (QApplication::focusWidget() != first && visited.size() < 20);
    QCOMPARE(visited, QStringList(std::begin(inTabOrder), std::end(inTabOrder)));

    const QImage after = f.shot();
    for (const char *name : labelBoxes) {
        QCOMPARE(host::lineEditOf(f.control<host::TextBox>(name))->cursorPosition(), 0);
        QVERIFY2(f.label(after, name) == f.label(before, name), name);
    }
}

void Input::focusedLabelDoesNotScroll_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : labelBoxes)
        QTest::newRow(name) << name;
}

void Input::focusedLabelDoesNotScroll()
{
    QFETCH(QString, name);
    const std::string control = name.toStdString();
    ShownFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    const QImage before = f.label(f.shot(), control.c_str());

    // Tabbing in puts the cursor after the last letter; with the selection gone, only the
    // cursor's own columns may differ from the label as it was.
    QLineEdit *edit = host::lineEditOf(f.control<host::TextBox>(control));
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->cursorPosition(), edit->text().size());
    edit->deselect();
    const QImage focused = f.label(f.shot(), control.c_str());
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    for (int x = 0; x < before.width(); ++x) {
        if (x >= cursor.left() && x <= cursor.right())
            continue;
        for (int y = 0; y < before.height(); ++y)
            QVERIFY2(focused.pixel(x, y) == before.pixel(x, y), qPrintable(QString("column %1 moved").arg(x)));
    }
}

void Input::sliderDragRestartsWhereTheThumbSettles_data()
{
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QList<int>>("restarts");

    QTest::newRow("quick move from 1 to 10") << QList<int>{10} << QList<int>{10};
    QTest::newRow("slow drag") << QList<int>{2, 3, 4, 5} << QList<int>{2, 3, 4, 5};
    QTest::newRow("there and back") << QList<int>{6, 2} << QList<int>{6, 2};
    QTest::newRow("within one step") << QList<int>{1, 1} << QList<int>{};
}

void Input::sliderDragRestartsWhereTheThumbSettles()
{
    QFETCH(QList<int>, path);
    QFETCH(QList<int>, restarts);

    Fixture f;
    auto &slider = f.control<host::Slider>("Slider2");
    QSlider *s = host::sliderOf(slider);
    QCOMPARE(slider.value(), 1);
    QList<int> seen;
    slider.onChange = [&] { seen << slider.value(); };

    const auto thumb = [&](int step) { return host::sliderThumb(slider, step).center(); };
    QTest::mousePress(s, Qt::LeftButton, {}, thumb(1));
    QVERIFY(s->isSliderDown());
    for (int step : path)
        QTest::mouseMove(s, thumb(step));
    QTest::mouseRelease(s, Qt::LeftButton, {}, thumb(path.last()));
    QCOMPARE(seen, restarts);
    QCOMPARE(slider.value(), path.last());
}

void Input::idleSliderLooksTheSame_data()
{
    QTest::addColumn<QString>("visit");
    QTest::newRow("tabbed into twice") << "focus";
    QTest::newRow("pointer over the thumb") << "hover";
}

void Input::idleSliderLooksTheSame()
{
    QFETCH(QString, visit);
    ShownFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    QSlider *s = host::sliderOf(f.control<host::Slider>("Slider2"));
    // The style keeps parts of the slider as pictures: the first look is drawn afresh.
    QPixmapCache::clear();
    const QImage before = s->grab().toImage();

    // Each time in and out, the slider is painted as the screen shows it.
    if (visit == "focus") {
        QWidget *picture2 = host::widgetOf(f.control<host::PictureBox>("Picture2"));
        for (int i = 0; i < 2; ++i) {
            picture2->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picture2, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), s);
            s->grab();
            QTest::keyClick(s, Qt::Key_Tab);
            QVERIFY(!s->hasFocus());
            QCOMPARE(s->grab().toImage(), before);
        }
    } else {
        QTest::mouseMove(s, host::sliderThumb(f.control<host::Slider>("Slider2"), 1).center());
        QVERIFY(s->underMouse());
        s->grab();
        QTest::mouseMove(f.window, QPoint(5, 5));
        QVERIFY(!s->underMouse());
        QCOMPARE(s->grab().toImage(), before);
    }
}

QTEST_MAIN(Input)
#include "tst_input.moc"
