#pragma once

// Windows only, and free of Qt, so that it can be built and run on its own under wine.
#include <windows.h>

// How the program starts a tool on Windows: without a console window of its own (the tool
// is a console program, and a window would flash up for every entry), and with Python told
// to write UTF-8, where a console code page would turn non-Latin titles into errors.
inline constexpr DWORD tool_creation_flags = CREATE_NO_WINDOW;
inline constexpr wchar_t tool_encoding_variable[] = L"PYTHONIOENCODING";
inline constexpr wchar_t tool_encoding[] = L"utf-8";

// The exit code a child ended by its job is given: the one QProcess::kill() gives, which
// QProcess reads as a crash exit. With any other (1, say) an ended tool would read as one
// that failed by itself, and a Stop as a failure.
inline constexpr UINT ended_exit_code = 0xf291;

// A job object for one child program: whatever it starts joins it, and ending the job, or
// closing its handle when the program ends however it ends, ends them all.
class WindowsJob {
public:
    WindowsJob();
    ~WindowsJob();
    WindowsJob(const WindowsJob &) = delete;
    WindowsJob &operator=(const WindowsJob &) = delete;

    // False when the job could not be made or the process not put in it.
    bool add(DWORD pid);
    void end();

private:
    HANDLE job_ = nullptr;
};
