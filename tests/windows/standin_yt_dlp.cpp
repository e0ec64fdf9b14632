// Stands in for yt-dlp.exe (and, under the name deno.exe, for deno) under wine, where the
// Linux stand-in's shell can't run. What it does is chosen by the end of the URL, its last
// argument, as there: "ok" (progress, a conversion child, the file and its record), "hang"
// (with a child, both waiting to be ended), "fail" (an error and exit code 1).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::wstring variable(const wchar_t *name)
{
    wchar_t value[4096];
    const DWORD size = GetEnvironmentVariableW(name, value, 4096);
    return size > 0 && size < 4096 ? std::wstring(value, size) : std::wstring();
}

// Lines go out as the tool's do with PYTHONIOENCODING=utf-8, and at once: the program reads
// them live.
void say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void append(const std::wstring &path, const std::string &text)
{
    if (path.empty())
        return;
    if (FILE *file = _wfopen(path.c_str(), L"ab")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

std::string json(const std::wstring &text)
{
    std::string quoted = "\"";
    for (const char c : utf8(text)) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::wstring self_path()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Itself again, as a conversion child; it shares this one's output and job.
// Starts the program with the rest of the command line, its output the stand-in's own.
HANDLE start(const std::wstring &program, const std::wstring &rest)
{
    std::wstring command = L"\"" + program + L"\" " + rest;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        say("standin: " + utf8(program) + " did not start\n");
        std::exit(2);
    }
    CloseHandle(process.hThread);
    append(variable(L"STANDIN_PID_FILE"), std::to_string(process.dwProcessId) + "\n");
    return process.hProcess;
}

HANDLE start_child(const wchar_t *mode)
{
    return start(self_path(), mode);
}

struct Arguments {
    std::wstring home;
    std::vector<std::pair<std::wstring, std::wstring>> prints; // template, file
    bool audio = false;
    std::wstring js_runtimes;
    std::wstring ffmpeg; // --ffmpeg-location
    std::wstring mode;
};

Arguments read(int argc, wchar_t *argv[])
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-P" && i + 1 < argc && arguments.home.empty())
            arguments.home = argv[i + 1];
        else if (argument == L"--print-to-file" && i + 2 < argc)
            arguments.prints.emplace_back(argv[i + 1], argv[i + 2]);
        else if (argument == L"-x")
            arguments.audio = true;
        else if (argument == L"--js-runtimes" && i + 1 < argc)
            arguments.js_runtimes = argv[i + 1];
        else if (argument == L"--ffmpeg-location" && i + 1 < argc)
            arguments.ffmpeg = argv[i + 1];
    }
    const std::wstring url = argv[argc - 1];
    arguments.mode = url.substr(url.find_last_of(L"=/") + 1);
    return arguments;
}

void record(const Arguments &arguments, const std::wstring &when, const std::string &line)
{
    for (const auto &[print, file] : arguments.prints)
        if (print.rfind(when + L":", 0) == 0)
            append(file, line + "\n");
}

int succeed(const Arguments &arguments)
{
    record(arguments, L"pre_process", "[\"start\",\"ok\",null,null]");
    for (const char *percent : {"0.0%", "25.5%", "50.0%", "100.0%"})
        say(std::string("\r[download] ") + percent + " of ~ 1.00MiB at 1.00MiB/s ETA 00:01");
    say("\r[download] 100% of 1.00MiB in 00:00:00 at 1.00MiB/s\n");
    // What the program hands every child, as the tool sees it. (Wine gives no child a console
    // window, whatever its flags: only Windows tells a missing CREATE_NO_WINDOW here.)
    say("console window: " + std::string(GetConsoleWindow() ? "shown" : "none") + "\n");
    say("PYTHONIOENCODING=" + utf8(variable(L"PYTHONIOENCODING")) + "\n");
    say("JavaScript runtime: " + utf8(arguments.js_runtimes) + "\n");
    say("ffmpeg location: " + utf8(arguments.ffmpeg) + "\n");
    const std::wstring file = arguments.home + L"\\video " +
                              std::to_wstring(GetCurrentProcessId()) + L" [ok]." +
                              (arguments.audio ? L"mp3" : L"mp4");
    say("[Merger] Merging formats into \"" + utf8(file) + "\"\n");
    const HANDLE child = start_child(L"--convert");
    WaitForSingleObject(child, INFINITE);
    // The result made by the ffmpeg it was handed, as the real tool's is: a second of a test
    // picture and tone, H.264 and AAC, or MP3 by LAME.
    if (arguments.ffmpeg.empty()) {
        append(file, "media\n");
    } else {
        const std::wstring tone = L"-f lavfi -i sine=duration=1 ";
        const HANDLE ffmpeg =
            start(arguments.ffmpeg,
                  L"-nostdin -loglevel error " +
                      (arguments.audio ? tone + L"-c:a libmp3lame"
                                       : L"-f lavfi -i testsrc=size=320x180:duration=1 " + tone +
                                             L"-c:v libx264 -c:a aac") +
                      L" -y \"" + file + L"\"");
        WaitForSingleObject(ffmpeg, INFINITE);
    }
    record(arguments, L"after_move", "[\"done\",\"ok\"," + json(file) + ",null]");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc < 2)
        return 2;
    const std::wstring last = argv[argc - 1];
    if (last == L"--convert") {
        say("converting in a child of the tool\n");
        return 0;
    }
    if (last == L"--wait")
        Sleep(INFINITE);
    if (last == L"--version") {
        const std::wstring name = self_path();
        say(name.find(L"deno") != std::wstring::npos ? "deno 2.9.1\n"
                                                     : utf8(variable(L"STANDIN_VERSION")) + "\n");
        return 0;
    }
    const Arguments arguments = read(argc, argv);
    if (arguments.mode == L"ok")
        return succeed(arguments);
    if (arguments.mode == L"fail") {
        say("ERROR: [fake] abc: this video is unavailable\n");
        return 1;
    }
    if (arguments.mode == L"hang") {
        append(variable(L"STANDIN_PID_FILE"), std::to_string(GetCurrentProcessId()) + "\n");
        start_child(L"--wait");
        say("started\n");
        Sleep(INFINITE);
    }
    say("standin: unknown mode '" + utf8(arguments.mode) + "'\n");
    return 2;
}
