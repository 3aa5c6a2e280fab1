// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uia_notification.h"

#include <QString>
#include <QWidget>

#include <windows.h>

#include <oleauto.h>
#include <unknwn.h>

namespace {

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

// Looked up, not linked: Windows before 10 1709 has no notifications, and the program must still
// start there.
const UiaFunctions &Functions()
{
    static const UiaFunctions functions = [] {
        UiaFunctions found;
        // From the system's folder only, never a file of that name beside the program.
        HMODULE core =
            LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (core) {
            found.hostProvider = Resolve<HostProvider>(core, "UiaHostProviderFromHwnd");
            found.raiseNotification = Resolve<RaiseNotification>(core, "UiaRaiseNotificationEvent");
        }
        return found;
    }();
    return functions;
}

} // namespace

// Raised from the window's own element, which every client can reach, whichever control has the
// focus.
bool RaiseUiaNotification(QWidget *window, const QString &message)
{
    const UiaFunctions &uia = Functions();
    if (!uia.hostProvider || !uia.raiseNotification)
        return false;
    IUnknown *provider = nullptr;
    if (FAILED(uia.hostProvider(reinterpret_cast<HWND>(window->winId()), &provider)) || !provider)
        return false;
    BSTR text =
        SysAllocStringLen(reinterpret_cast<const OLECHAR *>(message.utf16()), UINT(message.size()));
    BSTR activity = SysAllocString(L"MorvelaMark");
    const HRESULT raised =
        uia.raiseNotification(provider, kActionCompleted, kImportantMostRecent, text, activity);
    SysFreeString(activity);
    SysFreeString(text);
    provider->Release();
    return SUCCEEDED(raised);
}
