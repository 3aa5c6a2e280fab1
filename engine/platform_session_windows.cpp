// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_session.h"

#include "platform_toolkit.h"

#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include <windows.h>

#include <oleauto.h>
#include <unknwn.h>

#include <algorithm>
#include <string>
#include <utility>

// Windows asks nothing of a start that the toolkit does not do itself: no runtime folder, no
// session bus, no font configuration to load ahead (the fonts are the system's own), one way to
// the screen. What is left is where the program's file lies, how a line reaches the person, the
// user's language, the faces, and the notifications of UI Automation.

namespace {

// How well a face suits the window's texts, best first: the desktop's own face unless GDI marks
// it serif, monospaced or ornamental, then by the marks GDI gives them the sans-serif faces, the
// unmarked, the serif, the monospaced and last the script and decorative faces.
enum class Suitability
{
    DesktopFace,
    SansSerif,
    Unmarked,
    Serif,
    Monospaced,
    Ornamental
};

struct Listing
{
    QString desktopFace;
    QList<std::pair<Suitability, QString>> faces;
};

Suitability Marked(BYTE pitchAndFamily)
{
    // Set, TMPF_FIXED_PITCH means a variable pitch.
    if (!(pitchAndFamily & TMPF_FIXED_PITCH))
        return Suitability::Monospaced;
    switch (pitchAndFamily & 0xF0) {
    case FF_SWISS:
        return Suitability::SansSerif;
    case FF_ROMAN:
        return Suitability::Serif;
    case FF_MODERN:
        return Suitability::Monospaced;
    case FF_SCRIPT:
    case FF_DECORATIVE:
        return Suitability::Ornamental;
    default:
        return Suitability::Unmarked;
    }
}

Suitability Suit(const QString &face, const QString &desktopFace, BYTE pitchAndFamily)
{
    const Suitability marked = Marked(pitchAndFamily);
    const bool plain = marked == Suitability::SansSerif || marked == Suitability::Unmarked;
    return face == desktopFace && plain ? Suitability::DesktopFace : marked;
}

// Each face once, as Qt knows it. The '@' faces are the same faces turned for vertical writing.
// Only outline faces, TrueType and PostScript (which GDI types as a device's on a screen): a
// bitmap face has only a few sizes and a vector face thin strokes, where the window's fonts take
// any size the screen's scale asks.
int CALLBACK AddFace(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD type, LPARAM data)
{
    auto &listing = *reinterpret_cast<Listing *>(data);
    const QString face = QString::fromWCharArray(font->lfFaceName);
    const bool listed = std::ranges::any_of(
        listing.faces, [&face](const auto &known) { return known.second == face; });
    if ((type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) && !face.startsWith(QLatin1Char('@')) &&
        !listed && PlatformToolkit::HasFamily(face))
        listing.faces.append({Suit(face, listing.desktopFace, metrics->tmPitchAndFamily), face});
    return 1;
}

// The face the desktop sets its own texts in, that of its message boxes, as GDI resolves the
// name it is given by: Wine gives "MS Shell Dlg", which stands for Tahoma.
QString DesktopFace(HDC screen)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return {};
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    if (!font)
        return {};
    const HGDIOBJ before = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, before);
    DeleteObject(font);
    return length > 0 ? QString::fromWCharArray(face) : QString();
}

// Of NotificationKind and NotificationProcessing, which older MinGW headers lack: grading is an
// action completed, and of several marks in a row only the last is worth hearing.
constexpr int kActionCompleted = 2;
constexpr int kImportantMostRecent = 1;

// The window's element is passed on, never called, so it is held as the COM object it is: the
// header that names its interface does not compile as C++ with older MinGW.
using HostProvider = HRESULT(WINAPI *)(HWND, IUnknown **);
using RaiseNotification = HRESULT(WINAPI *)(IUnknown *, int, int, BSTR, BSTR);

struct UiaFunctions
{
    HostProvider hostProvider = nullptr;
    RaiseNotification raiseNotification = nullptr;
};

template <typename Function> Function Resolve(HMODULE module, const char *name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A DLL of the system's folder, never a file of that name beside the program. Windows 7 SP1
// without its update KB2533623 refuses the flag that says so; there its full path does the same,
// the DLLs it needs looked for beside it first.
HMODULE LoadSystemLibrary(const wchar_t *name)
{
    const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L'\\' + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Looked up, not linked: Windows before 10 1709 has no notifications, and the program must still
// start there.
const UiaFunctions &Functions()
{
    static const UiaFunctions functions = [] {
        UiaFunctions found;
        const HMODULE core = LoadSystemLibrary(L"uiautomationcore.dll");
        if (core) {
            found.hostProvider = Resolve<HostProvider>(core, "UiaHostProviderFromHwnd");
            found.raiseNotification = Resolve<RaiseNotification>(core, "UiaRaiseNotificationEvent");
        }
        return found;
    }();
    return functions;
}

} // namespace

struct PlatformSession::State
{
};

PlatformSession::PlatformSession() : m_state(std::make_unique<State>()) {}

PlatformSession::~PlatformSession() = default;

void PlatformSession::FontsReady() {}

void PlatformSession::EndNow() {}

std::filesystem::path PlatformSession::ProgramFile()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A Windows program has no console of its own. Its line goes where the person who started it
// looks: to the standard error that a script or a redirection gave it, else to the console it
// was started from (a command prompt), else, started from a shortcut or Explorer, into a
// message box, since there is nowhere else they would see it.
void PlatformSession::Tell(const QString &line)
{
    const std::wstring wide = (line + QLatin1Char('\n')).toStdWString();
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool given = error != nullptr && error != INVALID_HANDLE_VALUE &&
                       GetFileType(error) != FILE_TYPE_UNKNOWN;
    // A program of the Windows subsystem gets no standard handles from a console it attaches to.
    if (!given && AttachConsole(ATTACH_PARENT_PROCESS))
        error = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
    DWORD mode = 0;
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    if (given) {
        const QByteArray utf8 = (line + QLatin1Char('\n')).toUtf8();
        WriteFile(error, utf8.constData(), DWORD(utf8.size()), &written, nullptr);
        return;
    }
    const std::wstring title = QFileInfo(QString::fromStdWString(ProgramFile().wstring()))
                                   .completeBaseName()
                                   .toStdWString();
    MessageBoxW(nullptr, line.toStdWString().c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

// Windows has no message locale: the user's display language ("ru-RU") stands for it, and the
// line is Unicode wherever it goes.
std::optional<PlatformSession::MessagesLocale> PlatformSession::UserMessagesLocale()
{
    const QString language =
        QLocale::system().uiLanguages().value(0).replace(QLatin1Char('-'), QLatin1Char('_'));
    return MessagesLocale{language.toStdString(), {}};
}

// Where the desktop's "MS Sans Serif" has no Cyrillic: the TrueType face that took over from
// that bitmap face, of the same widths.
QString PlatformSession::StandInFace()
{
    return QStringLiteral("Microsoft Sans Serif");
}

// Listed by GDI itself, in one enumeration by character set: a fifth of a millisecond under
// Wine 8. Qt 6.4's list by writing system opens every installed face to read its names (a
// CreateFontIndirect and two GetFontData each: 35-45 ms under Wine 8 with Debian's fonts), and
// the desktop's sans-serif face cannot be asked of it: "sans-serif" names no face on Windows, and
// asking costs 30 ms more.
QStringList PlatformSession::CoveringFaces(std::uint8_t charset, QFontDatabase::WritingSystem)
{
    HDC screen = GetDC(nullptr);
    Listing listing{DesktopFace(screen), {}};
    LOGFONTW wanted = {};
    wanted.lfCharSet = charset;
    EnumFontFamiliesExW(screen, &wanted, AddFace, reinterpret_cast<LPARAM>(&listing), 0);
    ReleaseDC(nullptr, screen);

    std::ranges::stable_sort(listing.faces, {}, &std::pair<Suitability, QString>::first);
    QStringList faces;
    for (const auto &[suitability, face] : listing.faces)
        faces.append(face);
    return faces;
}

// Qt before 6.8 tells UI Automation nothing of the notice: the clients of Windows, Narrator and
// NVDA among them, hear the message as a notification they speak at once (Windows 10 1709 and
// later), raised from the window's own element, which every client can reach, whichever control
// has the focus.
void PlatformSession::AnnounceNotice(QWidget *window, const QString &message)
{
    const UiaFunctions &uia = Functions();
    if (!uia.hostProvider || !uia.raiseNotification)
        return;
    IUnknown *provider = nullptr;
    if (FAILED(uia.hostProvider(reinterpret_cast<HWND>(window->winId()), &provider)) || !provider)
        return;
    BSTR text =
        SysAllocStringLen(reinterpret_cast<const OLECHAR *>(message.utf16()), UINT(message.size()));
    BSTR activity = SysAllocString(L"MorvelaMark");
    uia.raiseNotification(provider, kActionCompleted, kImportantMostRecent, text, activity);
    SysFreeString(activity);
    SysFreeString(text);
    provider->Release();
}
