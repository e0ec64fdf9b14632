/*
 * Builds one row of widgets and switches it between an offer with its buttons and a download with
 * its bar and Cancel. The buttons offered last are remembered, so that show_ended brings back the
 * same ones that show_getting hid. Only offer shows the frame; the other methods change what is
 * inside it.
 */
#include "downloader_gui/tools_notice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

ToolsNotice::ToolsNotice()
{
    // Made without a parent. Its layout makes the label, the bar and the buttons its children, so
    // they live as long as the frame does.
    tools_frame = new QFrame;
    tools_frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(tools_frame);
    tools_label = new QLabel;
    tools_label->setWordWrap(true);
    tools_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tools_bar = new QProgressBar;
    tools_bar->setRange(0, 100);
    tools_bar->setAccessibleName(u"Getting the current tools"_s);
    tools_bar->hide();
    get_tools_btn = new QPushButton(u"&Get the current yt-dlp"_s);
    get_tools_btn->setAccessibleDescription(
        u"Downloads the newest yt-dlp and deno, each checked before it runs"_s);
    get_nightly_btn = new QPushButton(u"Get the nig&htly yt-dlp"_s);
    get_nightly_btn->setAccessibleDescription(
        u"Downloads yt-dlp's newest nightly build, checked as a release is, before it runs"_s);
    back_to_stable_btn = new QPushButton(u"Back to the stable &yt-dlp"_s);
    back_to_stable_btn->setAccessibleDescription(
        u"Downloads the newest yt-dlp release in place of the nightly build"_s);
    cancel_tools_btn = new QPushButton(u"Ca&ncel"_s);
    cancel_tools_btn->setAccessibleName(u"Cancel getting the current tools"_s);
    cancel_tools_btn->hide();
    layout->addWidget(tools_label, 1);
    layout->addWidget(tools_bar);
    for (QPushButton *button : {get_tools_btn, get_nightly_btn, back_to_stable_btn})
        layout->addWidget(button);
    layout->addWidget(cancel_tools_btn);
    tools_frame->hide();
}

void ToolsNotice::offer(const QString &why, Buttons buttons)
{
    buttons_ = buttons;
    tools_label->setText(why);
    show_buttons(true);
    tools_frame->show();
}

void ToolsNotice::show_buttons(bool shown)
{
    get_tools_btn->setVisible(shown && buttons_.current);
    get_nightly_btn->setVisible(shown && buttons_.nightly);
    back_to_stable_btn->setVisible(shown && buttons_.back_to_stable);
}

void ToolsNotice::show_getting(const QString &what)
{
    show_buttons(false);
    cancel_tools_btn->show();
    tools_bar->setValue(0);
    tools_bar->show();
    // Comes after show(), as a hidden widget can't take the focus, and after the buttons are
    // hidden, as hiding the one just pressed makes Qt pass the focus on.
    cancel_tools_btn->setFocus();
    tools_label->setText(what);
}

bool ToolsNotice::show_ended()
{
    tools_bar->hide();
    // Read before hide(), which takes the focus away from Cancel.
    const bool had_focus = cancel_tools_btn->hasFocus();
    cancel_tools_btn->hide();
    show_buttons(true);
    if (had_focus) {
        for (QPushButton *button : {get_tools_btn, get_nightly_btn, back_to_stable_btn}) {
            // isHidden() goes by the button's own state, while isVisible() would also be false
            // under a hidden parent. With only the nightly build offered, the first button is
            // passed over and the second gets the focus.
            if (!button->isHidden()) {
                button->setFocus();
                break;
            }
        }
    }
    return had_focus;
}

bool ToolsNotice::has_focus() const
{
    return get_tools_btn->hasFocus() || get_nightly_btn->hasFocus() ||
           back_to_stable_btn->hasFocus() || cancel_tools_btn->hasFocus();
}

void ToolsNotice::set_status(const QString &text)
{
    tools_label->setText(text);
}

void ToolsNotice::set_progress(double percent)
{
    // The fraction is cut, not rounded: 99.9 shows as 99, so the bar isn't full before 100.
    tools_bar->setValue(int(percent));
}
