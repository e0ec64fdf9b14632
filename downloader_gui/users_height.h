#pragma once

#include <QObject>

class QWidget;

// The height the user gave the window, kept through changes of the form: showing rows
// grows the window only where the form no longer fits, and hiding them again brings it
// back to the user's height, not to the one it grew to.
class UsersHeight : public QObject {
public:
    explicit UsersHeight(QWidget *window); // owned by the window

    // After rows of the form were shown or hidden.
    void form_changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    int users_ = -1; // none before the window is first shown
    int own_ = -1;   // the height last set here, whose resize is not the user's
};
