// A stand-in for the mail program's Simple MAPI (MAPI32.DLL), for the tests under Wine: it
// takes MAPISendMailW as a mail program does, reads each attachment at once (a mail program
// copies the file into the new mail while the call lasts), and writes what it received to the
// file named by MORVEX_MAPI_RECORD, in UTF-8, one "name: value" a line (a line end inside a
// value is written as \n, a backslash as \\). MORVEX_MAPI_RESULT, when set, is what it answers
// (a Simple MAPI error number); otherwise it answers success.
//
// Built by the Windows build beside the tests, never shipped.

#include <windows.h>

#include <string>

namespace {

struct RecipDescW {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    PVOID lpEntryID;
};
struct FileDescW {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};
struct MessageW {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLONG flFlags;
    RecipDescW* lpOriginator;
    ULONG nRecipCount;
    RecipDescW* lpRecips;
    ULONG nFileCount;
    FileDescW* lpFiles;
};

constexpr ULONG kMapiFailure = 2;

std::string utf8(const wchar_t* text) {
    if (!text) return "(none)";
    std::string out;
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n > 1) {
        out.resize(size_t(n - 1));
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    }
    std::string escaped;
    for (char c : out) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

std::wstring environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = ::GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

// The size of the file as the mail program reads it, or -1 when it cannot be read.
long long readWhole(const wchar_t* path) {
    if (!path) return -1;
    const HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    long long total = 0;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        total += got;
    ::CloseHandle(h);
    return total;
}

} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMailW(ULONG_PTR session, ULONG_PTR window, MessageW* message, FLONG flags, ULONG reserved) {
    (void)session;
    (void)window;
    (void)reserved;
    std::string out;
    auto line = [&out](const std::string& name, const std::string& value) {
        out += name + ": " + value + "\n";
    };
    line("flags", std::to_string(flags));
    if (message) {
        line("subject", utf8(message->lpszSubject));
        line("note", utf8(message->lpszNoteText));
        line("recipients", std::to_string(message->nRecipCount));
        for (ULONG i = 0; i < message->nRecipCount && message->lpRecips; ++i) {
            const RecipDescW& r = message->lpRecips[i];
            const std::string n = "recipient " + std::to_string(i + 1);
            line(n + " class", std::to_string(r.ulRecipClass));
            line(n + " name", utf8(r.lpszName));
            line(n + " address", utf8(r.lpszAddress));
        }
        line("files", std::to_string(message->nFileCount));
        for (ULONG i = 0; i < message->nFileCount && message->lpFiles; ++i) {
            const FileDescW& f = message->lpFiles[i];
            const std::string n = "file " + std::to_string(i + 1);
            line(n + " path", utf8(f.lpszPathName));
            line(n + " name", utf8(f.lpszFileName));
            line(n + " read", std::to_string(readWhole(f.lpszPathName)));
        }
    }
    const std::wstring result = environment(L"MORVEX_MAPI_RESULT");
    const ULONG answer = result.empty() ? 0 : ULONG(std::stoul(result));
    line("answer", std::to_string(answer));

    // Written whole under another name first, so a reader never sees half of it.
    const std::wstring record = environment(L"MORVEX_MAPI_RECORD");
    if (record.empty()) return kMapiFailure;
    const std::wstring part = record + L".part";
    const HANDLE h =
        ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kMapiFailure;
    DWORD written = 0;
    const bool ok = ::WriteFile(h, out.data(), DWORD(out.size()), &written, nullptr) && written == out.size();
    ::CloseHandle(h);
    if (!ok || !::MoveFileExW(part.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING)) return kMapiFailure;
    return answer;
}
