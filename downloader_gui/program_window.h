#pragma once

#include <memory>

class QWidget;
class YouTubeDownloaderGUI;

// What main does before the application exists: on Windows, Qt's regular expressions are
// kept from their JIT. Its stack lives in a thread_local of Qt Core whose destructor, under
// the MinGW runtime, runs after that thread's storage was freed: every worker thread that
// had matched one crashed the program as it ended.
void prepare_program_process();

// What main does once the application exists, so that the start-up benchmark times the
// program's own start: the controller on root, root placed on the primary screen and shown,
// closed by the termination signals, the tool's version asked for once the form is painted.
// The controller must go before root.
std::unique_ptr<YouTubeDownloaderGUI> open_program_window(QWidget &root);
