// When the window takes the keyboard back: where a window manager would have given it to an
// ordinary window, never from a window that the user chose over it. Each row is a run of looks
// at the window system, as the window makes them one after another.

#include "host/keyboard_turn.h"

#include <QtTest>

using host::KeyboardSnapshot;
using Holder = KeyboardSnapshot::Holder;

namespace {

// One look, in words: who has the keyboard (self, nobody, menu, or a client's number), the
// windows that exist and are on screen (on:7,8) or exist elsewhere (off:9), and what else is
// so: this window out of sight (away), the desktop changed since the last look (view), no
// window manager (nowm).
KeyboardSnapshot look(const QString &words)
{
    KeyboardSnapshot s;
    const auto ids = [](const QString &list) {
        std::vector<host::WindowId> out;
        for (const QString &n : list.split(','))
            out.push_back(n.toUInt());
        return out;
    };
    for (const QString &word : words.split(' ', Qt::SkipEmptyParts)) {
        if (word == "self")
            s.holder = Holder::Self;
        else if (word == "nobody")
            s.holder = Holder::Nobody;
        else if (word == "menu")
            s.holder = Holder::Unmanaged;
        else if (word.startsWith("client:")) {
            s.holder = Holder::Client;
            s.client = word.mid(7).toUInt();
        } else if (word.startsWith("on:")) {
            for (host::WindowId w : ids(word.mid(3))) {
                s.existing.push_back(w);
                s.onScreen.push_back(w);
            }
        } else if (word.startsWith("off:")) {
            for (host::WindowId w : ids(word.mid(4)))
                s.existing.push_back(w);
        } else if (word == "away")
            s.selfOnScreen = false;
        else if (word == "view")
            s.viewChanged = true;
        else if (word == "nowm")
            s.managerRuns = false;
        else
            qFatal("unknown word %s", qPrintable(word));
    }
    return s;
}

} // namespace

class Keyboard : public QObject {
    Q_OBJECT

private slots:
    void takesBackInTurn_data();
    void takesBackInTurn();
};

void Keyboard::takesBackInTurn_data()
{
    // The looks, separated by |; whether the window takes the keyboard at each (y or n); and
    // the windows it then knows were chosen over it.
    QTest::addColumn<QString>("looks");
    QTest::addColumn<QString>("takes");
    QTest::addColumn<QList<int>>("chosenOver");

    QTest::newRow("alone, and nobody has it") << "nobody" << "y" << QList<int>{};
    QTest::newRow("no window manager") << "nobody nowm" << "n" << QList<int>{};
    QTest::newRow("out of sight") << "nobody away" << "n" << QList<int>{};
    QTest::newRow("a menu has it") << "menu" << "n" << QList<int>{};
    QTest::newRow("it has it already") << "self" << "n" << QList<int>{};

    // The user's choices, and what the manager does when the chosen window goes.
    QTest::newRow("the user chooses another window") << "self | client:7 on:7" << "nn" << QList<int>{7};
    QTest::newRow("windows pass over the chosen one")
        << "self | client:7 on:7 | client:8 on:7,8 | nobody on:7 | client:7 on:7" << "nnnnn" << QList<int>{7};
    QTest::newRow("a passing window outlives the chosen one")
        << "self | client:7 on:7 | client:8 on:7,8 | client:8 on:8" << "nnnn" << QList<int>{8};
    QTest::newRow("the chosen window closes") << "self | client:7 on:7 | nobody" << "nny" << QList<int>{};
    QTest::newRow("the chosen window closes, and the manager hands the keyboard to one never chosen")
        << "self | client:7 on:7 | client:5 on:5" << "nny" << QList<int>{};
    QTest::newRow("the chosen window goes to another desktop")
        << "self | client:7 on:7 | nobody off:7" << "nny" << QList<int>{7};
    QTest::newRow("chosen back again") << "self | client:7 on:7 | self on:7 | nobody on:7" << "nnny" << QList<int>{};

    // Desktops: the manager hands the keyboard to the first window on screen in its own order,
    // which this window is missing from.
    QTest::newRow("a desktop round trip, handed to a window beneath at once")
        << "self | client:9 on:9 view" << "ny" << QList<int>{};
    QTest::newRow("a desktop round trip, handed to a window on top")
        << "self | nobody away view | client:5 on:5 view" << "nny" << QList<int>{};
    QTest::newRow("a desktop round trip, after the user chose a window on top")
        << "self | client:5 on:5 | nobody away view off:5 | client:5 on:5 view" << "nnnn" << QList<int>{5};
    QTest::newRow("a window on every desktop, chosen while this one was out of sight")
        << "self | nobody away view | client:6 on:6 away | client:6 on:6 view" << "nnnn" << QList<int>{6};
}

void Keyboard::takesBackInTurn()
{
    QFETCH(QString, looks);
    QFETCH(QString, takes);
    QFETCH(QList<int>, chosenOver);

    const QStringList steps = looks.split('|');
    QCOMPARE(steps.size(), takes.size());
    host::KeyboardMemory memory;
    QString taken;
    for (const QString &step : steps) {
        const host::KeyboardVerdict verdict = host::decideKeyboard(look(step), memory);
        taken += verdict.take ? 'y' : 'n';
        memory = verdict.memory;
    }
    QCOMPARE(taken, takes);
    QCOMPARE(QList<int>(memory.chosenOver.begin(), memory.chosenOver.end()), chosenOver);
}

QTEST_APPLESS_MAIN(Keyboard)
#include "tst_keyboard.moc"
