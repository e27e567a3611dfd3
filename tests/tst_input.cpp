// The window from the keyboard and the mouse: the buttons answer keys as they answer clicks,
// tabbing through the controls leaves the chart's labels as they were, and a drag of the slider
// restarts the demonstration where the thumb settles.

#include "support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const char *const labels[] = {"Text1", "Text2", "Text3", "Text4", "Text6", "Text7"};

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
    void tabCycleLeavesEveryLabelWhole();
    void focusedLabelDoesNotScroll_data();
    void focusedLabelDoesNotScroll();
    void sliderDragRestartsWhereTheThumbSettles_data();
    void sliderDragRestartsWhereTheThumbSettles();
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
    auto *widget = qobject_cast<QPushButton *>(host::widgetOf(f.control<host::CommandButton>(button.toStdString())));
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
    QCOMPARE(clicks, pressed ? 1 : 0);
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
    QCOMPARE(visited.join(' '), "Picture1 Picture2 Slider2 Text1 Picture3 終了 開始 Command2 Text2 Text3 Text4 Text6 Text7 Text5");

    const QImage after = f.shot();
    for (const char *name : labels) {
        QCOMPARE(qobject_cast<QLineEdit *>(host::widgetOf(f.control<host::TextBox>(name)))->cursorPosition(), 0);
        QVERIFY2(f.label(after, name) == f.label(before, name), name);
    }
}

void Input::focusedLabelDoesNotScroll_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : labels)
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
    auto *edit = qobject_cast<QLineEdit *>(host::widgetOf(f.control<host::TextBox>(control)));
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

QTEST_MAIN(Input)
#include "tst_input.moc"
