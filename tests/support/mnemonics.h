#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The mnemonics of the controls shown in a window, and what is wrong with them: a label of a
// field or a button without one, or two that share one (fault empty when each has its own). A
// label without a buddy names no control and needs none.
struct Mnemonics {
    QStringList keys;
    QString fault;
};

inline Mnemonics mnemonics_of(const QWidget &window)
{
    QStringList keys;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else
            continue;
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty())
            return {keys, QStringLiteral("no mnemonic: ") + text};
        if (keys.contains(key))
            return {keys, QStringLiteral("a mnemonic taken twice: ") + text};
        keys.append(key);
    }
    return {keys, {}};
}
