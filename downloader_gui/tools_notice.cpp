#include "downloader_gui/tools_notice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

ToolsNotice::ToolsNotice()
{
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
    cancel_tools_btn = new QPushButton(u"Ca&ncel"_s);
    cancel_tools_btn->setAccessibleName(u"Cancel getting the current tools"_s);
    cancel_tools_btn->hide();
    layout->addWidget(tools_label, 1);
    layout->addWidget(tools_bar);
    layout->addWidget(get_tools_btn);
    layout->addWidget(cancel_tools_btn);
    tools_frame->hide();
}

void ToolsNotice::offer(const QString &why)
{
    tools_label->setText(why);
    tools_frame->show();
}

void ToolsNotice::show_getting()
{
    get_tools_btn->hide();
    cancel_tools_btn->show();
    tools_bar->setValue(0);
    tools_bar->show();
    cancel_tools_btn->setFocus();
    tools_label->setText(u"Asking for the newest yt-dlp release..."_s);
}

bool ToolsNotice::show_ended()
{
    tools_bar->hide();
    const bool had_focus = cancel_tools_btn->hasFocus();
    cancel_tools_btn->hide();
    get_tools_btn->show();
    if (had_focus)
        get_tools_btn->setFocus();
    return had_focus;
}

void ToolsNotice::set_status(const QString &text)
{
    tools_label->setText(text);
}

void ToolsNotice::set_progress(double percent)
{
    tools_bar->setValue(int(percent));
}
